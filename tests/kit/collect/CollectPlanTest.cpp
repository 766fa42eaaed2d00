/*
 * Checks the plan for gathering a kit's samples in one folder: which files are copied, converted,
 * replaced or left, under what names, and what is reported instead. A test fills Kit and a
 * temporary tree with Put and Wav, calls Plan, and compares the result as lines of text made by
 * Lines. Planning is expected to write nothing; its outcome is a list of files, a list of missing
 * samples, notes, and a changed kit whose sounds point into the target folder. The last suite runs
 * the same two samples against different contents of that folder and different answers to
 * conflicts.
 */
#include "kit/collect/CollectPlan.h"

#include <gtest/gtest.h>

#include <sndfile.h>
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "CollectTestFiles.h"
#include "kit/KitFileText.h"
#include "kit/KitSaveError.h"

namespace zb6 {
namespace {

using test::fs::path;

// Gives the first word of each line that Lines builds, so the expected strings in the tests depend
// on these texts.
const char* StepName(TCollectStep step) {
  switch (step) {
    case TCollectStep::Copy: return "copy";
    case TCollectStep::InFolder: return "in folder";
    case TCollectStep::Identical: return "identical";
    case TCollectStep::Replace: return "replace";
    case TCollectStep::Conflict: return "conflict";
  }
  return "?";
}

class CollectPlanTest : public testing::Test {
 protected:
  // Each test gets its own fixture, so every one starts from a default-filled kit and an empty
  // target folder named stick, beside the sources in the same tree.
  CollectPlanTest() {
    Kit.DefaultFill();
    Target = Tree.Folder("stick");
  }

  // Puts the file at `source` into a zone, as a transfer does, raising the pad's zone count.
  void Put(int pad, int zone, const path& source, const std::string& fileName = "") {
    // Slots run through the pads four zones at a time: pad 1 zone 1 is slot 1, pad 2 zone 1 is
    // slot 5 and pad 4 zone 2 is slot 14. These are the numbers after the @ in the expected lines.
    TSound& sound = Kit.Sounds[Kit.SoundSlot(pad, zone)];
    sound.FileName = fileName.empty() ? source.filename().string() : fileName;
    sound.Path = source.string();
    // Taking the maximum lets zones be filled in any order without lowering the count. A test that
    // wants a smaller count must set it after its last Put for that pad.
    Kit.Pads[pad].Zones = std::max(Kit.Pads[pad].Zones, zone);
  }

  // Creates the parent folders as needed and writes a WAV whose content follows from the seed:
  // equal seeds stand for equal files, different seeds for different ones.
  path Wav(const std::string& relative, int seed) {
    const path file = Tree.Root() / relative;
    test::fs::create_directories(file.parent_path());
    test::WriteWav(file, seed);
    return file;
  }

  // The kit file name is fixed to "rock", so rock.txt in the target folder is taken in each test
  // that plans through this helper.
  TCollectPlan Plan(const TConflictAnswers& answers = {}) {
    return MakeCollectPlan(Kit, Target.string(), "rock", answers);
  }

  // One line per planned file: "copy bd_01 (2).wav <- b/bd_01.wav @5,13,14", sources relative to
  // the tree.
  std::vector<std::string> Lines(const TCollectPlan& plan) const {
    std::vector<std::string> lines;
    for (const TCollectFile& file : plan.Files) {
      std::string line = std::string(StepName(file.Step)) + (file.Convert ? " to wav " : " ") +
                         file.TargetName + " <- " +
                         test::fs::relative(file.Source, Tree.Root()).string() + " @";
      for (std::size_t i = 0; i < file.Slots.size(); ++i) {
        if (i > 0) line += ',';
        line += std::to_string(file.Slots[i]);
      }
      lines.push_back(line);
    }
    return lines;
  }

  // Matches a whole note, not a part of it, so the exact wording is tested.
  static bool HasNote(const TCollectPlan& plan, const std::string& note) {
    return std::find(plan.Notes.begin(), plan.Notes.end(), note) != plan.Notes.end();
  }

