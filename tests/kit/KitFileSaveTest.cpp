/*
 * Checks SaveKitFile against real files in a temporary folder: what is written, which name and
 * mode it gets, and that a failed save raises EKitSaveError and leaves the folder as it was. A
 * fixture supplies a fresh folder and a small valid kit for each test, and its Save() sends that
 * kit through either the ordinary disk calls or a scripted disk. Failure tests mostly go through
 * one helper that records the folder, runs the save and compares afterwards. Expected texts come
 * from KitFileText, so these tests cover saving and not the format itself.
 */
#include "kit/KitFileSave.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "kit/KitFileText.h"
#include "kit/KitSaveError.h"

namespace zb6 {
namespace {

namespace fs = std::filesystem;

// Disk calls that behave like a disk filling up after FailAfter bytes, like a disk that takes
// Chunk bytes per call, or like a failing flush.
class TScriptedDisk : public TDiskWriter {
 public:
  // The defaults of SIZE_MAX here and in Chunk, and of 0 in SyncError, switch each fault off, so a
  // test sets only the one it wants.
  std::size_t FailAfter = SIZE_MAX;
  int WriteError = ENOSPC;
  std::size_t Chunk = SIZE_MAX;
  int SyncError = 0;

  ssize_t Write(int fd, const void* data, std::size_t size) override {
    // Returning here first also keeps FailAfter - FWritten below from wrapping around.
    if (FWritten >= FailAfter) {
      errno = WriteError;
      return -1;
    }
    // A write that crosses the limit is cut short, not refused. With FailAfter 40 and 100 bytes
    // offered, the first call writes 40 and returns 40, and the next one fails with WriteError.
    const std::size_t take = std::min({size, Chunk, FailAfter - FWritten});
    const ssize_t written = ::write(fd, data, take);
    if (written > 0) FWritten += static_cast<std::size_t>(written);
    return written;
  }

  int Sync(int fd) override {
    if (SyncError != 0) {
      errno = SyncError;
      return -1;
    }
    return ::fsync(fd);
  }

