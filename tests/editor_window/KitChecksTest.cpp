// What the window checks before a sample or a name enters the kit, and the whole-kit check that
// every save runs.

#include <gtest/gtest.h>

#include <QColor>
#include <QLineEdit>
#include <QPalette>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "common/TinyWave.h"
#include "editor_window/zb6Edit.h"
#include "kit/KitFileSave.h"
#include "platform/toolkit/Edit.h"
#include "platform/toolkit/FileListBox.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/SpinEdit.h"

namespace zb6::test {
namespace {

// The temporary stream is destroyed at the end of the statement, so the bytes are flushed and the
// file closed before the function returns. An existing file is emptied first; a failed write goes
// unreported.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

using KitChecks = EditorFixture;

// What the editing layer refuses (its tests hold the cases) the window shows in a message, and
// the zone's label keeps the sample it had.
TEST_F(KitChecks, ARefusedTransferIsShownAndTheLabelKeepsTheSample) {
  // 400 frames need at least 400 bytes of sound even at one byte a frame, so cutting the file to
  // 300 bytes leaves a header that promises more than follows it.
  WriteTinyWave(samples_ + "/cut.wav", {.Frames = 400});
  std::filesystem::resize_file(samples_ + "/cut.wav", 300);
  OpenWindow();
  ClickFile("bd01.wav");
  ClickButton(form_->AddToKitButton);
  ASSERT_EQ(Kit.Sounds[1].FileName, "bd01.wav");

  ClickFile("cut.wav");
  ClickButton(form_->AddToKitButton);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].Text, "Cannot transfer the sample: cut.wav is truncated.");
  EXPECT_EQ(Kit.Sounds[1].FileName, "bd01.wav");
  EXPECT_EQ(form_->SoundFileLabel->Caption(), "bd01.wav");
  // The one undo step is the transfer of bd01.wav; the refused transfer must not add a second.
  EXPECT_EQ(form_->Document().UndoStack().count(), 1);
}


TEST_F(KitChecks, APadNameTheFileCannotHoldIsFlaggedAsItIsTyped) {
  OpenWindow();
  QLineEdit* edit = form_->PadNameEdit->LineEdit();
  const QColor normal = edit->palette().color(QPalette::Text);
  // Guards the comparisons below: were the normal text red already, the flag could not be told
  // from it.
  ASSERT_NE(normal, QColor(Qt::red));

  ReplaceEditText(form_->PadNameEdit, "snare, wet");
  EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(Qt::red));
  EXPECT_EQ(edit->toolTip().toStdString(),
            "The kit file cannot hold this name: pad 1: the pad name contains a comma.");

  ReplaceEditText(form_->PadNameEdit, "snare wet");
  EXPECT_EQ(edit->palette().color(QPalette::Text), normal);
  EXPECT_TRUE(edit->toolTip().isEmpty());
}

TEST_F(KitChecks, ASaveTheCheckRefusesGivesTheSaveMessageAndAsksForNoName) {
  OpenWindow();
  ClickFile("bd01.wav");
  ClickButton(form_->AddToKitButton);
  ReplaceEditText(form_->PadNameEdit, "kick, hard");
  // An answer is ready although no dialog is expected: a save that went on to ask would get a name
  // to write to, and the checks on dialogs_ and the file would show it.
  dialogAnswer_ = Path("kits/rock");
  ClickButton(form_->SaveButton);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].Kind, TMessageKind::Error);
  EXPECT_EQ(messages_[0].Text, "Cannot save the kit: pad 1: the pad name contains a comma");
  EXPECT_TRUE(dialogs_.empty());
  EXPECT_TRUE(lists_.empty());
  EXPECT_FALSE(Exists(Path("kits/rock.txt")));
}

