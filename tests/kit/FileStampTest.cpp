#include "kit/FileStamp.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace zb6 {
namespace {

namespace fs = std::filesystem;

// Another window or program writes the kit file after this window opened or saved it; each way of
// writing it is noticed, even one that keeps the size and puts the modification time back.
TEST(FileStamp, NoticesEveryWayAFileChanges) {
  std::string pattern = (fs::temp_directory_path() / "zb6-stamp-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path root = pattern;
  const std::string kit = (root / "kit.txt").string();
  const auto write = [](const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  };
  struct TCase {
    const char* Label;
    std::function<void()> Change;
  };
  const TCase cases[] = {
      {"written longer", [&] { write(kit, "KickB and more"); }},
      {"written with the same size and its time put back",
       [&] {
         const fs::file_time_type time = fs::last_write_time(kit);
         write(kit, "KickB");
         fs::last_write_time(kit, time);
       }},
      {"replaced by a rename", [&] {
         write(root / "new.txt", "KickA");
         fs::rename(root / "new.txt", kit);
       }},
      {"removed", [&] { fs::remove(kit); }},
      {"made read-only", [&] { fs::permissions(kit, fs::perms::owner_read); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Label);
    write(kit, "KickA");
    const TFileStamp seen = FileStampOf(kit);
    EXPECT_TRUE(seen.Exists);
    EXPECT_EQ(seen.Size, 5);
    EXPECT_FALSE(ChangedSince(kit, seen));
    c.Change();
    EXPECT_TRUE(ChangedSince(kit, seen));
    fs::remove(kit);
  }
  EXPECT_FALSE(FileStampOf(kit).Exists);
  EXPECT_FALSE(ChangedSince(kit, FileStampOf(kit))) << "still nothing there";
  fs::remove_all(root);
}

}  // namespace
}  // namespace zb6