  test::TTempTree Tree;
  path Target;
  TKit Kit;
};

TEST_F(CollectPlanTest, DistinctFilesOfOneNameAreNumberedInTheOrderOfTheRecords) {
  // Put in another order than the records: the numbers follow the pads.
  Put(2, 1, Wav("b/bd_01.wav", 2));
  // Put second but in slot 1, ahead of slot 5, so this file keeps the plain name and the one from
  // b becomes number 2.
  Put(1, 1, Wav("a/bd_01.wav", 1));
  // Names are compared without regard to case, so this is the third of its name, yet it keeps its
  // own capitals: BD_01 (3).WAV.
  Put(3, 1, Wav("c/BD_01.WAV", 3));  // the same name to the instrument
  Put(4, 1, Wav("d/bd_01.wav", 2));  // the same bytes as b's: one file
  Put(4, 2, Tree.Root() / "b/bd_01.wav");
  const TCollectPlan plan = Plan();
  EXPECT_EQ(Lines(plan), (std::vector<std::string>{
                             "copy bd_01.wav <- a/bd_01.wav @1",
                             "copy bd_01 (2).wav <- b/bd_01.wav @5,13,14",
                             "copy BD_01 (3).WAV <- c/BD_01.WAV @9",
                         }));
  EXPECT_TRUE(plan.Ready());
  // The plan carries its own kit, in which every slot sharing a file gets the same new name and
  // path. Slot 13 came from d but refers to the single copy made from b.
  EXPECT_EQ(plan.Kit.Sounds[13].FileName, "bd_01 (2).wav");
  EXPECT_EQ(plan.Kit.Sounds[13].Path, (Target / "bd_01 (2).wav").string());
  EXPECT_EQ(plan.Kit.Sounds[9].Path, (Target / "BD_01 (3).WAV").string());
  EXPECT_TRUE(HasNote(plan,
                      "pad 2, zone 1: another file is named \"bd_01.wav\"; this one is "
                      "saved as \"bd_01 (2).wav\""));
  // Five zones are filled but only three files are copied, and the test files are of equal size
  // whatever their seed.
  EXPECT_EQ(plan.BytesToCopy(),
            3 * static_cast<std::int64_t>(test::fs::file_size(Tree.Root() / "a/bd_01.wav")));
  EXPECT_TRUE(test::NamesIn(Target).empty()) << "planning wrote into the folder";
}

TEST_F(CollectPlanTest, OneFileInSeveralZonesIsOneCopy) {
  const path snare = Wav("a/sn.wav", 1);
  Put(3, 1, snare);
  Put(3, 2, snare);
  Put(3, 3, snare);
  // The same file spelled through a parent folder; it must be recognized despite the different
  // path text.
  Put(5, 1, Tree.Root() / "a/../a/sn.wav", "sn.wav");
  test::fs::create_directory(Tree.Root() / "links");
  // The link has another name than its target. The plan resolves it, so slot 21 ends up with
  // sn.wav rather than sn_link.wav.
  test::fs::create_symlink(snare, Tree.Root() / "links/sn_link.wav");
  Put(6, 1, Tree.Root() / "links/sn_link.wav");
  const TCollectPlan plan = Plan();
  EXPECT_EQ(Lines(plan), std::vector<std::string>{"copy sn.wav <- a/sn.wav @9,10,11,17,21"});
  EXPECT_EQ(plan.Kit.Sounds[21].FileName, "sn.wav");
  EXPECT_EQ(plan.Kit.Sounds[21].Path, (Target / "sn.wav").string());
}

TEST_F(CollectPlanTest, SourcesInsideTheFolderKeepTheirNamesAndAreNotCopied) {
  Put(1, 1, Wav("a/bd_01.wav", 1));
  // This sample is already in the target folder. It comes later in the records, but its name is
  // reserved first, so the sample in slot 1 is the one to get a number.
  Put(2, 1, Wav("stick/bd_01.wav", 2));
  const TCollectPlan plan = Plan();
  EXPECT_EQ(Lines(plan), (std::vector<std::string>{
                             "copy bd_01 (2).wav <- a/bd_01.wav @1",
                             "in folder bd_01.wav <- stick/bd_01.wav @5",
                         }));
  // Only the file from outside counts; one already in the folder needs no bytes.
  EXPECT_EQ(plan.BytesToCopy(),
            static_cast<std::int64_t>(test::fs::file_size(Tree.Root() / "a/bd_01.wav")));
}

TEST_F(CollectPlanTest, TheKitFileNameIsNotGivenToASample) {
  // Collides with rock.txt when case is ignored. The sample gets a number at once rather than
  // becoming a conflict, since replacing would put a sample where the kit file belongs.
  Put(1, 1, Wav("a/ROCK.TXT", 1));
  test::WriteBytes(Target / "rock.txt", "vst samples,\r\n");
  const TCollectPlan plan = Plan();
  EXPECT_EQ(Lines(plan), std::vector<std::string>{"copy ROCK (2).TXT <- a/ROCK.TXT @1"});
  EXPECT_EQ(plan.KitPath, (Target / "rock.txt").string());
  // An existing kit file is reported through this flag and not as one of the planned files.
  EXPECT_TRUE(plan.KitFileExists);
}

// The comma and the check mark each become one underscore, although the check mark takes three
// bytes in UTF-8. Replacement can itself create a clash: "kick,1.wav" turns into kick_1.wav, so
// the sample really called that becomes kick_1 (2).wav. Clashes must therefore be looked for after
// the names are made safe.
TEST_F(CollectPlanTest, NamesTheKitFileCannotHoldAreMadeSafe) {
  Put(1, 1, Wav("a/kick,1.wav", 1));
  Put(2, 1, Wav("a/kick\xE2\x9C\x93.wav", 2));  // a check mark, which Windows-1252 lacks
  Put(3, 1, Wav("a/kick_1.wav", 3));            // wants the name the first one gets
  const TCollectPlan plan = Plan();
  EXPECT_EQ(Lines(plan), (std::vector<std::string>{
                             "copy kick_1.wav <- a/kick,1.wav @1",
                             "copy kick_.wav <- a/kick\xE2\x9C\x93.wav @5",
                             "copy kick_1 (2).wav <- a/kick_1.wav @9",
                         }));
  EXPECT_TRUE(HasNote(plan,
                      "pad 1, zone 1: the kit file cannot hold the name \"kick,1.wav\"; "
                      "it is saved as \"kick_1.wav\""));
  // Writing the planned kit as text shows that the new names are ones the kit file accepts.
  EXPECT_NO_THROW(KitFileText(plan.Kit, "rock", "", ""));
}

// The decision rests on the content of a file, not its extension. Converted files take the
// extension .wav, while a file that plays as it is keeps its name even when the extension is
// misleading, as ride.flac does. The WAV has the bit depth of the FLAC source, 16 or 24, and 16
// bits for the Vorbis file.
TEST_F(CollectPlanTest, SamplesTheInstrumentCannotPlayAreConvertedToWav) {
  const path flac = Tree.Folder("a") / "snare.flac";
  test::WriteSample(flac, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 44100, {1 << 16});
  Put(1, 1, flac);
  // A FLAC named like a WAV is still a FLAC; an AIFF named like a FLAC plays as it is.
  const path disguised = Tree.Folder("b") / "tom.wav";
  test::WriteSample(disguised, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 1, 44100, {1 << 8});
  Put(2, 1, disguised);
  const path aiff = Tree.Folder("c") / "ride.flac";
  test::WriteSample(aiff, SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 44100, {1 << 16});
  Put(3, 1, aiff);
  const path vorbis = Tree.Folder("d") / "crash.ogg";
  test::WriteFloatSample(vorbis, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 44100,
                         std::vector<double>(4410, 0.25));
  Put(4, 1, vorbis);
  const TCollectPlan plan = Plan();
  EXPECT_EQ(Lines(plan), (std::vector<std::string>{
                             "copy to wav snare.wav <- a/snare.flac @1",
                             "copy to wav tom.wav <- b/tom.wav @5",
                             "copy ride.flac <- c/ride.flac @9",
                             "copy to wav crash.wav <- d/crash.ogg @13",
                         }));
  // The entries are read by index below, so a wrong count must end the test first.
  ASSERT_EQ(plan.Files.size(), 4u);
  EXPECT_EQ(plan.Files[0].WavBitDepth, 16);
  EXPECT_EQ(plan.Files[1].WavBitDepth, 24);
  EXPECT_EQ(plan.Files[3].WavBitDepth, 16);
  EXPECT_TRUE(HasNote(plan,
                      "pad 1, zone 1: \"snare.flac\" is FLAC (Free Lossless Audio Codec) "
                      "and is converted to a 16-bit WAV, \"snare.wav\""));
  EXPECT_TRUE(HasNote(plan,
                      "pad 4, zone 1: \"crash.ogg\" is OGG (OGG Container format), a "
                      "lossy format, and is converted to a 16-bit WAV, \"crash.wav\""));
}

TEST_F(CollectPlanTest, SamplesThatCannotBeCopiedAreReported) {
  Put(1, 1, Wav("a/kick.wav", 1));
  // The next two records are written directly, because Put would always store a path. The zone
  // count therefore has to be raised by hand, or these zones would not belong to the kit file.
  Kit.Pads[2].Zones = 2;
  // Slots 5 and 6 are zones 1 and 2 of pad 2. The first has no path at all, the second a path
  // where no file exists; each has its own problem text.
  Kit.Sounds[5] = {"lost.wav", 2, 1, ""};
  Kit.Sounds[6] = {"gone.wav", 2, 2, (Tree.Root() / "gone.wav").string()};
  Put(3, 1, Tree.Folder("folder.wav"));
  test::WriteBytes(Tree.Root() / "words.wav", "no sound here");
  Put(4, 1, Tree.Root() / "words.wav");
  struct TExpected {
    int Pad;
    int Zone;
    std::string FileName;
    std::string Problem;
  };
  const TExpected expected[] = {
      {2, 1, "lost.wav", "missing: the editor does not know where the file is"},
      {2, 2, "gone.wav", "missing: No such file or directory"},
      {3, 1, "folder.wav", "not a regular file"},
      {4, 1, "words.wav", "not an audio file libsndfile reads"},
  };
  const TCollectPlan plan = Plan();
  // Missing samples are listed in the order of the records, so they can be compared one by one
  // once the count is known to match.
  ASSERT_EQ(plan.Missing.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].FileName);
    EXPECT_EQ(plan.Missing[i].Pad, expected[i].Pad);
    EXPECT_EQ(plan.Missing[i].Zone, expected[i].Zone);
    EXPECT_EQ(plan.Missing[i].FileName, expected[i].FileName);
    EXPECT_EQ(plan.Missing[i].Problem, expected[i].Problem);
  }
  // One missing sample is enough to make the plan not ready, but the samples that can be copied
  // are still planned.
  EXPECT_FALSE(plan.Ready());
  EXPECT_EQ(Lines(plan), std::vector<std::string>{"copy kick.wav <- a/kick.wav @1"});
}

