// The start-up offer of the unsaved changes an editor that crashed or was killed left behind.

#include "app/RecoveryOffer.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTime>
#include <QUndoStack>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "common/TinyWave.h"
#include "editor_window/zb6Edit.h"
#include "hemisphere_button/Hemibtn.h"

namespace zb6::test {
namespace {

// Drives OfferRecovery as a start-up would: a recovery copy is written into the test's own folder,
// the shell is opened, the answers to the dialogs are set, and then the offer is made. The answers
// go in through listAnswer_ and answer_, so they must be set before the call; what was shown comes
// back in lists_ and messages_. The kit, the undo stack and the files still in the folder then
// tell whether the copy was restored, discarded or kept.
class RecoveryOfferTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    folder_ = Path("recovery");
    std::filesystem::create_directories(folder_);
  }

  // The copy an editor that no longer runs left: a sample in pad 1, renamed.
  TRecoveredKit LeftKit(const std::string& kitFile) const {
    TRecoveredKit kit;
    kit.Kit.DefaultFill();
    kit.Kit.Pads[1].Name = "big kick";
    // This slot is index 1, which is why the restore test reads the sample back from
    // Kit.Sounds[1].
    TSound& sound = kit.Kit.Sounds[kit.Kit.SoundSlot(1, 1)];
    sound.FileName = "bd01.wav";
    sound.Path = samples_ + "/bd01.wav";
    sound.LevelDb = -4.5;
    kit.Texts = {"C:\\samples\\rock", "jo"};
    // An empty name stands for a kit never saved, which the offer calls "an untitled kit".
    kit.FileName = kitFile;
    // A fixed time, so that the offer's wording, "2026-12-14 22:50", can be compared exactly.
    kit.Saved = QDateTime(QDate(2026, 12, 14), QTime(22, 50));
    return kit;
  }

  // Written as a killed editor leaves it: no editor holds its lock.
  std::string Leave(const QByteArray& text, const std::string& name = "recovery-4000001.json") {
    const std::string file = folder_ + "/" + name;
    // The temporary stream closes at the end of this statement, so the copy is complete before its
    // path is returned.
    std::ofstream(file, std::ios::binary) << text.toStdString();
    return file;
  }

  // A missing label gives an empty string, so the comparison fails instead of the test crashing.
  std::string KitFileLabel() const {
    const auto* label = form_->StatusBar()->findChild<QLabel*>("kitFileName");
    return label != nullptr ? label->text().toStdString() : std::string();
  }

  std::string folder_;
};

TEST_F(RecoveryOfferTest, RestorePutsTheEditsBackUnsavedAndSaveWritesToTheKitsOwnFile) {
  const std::string kitFile = Path("kits/rock.txt");
  const std::string copy = Leave(RecoveryText(LeftKit(kitFile)));
  OpenShell();
  listAnswer_ = true;  // Restore, and later "Save anyway"

  ASSERT_TRUE(OfferRecovery(form_->Editing(), folder_));
  ASSERT_GE(lists_.size(), 1u);
  EXPECT_EQ(lists_[0].Title, "Restore kit");
  EXPECT_EQ(lists_[0].Text,
            "ZB6edit did not end cleanly. It kept the unsaved changes to the kit rock.txt at "
            "2026-12-14 22:50. Restore them, or discard them?");
  EXPECT_EQ(lists_[0].Items,
            (std::vector<std::string>{"Kit file: " + kitFile, "Kept at: 2026-12-14 22:50",
                                      "Samples: 1 on 1 pad"}));
  EXPECT_EQ(lists_[0].AcceptText, "Restore");
  EXPECT_EQ(lists_[0].RejectText, "Discard");
  EXPECT_TRUE(messages_.empty());

  EXPECT_EQ(Kit.Pads[1].Name, "big kick");
  EXPECT_EQ(form_->PadButton(1)->Caption(), "big kick");
  EXPECT_EQ(Kit.Sounds[1].FileName, "bd01.wav");
  EXPECT_EQ(Kit.Sounds[1].LevelDb, -4.5);
  EXPECT_EQ(form_->Document().Texts().Copyright, "jo");
  EXPECT_EQ(form_->Document().FileName(), kitFile);
  EXPECT_TRUE(form_->Editing().Files().WorkChanged());
  EXPECT_EQ(KitFileLabel(), "rock.txt *");
  EXPECT_EQ(form_->Document().UndoStack().undoText().toStdString(), "restore rock.txt");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(copy)));
  EXPECT_TRUE(TKitRecovery::LeftBehind(folder_).empty());

  // Save goes to the kit's own file without asking for a name.
  Trigger("saveKit");
  EXPECT_TRUE(dialogs_.empty());
  EXPECT_NE(ReadFile(kitFile).find("1,0,0,35,big kick,bd01.wav,"), std::string::npos);
  EXPECT_EQ(KitFileLabel(), "rock.txt");
}

