// Crash recovery: the copy of an edited kit is written in the background, removed when the kit is
// saved or the editor quits, survives a kill, and is read back only when whole.

#include "document/KitRecovery.h"

#include <gtest/gtest.h>

#include <csignal>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace zb6 {
namespace {

// The round trip, the older versions and the damaged cases all start from this kit. The damaged
// cases search its text for exact pieces such as "key": 38, "firstSound": 9 and "level": -6, so a
// value changed here has to be changed in kBadCases too.
TRecoveredKit EditedKit() {
  TRecoveredKit kit;
  kit.Kit.DefaultFill();
  kit.Kit.Pads[3].Name = "Snäre, tight";
  kit.Kit.Pads[3].Zones = 2;
  // A count outside 1 to 4 has to come back as it is: the round trip compares the pads whole, so a
  // reader that corrected or refused -4 would fail it.
  kit.Kit.Pads[7].Zones = -4;  // as typed, while the field was being edited
  kit.Kit.VelocitySensitivity = 35;
  // Slots 9 to 12 are the four zones of pad 3: each pad of the default kit has four slots in a
  // row, so pad 3, zone 2 is (3 - 1) * 4 + 2 = 10.
  kit.Kit.Sounds[9] = TSound{"sn hard.wav", 3, 1, "/samples/rock/sn hard.wav", 0.0};
  kit.Kit.Sounds[10] = TSound{"sn soft.wav", 3, 2, "/samples/rock/sn soft.wav", -6.0};
  // About -2.73 dB, a level without a short decimal form, unlike the 0 and -6 above. The infinite
  // level of the next slot has no JSON number at all, so the text needs another way to hold it.
  kit.Kit.Sounds[11] = TSound{"gone.wav", 3, 3, "", 20 * std::log10(0.73)};  // missing
  // An imported layer of gain 0.
  kit.Kit.Sounds[12] = TSound{"ghost.wav", 3, 4, "", -std::numeric_limits<double>::infinity()};
  kit.Texts = {"C:\\samples\\rock", "jorin vasko"};
  kit.FileName = "/home/jo/kits/rock.txt";
  // Whole seconds in UTC: the NoTime case looks for this very moment written in ISO form with a Z
  // at its end.
  kit.Saved = QDateTime(QDate(2026, 12, 14), QTime(22, 50, 3), Qt::UTC);
  // Nanosecond times need all 64 bits, beyond what a JSON number holds exactly.
  kit.FileSeen = TFileStamp{true, 812, 1797288603123456789, 1797288603987654321,
                            0xFD01000000000001, 0xFFFFFFFFFFFFFFF1};
  return kit;
}

// Goes through the text alone, without a file. The parts are compared one by one, so the
// selection, which TKit holds as well, is not covered here.
TEST(RecoveryText, GivesBackTheWholeDocument) {
  const TRecoveredKit kit = EditedKit();
  const TRecoveryRead read = ReadRecoveryText(RecoveryText(kit));
  // An ASSERT, since the lines after it reach into the optional. The refusal is printed to tell
  // why a good text was not read.
  ASSERT_TRUE(read.Kit.has_value()) << read.Refusal;
  EXPECT_EQ(read.Kit->Kit.Pads, kit.Kit.Pads);
  EXPECT_EQ(read.Kit->Kit.Sounds, kit.Kit.Sounds);
  EXPECT_EQ(read.Kit->Kit.VelocitySensitivity, 35);
  EXPECT_EQ(read.Kit->Texts, kit.Texts);
  EXPECT_EQ(read.Kit->FileName, kit.FileName);
  EXPECT_EQ(read.Kit->Saved, kit.Saved);
  EXPECT_EQ(read.Kit->FileSeen, kit.FileSeen);
}

// Written before kits had a velocity sensitivity: still read, at the default.
TEST(RecoveryText, ACopyWithoutVelocitySensitivityReadsAtTheDefault) {
  // An older copy is made from today's text by taking out what that version did not have, so the
  // other fields stay as the present writer puts them.
  QJsonObject root = QJsonDocument::fromJson(RecoveryText(EditedKit())).object();
  // The present version is 3, as the OtherVersion case shows by turning 3 into 4. The number has
  // to go down together with the field: a version 3 text that lacks a field such as "level" is
  // refused.
  root["version"] = 2;
  root.remove("velocitySensitivity");
  const TRecoveryRead read = ReadRecoveryText(QJsonDocument(root).toJson());
  ASSERT_TRUE(read.Kit.has_value()) << read.Refusal;
  EXPECT_EQ(read.Kit->Kit.VelocitySensitivity, kDefaultVelocitySensitivity);
  // Version 2 already had levels, so the sounds must come back with theirs and not at 0.
  EXPECT_EQ(read.Kit->Kit.Sounds, EditedKit().Kit.Sounds);
}

// Written before zones had levels: still read, every level 0.
TEST(RecoveryText, ACopyWithoutLevelsReadsWithLevelsOfZero) {
  QJsonObject root = QJsonDocument::fromJson(RecoveryText(EditedKit())).object();
  // Version 1 is older than both fields, so both the sensitivity and the levels are taken out.
  root["version"] = 1;
  root.remove("velocitySensitivity");
  QJsonArray sounds = root["sounds"].toArray();
  // The loop variable stands for the element in the array, but toObject() gives a copy. Without
  // the assignment back, the level would stay in the array.
  for (QJsonValueRef sound : sounds) {
    QJsonObject object = sound.toObject();
    object.remove("level");
    sound = object;
  }
  // The array is a copy too, so it has to be put back into the root.
  root["sounds"] = sounds;
  const TRecoveryRead read = ReadRecoveryText(QJsonDocument(root).toJson());
  ASSERT_TRUE(read.Kit.has_value()) << read.Refusal;
  // What the reader should give: the same sounds with each level at 0, also for slot 12, whose
  // level was minus infinity.
  TKit levelless = EditedKit().Kit;
  for (TSound& sound : levelless.Sounds) sound.LevelDb = 0;
  EXPECT_EQ(read.Kit->Kit.Sounds, levelless.Sounds);
  EXPECT_EQ(read.Kit->Kit.Pads, levelless.Pads);
}

// A damaged or foreign file: refused with the reason, never a kit.
struct TBadCase {
  // Becomes the end of the test's name, so it has to be unique and made of letters, digits or
  // underscores.
  const char* Name;
  std::function<QByteArray(QByteArray)> Damage;  // given a good file
  // A part of the refusal is enough, as the test searches for it: "another version" leaves the
  // rest of the sentence free.
  const char* Reason;
};

// The check keeps a case honest: if the searched text were no longer there, the reader would get
// an undamaged copy. It is an EXPECT because ASSERT cannot be used in a function that returns a
// value. replace() changes every occurrence, so the searched text has to be particular to the
// record that the reason names.
QByteArray Replaced(QByteArray text, const char* what, const char* with) {
  EXPECT_TRUE(text.contains(what)) << what;
  return text.replace(what, with);
}

// The searched pieces carry the writer's spacing, as in "key": 38, so another JSON layout would
// break them. Each case leaves one thing to object to: the spaces of TooLarge are valid after
// JSON, so just the size is wrong. Slot 70 exists but lies in pad 18's run, 69 to 72. AnExtraPad
// puts in a bare number and still expects the count as the reason, so the pads must be counted
// before they are read.
const TBadCase kBadCases[] = {
    {"Empty", [](QByteArray) { return QByteArray(); }, "it is damaged"},
    {"CutShort", [](QByteArray t) { return t.left(t.size() / 2); }, "it is damaged"},
    {"NotJson", [](QByteArray) { return QByteArray("pad1,kick,36\n"); }, "it is damaged"},
    {"Foreign", [](QByteArray) { return QByteArray(R"({"name": "a", "pads": []})"); },
     "it is not a recovery file of this editor"},
    {"AList", [](QByteArray) { return QByteArray("[1, 2]"); },
     "it is not a recovery file of this editor"},
    {"OtherVersion", [](QByteArray t) { return Replaced(t, "\"version\": 3", "\"version\": 4"); },
     "another version"},
    {"TooLarge", [](QByteArray t) { return t + QByteArray(5 * 1024 * 1024, ' '); },
     "more than a kit's copy"},
    {"KeyOutOfRange", [](QByteArray t) { return Replaced(t, "\"key\": 38", "\"key\": 300"); },
     "pad 3: \"key\" is not a whole number from 0 to 127"},
    {"KeyNotWhole", [](QByteArray t) { return Replaced(t, "\"key\": 38", "\"key\": 38.5"); },
     "pad 3: \"key\""},
    {"NameNotText",
     [](QByteArray t) { return Replaced(t, "\"name\": \"Snäre, tight\"", "\"name\": 7"); },
     "pad 3: \"name\" is not a text"},
    {"AnotherPadsSlots",
     [](QByteArray t) { return Replaced(t, "\"firstSound\": 9", "\"firstSound\": 70"); },
     "pad 3: \"firstSound\""},
    {"ZoneOutOfRange",
     [](QByteArray t) { return Replaced(t, "\"zone\": 3", "\"zone\": 9"); },
     "sample 11: \"zone\" is not a whole number from 0 to 4"},
    {"LevelNotANumber",
     [](QByteArray t) { return Replaced(t, "\"level\": -6", "\"level\": \"loud\""); },
     "sample 10: \"level\" is not a level in dB"},
    {"NoLevel", [](QByteArray t) { return Replaced(t, "\"level\": -6,", ""); },
     "sample 10: \"level\""},
    {"SensitivityOutOfRange",
     [](QByteArray t) {
       return Replaced(t, "\"velocitySensitivity\": 35", "\"velocitySensitivity\": 250");
     },
     "\"velocitySensitivity\" is not a whole number from 0 to 100"},
    {"NoTime",
     [](QByteArray t) { return Replaced(t, "2026-12-14T22:50:03Z", "yesterday"); },
     "\"saved\" is not a time"},
    {"AnExtraPad", [](QByteArray t) { return Replaced(t, R"("pads": [)", R"("pads": [ 1, )"); },
     "it holds 19 pads, not 18"},
    {"FileSeenNotANumber",
     [](QByteArray t) { return Replaced(t, R"("size": "812")", R"("size": "big")"); },
     "\"fileSeen\": \"size\" is not a number"},
};

class RecoveryRefusalTest : public ::testing::TestWithParam<TBadCase> {};

TEST_P(RecoveryRefusalTest, IsRefusedWithTheReason) {
  // The good text passes through a C string into a new QByteArray, which would end at a zero byte;
  // JSON text escapes that character, so nothing is lost.
  const TRecoveryRead read =
      ReadRecoveryText(GetParam().Damage(RecoveryText(EditedKit()).toStdString().c_str()));
  EXPECT_FALSE(read.Kit.has_value());
  EXPECT_NE(read.Refusal.find(GetParam().Reason), std::string::npos) << read.Refusal;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecoveryRefusalTest, ::testing::ValuesIn(kBadCases),
    [](const ::testing::TestParamInfo<TBadCase>& row) { return std::string(row.param.Name); });

// --- the copy kept while the editor runs ---------------------------------------------------

bool Eventually(const std::function<bool()>& done) {
  // qWaitFor handles events while it waits, which a plain sleep would not, so timers and queued
  // calls of this thread go on. It returns as soon as `done` holds; the 20 seconds are just the
  // limit.
  return QTest::qWaitFor(done, 20000);
}

// Gives each test a folder, a kit and its document, but no TKitRecovery: when that object starts
// and ends is part of what the tests try out, so each makes its own.
class KitRecoveryTest : public ::testing::Test {
 protected:
  // The document works on kit_ itself, so the kit can be filled after the document is made.
  // MarkSaved has to come after the filling: it makes the default kit the saved state from which
  // unsaved changes are told.
  KitRecoveryTest() : document_(kit_) {
    kit_.DefaultFill();
    document_.MarkSaved("/home/jo/kits/rock.txt");
    folder_ = dir_.path().toStdString() + "/data/recovery";  // made by the first copy
  }