TEST_F(CollectPlanTest, ZonesTheKitFileDoesNotHoldAreLeftAsTheyAre) {
  Put(1, 1, Wav("a/kick.wav", 1));
  Put(1, 2, Wav("a/kick_soft.wav", 2));
  Kit.Pads[1].Zones = 1;             // zone 2 kept for later, not written
  Put(2, 2, Wav("a/snare.wav", 3));  // zone 1 empty: the pad is not written
  const TCollectPlan plan = Plan();
  EXPECT_EQ(Lines(plan), std::vector<std::string>{"copy kick.wav <- a/kick.wav @1"});
  // Slots 2 and 6 are the two zones left out. Their records must be unchanged, with the old names
  // and paths, as no copy will exist in the folder.
  EXPECT_EQ(plan.Kit.Sounds[2], Kit.Sounds[2]);
  EXPECT_EQ(plan.Kit.Sounds[6], Kit.Sounds[6]);
  EXPECT_TRUE(HasNote(plan,
                      "2 samples are in zones the kit file does not hold (incomplete pads, "
                      "zones above a pad's count): not copied, and those zones keep their "
                      "present files"));
}

TEST_F(CollectPlanTest, WhatCannotBePlannedIsRefused) {
  struct TCase {
    std::string Folder;
    std::string KitFileName;
    std::string Reason;
  };
  // A regular file, used both as the target folder and as the parent of one; neither can work.
  test::WriteBytes(Tree.Root() / "plain", "");
  // The last two cases concern the kit file name: one contains a folder, the other has nothing
  // before its extension.
  const TCase cases[] = {
      {(Tree.Root() / "plain").string(), "rock", "Not a directory"},
      {(Tree.Root() / "plain" / "below").string(), "rock", "Not a directory"},
      {"", "rock", "no folder is given"},
      {Target.string(), "kits/rock", "no bare file name"},
      {Target.string(), ".txt", "no bare file name"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Folder + " " + c.KitFileName);
    try {
      MakeCollectPlan(Kit, c.Folder, c.KitFileName);
      // Reached only when no exception was thrown. ADD_FAILURE records the failure and lets the
      // remaining cases run.
      ADD_FAILURE() << "no refusal";
    } catch (const EKitSaveError& error) {
      EXPECT_NE(std::string(error.what()).find(c.Reason), std::string::npos) << error.what();
    }
  }
  // This kit has not gone through DefaultFill as the fixture's has. Pad 1 claims one zone, so its
  // first slot would have to be written, and the plan is refused instead of reporting a missing
  // sample.
  TKit unfilled;  // first slots never set
  unfilled.Pads[1].Zones = 1;
  EXPECT_THROW(MakeCollectPlan(unfilled, Target.string(), "rock"), EKitSaveError);
}