// One of each thing that only warns: a pad left out, a sample gone, a sample that no longer
// plays, a sample of another format than the rest of the kit.
class KitCheckBeforeSave : public EditorFixture {
 protected:
  // The order matters: each sample is whole while it is transferred, since a transfer refuses a
  // damaged file, and is removed or spoiled only afterwards. Pads 1 and 6 stay faultless and give
  // the rest of the kit its common format.
  void SetUp() override {
    EditorFixture::SetUp();
    WriteTinyWave(samples_ + "/gone.wav");
    WriteTinyWave(samples_ + "/broken.wav");
    WriteTinyWave(samples_ + "/hires.wav", {.Rate = 44100, .Channels = 2, .Bits = 24});
    OpenWindow();
    Transfer(1, "bd01.wav");
    Transfer(2, "gone.wav");
    Transfer(4, "broken.wav");
    Transfer(5, "hires.wav");
    Transfer(6, "sn_hard.wav");
    ClickPad(3);
    // Two zones are declared but only the first gets a sample, which is what leaves the pad out of
    // the kit file.
    TypeZoneCount("2");
    ClickFile("sn_soft.wav");
    ClickButton(form_->AddToKitButton);
    std::filesystem::remove(samples_ + "/gone.wav");
    // The file still exists but holds just these four bytes, so it is reported as no audio file
    // and not as missing.
    WriteBytes(samples_ + "/broken.wav", "RIFF");
  }

  // The pad click comes first because it selects the pad and returns to its first page, so the
  // sample lands in zone 1. The window must be open.
  void Transfer(int pad, const std::string& file) {
    ClickPad(pad);
    ClickFile(file);
    ClickButton(form_->AddToKitButton);
  }

  const std::vector<std::string> kExpectedLines{
      "pad 2, zone 1: the sample gone.wav is missing",
      "pad 3: left out of the kit file: zone 2 of 2 has no sample",
      "pad 4, zone 1: the sample broken.wav is not an audio file",
      "pad 5, zone 1: the sample hires.wav is 44100 Hz, stereo, 24-bit; the rest of the kit is "
      "8000 Hz, mono, 16-bit"};
};

// After the name, in the save's one question, each under its heading; Cancel writes nothing.
TEST_F(KitCheckBeforeSave, ListsWhatItFoundAndCancelWritesNothing) {
  dialogAnswer_ = Path("kits/rock");
  choiceAnswers_.push_back({3, false});  // Save anyway, Save with samples..., Cancel
  ClickButton(form_->SaveButton);
  EXPECT_EQ(dialogs_.size(), 1u);
  EXPECT_TRUE(lists_.empty());
  ASSERT_EQ(choices_.size(), 1u);
  const std::string& text = choices_[0].Text;
  std::size_t last = 0;
  for (const std::string& line : kExpectedLines) {
    // The line breaks and the indent are part of the search, so a finding must stand as a whole
    // line of its own; a longer line that merely contains it does not match.
    const std::size_t at = text.find("\n    " + line + "\n");
    EXPECT_NE(at, std::string::npos) << line << " in " << text;
    last = std::max(last, at);
  }
  for (const char* heading : {"Missing samples:", "Pads left out of the kit file:", "Mixed formats:"})
    EXPECT_NE(text.find(heading), std::string::npos) << heading;
  EXPECT_EQ(choices_[0].Choices.back(), "Cancel");
  EXPECT_FALSE(Exists(Path("kits/rock.txt")));
  // A cancelled save leaves the kit marked as changed, so the work still counts as unsaved.
  EXPECT_TRUE(form_->Editing().Files().WorkChanged());
}

TEST_F(KitCheckBeforeSave, SaveAnywayWritesWhatThePlainSaveWrites) {
  dialogAnswer_ = Path("kits/rock");
  ClickButton(form_->SaveButton);  // "Save anyway"
  ASSERT_EQ(choices_.size(), 1u);
  std::filesystem::create_directories(Path("plain"));
  // The reference file comes straight from the kit and the two text fields, without the window's
  // check. It has the same base name in another folder because the kit's name is written into the
  // file, and a different one would break the comparison.
  SaveKitFile(Kit, Path("plain/rock"), form_->EditDirectory->Text(), form_->CopyrightEdit->Text());
  EXPECT_EQ(ReadFile(Path("kits/rock.txt")), ReadFile(Path("plain/rock.txt")));
  EXPECT_FALSE(form_->Editing().Files().WorkChanged());
}

// Pads 2 to 18 have no samples here, and such untouched pads must not be reported as left out.
TEST_F(KitChecks, AKitWithNothingToReportSavesWithoutAnExtraQuestion) {
  OpenWindow();
  ClickFile("bd01.wav");
  ClickButton(form_->AddToKitButton);
  dialogAnswer_ = Path("kits/rock");
  ClickButton(form_->SaveButton);
  EXPECT_TRUE(lists_.empty());
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(Exists(Path("kits/rock.txt")));
  EXPECT_TRUE(form_->Editing().Files().CheckLines().empty());
}

}  // namespace
}  // namespace zb6::test