  // Without a merge kind, so one undo takes back one rename. The name must differ from the present
  // one, because an edit that changes nothing makes no step and announces nothing.
  void Rename(int pad, const char* name) {
    document_.EditPad(pad, "name of pad", [&](TPadState& s) { s.Pad.Name = name; });
  }

  bool CopyThere(const TKitRecovery& recovery) const {
    return QFile::exists(QString::fromStdString(recovery.File()));
  }

  // An editor in a child process that keeps its copy in this test's folder, does `work`, and is
  // killed (SIGKILL) then.
  void RunKilledEditor(const std::function<void(TKitRecovery&)>& work) {
    // In this style the child starts the program anew instead of going on from a bare fork, which
    // would carry over none of the parent's other threads. The child therefore has a temporary
    // folder of its own, and the check below keeps it from putting that folder in place of the
    // parent's.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs this test again from its start, with the parent's folder in its environment.
    if (!qEnvironmentVariableIsSet("ZB6_TEST_RECOVERY_FOLDER"))
      qputenv("ZB6_TEST_RECOVERY_FOLDER", QByteArray::fromStdString(folder_));
    // The block runs in the child alone, so the parent's document stays unedited. SIGKILL lets no
    // destructor run, so nothing can tidy up. The expectation holds just for a death by that
    // signal: a `work` that calls exit(1) fails the test.
    EXPECT_EXIT(
        {
          TKitRecovery recovery(document_, qgetenv("ZB6_TEST_RECOVERY_FOLDER").toStdString());
          work(recovery);
          std::raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    // Otherwise the next test in this process would find the variable set and send its child to
    // this test's folder.
    qunsetenv("ZB6_TEST_RECOVERY_FOLDER");
  }

  QTemporaryDir dir_;
  std::string folder_;
  // Declared before the document, which refers to it, so it is made first and destroyed last.
  TKit kit_;
  TKitDocument document_;
};

// Reads the file as soon as it exists, so the first copy must be whole and already hold both
// renames. The removals are checked without waiting: they have to be done when MarkSaved or undo
// returns.
TEST_F(KitRecoveryTest, AnEditIsCopiedInTheBackgroundAndASaveRemovesTheCopy) {
  TKitRecovery recovery(document_, folder_);
  EXPECT_FALSE(CopyThere(recovery));  // nothing unsaved yet
  Rename(3, "Crash snare");
  Rename(4, "Crash tom");
  ASSERT_TRUE(Eventually([&] { return CopyThere(recovery); }));
  EXPECT_EQ(recovery.Problem(), "");
  const TRecoveryRead read = ReadRecoveryFile(recovery.File());
  ASSERT_TRUE(read.Kit.has_value()) << read.Refusal;
  EXPECT_EQ(read.Kit->Kit.Pads[3].Name, "Crash snare");
  EXPECT_EQ(read.Kit->Kit.Pads[4].Name, "Crash tom");
  EXPECT_EQ(read.Kit->FileName, "/home/jo/kits/rock.txt");

  document_.MarkSaved("/home/jo/kits/rock.txt");
  EXPECT_FALSE(CopyThere(recovery));
  Rename(3, "Snare");
  // Writes at once, so the file can be checked without running the event loop.
  recovery.WriteNow();
  EXPECT_TRUE(CopyThere(recovery));
  document_.UndoStack().undo();  // back to what is on disk
  EXPECT_FALSE(CopyThere(recovery));
}

TEST_F(KitRecoveryTest, ACleanQuitLeavesNothingAndACrashLeavesTheCopyToOffer) {
  {
    // The inner block ends this object without EndCleanly, which stands for a crash inside one
    // process: its copy has to outlive it.
    TKitRecovery running(document_, folder_);
    Rename(3, "Crash snare");
    running.WriteNow();
    // Its own editor still runs: not offered.
    EXPECT_TRUE(TKitRecovery::LeftBehind(folder_).empty());
  }  // gone without a clean quit
  std::vector<TRecoveryOffer> offers = TKitRecovery::LeftBehind(folder_);
  ASSERT_EQ(offers.size(), 1u);
  ASSERT_TRUE(offers[0].Read.Kit.has_value()) << offers[0].Read.Refusal;
  EXPECT_EQ(offers[0].Read.Kit->Kit.Pads[3].Name, "Crash snare");
  TKitRecovery::Remove(offers[0].File);
  EXPECT_TRUE(TKitRecovery::LeftBehind(folder_).empty());
  // An empty folder means that no lock file was left beside the removed copy either.
  EXPECT_TRUE(QDir(QString::fromStdString(folder_)).isEmpty());

  // The document still has the unsaved rename of pad 3, so this editor has something to keep from
  // its start. After EndCleanly neither a new edit nor WriteNow may bring the copy back.
  TKitRecovery quitting(document_, folder_);
  Rename(4, "Crash tom");
  quitting.WriteNow();
  quitting.EndCleanly();
  Rename(5, "after the quit");
  quitting.WriteNow();
  EXPECT_FALSE(CopyThere(quitting));
}

TEST_F(KitRecoveryTest, ADamagedCopyIsOfferedWithTheReasonAndAFolderThatCannotBeMadeIsTold) {
  QDir().mkpath(QString::fromStdString(folder_));
  // Named like a real copy so that it is looked at, with no lock beside it, so that no running
  // editor seems to own it. The text written stops in the middle of a value.
  QFile damaged(QString::fromStdString(folder_ + "/recovery-99999999.json"));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write("{\"format\": \"zb6edit-recov");
  damaged.close();
  const std::vector<TRecoveryOffer> offers = TKitRecovery::LeftBehind(folder_);
  ASSERT_EQ(offers.size(), 1u);
  EXPECT_FALSE(offers[0].Read.Kit.has_value());
  EXPECT_NE(offers[0].Read.Refusal.find("it is damaged"), std::string::npos);

  // A plain file where the parent folder should be, so the recovery folder cannot be made below
  // it.
  QFile blocker(dir_.path() + "/file");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  TKitRecovery blocked(document_, dir_.path().toStdString() + "/file/recovery");
  Rename(3, "Crash snare");
  blocked.WriteNow();
  EXPECT_NE(blocked.Problem().find("/file/recovery"), std::string::npos) << blocked.Problem();
}

// A home that cannot hold the folder (a plain file in its way, which stops root too): the
// editor says so once, naming the folder and the reason, however many edits follow, and once
// more when copies can be kept again.
TEST_F(KitRecoveryTest, ACopyThatCannotBeKeptIsToldOnceAndAgainWhenItCanBe) {
  const QString home = dir_.path() + "/home";
  QFile blocker(home);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const std::string folder = home.toStdString() + "/recovery";
  TKitRecovery recovery(document_, folder);
  std::vector<std::string> notices;
  recovery.OnNotice([&](const std::string& text) { notices.push_back(text); });
  // Each pass is a new edit and a new failed write, three in all, yet one notice is expected.
  for (const char* name : {"one", "two", "three"}) {
    Rename(3, name);
    recovery.WriteNow();
  }
  ASSERT_EQ(notices.size(), 1u);
  // The whole sentence is compared. "Not a directory" is the usual Unix wording for a path that
  // leads through a plain file.
  EXPECT_EQ(notices[0], "Crash recovery cannot keep a copy of the kit in " + folder +
                            " (cannot make the folder " + folder +
                            ": Not a directory): a crash now would lose the unsaved changes.");
  EXPECT_FALSE(CopyThere(recovery));

  // With the file gone the same object can make its folder at the next write. Two writes succeed
  // after this, but just the first may add a notice: 1 + 1 = 2.
  ASSERT_TRUE(QFile::remove(home));
  Rename(3, "four");
  recovery.WriteNow();
  Rename(3, "five");
  recovery.WriteNow();
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[1], "Crash recovery keeps a copy of the kit in " + folder + " again.");
  const TRecoveryRead read = ReadRecoveryFile(recovery.File());
  ASSERT_TRUE(read.Kit.has_value()) << read.Refusal;
  EXPECT_EQ(read.Kit->Kit.Pads[3].Name, "five");
}

// The real proof: an editor killed after an edit leaves the copy, and the next start finds it.
TEST_F(KitRecoveryTest, AKilledEditorLeavesTheEditToOffer) {
  // The edits happen in the child's own document, so the parent knows them solely from the file.
  // If no copy appears in time, exit(1) ends the child in a way that RunKilledEditor reports as a
  // failure.
  RunKilledEditor([&](TKitRecovery& recovery) {
    Rename(3, "Crash snare");
    document_.EditPad(3, "zone level", [](TPadState& s) { s.Zone(2).LevelDb = -6.5; });
    if (!Eventually([&] { return CopyThere(recovery); })) std::exit(1);
  });
  const std::vector<TRecoveryOffer> offers = TKitRecovery::LeftBehind(folder_);
  ASSERT_EQ(offers.size(), 1u);
  ASSERT_TRUE(offers[0].Read.Kit.has_value()) << offers[0].Read.Refusal;
  const TKit& kept = offers[0].Read.Kit->Kit;
  EXPECT_EQ(kept.Pads[3].Name, "Crash snare");
  // Pad 3, zone 2 is slot 10 in the default kit; asking the kit that was read back also checks
  // that its slots fit.
  EXPECT_EQ(kept.Sounds[kept.SoundSlot(3, 2)].LevelDb, -6.5);
  EXPECT_EQ(offers[0].Read.Kit->FileName, "/home/jo/kits/rock.txt");
}

// Killed before any edit: only its lock is left, which the next look removes; a running
// editor's lock stays.
TEST_F(KitRecoveryTest, TheLockOfAKilledEditorWithNothingToKeepIsRemoved) {
  // The child makes its TKitRecovery and is killed at once, so the lock must have been made by the
  // constructor, not by the first copy.
  RunKilledEditor([](TKitRecovery&) {});
  const QDir folder(QString::fromStdString(folder_));
  ASSERT_EQ(folder.entryList({"recovery-*.lock"}, QDir::Files).size(), 1);

  TKitRecovery running(document_, folder_);
  // The call does more than list: it is also what removes the dead editor's lock.
  EXPECT_TRUE(TKitRecovery::LeftBehind(folder_).empty());
  const QString ownLock = QString::fromStdString(running.File()).replace(".json", ".lock");
  // Two locks were there before; the one left must be that of `running`, whose lock is named like
  // its copy but for the ending.
  EXPECT_EQ(folder.entryList({"recovery-*.lock"}, QDir::Files),
            QStringList{QFileInfo(ownLock).fileName()});
}

}  // namespace
}  // namespace zb6

// A main of its own, because waiting with events needs a QCoreApplication. InitGoogleTest goes
// first to take its own flags, including those that tell a child which death test to run, out of
// the arguments.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