// The folder already holds files of the names the samples want.
struct TFolderCase {
  const char* Label;
  // Name and seed of its bytes; seed 0 makes a folder of that name.
  std::vector<std::pair<std::string, int>> Existing;
  TConflictAnswer SnareAnswer;  // for b/snare.wav
  // Applies to samples without an answer of their own, which here means a/kick.wav.
  TConflictAnswer Otherwise;
  std::vector<std::string> Expected;
};

void PrintTo(const TFolderCase& c, std::ostream* out) {
  *out << c.Label;
}

// CollectPlanTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CollectPlanFolderTest : public CollectPlanTest,
                              public testing::WithParamInterface<TFolderCase> {};

TEST_P(CollectPlanFolderTest, ExistingFiles) {
  const TFolderCase& c = GetParam();
  Put(1, 1, Wav("a/kick.wav", 1));
  Put(3, 1, Wav("b/snare.wav", 2));
  for (const auto& [name, seed] : c.Existing)
    if (seed == 0)
      test::fs::create_directory(Target / name);
    else
      test::WriteWav(Target / name, seed);
  TConflictAnswers answers;
  // Answers for single samples are looked up by the full path of the source, not by the name in
  // the folder, and come before Otherwise.
  answers.BySource[(Tree.Root() / "b/snare.wav").string()] = c.SnareAnswer;
  answers.Otherwise = c.Otherwise;
  const auto before = test::Snapshot(Target);
  const TCollectPlan plan = Plan(answers);
  EXPECT_EQ(Lines(plan), c.Expected);
  // The expected flag is derived from the expected lines: a plan has conflicts exactly when a line
  // starts with "conflict".
  EXPECT_EQ(plan.HasConflicts(),
            std::any_of(c.Expected.begin(), c.Expected.end(),
                        [](const std::string& line) { return line.starts_with("conflict"); }));
  // Whatever the answer, even replace, the folder must be the same after planning as before.
  EXPECT_EQ(test::Snapshot(Target), before);
}

