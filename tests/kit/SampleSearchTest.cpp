#include "kit/SampleSearch.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zb6 {
namespace {

namespace fs = std::filesystem;

TEST(SampleDirectoryLastPart, EitherSeparatorTrailingOnesIgnored) {
  struct TCase {
    const char* Text;
    const char* LastPart;
  };
  const TCase cases[] = {
      {"C:\\samples\\rock", "rock"},
      {"C:\\samples\\rock\\", "rock"},
      {"/home/me/samples/rock//", "rock"},
      {"C:\\samples/rock kit", "rock kit"},
      {"rock", "rock"},
      {"C:\\", ""},
      {"C:", ""},
      {"", ""},
      {"\\\\", ""},
      {"C:\\samples\\..", ""},
      {"./", ""},
  };
  for (const TCase& c : cases) EXPECT_EQ(SampleDirectoryLastPart(c.Text), c.LastPart) << c.Text;
}

// A kit file in <temp>/kits, with samples around it.
class SampleSearch : public testing::Test {
 protected:
  SampleSearch() {
    std::string pattern = (fs::temp_directory_path() / "zb6-samples-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    Root = pattern;
    Kits = Root / "kits";
    fs::create_directory(Kits);
    Kit.DefaultFill();
  }

  ~SampleSearch() override {
    std::error_code ignored;
    fs::remove_all(Root, ignored);
  }

  static void Touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "RIFF";
  }

  std::string KitFile() const { return (Kits / "rock.txt").string(); }

  fs::path Root;
  fs::path Kits;
  TKit Kit;
};

TEST_F(SampleSearch, FoldersInTheirOrder) {
  fs::create_directory(Kits / "rock");
  fs::create_directory(Root / "library");
  const std::string library = (Root / "library").string();

  EXPECT_EQ(SampleFolders(KitFile(), "C:\\samples\\rock\\"),
            (std::vector<std::string>{Kits.string(), (Kits / "rock").string()}));
  EXPECT_EQ(SampleFolders(KitFile(), library + "/rock"),
            (std::vector<std::string>{Kits.string(), (Kits / "rock").string()}))
      << "a folder that is not here is skipped";
  fs::create_directory(Root / "library" / "rock");
  EXPECT_EQ(SampleFolders(KitFile(), library + "/rock/"),
            (std::vector<std::string>{Kits.string(), (Kits / "rock").string(), library + "/rock"}));
  EXPECT_EQ(SampleFolders(KitFile(), library), (std::vector<std::string>{Kits.string(), library}))
      << "kits/library is not there";
  EXPECT_EQ(SampleFolders(KitFile(), Kits.string() + "/"),
            (std::vector<std::string>{Kits.string()}))
      << "the kit's own folder, once";
  EXPECT_EQ(SampleFolders(KitFile(), "rock"),
            (std::vector<std::string>{Kits.string(), (Kits / "rock").string()}))
      << "a relative text only by its last part";
  EXPECT_EQ(SampleFolders(KitFile(), ""), (std::vector<std::string>{Kits.string()}));
}

TEST_F(SampleSearch, KitFileGivenWithoutFolder) {
  const fs::path previous = fs::current_path();
  fs::current_path(Kits);
  const std::vector<std::string> folders = SampleFolders("rock.txt", "");
  fs::current_path(previous);
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_TRUE(fs::equivalent(folders[0], Kits)) << folders[0];
  EXPECT_TRUE(fs::path(folders[0]).is_absolute()) << folders[0];
}

TEST_F(SampleSearch, EachZoneFromTheFirstFolderHoldingItsFile) {
  const fs::path rock = Kits / "rock";
  const fs::path picked = Root / "picked";
  Touch(Kits / "bd01.wav");
  Touch(rock / "bd01.wav");       // the kit's folder comes first
  Touch(rock / "sn_hard.wav");    // only in the second folder
  Touch(rock / "SN_SOFT.WAV");    // another case
  Touch(Kits / "HH_Closed.wav");  // case-insensitive in the first folder wins over...
  Touch(rock / "hh_closed.wav");  // ...the exact name in the second
  Touch(rock / "TOM.wav");        // two case variants: the first in byte order
  Touch(rock / "Tom.wav");
  Touch(rock / "\xC3\x89T\xC3\x89.WAV");    // ÉTÉ.WAV: Latin-1 letters fold too
  fs::create_directory(rock / "ride.wav");  // a folder of that name is no sample
  Touch(Root / "secret.wav");
  Touch(picked / "ride.wav");

  const auto put = [&](int slot, const char* name) { Kit.Sounds[slot].FileName = name; };
  put(1, "bd01.wav");
  put(9, "sn_hard.wav");
  put(10, "sn_soft.wav");
  put(25, "hh_closed.wav");
  put(40, "tom.wav");
  put(41, "\xC3\xA9t\xC3\xA9.wav");
  put(67, "ride.wav");
  put(72, "crash.wav");  // zone 4 of a one-zone pad: every slot with a name is looked for
  put(45, "../secret.wav");
  put(46, ".");

  EXPECT_EQ(FindSamples(Kit, SampleFolders(KitFile(), "C:\\samples\\rock")), 4);
  EXPECT_EQ(Kit.Sounds[1].Path, (Kits / "bd01.wav").string());
  EXPECT_EQ(Kit.Sounds[9].Path, (rock / "sn_hard.wav").string());
  EXPECT_EQ(Kit.Sounds[10].Path, (rock / "SN_SOFT.WAV").string());
  EXPECT_EQ(Kit.Sounds[25].Path, (Kits / "HH_Closed.wav").string());
  EXPECT_EQ(Kit.Sounds[40].Path, (rock / "TOM.wav").string());
  EXPECT_EQ(Kit.Sounds[41].Path, (rock / "\xC3\x89T\xC3\x89.WAV").string());
  for (int slot : {67, 72, 45, 46}) EXPECT_EQ(Kit.Sounds[slot].Path, "") << "slot " << slot;
  EXPECT_EQ(Kit.Sounds[2].Path, "") << "a slot without a name gets no path";

  // The folder the user picks fills only what is still missing.
  Touch(picked / "bd01.wav");
  EXPECT_EQ(FindSamples(Kit, {picked.string()}), 3);
  EXPECT_EQ(Kit.Sounds[67].Path, (picked / "ride.wav").string());
  EXPECT_EQ(Kit.Sounds[1].Path, (Kits / "bd01.wav").string());
}

TEST_F(SampleSearch, FolderThatCannotBeListedFindsNothing) {
  Kit.Sounds[1].FileName = "bd01.wav";
  EXPECT_EQ(FindSamples(Kit, {(Root / "gone").string(), (Root / "file").string()}), 1);
  EXPECT_EQ(FindSamples(Kit, {}), 1);
  EXPECT_EQ(Kit.Sounds[1].Path, "");
}

}  // namespace
}  // namespace zb6
