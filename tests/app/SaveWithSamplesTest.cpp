// File > Save kit with samples…: a kit built from samples of several folders goes into one folder
// with its kit file; names that clash, files used twice, files already in the folder, the
// questions on the way and a cancel half-way.

#include "app/SaveWithSamples.h"

#include <gtest/gtest.h>

#include <QUndoStack>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "ShellTestFiles.h"
#include "common/TinyWave.h"
#include "app/RecentFiles.h"
#include "common/WorkedExampleKitFile.h"
#include "editor_window/zb6Edit.h"
#include "platform/toolkit/Edit.h"
#include "platform/toolkit/SpinEdit.h"

namespace zb6::test {
namespace {

// The frames of each sample tell them apart: a tiny wave of n frames has 44 + 2n bytes.
constexpr std::uint32_t kBdA = 16;    // a/bd_01.wav, 76 bytes
constexpr std::uint32_t kBdB = 24;    // b/bd_01.wav, 92 bytes
constexpr std::uint32_t kSnare = 20;  // c/sn.wav, 84 bytes

class SaveWithSamplesTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    for (const char* folder : {"a", "b", "c", "stick"})
      std::filesystem::create_directories(Path(folder));
    WriteTinyWave(Path("a/bd_01.wav"), {8000, 1, 16, kBdA});
    WriteTinyWave(Path("b/bd_01.wav"), {8000, 1, 16, kBdB});
    WriteTinyWave(Path("c/sn.wav"), {8000, 1, 16, kSnare});
    OpenShell();
    ReplaceEditText(form_->EditDirectory, "C:\\samples\\gig");
  }

  void SaveInto(const std::string& kitFile) {
    dialogAnswer_ = kitFile;
    Trigger("saveWithSamples");
  }
};