// The restored kit's file is watched from the Restore on, as the crashed editor saw it: a
// change made between the crash and the Restore is told at once, and the save asks before it
// writes over it; one made after the Restore is noticed as after an open.
TEST_F(RecoveryOfferTest, TheRestoredKitsFileIsWatchedFromTheCopysView) {
  const std::string kitFile = Path("kits/rock.txt");
  for (const bool changedSinceTheCrash : {true, false}) {
    SCOPED_TRACE(changedSinceTheCrash ? "changed since the crash" : "unchanged");
    std::ofstream(kitFile, std::ios::trunc) << "vst samples,\r\nrock,\r\n";
    TRecoveredKit left = LeftKit(kitFile);
    left.FileSeen = FileStampOf(kitFile);
    Leave(RecoveryText(left));
    if (changedSinceTheCrash) std::ofstream(kitFile, std::ios::app) << "written after the crash";
    OpenShell();
    listAnswer_ = true;  // Restore
    ASSERT_TRUE(OfferRecovery(form_->Editing(), folder_));
    EXPECT_EQ(Status().find("rock.txt changed on disk since then") != std::string::npos,
              changedSinceTheCrash)
        << Status();
    if (!changedSinceTheCrash) {
      EXPECT_FALSE(form_->Editing().Files().KitFileChangedOnDisk());
      std::ofstream(kitFile, std::ios::app) << "written after the Restore";
    }
    EXPECT_TRUE(form_->Editing().Files().KitFileChangedOnDisk());
    unqueuedChoice_ = "Cancel";
    Trigger("saveKit");
    ASSERT_FALSE(choices_.empty());
    EXPECT_EQ(choices_.back().Choices[0], "Overwrite");
    EXPECT_EQ(ReadFile(kitFile).find("big kick"), std::string::npos) << "written over unasked";
    shell_.reset();
    form_.reset();
    choices_.clear();
  }
}

// Not restored: the user's answers, and a copy that cannot be read.
struct TNotRestoredCase {
  const char* Name;
  // The copy holds cut-off text, so no offer list appears, only a message.
  bool Damaged;
  // The answer to the second question, asked after Discard was chosen in the offer.
  bool ConfirmDiscard;
  // Compared as a prefix only, so a row may stop before text that varies, as after "The copy ".
  const char* Message;  // the message or question shown after the offer, if any
  bool CopyKept;
};

const TNotRestoredCase kNotRestored[] = {
    {"DiscardConfirmed", false, true,
     "Discard the unsaved changes to an untitled kit? They cannot be brought back.", false},
    {"DiscardNotConfirmedIsOfferedAgain", false, false,
     "Discard the unsaved changes to an untitled kit? They cannot be brought back.", true},
    {"DamagedCopyIsToldAndRemoved", true, true,
     "Unsaved changes that ZB6edit kept when it did not end cleanly cannot be restored: it is "
     "damaged (unterminated string at byte 16). The copy ",
     false},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct; failures then print the case's name instead of its raw bytes.
void PrintTo(const TNotRestoredCase& c, std::ostream* out) {
  *out << c.Name;
}

class NotRestored : public RecoveryOfferTest,
                    public ::testing::WithParamInterface<TNotRestoredCase> {};

TEST_P(NotRestored, TheKitStaysAsItWas) {
  const TNotRestoredCase& c = GetParam();
  const std::string copy =
      Leave(c.Damaged ? QByteArray("{\"format\": \"zb6") : RecoveryText(LeftKit("")));
  OpenShell();
  const TKit before = Kit;
  listAnswer_ = false;  // Discard
  answer_ = c.ConfirmDiscard;

  EXPECT_FALSE(OfferRecovery(form_->Editing(), folder_));
  if (c.Damaged) {
    EXPECT_TRUE(lists_.empty());
  } else {
    ASSERT_EQ(lists_.size(), 1u);
    EXPECT_NE(lists_[0].Text.find("to an untitled kit at 2026-12-14 22:50."), std::string::npos);
    EXPECT_EQ(lists_[0].Items.at(0), "Kit file: none, never saved");
  }
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].Text.substr(0, std::string(c.Message).size()), c.Message);
  EXPECT_EQ(Kit, before);
  EXPECT_FALSE(form_->Editing().Files().WorkChanged());
  EXPECT_EQ(form_->Document().UndoStack().count(), 0);
  EXPECT_EQ(QFile::exists(QString::fromStdString(copy)), c.CopyKept);
  EXPECT_EQ(TKitRecovery::LeftBehind(folder_).size(), c.CopyKept ? 1u : 0u);
}

// The names become part of the test names, so each must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, NotRestored, ::testing::ValuesIn(kNotRestored),
                         [](const auto& c) { return std::string(c.param.Name); });

// Two editors were killed: the newer copy is offered first; the older waits for the next start.
TEST_F(RecoveryOfferTest, TheNewestCopyIsOfferedFirstAndTheOthersWait) {
  TRecoveredKit older = LeftKit("");
  older.Kit.Pads[3].Name = "older";
  const std::string olderCopy = Leave(RecoveryText(older), "recovery-4000002.json");
  // Both copies carry the same Saved time and are written moments apart, so this file's time is
  // set back an hour to make it clearly the older.
  std::filesystem::last_write_time(
      olderCopy, std::filesystem::last_write_time(olderCopy) - std::chrono::hours(1));
  TRecoveredKit newer = LeftKit("");
  newer.Kit.Pads[3].Name = "newer";
  Leave(RecoveryText(newer), "recovery-4000003.json");
  OpenShell();
  listAnswer_ = true;

  ASSERT_TRUE(OfferRecovery(form_->Editing(), folder_));
  // One call makes one offer, even with two copies in the folder.
  EXPECT_EQ(lists_.size(), 1u);
  EXPECT_EQ(Kit.Pads[3].Name, "newer");
  const std::vector<TRecoveryOffer> waiting = TKitRecovery::LeftBehind(folder_);
  ASSERT_EQ(waiting.size(), 1u);
  EXPECT_EQ(waiting[0].File, olderCopy);
}

}  // namespace
}  // namespace zb6::test
