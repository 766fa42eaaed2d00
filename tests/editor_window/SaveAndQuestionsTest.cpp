// Saving through the dialog, failures of the writer, and the questions asked before work would
// be lost.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "EditorFixture.h"
#include "hemisphere_button/Hemibtn.h"
#include "platform/toolkit/Edit.h"

namespace zb6::test {
namespace {

using EditorSave = EditorFixture;

TEST_F(EditorSave, DialogProposesDrumkitAndTextFiles) {
  OpenWindow();
  ClickButton(form_->SaveButton);
  ASSERT_EQ(dialogs_.size(), 1u);
  // In the folder the browser shows, not the program's.
  EXPECT_EQ(dialogs_[0].FileName, samples_ + "/drumkit");
  EXPECT_EQ(dialogs_[0].Filter, "standard text files|*.txt");
}

TEST_F(EditorSave, CancelledDialogWritesNothing) {
  OpenWindow();
  ClickFile("bd01.wav");
  ClickButton(form_->AddToKitButton);
  dialogAnswer_.reset();
  ClickButton(form_->SaveButton);
  EXPECT_EQ(dialogs_.size(), 1u);
  EXPECT_FALSE(Exists(samples_ + "/drumkit.txt"));
  EXPECT_FALSE(Exists(samples_ + "/drumkit"));
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(form_->Editing().Files().KitChanged());
}

TEST_F(EditorSave, NameEndingInTxtIsNotGivenASecondEnding) {
  OpenWindow();
  dialogAnswer_ = Path("kits/rock.txt");
  ClickButton(form_->SaveButton);
  EXPECT_TRUE(Exists(Path("kits/rock.txt")));
  EXPECT_FALSE(Exists(Path("kits/rock.txt.txt")));
  // The 20 characters are "vst samples," (12), a line end (2), "rock," (5) and the next carriage
  // return (1). They show that the kit's name inside the file has lost the ending too.
  EXPECT_EQ(ReadFile(Path("kits/rock.txt")).substr(0, 20), "vst samples,\r\nrock,\r");
}

// The dialog asks before replacing the file that will really be written: the typed name with
// ".txt" added.
TEST_F(EditorSave, ReplacingAnExistingKitFileAsksAboutThatFile) {
  std::ofstream(Path("kits/rock.txt")) << "old kit";
  OpenWindow();
  dialogAnswer_ = Path("kits/rock");

  answer_ = false;
  ClickButton(form_->SaveButton);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].Kind, TMessageKind::Question);
  // The answer was "rock" without an ending, so finding "rock.txt" shows that the question is
  // about the completed name.
  EXPECT_NE(messages_[0].Text.find("rock.txt"), std::string::npos) << messages_[0].Text;
  EXPECT_EQ(ReadFile(Path("kits/rock.txt")), "old kit");

  answer_ = true;
  ClickButton(form_->SaveButton);
  // The second save asks once more and adds no other message, which makes two in all.
  EXPECT_EQ(messages_.size(), 2u);
  EXPECT_EQ(ReadFile(Path("kits/rock.txt")).substr(0, 12), "vst samples,");
}

TEST_F(EditorSave, NewFileIsWrittenWithoutAQuestion) {
  OpenWindow();
  dialogAnswer_ = Path("kits/fresh");
  ClickButton(form_->SaveButton);
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(Exists(Path("kits/fresh.txt")));
}

// One way for a save to fail. Expected is searched for inside the message, so the wording around
// it may change without breaking the row.
struct TFailedSaveCase {
  const char* Name;
  const char* PadName;   // typed for pad 1, which gets a sample
  const char* Target;    // relative to the temporary folder
  const char* Expected;  // part of the message shown
};

// GoogleTest finds this overload by the argument's type and prints the row's name in a failure,
// where it would otherwise print the bytes of the struct.
void PrintTo(const TFailedSaveCase& c, std::ostream* os) {
  *os << c.Name;
}

class EditorFailedSave : public EditorFixture,
                         public ::testing::WithParamInterface<TFailedSaveCase> {};

// The window shows the writer's reason, carries on with the kit as it was, and a later save
// to a good name works.
TEST_P(EditorFailedSave, ShowsTheReasonAndKeepsTheKit) {
  const TFailedSaveCase& c = GetParam();
  std::filesystem::create_directories(Path("kits/folder.txt"));
  std::ofstream(Path("kits/old.txt")) << "previous kit";
  std::filesystem::permissions(Path("kits/old.txt"), std::filesystem::perms::owner_read);
  OpenWindow();
  ReplaceEditText(form_->PadNameEdit, c.PadName);
  ClickFile("bd01.wav");
  ClickButton(form_->AddToKitButton);
  const TKit before = Kit;

  answer_ = true;  // replace an existing file
  dialogAnswer_ = Path(c.Target);
  ClickButton(form_->SaveButton);
  ASSERT_FALSE(messages_.empty());
  EXPECT_EQ(messages_.back().Kind, TMessageKind::Error);
  EXPECT_NE(messages_.back().Text.find(c.Expected), std::string::npos) << messages_.back().Text;
  EXPECT_EQ(Kit, before);
  EXPECT_EQ(ReadFile(Path("kits/old.txt")), "previous kit");
  EXPECT_TRUE(form_->Editing().Files().KitChanged());

  ReplaceEditText(form_->PadNameEdit, "kick");
  dialogAnswer_ = Path("kits/good");
  ClickButton(form_->SaveButton);
  EXPECT_NE(ReadFile(Path("kits/good.txt")).find("1,0,0,35,kick,bd01.wav,"), std::string::npos);
  EXPECT_FALSE(form_->Editing().Files().KitChanged());
}