TEST_F(SaveWithSamplesTest, SamplesOfSeveralFoldersGoIntoOneFolderWithDistinctNames) {
  // Two different bd_01.wav, and a/bd_01.wav and c/sn.wav used twice each.
  Transfer("a", "bd_01.wav", 1, 1);
  Transfer("b", "bd_01.wav", 2, 1);
  Transfer("c", "sn.wav", 3, 1);
  Transfer("a", "bd_01.wav", 3, 2);
  Transfer("c", "sn.wav", 4, 1);
  const TKit before = Kit;
  const int steps = form_->Document().UndoStack().count();
  listAnswer_ = true;
  SaveInto(Path("stick/gig"));

  ASSERT_EQ(dialogs_.size(), 1u);
  EXPECT_EQ(dialogs_[0].Kind, TFileDialogKind::Save);
  EXPECT_EQ(dialogs_[0].FileName, Path("c/drumkit.txt"));  // where the browser is
  // The one note, and nothing asked of the folder.
  ASSERT_EQ(lists_.size(), 1u);
  EXPECT_EQ(lists_[0].Title, "Save kit with samples");
  EXPECT_EQ(lists_[0].Items, (std::vector<std::string>{
                                 "pad 2, zone 1: another file is named \"bd_01.wav\"; this one "
                                 "is saved as \"bd_01 (2).wav\""}));
  EXPECT_TRUE(choices_.empty());
  EXPECT_TRUE(messages_.empty());

  const std::map<std::string, std::string> files = FolderFiles(Path("stick"));
  ASSERT_EQ(files.size(), 4u);
  EXPECT_EQ(files.at("bd_01.wav"), ReadFile(Path("a/bd_01.wav")));
  EXPECT_EQ(files.at("bd_01 (2).wav"), ReadFile(Path("b/bd_01.wav")));
  EXPECT_EQ(files.at("sn.wav"), ReadFile(Path("c/sn.wav")));
  EXPECT_EQ(files.at("gig.txt"),
            "vst samples,\r\n"
            "gig,\r\n"
            "C:\\samples\\gig,\r\n"
            "jorin vasko,\r\n"
            "\r\n"
            "1,0,0,35,kick1,bd_01.wav,0,127,0,0,0,0,0,0,\r\n"
            "2,0,0,36,kick2,bd_01 (2).wav,0,127,0,0,0,0,0,0,\r\n"
            "3,0,0,38,snare1,sn.wav,100,127,0,0,0,0,0,0,\r\n"
            "3,0,0,38,snare1,bd_01.wav,0,99,0,0,0,0,0,0,\r\n"
            "4,0,0,40,snare2,sn.wav,0,127,0,0,0,0,0,0,\r\n" +
                kKitFileTrailer);

  // One run behind the progress dialog: 76 + 92 + 84 bytes, each file reported, then the whole.
  ASSERT_EQ(progressRuns_.size(), 1u);
  EXPECT_EQ(progressRuns_[0].Title, "Save kit with samples");
  EXPECT_EQ(reports_, (std::vector<std::pair<std::int64_t, std::int64_t>>{
                          {76, 252}, {168, 252}, {252, 252}, {252, 252}}));

  // The window now edits the kit as written: its zones play the copies, and it is saved.
  EXPECT_EQ(form_->Document().FileName(), Path("stick/gig.txt"));
  EXPECT_FALSE(form_->Editing().Files().WorkChanged());
  EXPECT_EQ(Kit.Sounds[5].FileName, "bd_01 (2).wav");
  EXPECT_EQ(Kit.Sounds[5].Path, Path("stick/bd_01 (2).wav"));
  EXPECT_EQ(Kit.Sounds[10].Path, Path("stick/bd_01.wav"));
  EXPECT_EQ(form_->EditDirectory->Text(), "C:\\samples\\gig");
  EXPECT_EQ(Status(),
            "Saved " + Path("stick/gig.txt") + " with its 3 samples (3 written, 0 already there).");
  EXPECT_EQ(TRecentFiles().Files(), std::vector<std::string>{Path("stick/gig.txt")});

  // One undo step brings back the kit before, unsaved as it was.
  QUndoStack& stack = form_->Document().UndoStack();
  ASSERT_EQ(stack.count(), steps + 1);
  EXPECT_EQ(stack.undoText().toStdString(), "save with samples");
  stack.undo();
  EXPECT_EQ(Kit, before);
  EXPECT_EQ(form_->Document().FileName(), "");
  EXPECT_TRUE(form_->Editing().Files().WorkChanged());

  // Saving the same kit again finds every file in place: nothing is written but the kit file.
  stack.redo();
  lists_.clear();
  SaveInto(Path("stick/gig"));
  EXPECT_TRUE(lists_.empty());
  EXPECT_EQ(reports_, (std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 0}}));
  EXPECT_EQ(FolderFiles(Path("stick")), files);
  EXPECT_EQ(Status(),
            "Saved " + Path("stick/gig.txt") + " with its 3 samples (0 written, 3 already there).");
}

// The folder holds a different bd_01.wav and sn.wav; the kit uses a/bd_01.wav (pad 1) and
// c/sn.wav (pad 3), asked about in that order.
struct ConflictCase {
  const char* Label;
  std::vector<TChoiceAnswer> Answers;
  std::size_t Asked;
  // What each file of the folder holds afterwards: "kit bd", "kit sn", "old bd", "old sn", "kit
  // file".
  std::map<std::string, std::string> Folder;
};

void PrintTo(const ConflictCase& c, std::ostream* out) {
  *out << c.Label;
}

class ConflictTest : public SaveWithSamplesTest,
                     public ::testing::WithParamInterface<ConflictCase> {};

