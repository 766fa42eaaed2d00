// Saving through the dialog, failures of the writer, and the questions asked before work would
// be lost.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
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
  EXPECT_NE(messages_[0].Text.find("rock.txt"), std::string::npos) << messages_[0].Text;
  EXPECT_EQ(ReadFile(Path("kits/rock.txt")), "old kit");

  answer_ = true;
  ClickButton(form_->SaveButton);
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

struct TFailedSaveCase {
  const char* Name;
  const char* PadName;   // typed for pad 1, which gets a sample
  const char* Target;    // relative to the temporary folder
  const char* Expected;  // part of the message shown
};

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

INSTANTIATE_TEST_SUITE_P(
    Writer, EditorFailedSave,
    ::testing::Values(TFailedSaveCase{"CommaInPadName", "kick,1", "kits/comma", "comma"},
                      TFailedSaveCase{"TargetIsAFolder", "kick", "kits/folder", "folder.txt"},
                      TFailedSaveCase{"ReadOnlyTarget", "kick", "kits/old", "old.txt"},
                      TFailedSaveCase{"MissingFolder", "kick", "nowhere/kit", "nowhere"}),
    [](const auto& test) { return std::string(test.param.Name); });

enum class TAction { Reset, Close };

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
  messages_.clear();
  choices_.clear();
  choiceAnswers_.push_back({c.Answer ? 1 : 2, false});

  bool done = false;
  if (c.Action == TAction::Reset) {
    ClickButton(form_->initialisierButton);
    done = Kit.CurrentPad == 1;
  } else {
    done = form_->Widget()->close();
  }
  EXPECT_EQ(choices_.size(), c.ExpectAsked ? 1u : 0u);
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