// The last argument turns Name into the end of the test's name, so the names must be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Writer, EditorFailedSave,
    ::testing::Values(TFailedSaveCase{"CommaInPadName", "kick,1", "kits/comma", "comma"},
                      TFailedSaveCase{"TargetIsAFolder", "kick", "kits/folder", "folder.txt"},
                      TFailedSaveCase{"ReadOnlyTarget", "kick", "kits/old", "old.txt"},
                      TFailedSaveCase{"MissingFolder", "kick", "nowhere/kit", "nowhere"}),
    [](const auto& test) { return std::string(test.param.Name); });

enum class TAction { Reset, Close };

// One row of changes, an action and the outcome. Answer has no effect in rows where ExpectAsked is
// false.
struct TQuestionCase {
  const char* Name;
  TAction Action;
  bool ChangeKit;   // transfer a sample first
  bool ChangeText;  // type a copyright text first
  bool SaveFirst;   // save after the change
  bool Answer;      // the user's answer to the question: Don't save (true) or Cancel
  bool ExpectAsked;
  bool ExpectDone;  // the kit was reset / the window closed
};

void PrintTo(const TQuestionCase& c, std::ostream* os) {
  *os << c.Name;
}

class EditorQuestions : public EditorFixture,
                        public ::testing::WithParamInterface<TQuestionCase> {};

TEST_P(EditorQuestions, AskOnlyWhenWorkWouldBeLost) {
  const TQuestionCase& c = GetParam();
  OpenWindow();
  if (c.ChangeKit) {
    ClickFile("bd01.wav");
    ClickButton(form_->AddToKitButton);
  }
  if (c.ChangeText) ReplaceEditText(form_->CopyrightEdit, "me");
  if (c.SaveFirst) {
    dialogAnswer_ = Path("kits/saved");
    ClickButton(form_->SaveButton);
  }
  ClickPad(4);  // selecting a pad is no change
  // Forgets what the preparation, including a save, may have recorded, so the counts below belong
  // to the action alone.
  messages_.clear();
  choices_.clear();
  // The answer is queued in every row, because the click or the close runs to its end before the
  // test goes on; it stays unused if nothing is asked.
  choiceAnswers_.push_back({c.Answer ? 1 : 2, false});

  bool done = false;
  if (c.Action == TAction::Reset) {
    ClickButton(form_->initialisierButton);
    // Pad 4 was selected above, so being back on pad 1 shows that the reset took place.
    done = Kit.CurrentPad == 1;
  } else {
    // Qt's close() returns false when the widget refuses the close event, which is how Cancel
    // shows here.
    done = form_->Widget()->close();
  }
  EXPECT_EQ(choices_.size(), c.ExpectAsked ? 1u : 0u);
  // EXPECT_EQ does not end the test, so the list is checked again before its first entry is read.
  if (c.ExpectAsked && !choices_.empty()) {
    EXPECT_EQ(choices_[0].Text, c.Action == TAction::Reset ? kResetQuestion : kCloseQuestion);
  }
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(done, c.ExpectDone);
  if (c.Action == TAction::Reset && !c.ExpectDone && c.ChangeKit) {
    EXPECT_EQ(Kit.Sounds[1].FileName, "bd01.wav");
  }
}

INSTANTIATE_TEST_SUITE_P(
    LostWork, EditorQuestions,
    ::testing::Values(
        TQuestionCase{"ResetUnchanged", TAction::Reset, false, false, false, false, false, true},
        TQuestionCase{"ResetChangedYes", TAction::Reset, true, false, false, true, true, true},
        TQuestionCase{"ResetChangedNo", TAction::Reset, true, false, false, false, true, false},
        TQuestionCase{"ResetAfterSave", TAction::Reset, true, false, true, false, false, true},
        TQuestionCase{"ResetTextOnly", TAction::Reset, false, true, false, false, false, true},
        TQuestionCase{"CloseUnchanged", TAction::Close, false, false, false, false, false, true},
        TQuestionCase{"CloseChangedNo", TAction::Close, true, false, false, false, true, false},
        TQuestionCase{"CloseChangedYes", TAction::Close, true, false, false, true, true, true},
        TQuestionCase{"CloseTextChangedNo", TAction::Close, false, true, false, false, true, false},
        TQuestionCase{"CloseAfterSave", TAction::Close, true, true, true, false, false, true}),
    [](const auto& test) { return std::string(test.param.Name); });