 private:
  // Counts the bytes really written over the life of the object, across calls, so a test that
  // wants a full allowance needs a new disk.
  std::size_t FWritten = 0;
};

// Binary mode keeps the \r\n line ends as they are on disk. A file that cannot be opened reads as
// an empty string.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is closed at the end of the statement, so the bytes can be read back as
// soon as this returns. Existing content is replaced.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The mask drops the file type bits of st_mode and leaves the permission bits with setuid, setgid
// and sticky, so results compare directly with values such as 0640.
mode_t ModeOf(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

// Lists names one level deep. The set makes comparisons independent of the order in which the
// directory returns its entries.
std::set<std::string> EntriesOf(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// Sets or clears the immutable attribute, which stops even root from adding, removing or
// renaming entries of a folder. False where the file system or the process does not allow it.
bool SetImmutable(const fs::path& folder, bool immutable) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  // The current flags are read first because FS_IOC_SETFLAGS replaces the whole set. Only the
  // immutable bit may change.
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return done;
}

class KitFileSaveTest : public testing::Test {
 protected:
  KitFileSaveTest() {
    // mkdtemp overwrites the six X characters in place, so it needs a modifiable string, which
    // then holds the name of the folder created.
    std::string pattern = (fs::temp_directory_path() / "zb6-kit-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    Folder = pattern;
    Kit.DefaultFill();
    // Two zones give pad 3 a second sample. Sounds[10] belongs to zone 2 of that pad, which
    // RefusedTextWritesNothing relies on for its expected message.
    Kit.Pads[3].Zones = 2;
    Kit.Sounds[9].FileName = "sn_hard.wav";
    Kit.Sounds[10].FileName = "sn_soft.wav";
  }

  ~KitFileSaveTest() override {
    // The overload taking an error code reports failures there, where the other one would throw
    // out of a destructor.
    std::error_code ignored;
    fs::remove_all(Folder, ignored);
  }

  // Returns the path SaveKitFile reports. Without a disk the shorter call is used, so those tests
  // also cover its default way of writing.
  std::string Save(const std::string& fileName, TDiskWriter* disk = nullptr) {
    if (disk != nullptr) return SaveKitFile(Kit, fileName, "samples", "jorin vasko", *disk);
    return SaveKitFile(Kit, fileName, "samples", "jorin vasko");
  }

  // Saves to `fileName`, expects a EKitSaveError whose message holds each of `parts`, and checks
  // that the folder of the target holds exactly what it held before, byte for byte.
  void ExpectFailureLeavesFolderIntact(const std::string& fileName,
                                       std::initializer_list<std::string> parts,
                                       TDiskWriter* disk = nullptr) {
    // The file name must include a folder, since listing an empty path would throw.
    const fs::path folder = fs::path(fileName).parent_path();
    const std::set<std::string> before = EntriesOf(folder);
    // Holds bytes and mode of the regular files directly in the folder. Subfolders are compared by
    // name only, so a test that cares about their content checks it itself.
    std::map<std::string, std::pair<std::string, mode_t>> contents;
    for (const std::string& name : before)
      if (fs::is_regular_file(folder / name))
        contents[name] = {ReadFile(folder / name), ModeOf(folder / name)};

    try {
      Save(fileName, disk);
      ADD_FAILURE() << "the save of " << fileName << " did not fail";
    } catch (const EKitSaveError& error) {
      for (const std::string& part : parts)
        EXPECT_NE(std::string(error.what()).find(part), std::string::npos)
            << "message: " << error.what() << "\nexpected part: " << part;
    }

    // Comparing all names also catches a leftover working file, which would show up as an extra
    // entry.
    EXPECT_EQ(EntriesOf(folder), before);
    for (const auto& [name, content] : contents) {
      EXPECT_EQ(ReadFile(folder / name), content.first) << name;
      EXPECT_EQ(ModeOf(folder / name), content.second) << name;
    }
  }

  static constexpr const char* PreviousKit = "vst samples,\r\nprevious,\r\n";

  fs::path Folder;
  TKit Kit;
};

TEST_F(KitFileSaveTest, WritesTheKitTextToTheNameWithTxt) {
  const std::string fileName = (Folder / "rock").string();
  EXPECT_EQ(Save(fileName), fileName + ".txt");
  EXPECT_EQ(ReadFile(fileName + ".txt"), KitFileText(Kit, fileName, "samples", "jorin vasko"));
  EXPECT_EQ(EntriesOf(Folder), std::set<std::string>{"rock.txt"});
}

TEST_F(KitFileSaveTest, NameEndingInTxtGetsNoSecondTxt) {
  const std::string fileName = (Folder / "rock.TXT").string();
  EXPECT_EQ(Save(fileName), fileName);
  EXPECT_EQ(EntriesOf(Folder), std::set<std::string>{"rock.TXT"});
  // The first line takes 14 characters and "rock,\r" the other 6, so this shows that the kit name
  // inside the file has lost its .TXT.
  EXPECT_EQ(ReadFile(fileName).substr(0, 20), "vst samples,\r\nrock,\r");
}

TEST_F(KitFileSaveTest, NameWithoutFolderGoesToTheCurrentDirectory) {
  const fs::path previous = fs::current_path();
  fs::current_path(Folder);
  EXPECT_EQ(Save("drumkit"), "drumkit.txt");
  // The current directory belongs to the whole process, so it is set back before the fixture
  // removes Folder and other tests run.
  fs::current_path(previous);
  EXPECT_EQ(ReadFile(Folder / "drumkit.txt"),
            KitFileText(Kit, "drumkit", "samples", "jorin vasko"));
}

TEST_F(KitFileSaveTest, ReplacingKeepsThePermissionBits) {
  const fs::path target = Folder / "rock.txt";
  WriteFile(target, PreviousKit);
  // 0640 differs from the 0644 a new file gets under the common umask 022, so a replacement that
  // took the default mode would be noticed.
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  Save((Folder / "rock").string());
  EXPECT_EQ(ReadFile(target), KitFileText(Kit, "rock", "samples", "jorin vasko"));
  EXPECT_EQ(ModeOf(target), 0640u);
  EXPECT_EQ(EntriesOf(Folder), std::set<std::string>{"rock.txt"});
}

TEST_F(KitFileSaveTest, NewFileGetsTheUsualModeLessTheUmask) {
  const mode_t previous = ::umask(027);
  Save((Folder / "rock").string());
  ::umask(previous);
  // 0666 less the umask 027 is 0640: the group loses write and others lose everything.
  EXPECT_EQ(ModeOf(Folder / "rock.txt"), 0640u);
}

TEST_F(KitFileSaveTest, ShortWritesAreCarriedOn) {
  TScriptedDisk disk;
  // A text longer than three bytes needs several calls, each going on where the last one stopped.
  // Repeated or skipped bytes would show in the comparison.
  disk.Chunk = 3;
  Save((Folder / "rock").string(), &disk);
  EXPECT_EQ(ReadFile(Folder / "rock.txt"), KitFileText(Kit, "rock", "samples", "jorin vasko"));
}

TEST_F(KitFileSaveTest, SymbolicLinkIsKeptAndItsFileReplaced) {
  fs::create_directory(Folder / "real");
  WriteFile(Folder / "real" / "kit.txt", PreviousKit);
  // A relative link target is resolved from the folder of the link, not from the current
  // directory, so this points at Folder/real/kit.txt.
  fs::create_symlink("real/kit.txt", Folder / "rock.txt");
  Save((Folder / "rock").string());
  // Renaming a new file over the link itself would turn rock.txt into a regular file and leave
  // real/kit.txt old.
  EXPECT_TRUE(fs::is_symlink(Folder / "rock.txt"));
  // The kit name follows the name asked for, "rock", and not the linked file's name, "kit".
  EXPECT_EQ(ReadFile(Folder / "real" / "kit.txt"),
            KitFileText(Kit, "rock", "samples", "jorin vasko"));
}

TEST_F(KitFileSaveTest, ReadOnlyTargetIsLeftIntact) {
  const fs::path target = Folder / "rock.txt";
  WriteFile(target, PreviousKit);
  // Renaming over a file needs write permission on its folder, not on the file, and root passes
  // mode checks anyway. The refusal expected here therefore depends on the target's own mode being
  // looked at.
  ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
  ExpectFailureLeavesFolderIntact((Folder / "rock").string(), {"\"" + target.string() + "\"",
                                                               "read-only", "Permission denied"});
}

TEST_F(KitFileSaveTest, TargetThatIsAFolderIsLeftIntact) {
  fs::create_directory(Folder / "rock.txt");
  WriteFile(Folder / "rock.txt" / "inside", PreviousKit);
  ExpectFailureLeavesFolderIntact((Folder / "rock").string(),
                                  {"\"" + (Folder / "rock.txt").string() + "\"", "Is a directory"});
  // The helper does not look inside subfolders, so the file in there is checked here.
  EXPECT_EQ(ReadFile(Folder / "rock.txt" / "inside"), PreviousKit);
}

TEST_F(KitFileSaveTest, DiskFillingUpMidWriteLeavesThePreviousKit) {
  WriteFile(Folder / "rock.txt", PreviousKit);
  TScriptedDisk disk;
  // Lets the first 40 bytes through, so the failure comes after part of the new text has been
  // written.
  disk.FailAfter = 40;
  ExpectFailureLeavesFolderIntact(
      (Folder / "rock").string(),
      {(Folder / "rock.txt").string(), "writing failed", "No space left on device"}, &disk);
}

TEST_F(KitFileSaveTest, DiskFillingUpLeavesNoFileWhereThereWasNone) {
  TScriptedDisk disk;
  // Even the first write fails, so a file created before it must be removed again.
  disk.FailAfter = 0;
  ExpectFailureLeavesFolderIntact((Folder / "rock").string(), {"No space left on device"}, &disk);
  EXPECT_TRUE(EntriesOf(Folder).empty());
}

TEST_F(KitFileSaveTest, FailedFlushLeavesThePreviousKit) {
  WriteFile(Folder / "rock.txt", PreviousKit);
  TScriptedDisk disk;
  // Every write succeeds and only the flush fails, so the old kit survives only if the flush
  // result is checked before the target is replaced.
  disk.SyncError = EIO;
  ExpectFailureLeavesFolderIntact((Folder / "rock").string(),
                                  {"flushing to disk failed", "Input/output error"}, &disk);
}

TEST_F(KitFileSaveTest, RefusedTextWritesNothing) {
  WriteFile(Folder / "rock.txt", PreviousKit);
  Kit.Sounds[10].FileName = "soft,er.wav";
  ExpectFailureLeavesFolderIntact((Folder / "rock").string(),
                                  {"pad 3, zone 2: the sample file name contains a comma"});
  // The sample name is made valid again so that the second refusal can only come from the comma in
  // the kit name.
  Kit.Sounds[10].FileName = "soft.wav";
  ExpectFailureLeavesFolderIntact((Folder / "new,kit").string(), {"the kit name contains a comma"});
}

TEST_F(KitFileSaveTest, NameWithoutFileIsRefused) {
  // The names are a path ending in slashes, a bare extension with nothing before it, and an empty
  // string.
  for (const std::string& fileName :
       {(Folder / "").string() + "/", (Folder / ".txt").string(), std::string()}) {
    SCOPED_TRACE(fileName);
    EXPECT_THROW(Save(fileName), EKitSaveError);
  }
  EXPECT_TRUE(EntriesOf(Folder).empty());
}

TEST_F(KitFileSaveTest, KitWithoutFirstSlotsIsRefusedAsASaveError) {
  // A pad given zones before the default fill set its first slot points outside Sounds.
  TKit unfilled;
  unfilled.Pads[1].Zones = 1;
  // Called directly because Save() passes the fixture's filled Kit.
  EXPECT_THROW(SaveKitFile(unfilled, (Folder / "rock").string(), "", ""), EKitSaveError);
  EXPECT_TRUE(EntriesOf(Folder).empty());
}

// Root writes into folders without write bits, so these use folders nobody can write into.
TEST_F(KitFileSaveTest, FolderThatCannotBeWritten) {
  struct TCase {
    std::string FileName;
    std::string Reason;
  };
  // A regular file that the second case uses as if it were a folder.
  WriteFile(Folder / "plain", "");
  const TCase cases[] = {
      {"/sys/zb6-kit-test", "Permission denied"},                 // sysfs takes no new files
      {(Folder / "plain" / "rock").string(), "Not a directory"},  // the "folder" is a file
      {(Folder / "missing" / "rock").string(), "No such file or directory"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.FileName);
    // An empty /sys can exist without sysfs mounted, so a subfolder that sysfs provides is looked
    // for instead.
    if (c.FileName.starts_with("/sys/") && !fs::is_directory("/sys/kernel"))
      continue;  // no sysfs mounted here
    try {
      Save(c.FileName);
      ADD_FAILURE() << "no failure";
    } catch (const EKitSaveError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find("\"" + c.FileName + ".txt\""), std::string::npos) << message;
      EXPECT_NE(message.find(c.Reason), std::string::npos) << message;
    }
    EXPECT_FALSE(fs::exists(c.FileName + ".txt"));
  }
  // A save that created the absent folder would add "missing" to this list.
  EXPECT_EQ(EntriesOf(Folder), std::set<std::string>{"plain"});
}

TEST_F(KitFileSaveTest, ImmutableFolderLeavesThePreviousKit) {
  const fs::path kits = Folder / "kits";
  fs::create_directory(kits);
  WriteFile(kits / "rock.txt", PreviousKit);
  // The kit has to be written before this, as the flag blocks new entries. Skipping comes ahead of
  // the guard below because nothing was set that needs clearing.
  if (!SetImmutable(kits, true))
    GTEST_SKIP() << "this file system or process cannot make a folder immutable";
  // Cleared again however the test ends, or the temporary folder could not be removed.
  struct TMutableAgain {
    fs::path Folder;
    // Runs when the test body ends, which is before the fixture's destructor deletes the folder
    // tree.
    ~TMutableAgain() { SetImmutable(Folder, false); }
  } mutableAgain{kits};
  ExpectFailureLeavesFolderIntact((kits / "rock").string(),
                                  {(kits / "rock.txt").string(), "Operation not permitted"});
}

}  // namespace
}  // namespace zb6
