#include "kit/collect/CollectRun.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CollectTestFiles.h"
#include "common/WorkedExampleKitFile.h"
#include "kit/KitSaveError.h"

#ifndef ZB6_CONTACT_ADDRESS
#error "ZB6_CONTACT_ADDRESS must come from the build"
#endif

namespace zb6 {
namespace {

using test::fs::path;

// The kit file the fixture's run writes: the distinct names, the shared file in two records, the
// converted FLAC, and the sample directory as typed.
const std::string ExpectedKitFile =
    test::RockKitFile("1,0,0,35,kick1,bd_01.wav,0,127,0,0,0,0,0,0,\r\n"
                      "2,0,0,36,kick2,bd_01 (2).wav,0,127,0,0,0,0,0,0,\r\n"
                      "3,0,0,38,snare1,snare.wav,100,127,0,0,0,0,0,0,\r\n"
                      "3,0,0,38,snare1,bd_01 (2).wav,0,99,0,0,0,0,0,0,\r\n"
                      "4,0,0,40,snare2,BD_01 (3).WAV,0,127,0,0,0,0,0,0,\r\n"
                      "5,0,0,37,rim shot,kick.wav,0,127,0,0,0,0,0,0,\r\n"
                      "6,0,0,39,clap,hat.wav,0,127,0,0,0,0,0,0,\r\n");

const std::vector<int> SnareSamples = {100 << 8, -100 << 8, 8388607 << 8, -8388608 * 256};

// Samples from six folders, one of them a FLAC, into a folder that holds one of them already, a
// different hat.wav (to be replaced), a previous kit file and a file of its own. Five files are
// written in this order: bd_01.wav, bd_01 (2).wav, snare.wav (converted), BD_01 (3).WAV, hat.wav;
// the kit file is the sixth.
class CollectRunTest : public testing::Test {
 protected:
  CollectRunTest() {
    Kit.DefaultFill();
    Target = Tree.Folder("stick");
    Put(1, 1, Wav("a/bd_01.wav", 1));
    Put(2, 1, Wav("b/bd_01.wav", 2));
    const path snare = Tree.Folder("c") / "snare.flac";
    test::WriteSample(snare, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 2, 48000, SnareSamples);
    Put(3, 1, snare);
    Put(3, 2, Tree.Root() / "b/bd_01.wav");
    Put(4, 1, Wav("d/BD_01.WAV", 3));
    Put(5, 1, Wav("e/kick.wav", 4));
    Put(6, 1, Wav("f/hat.wav", 5));
    test::WriteWav(Target / "kick.wav", 4);
    test::WriteWav(Target / "hat.wav", 9);
    test::WriteBytes(Target / "rock.txt", "vst samples,\r\nprevious,\r\n");
    test::WriteBytes(Target / "notes.txt", "gig on friday\n");
    Plan = PlanAgain();
  }

  TCollectPlan PlanAgain() {
    TConflictAnswers answers;
    answers.BySource[(Tree.Root() / "f/hat.wav").string()] = TConflictAnswer::Replace;
    // Only asked once the folder holds a finished run's converted copy.
    answers.BySource[(Tree.Root() / "c/snare.flac").string()] = TConflictAnswer::Replace;
    return MakeCollectPlan(Kit, Target.string(), "rock", answers);
  }

  void Put(int pad, int zone, const path& source) {
    TSound& sound = Kit.Sounds[Kit.SoundSlot(pad, zone)];
    sound.FileName = source.filename().string();
    sound.Path = source.string();
    Kit.Pads[pad].Zones = std::max(Kit.Pads[pad].Zones, zone);
  }

  path Wav(const std::string& relative, int seed) {
    const path file = Tree.Root() / relative;
    test::fs::create_directories(file.parent_path());
    test::WriteWav(file, seed);
    return file;
  }

  TCollectOutcome Run(const TCollectProgress& progress, TDiskWriter& disk) {
    return RunCollectPlan(Plan, "C:\\samples\\rock", "jorin vasko", progress, disk);
  }