TEST_P(ConflictTest, EachFileOfTheFolderWithOtherContentIsAskedAbout) {
  const ConflictCase& c = GetParam();
  WriteTinyWave(Path("stick/bd_01.wav"), {8000, 1, 16, 48});
  WriteTinyWave(Path("stick/sn.wav"), {8000, 1, 16, 40});
  const std::map<std::string, std::string> known{{ReadFile(Path("a/bd_01.wav")), "kit bd"},
                                                 {ReadFile(Path("c/sn.wav")), "kit sn"},
                                                 {ReadFile(Path("stick/bd_01.wav")), "old bd"},
                                                 {ReadFile(Path("stick/sn.wav")), "old sn"}};
  Transfer("a", "bd_01.wav", 1, 1);
  Transfer("c", "sn.wav", 3, 1);
  const TKit before = Kit;
  choiceAnswers_.assign(c.Answers.begin(), c.Answers.end());
  listAnswer_ = true;
  SaveInto(Path("stick/gig.txt"));

  ASSERT_EQ(choices_.size(), c.Asked);
  EXPECT_EQ(choices_[0].Title, "Save kit with samples");
  EXPECT_EQ(choices_[0].Text, "The folder " + Path("stick") +
                                  " already holds a file named \"bd_01.wav\" that differs from "
                                  "the kit's sample " +
                                  Path("a/bd_01.wav") +
                                  ".\n\nReplace the folder's file, or keep both and save the "
                                  "kit's sample under a numbered name?");
  EXPECT_EQ(choices_[0].Choices, (std::vector<std::string>{"Replace", "Keep both", "Cancel"}));
  EXPECT_EQ(choices_[0].DefaultChoice, 1);
  EXPECT_EQ(choices_[0].ForAllText, "Do the same for the other conflict");
  if (c.Asked > 1) {
    EXPECT_EQ(choices_[1].ForAllText, "");
  }

  std::map<std::string, std::string> folder;
  for (const auto& [name, bytes] : FolderFiles(Path("stick")))
    folder[name] = name == "gig.txt" ? "kit file" : known.count(bytes) ? known.at(bytes) : "?";
  EXPECT_EQ(folder, c.Folder);

  if (folder.count("gig.txt") == 0) {
    EXPECT_EQ(Kit, before);
    EXPECT_TRUE(progressRuns_.empty());
    return;
  }
  // The kit's zones name the files that hold its samples.
  const std::string kitFile = ReadFile(Path("stick/gig.txt"));
  for (int slot : {1, 9}) {
    const std::string& name = Kit.Sounds[slot].FileName;
    EXPECT_EQ(folder.at(name), slot == 1 ? "kit bd" : "kit sn") << name;
    EXPECT_NE(kitFile.find("," + name + ","), std::string::npos) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ConflictTest,
    ::testing::Values(
        ConflictCase{"ReplaceEach",
                     {{0, false}, {0, false}},
                     2,
                     {{"bd_01.wav", "kit bd"}, {"sn.wav", "kit sn"}, {"gig.txt", "kit file"}}},
        ConflictCase{"KeepBothForAll",
                     {{1, true}},
                     1,
                     {{"bd_01.wav", "old bd"},
                      {"bd_01 (2).wav", "kit bd"},
                      {"sn.wav", "old sn"},
                      {"sn (2).wav", "kit sn"},
                      {"gig.txt", "kit file"}}},
        ConflictCase{"ReplaceOneKeepTheOther",
                     {{0, false}, {1, false}},
                     2,
                     {{"bd_01.wav", "kit bd"},
                      {"sn.wav", "old sn"},
                      {"sn (2).wav", "kit sn"},
                      {"gig.txt", "kit file"}}},
        ConflictCase{"CancelAtTheSecond",
                     {{0, false}, {2, false}},
                     2,
                     {{"bd_01.wav", "old bd"}, {"sn.wav", "old sn"}}}),
    [](const ::testing::TestParamInfo<ConflictCase>& row) { return std::string(row.param.Label); });

// Ways to stop before the folder is complete; each leaves it as it was and the kit unsaved.
struct StopCase {
  const char* Label;
  bool SaveAfterNotes;  // the answer to the list of notes
  int CancelAtReport;   // 0: never
  std::size_t Runs;
  const char* Status;  // after the folder's path; empty: the status line is not touched
};

void PrintTo(const StopCase& c, std::ostream* out) {
  *out << c.Label;
}

class StopTest : public SaveWithSamplesTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopTest, LeavesTheFolderAsItWas) {
  const StopCase& c = GetParam();
  // A previous kit file there (the dialog asks before replacing it) and a file of the folder's
  // own; the two bd_01.wav make a note.
  std::ofstream(Path("stick/gig.txt"), std::ios::binary) << "vst samples,\r\nprevious,\r\n";
  std::ofstream(Path("stick/setlist.txt"), std::ios::binary) << "gig on friday\n";
  Transfer("a", "bd_01.wav", 1, 1);
  Transfer("b", "bd_01.wav", 2, 1);
  Transfer("c", "sn.wav", 3, 1);
  const std::map<std::string, std::string> folder = FolderFiles(Path("stick"));
  const TKit before = Kit;
  const int steps = form_->Document().UndoStack().count();
  const std::string status = Status();
  answer_ = true;
  listAnswer_ = c.SaveAfterNotes;
  cancelAtReport_ = c.CancelAtReport;
  SaveInto(Path("stick/gig"));

  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].Text,
            Path("stick/gig.txt") + " already exists. Do you want to replace it?");
  EXPECT_EQ(progressRuns_.size(), c.Runs);
  if (c.CancelAtReport > 0) {
    EXPECT_EQ(static_cast<int>(reports_.size()), c.CancelAtReport);
  }
  EXPECT_EQ(FolderFiles(Path("stick")), folder);
  EXPECT_EQ(Kit, before);
  EXPECT_EQ(form_->Document().FileName(), "");
  EXPECT_TRUE(form_->Editing().Files().WorkChanged());
  EXPECT_EQ(form_->Document().UndoStack().count(), steps);
  EXPECT_EQ(Status(), *c.Status == '\0' ? status : c.Status + Path("stick") + " is as it was.");
  EXPECT_TRUE(TRecentFiles().Files().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, StopTest,
    ::testing::Values(StopCase{"NoToTheNotes", false, 0, 0, ""},
                      StopCase{"CancelAfterTheFirstFile", true, 1, 1,
                               "Saving with samples was cancelled; "},
                      StopCase{"CancelHalfWay", true, 2, 1, "Saving with samples was cancelled; "},
                      StopCase{"CancelWhenEveryCopyIsWritten", true, 4, 1,
                               "Saving with samples was cancelled; "}),
    [](const ::testing::TestParamInfo<StopCase>& row) { return std::string(row.param.Label); });