TEST_F(EditorSave, ResetMakesTheDefaultKitTheUnchangedOne) {
  OpenWindow();
  ClickFile("bd01.wav");
  ClickButton(form_->AddToKitButton);
  choiceAnswers_.push_back({1, false});  // Don't save
  ClickButton(form_->initialisierButton);
  EXPECT_FALSE(form_->Editing().Files().KitChanged());
  messages_.clear();
  ClickButton(form_->initialisierButton);
  EXPECT_TRUE(messages_.empty());
}

}  // namespace
}  // namespace zb6::test

namespace zb6::test {
namespace {

// The windows a save opens, counted as the user meets them: file dialogs, lists, questions and
// messages. A save asks one question at most, after the name, and none when nothing is new.
class EditorSaveWindows : public EditorFixture {
 protected:
  std::size_t Windows() const {
    return dialogs_.size() + lists_.size() + choices_.size() + messages_.size();
  }

  // A new kit as a user first builds one: a kick, a snare pad of two zones with one filled
  // (left out of the kit file), the window's initial texts, samples kept where they were found.
  void BuildNewKit() {
    listAnswer_ = true;  // a list of findings, if one came, is answered "Save anyway"
    OpenWindow();
    ClickPad(1);
    ClickFile("bd01.wav");
    ClickButton(form_->AddToKitButton);
    ClickPad(3);
    TypeZoneCount("2");
    ClickFile("sn_hard.wav");
    ClickButton(form_->AddToKitButton);
  }

  int ChoiceNamed(const TChoiceRequest& request, const std::string& name) const {
    const auto found = std::find(request.Choices.begin(), request.Choices.end(), name);
    return found == request.Choices.end() ? -1 : static_cast<int>(found - request.Choices.begin());
  }
};

TEST_F(EditorSaveWindows, ANewKitsFirstSaveIsTheNameAndOneQuestion) {
  BuildNewKit();
  dialogAnswer_ = Path("kits/rock");
  ASSERT_TRUE(form_->SaveKit());
  EXPECT_EQ(dialogs_.size(), 1u);
  ASSERT_EQ(choices_.size(), 1u);
  EXPECT_EQ(Windows(), 2u);
  const TChoiceRequest& question = choices_[0];
  // Everything the checks found, under its heading.
  for (const char* heading : {"Pads left out of the kit file:", "Initial texts:",
                              "Samples the instrument will not find:"})
    EXPECT_NE(question.Text.find(heading), std::string::npos) << heading << " in " << question.Text;
  EXPECT_LT(question.Text.find("Pads left out"), question.Text.find("Initial texts"));
  const int withSamples = ChoiceNamed(question, "Save with samples into one folder");
  EXPECT_GE(withSamples, 0);
  EXPECT_NE(question.DefaultChoice, withSamples) << "Return must not start the heavier action";
  EXPECT_EQ(question.DefaultChoice, ChoiceNamed(question, "Save anyway"));
  EXPECT_TRUE(Exists(Path("kits/rock.txt")));

  // Saved again after an edit, with nothing new to say: no window at all.
  ClickPad(1);
  ReplaceEditText(form_->PadNameEdit, "kick2");
  ASSERT_TRUE(form_->SaveKit());
  EXPECT_EQ(Windows(), 2u);
  EXPECT_NE(ReadFile(Path("kits/rock.txt")).find("kick2"), std::string::npos);

  // Something new: only that is asked about.
  ClickPad(6);
  OpenDirectory(Path("other"));
  ClickFile("tom.wav");
  ClickButton(form_->AddToKitButton);
  ASSERT_TRUE(form_->SaveKit());
  ASSERT_EQ(Windows(), 3u);
  ASSERT_EQ(choices_.size(), 2u);
  EXPECT_NE(choices_[1].Text.find("2 folders"), std::string::npos) << choices_[1].Text;
  EXPECT_EQ(choices_[1].Text.find("Initial texts"), std::string::npos) << choices_[1].Text;
}

// Another program wrote the file: that comes first in the one question, whose default is the
// lighter Save as..., and Overwrite also goes past the kit's warnings.
TEST_F(EditorSaveWindows, AChangeOnDiskIsTheFirstPartOfTheOneQuestion) {
  BuildNewKit();
  dialogAnswer_ = Path("kits/rock");
  ASSERT_TRUE(form_->SaveKit());
  ClickPad(2);
  ClickFile("sn_soft.wav");
  ClickButton(form_->AddToKitButton);
  std::ofstream(Path("kits/rock.txt"), std::ios::app) << "written elsewhere";
  const std::size_t before = Windows();
  choiceAnswers_.push_back({0, false});  // Overwrite
  ASSERT_TRUE(form_->SaveKit());
  ASSERT_EQ(Windows(), before + 1);
  const TChoiceRequest& question = choices_.back();
  EXPECT_EQ(question.Text.rfind("rock.txt changed on disk since ZB6edit opened or saved it", 0), 0u)
      << question.Text;
  EXPECT_EQ(question.Choices[0], "Overwrite");
  EXPECT_EQ(question.DefaultChoice, ChoiceNamed(question, "Save as\u2026"));
  EXPECT_EQ(ReadFile(Path("kits/rock.txt")).find("written elsewhere"), std::string::npos);
}

}  // namespace
}  // namespace zb6::test