constexpr TConflictAnswer Ask = TConflictAnswer::Ask;
constexpr TConflictAnswer Replace = TConflictAnswer::Replace;
constexpr TConflictAnswer KeepBoth = TConflictAnswer::KeepBoth;

// The sources are kick.wav with seed 1 and snare.wav with seed 2, so an existing file with the
// same seed is identical and any other is a conflict until answered. In the numbered case, keeping
// both passes over snare.wav (seed 7) and snare (2).wav (seed 8), then finds seed 2 in snare
// (3).wav and uses that without copying. A conflict reports the spelling found in the folder,
// SNARE.WAV. A folder in the way cannot be replaced by a sample, so the next number is taken even
// when the answer is Ask.
INSTANTIATE_TEST_SUITE_P(
    Cases, CollectPlanFolderTest,
    testing::Values(
        TFolderCase{
            "SameBytesAreNotCopiedAgain",
            {{"kick.wav", 1}, {"snare.wav", 2}},
            Ask,
            Ask,
            {"identical kick.wav <- a/kick.wav @1", "identical snare.wav <- b/snare.wav @9"}},
        TFolderCase{"OtherBytesAreAConflict",
                    {{"snare.wav", 7}},
                    Ask,
                    Ask,
                    {"copy kick.wav <- a/kick.wav @1", "conflict snare.wav <- b/snare.wav @9"}},
        TFolderCase{"ConflictIgnoresCase",
                    {{"SNARE.WAV", 7}},
                    Ask,
                    Ask,
                    {"copy kick.wav <- a/kick.wav @1", "conflict SNARE.WAV <- b/snare.wav @9"}},
        TFolderCase{"AnsweredReplace",
                    {{"snare.wav", 7}},
                    Replace,
                    Ask,
                    {"copy kick.wav <- a/kick.wav @1", "replace snare.wav <- b/snare.wav @9"}},
        TFolderCase{"AnsweredKeepBoth",
                    {{"snare.wav", 7}},
                    KeepBoth,
                    Ask,
                    {"copy kick.wav <- a/kick.wav @1", "copy snare (2).wav <- b/snare.wav @9"}},
        TFolderCase{"OneAnswerForAllAndOneForASample",
                    {{"kick.wav", 7}, {"snare.wav", 8}},
                    KeepBoth,
                    Replace,
                    {"replace kick.wav <- a/kick.wav @1", "copy snare (2).wav <- b/snare.wav @9"}},
        TFolderCase{
            "KeepBothFindsTheSameBytesUnderANumber",
            {{"snare.wav", 7}, {"snare (2).wav", 8}, {"snare (3).wav", 2}},
            KeepBoth,
            Ask,
            {"copy kick.wav <- a/kick.wav @1", "identical snare (3).wav <- b/snare.wav @9"}},
        TFolderCase{"AFolderOfTheNameIsPassedBy",
                    {{"snare.wav", 0}},
                    Ask,
                    Ask,
                    {"copy kick.wav <- a/kick.wav @1", "copy snare (2).wav <- b/snare.wav @9"}}),
    test::TLabelName{});

}  // namespace
}  // namespace zb6