TEST_F(SaveWithSamplesTest, AMissingSampleIsListedBeforeAnyDialog) {
  std::filesystem::create_directories(Path("kits/rock"));
  std::ofstream(Path("kits/rock.txt"), std::ios::binary) << kWorkedExampleKitFile;
  for (const char* name : {"bd01.wav", "sn_hard.wav", "sn_soft.wav"})
    WriteTinyWave(Path("kits/rock/") + name);
  choiceAnswers_.push_back({1, false});  // the kit's changes: Don't save
  ASSERT_TRUE(shell_->OpenKit(Path("kits/rock.txt")));
  SaveInto(Path("stick/gig"));

  EXPECT_TRUE(dialogs_.empty());
  ASSERT_EQ(lists_.size(), 1u);
  EXPECT_EQ(lists_[0].Text,
            "The kit cannot be saved with its samples: these samples are missing. File > Locate "
            "samples\u2026 can look for them.");
  EXPECT_EQ(lists_[0].Items, std::vector<std::string>{"pad 7, zone 1: hh_closed.wav"});
  EXPECT_TRUE(FolderFiles(Path("stick")).empty());
}

TEST_F(SaveWithSamplesTest, ASampleGoneSinceItsTransferIsListedAndNothingIsWritten) {
  Transfer("a", "bd_01.wav", 1, 1);
  Transfer("c", "sn.wav", 3, 1);
  std::filesystem::remove(Path("c/sn.wav"));
  listAnswer_ = true;  // past the check's warning, if it has one
  SaveInto(Path("stick/gig"));

  ASSERT_FALSE(lists_.empty());
  EXPECT_EQ(lists_.back().Text,
            "The kit cannot be saved with its samples: these samples cannot be copied.");
  EXPECT_EQ(lists_.back().Items,
            std::vector<std::string>{"pad 3, zone 1: sn.wav (" + Path("c/sn.wav") +
                                     ") is missing: No such file or directory"});
  EXPECT_TRUE(progressRuns_.empty());
  EXPECT_TRUE(FolderFiles(Path("stick")).empty());
}