  // Runs the plan expecting a failure whose message holds each of `parts`, and checks that the
  // whole tree, sources and folder, is byte for byte as it was.
  void ExpectFailureLeavesEverything(TDiskWriter& disk, std::initializer_list<std::string> parts) {
    const auto before = test::Snapshot(Tree.Root());
    try {
      Run({}, disk);
      ADD_FAILURE() << "the run did not fail";
    } catch (const EKitSaveError& error) {
      for (const std::string& part : parts)
        EXPECT_NE(std::string(error.what()).find(part), std::string::npos)
            << "message: " << error.what() << "\nexpected part: " << part;
    }
    EXPECT_EQ(test::Snapshot(Tree.Root()), before);
  }

  test::TTempTree Tree;
  path Target;
  TKit Kit;
  TCollectPlan Plan;
  TPosixDiskWriter Disk;
};

TEST_F(CollectRunTest, SavesTheKitFileAndEverySampleItNames) {
  ASSERT_TRUE(Plan.Ready());
  std::vector<std::pair<std::int64_t, std::int64_t>> reports;
  EXPECT_EQ(Run(
                [&](std::int64_t done, std::int64_t total) {
                  reports.emplace_back(done, total);
                  return true;
                },
                Disk),
            TCollectOutcome::Saved);

  EXPECT_EQ(test::NamesIn(Target),
            (std::set<std::string>{"BD_01 (3).WAV", "bd_01 (2).wav", "bd_01.wav", "hat.wav",
                                   "kick.wav", "notes.txt", "rock.txt", "snare.wav"}));
  EXPECT_EQ(test::ReadBytes(Target / "rock.txt"), ExpectedKitFile);
  const std::pair<const char*, const char*> copies[] = {{"bd_01.wav", "a/bd_01.wav"},
                                                        {"bd_01 (2).wav", "b/bd_01.wav"},
                                                        {"BD_01 (3).WAV", "d/BD_01.WAV"},
                                                        {"hat.wav", "f/hat.wav"},
                                                        {"kick.wav", "e/kick.wav"}};
  for (const auto& [name, source] : copies)
    EXPECT_EQ(test::ReadBytes(Target / name), test::ReadBytes(Tree.Root() / source)) << name;
  EXPECT_EQ(test::ReadBytes(Target / "notes.txt"), "gig on friday\n");

  const test::TDecoded snare = test::ReadSample(Target / "snare.wav");
  EXPECT_EQ(snare.Format, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
  EXPECT_EQ(snare.Channels, 2);
  EXPECT_EQ(snare.Rate, 48000);
  EXPECT_EQ(snare.Samples, SnareSamples);

  // Progress: never backwards, over the sources' bytes, ending at the total.
  std::int64_t sources = 0;
  for (const char* source :
       {"a/bd_01.wav", "b/bd_01.wav", "c/snare.flac", "d/BD_01.WAV", "f/hat.wav"})
    sources += static_cast<std::int64_t>(test::fs::file_size(Tree.Root() / source));
  ASSERT_FALSE(reports.empty());
  for (std::size_t i = 0; i < reports.size(); ++i) {
    EXPECT_EQ(reports[i].second, sources);
    if (i > 0) {
      EXPECT_GE(reports[i].first, reports[i - 1].first);
    }
  }
  EXPECT_EQ(reports.back().first, sources);
}

struct TFullDiskCase {
  const char* Label;
  int FullAtFile;
  const char* Failing;  // the part of the message that names the failing file
};

void PrintTo(const TFullDiskCase& c, std::ostream* out) {
  *out << c.Label;
}

class CollectRunFullDiskTest : public CollectRunTest,
                               public testing::WithParamInterface<TFullDiskCase> {};

TEST_P(CollectRunFullDiskTest, LeavesEverythingAsItWas) {
  test::TFillingDisk disk(GetParam().FullAtFile);
  ExpectFailureLeavesEverything(disk, {GetParam().Failing, "No space left on device"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CollectRunFullDiskTest,
    testing::Values(TFullDiskCase{"FirstCopy", 1, "copying"},
                    TFullDiskCase{"ThirdFileTheConversion", 3, "converting"},
                    TFullDiskCase{"FifthFileTheReplacement", 5, "hat.wav"},
                    TFullDiskCase{"TheJournal", 6, "cannot write in the folder"},
                    // Every copy is in place and hat.wav put aside when the kit file fails.
                    TFullDiskCase{"TheKitFile", 7, "Cannot save the kit file"}),
    test::TLabelName{});

TEST_F(CollectRunTest, CancelAtAnyPointLeavesEverythingAsItWas) {
  const auto before = test::Snapshot(Tree.Root());
  // Cancel at the first report, then at the second, and so on, until a run gets through.
  int cancelled = 0;
  for (int cancelAt = 1;; ++cancelAt) {
    int reports = 0;
    const TCollectOutcome outcome =
        Run([&](std::int64_t, std::int64_t) { return ++reports < cancelAt; }, Disk);
    if (outcome == TCollectOutcome::Saved) break;
    ++cancelled;
    EXPECT_EQ(test::Snapshot(Tree.Root()), before) << "cancelled at report " << cancelAt;
  }
  // One report per small file and one once all are written, before anything is renamed.
  EXPECT_EQ(cancelled, 6);
  EXPECT_EQ(test::ReadBytes(Target / "rock.txt"), ExpectedKitFile);
}

// Disk calls that count, with the run's own steps, towards a kill of the whole process.
class TKillingDisk : public TDiskWriter {
 public:
  explicit TKillingDisk(int killAt) : FKillAt(killAt) {}
  ssize_t Write(int fd, const void* data, std::size_t size) override {
    Step();
    return FDisk.Write(fd, data, std::min<std::size_t>(size, 4096));
  }
  int Sync(int fd) override {
    Step();
    return FDisk.Sync(fd);
  }
  void Step() {
    if (++FSteps == FKillAt) ::raise(SIGKILL);
  }

 private:
  TPosixDiskWriter FDisk;
  int FKillAt;
  int FSteps = 0;
};

// Puts the folder back as `snapshot` of it says, byte for byte, with fresh files.
void Restore(const path& folder, const std::map<std::string, std::string>& before,
             const std::map<std::string, std::string>& bytes) {
  for (const auto& entry : test::fs::directory_iterator(folder)) test::fs::remove_all(entry.path());
  for (const auto& [name, fingerprint] : before) test::WriteBytes(folder / name, bytes.at(name));
}

// A kill at any point of a run (each block written, each sync, each rename): the user's files
// keep their names with the old or the new bytes, and the next plan leaves the folder either as
// it was or as a finished run leaves it, with nothing hidden left over.
TEST_F(CollectRunTest, AKillAtAnyStepLosesNothingAndTheNextPlanPutsTheFolderRight) {
  const auto before = test::Snapshot(Target);
  std::map<std::string, std::string> bytes;
  for (const auto& [name, fingerprint] : before) bytes[name] = test::ReadBytes(Target / name);
  ASSERT_EQ(Run({}, Disk), TCollectOutcome::Saved);
  const auto after = test::Snapshot(Target);
  ASSERT_NE(after, before);

  int kills = 0;
  std::set<std::string> outcomes;
  for (int killAt = 1;; ++killAt) {
    SCOPED_TRACE("killed at step " + std::to_string(killAt));
    Restore(Target, before, bytes);
    Plan = PlanAgain();
    ASSERT_TRUE(Plan.Ready());
    const pid_t child = ::fork();
    if (child == 0) {
      TKillingDisk disk(killAt);
      try {
        RunCollectPlan(Plan, "C:\\samples\\rock", "jorin vasko", {}, disk,
                       [&](const std::string&) { disk.Step(); });
      } catch (...) {
        ::_exit(2);
      }
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status)) {
      ASSERT_EQ(WEXITSTATUS(status), 0);
      EXPECT_EQ(test::Snapshot(Target), after);
      break;
    }
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ++kills;
    const auto killed = test::Snapshot(Target);
    for (const auto& [name, fingerprint] : before) {
      ASSERT_TRUE(killed.contains(name)) << name << " lost its name";
      EXPECT_TRUE(killed.at(name) == fingerprint || killed.at(name) == after.at(name)) << name;
    }
    // The next plan puts it right, and a run of that plan ends as one never stopped.
    Plan = PlanAgain();
    const auto mended = test::Snapshot(Target);
    EXPECT_TRUE(mended == before || mended == after);
    if (mended == before) outcomes.insert("undone");
    if (mended == after) outcomes.insert("finished");
    ASSERT_TRUE(Plan.Ready());
    EXPECT_EQ(Run({}, Disk), TCollectOutcome::Saved);
    EXPECT_EQ(test::Snapshot(Target), after);
  }
  // Past every write of five samples, the journal and the kit file.
  EXPECT_GT(kills, 20);
  EXPECT_EQ(outcomes, (std::set<std::string>{"undone", "finished"}));
}

TEST_F(CollectRunTest, AFileThatAppearedSinceThePlanIsNotOverwritten) {
  test::WriteBytes(Target / "bd_01 (2).wav", "someone else's");
  ExpectFailureLeavesEverything(Disk, {"bd_01 (2).wav", "File exists"});
}

// A folder typed into the dialog that is not there yet, nor the one above it: the plan writes
// nothing, the run makes both, and a failed run takes them away again.
TEST_F(CollectRunTest, MakesTheTypedFolderWithItsParents) {
  const path typed = Tree.Root() / "gig" / "friday kit";
  const auto before = test::Snapshot(Tree.Root());
  Plan = MakeCollectPlan(Kit, typed.string(), "rock");
  EXPECT_TRUE(Plan.MakesFolder);
  ASSERT_TRUE(Plan.Ready());
  EXPECT_EQ(Plan.Notes.front(), "The folder \"" + typed.string() + "\" does not exist yet and is made.");
  EXPECT_EQ(test::Snapshot(Tree.Root()), before) << "planning writes nothing";

  test::TFillingDisk full(3);
  ExpectFailureLeavesEverything(full, {"Cannot save the kit with its samples"});
  EXPECT_FALSE(test::fs::exists(Tree.Root() / "gig"));

  EXPECT_EQ(Run({}, Disk), TCollectOutcome::Saved);
  EXPECT_EQ(test::ReadBytes(typed / "rock.txt"), ExpectedKitFile);
  EXPECT_EQ(test::Snapshot(typed).size(), 7u) << "six samples and the kit file";
}

// The user saw the folder when the plan was made; what changed there since is not written over
// without a question.
TEST_F(CollectRunTest, FolderChangedSinceThePlanIsNoticed) {
  struct TCase {
    const char* Label;
    std::function<void()> Change;
  };
  const TCase cases[] = {
      {"a file added", [&] { test::WriteBytes(Target / "bd_01 (2).wav", "someone else's"); }},
      {"the file to be replaced rewritten", [&] { test::WriteWav(Target / "hat.wav", 10); }},
      {"the kit file saved by another window",
       [&] { test::WriteBytes(Target / "rock.txt", "vst samples,\r\nanother,\r\n"); }},
      {"a file removed", [&] { test::fs::remove(Target / "notes.txt"); }},
  };
  EXPECT_FALSE(CollectFolderChanged(Plan));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Label);
    Plan = PlanAgain();
    EXPECT_FALSE(CollectFolderChanged(Plan));
    c.Change();
    EXPECT_TRUE(CollectFolderChanged(Plan));
  }
  Plan = MakeCollectPlan(Kit, (Tree.Root() / "new").string(), "rock");
  EXPECT_FALSE(CollectFolderChanged(Plan));
  Tree.Folder("new");
  EXPECT_TRUE(CollectFolderChanged(Plan)) << "the folder to make was made by someone else";
}

TEST_F(CollectRunTest, PlanThatIsNotReadyIsRefused) {
  Plan = MakeCollectPlan(Kit, Target.string(), "rock");  // hat.wav unanswered
  ExpectFailureLeavesEverything(Disk, {"the folder holds a different file \"hat.wav\""});
  Kit.Pads[7].Zones = 1;
  Kit.Sounds[Kit.SoundSlot(7, 1)] = {"gone.wav", 7, 1, (Tree.Root() / "gone.wav").string()};
  Plan = MakeCollectPlan(Kit, Target.string(), "rock", {{}, TConflictAnswer::Replace});
  ExpectFailureLeavesEverything(
      Disk, {"pad 7, zone 1: \"gone.wav\" is missing: No such file or directory"});
}

TEST_F(CollectRunTest, TextTheKitFileCannotHoldCopiesNothing) {
  Plan.Kit.Pads[2].Name = "kick,2";
  test::TFillingDisk disk(1000);  // never full: it only counts the files written
  ExpectFailureLeavesEverything(disk, {"pad 2: the pad name contains a comma"});
  EXPECT_EQ(disk.FilesSeen(), 0);
}

}  // namespace
}  // namespace zb6