// The windows as the user meets them: the folder first, then one question about the kit check's
// warnings, whose default goes on; accepted, they are not asked about again for that kit file.
TEST_F(SaveWithSamplesTest, TheFolderComesFirstThenOneQuestionNotAskedAgain) {
  Transfer("a", "bd_01.wav", 1, 1);
  Transfer("c", "sn.wav", 3, 1);
  TypeZoneCount("2");  // zone 2 of pad 3 stays empty: the pad is left out of the kit file
  const auto windows = [this] {
    return dialogs_.size() + lists_.size() + choices_.size() + messages_.size();
  };
  listAnswer_ = true;
  SaveInto(Path("stick/gig"));
  ASSERT_EQ(dialogs_.size(), 1u);
  ASSERT_EQ(lists_.size(), 1u);
  EXPECT_EQ(windows(), 2u);
  // The kit check's warnings and the folder's notes in the one question, Save its default.
  const TListDialogRequest& question = lists_[0];
  EXPECT_EQ(question.Text.rfind("Pads left out of the kit file:", 0), 0u) << question.Text;
  EXPECT_EQ(question.Text.find("Samples the instrument will not find"), std::string::npos)
      << question.Text;
  EXPECT_EQ(question.Text.substr(question.Text.find("\n\n")),
            "\n\nSave the kit with its samples into " + Path("stick") + "?");
  EXPECT_TRUE(question.Items.empty());
  EXPECT_EQ(question.AcceptText, "Save");
  EXPECT_EQ(question.RejectText, "Cancel");
  EXPECT_TRUE(Exists(Path("stick/gig.txt")));

  // Saved again into that folder with nothing new: the folder dialog with its own question
  // before a file is replaced, nothing after it (the copy's note on the zone left out is the
  // accepted warning in other words).
  ClickPad(1);
  ReplaceEditText(form_->PadNameEdit, "kick2");
  SaveInto(Path("stick/gig"));
  EXPECT_EQ(windows(), 4u);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].Text, Path("stick/gig.txt") + " already exists. Do you want to replace it?");
  EXPECT_NE(ReadFile(Path("stick/gig.txt")).find("kick2"), std::string::npos);

  // Nor does a plain save into that kit file ask about it (only about the sample directory
  // text, which still names another folder).
  ASSERT_TRUE(form_->SaveKit());
  ASSERT_EQ(choices_.size(), 1u);
  EXPECT_EQ(choices_[0].Text.find("Pads left out"), std::string::npos) << choices_[0].Text;
}

// Cancel in the question writes nothing, and the warning is asked again.
TEST_F(SaveWithSamplesTest, CancelInTheQuestionWritesNothing) {
  Transfer("a", "bd_01.wav", 1, 1);
  Transfer("c", "sn.wav", 3, 1);
  TypeZoneCount("2");
  listAnswer_ = false;
  SaveInto(Path("stick/gig"));
  SaveInto(Path("stick/gig"));
  ASSERT_EQ(lists_.size(), 2u);
  EXPECT_EQ(lists_[1].Text.rfind("Pads left out of the kit file:", 0), 0u) << lists_[1].Text;
  EXPECT_TRUE(FolderFiles(Path("stick")).empty());
  EXPECT_TRUE(progressRuns_.empty());
}

TEST_F(SaveWithSamplesTest, AKitTheCheckRefusesAsksForNoFolder) {
  Transfer("a", "bd_01.wav", 1, 1);
  ReplaceEditText(form_->PadNameEdit, "kick, hard");
  SaveInto(Path("stick/gig"));

  EXPECT_TRUE(dialogs_.empty());
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].Kind, TMessageKind::Error);
  EXPECT_TRUE(FolderFiles(Path("stick")).empty());
}

}  // namespace
}  // namespace zb6::test
