// The editor window driven through its own controls: start-up, pad selection and zone editing,
// the sample browser, transfer, save and reset.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPoint>
#include <QProcessEnvironment>
#include <QSize>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "EditorFixture.h"
#include "kit/DrumClass.h"
#include "platform/graphics/Graphics.h"
#include "common/TinyWave.h"
#include "common/UnprivilegedChild.h"
#include "common/WorkedExampleKitFile.h"
#include "editor_window/EditorIcon.h"
#include "hemisphere_button/Hemibtn.h"
#include "player/PlaySound.h"
#include "platform/toolkit/DirectoryListBox.h"
#include "platform/toolkit/DriveComboBox.h"
#include "platform/toolkit/Edit.h"
#include "platform/toolkit/FileListBox.h"
#include "platform/toolkit/FilterComboBox.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/SpinEdit.h"
#include "platform/toolkit/TabControl.h"
#include "segment_display/LcdDisplay.h"

namespace zb6::test {
namespace {

// In pad order, so element 0 belongs to pad 1. The start-up test and the reset test both compare
// the buttons with this list.
const std::vector<std::string> kDefaultNames = {
    "kick1",  "kick2",  "snare1", "snare2", "rim shot", "clap",   "closeHH", "pedalHH", "openHH",
    "tom hi", "tom m1", "tom m2", "tom lo", "tom st",   "crash1", "crash2",  "ride",    "cup"};

std::vector<std::string> Captions(const TZb6EditorForm& form) {
  std::vector<std::string> captions;
  for (int pad = 1; pad <= PadCount; ++pad) captions.push_back(form.PadButton(pad)->Caption());
  return captions;
}

using EditorWindow = EditorFixture;

TEST_F(EditorWindow, StartsWithTheDefaultKitAndPadOneShown) {
  OpenWindow();
  EXPECT_EQ(form_->Caption(), "ZB6edit by Weldrin");
  EXPECT_EQ(form_->ClientWidth(), 597);
  EXPECT_EQ(form_->ClientHeight(), 403);
  EXPECT_EQ(Captions(*form_), kDefaultNames);
  EXPECT_EQ(form_->PadNameEdit->Text(), "kick1");
  EXPECT_EQ(form_->PadDisplay->Value(), 1);
  EXPECT_EQ(form_->VelocityEdit->Value(), 1);
  EXPECT_EQ(form_->VelocityTab->TabIndex(), 0);
  EXPECT_EQ(form_->RootKeyEdit->Value(), 35);
  EXPECT_EQ(form_->GroupIndexEdit->Value(), 0);
  EXPECT_EQ(form_->SoundFileLabel->Caption(), "");
  // The empty sound label still shows its white box.
  EXPECT_EQ(form_->SoundFileLabel->Widget()->size(), QSize(249, 19));
  EXPECT_EQ(form_->EditDirectory->Text(), "type in directory");
  EXPECT_EQ(form_->CopyrightEdit->Text(), "jorin vasko");
  EXPECT_EQ(form_->SaveButton->Caption(), "save kit");
  EXPECT_EQ(form_->initialisierButton->Caption(), "reset kit");
  EXPECT_EQ(form_->previewButton->Caption(), " preview");
  EXPECT_EQ(form_->AddToKitButton->Caption(), " transfer");
  EXPECT_FALSE(form_->LoadButton->Widget()->isVisible());
  EXPECT_FALSE(form_->Control->Widget()->isVisible());
  // The text file, the two AIFF files and the folder named more.wav are left out, and the names
  // come back sorted although SetUp creates them in another order.
  EXPECT_EQ(ListedFiles(),
            (std::vector<std::string>{"bd01.wav", "hh_closed.wav", "sn_hard.wav", "sn_soft.wav"}));
  EXPECT_EQ(SampleDirectory, samples_);
  EXPECT_EQ(SelectedSample, "");
  EXPECT_EQ(Kit.CurrentPad, 1);
  EXPECT_EQ(Kit.CurrentSound, 1);
  // Showing pad 1 at start-up makes no sound, unlike a click on a pad, which asks for a play even
  // when the pad is empty.
  EXPECT_TRUE(plays_.empty());
  EXPECT_TRUE(messages_.empty());
}

TEST_F(EditorWindow, PadButtonsSitInTwoRowsOfNineOverlappingByOnePixel) {
  // The top left corner of pads 1 to 18.
  constexpr QPoint kCorners[PadCount] = {{8, 280},   {72, 280},  {136, 280}, {200, 280}, {264, 280},
                                         {328, 280}, {392, 280}, {456, 280}, {520, 280}, {8, 320},
                                         {72, 320},  {136, 320}, {200, 320}, {264, 320}, {328, 320},
                                         {392, 320}, {456, 320}, {520, 320}};
  OpenWindow();
  for (int pad = 1; pad <= PadCount; ++pad) {
    SCOPED_TRACE(pad);
    const THemisphereButton* button = form_->PadButton(pad);
    // Columns are 64 pixels apart and buttons 65 wide: pad 1 covers x 8 to 72 and pad 2 begins at
    // 72, so they share one pixel column. The rows do not touch, as 280 + 33 = 313 lies above 320.
    EXPECT_EQ(QPoint(button->Left(), button->Top()), kCorners[pad - 1]);
    EXPECT_EQ(button->Width(), 65);
    EXPECT_EQ(button->Height(), 33);
    // Rendered for their size before the window shows, as stored images would be.
    EXPECT_EQ(button->ImageOut().Width(), 65);
    EXPECT_EQ(button->ImageMask().Height(), 33);
  }
  for (const THemisphereButton* button :
       {form_->SaveButton, form_->initialisierButton, form_->LoadButton, form_->previewButton,
        form_->AddToKitButton}) {
    EXPECT_EQ(button->ImageOut().Width(), button->Width()) << button->Name();
    EXPECT_EQ(button->ImageIn().Height(), button->Height()) << button->Name();
  }
}

// The short names an import gives the pads fit on the dome in the pads' own font: the caption
// is centred with a margin of 2 pixels, so 63 of the 65 pixels show. Names of Debian's kits,
// measured by the font the window draws with.
TEST_F(EditorWindow, ShortPadNamesFitOnTheDome) {
  OpenWindow();
  TBitmap paper;
  paper.SetSize(1, 1);
  TCanvas& canvas = paper.Canvas();
  canvas.Font.Assign(form_->PadButton(1)->Font());
  // The core's own measure of every printable character agrees with the font's.
  for (char c = ' '; c <= '~'; ++c)
    EXPECT_EQ(DomeTextWidth(std::string(1, c)), canvas.TextWidth(std::string(1, c))) << c;
  for (const char* full :
       {"Snare Rimshot (Pearl Free Floating Maple 14x3.5)", "Hi-Hat Closed (Paiste Alpha Metal edge 14\")",
        "Hi-Hat Semiopen (Paiste Alpha Metal edge 14\")", "Crash/Ride Bell (Paiste Rude Crash/Ride 18\")",
        "Tambourine Pedal (Pearl PTM-10GH)", "Sabian Hat Semi-Open", "Pearl Tom Floor",
        "Zildjian Splash Choke", "Kick (Tama Superstar 22\")", "Woodblock Hi", "Closed HH 4",
        "Hat Closed Dirty", "WaterglassHi", "Djembe5 Bass"}) {
    const std::string name = ShortPadName(full);
    EXPECT_LE(canvas.TextWidth(name), DomePixels) << name << " for " << full;
  }
}

TEST_F(EditorWindow, TabKeyVisitsTheControlsInTheDesignOrder) {
  OpenWindow();
  // Keyboard focus only moves inside an active window, so the test activates it and waits before
  // sending the first Tab.
  QApplication::setActiveWindow(form_->Widget());
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_->Widget()));
  const std::vector<std::pair<const char*, QWidget*>> order = {
      {"DirList1", form_->DirList1->ListWidget()},
      {"DriveCombo1", form_->DriveCombo1->ComboBox()},
      {"Filter1", form_->Filter1->ComboBox()},
      {"FileList1", form_->FileList1->ListWidget()},
      {"PadNameEdit", form_->PadNameEdit->LineEdit()},
      {"GroupIndexEdit", form_->GroupIndexEdit->LineEdit()},
      {"VelocityEdit", form_->VelocityEdit->LineEdit()},
      {"VelocityTab", form_->VelocityTab->TabBar()},
      {"RootKeyEdit", form_->RootKeyEdit->LineEdit()},
      {"CopyrightEdit", form_->CopyrightEdit->LineEdit()},
      {"EditDirectory", form_->EditDirectory->LineEdit()},
  };
  order[0].second->setFocus(Qt::TabFocusReason);
  for (std::size_t i = 1; i < order.size(); ++i) {
    // Each Tab goes to whatever holds the focus now, so the steps form a chain: eleven controls,
    // ten key presses. After a wrong stop the later checks start from the wrong control and may
    // fail as well.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), order[i].second) << "after " << order[i - 1].first;
  }
}

// The browser's folder at the close is where the next run starts; one gone since then leaves
// the start where it was, in the folder the program was started in, with nothing to say.
TEST_F(EditorWindow, BrowserStartsNextRunInTheFolderItShowedAtTheClose) {
  struct TCase {
    const char* Name;
    bool RemovedBetweenRuns;
  };
  for (const TCase& test : {TCase{"kept", false}, TCase{"removed", true}}) {
    SCOPED_TRACE(test.Name);
    const std::string last = Path(std::string("last-") + test.Name);
    std::filesystem::create_directories(last);
    WriteTinyWave(last + "/tom.wav");
    OpenWindow();
    OpenDirectory(last);
    ASSERT_EQ(form_->DirList1->Directory(), last);
    form_->Close();
    form_.reset();
    if (test.RemovedBetweenRuns) std::filesystem::remove_all(last);
    TFreshEditorState::Reset();
    messages_.clear();

    OpenWindow();
    const std::string expected = test.RemovedBetweenRuns ? samples_ : last;
    EXPECT_EQ(form_->DirList1->Directory(), expected);
    EXPECT_EQ(SampleDirectory, expected);
    if (!test.RemovedBetweenRuns) {
      EXPECT_EQ(ListedFiles(), std::vector<std::string>{"tom.wav"});
    }
    QApplication::processEvents();
    EXPECT_TRUE(messages_.empty());
    form_.reset();
  }
}

TEST_F(EditorWindow, StartsInTheNearestReadableFolderWhenItsOwnCannotBeReadAndSaysWhy) {
  // The test runs twice. The first process takes the lower half, which lays out the folders and
  // starts the same test again as an unprivileged user; that child takes this branch. The split is
  // needed because root may read a folder whatever its mode says.
  if (InTestChild()) {
    // Here, as a user the folder "locked" (mode 0311) does not let read.
    const std::string parent = TestChildValue("ZB6_TEST_PARENT");
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(parent + "/locked")));
    bool windowWasUp = false;
    // Replaces the fixture's recorder in order to note, at the moment of the message, whether the
    // window was already visible. TearDown still puts back the presenter from before SetUp.
    SetMessagePresenter([this, &windowWasUp](const TMessageRequest& request) {
      messages_.push_back(request);
      windowWasUp = form_ != nullptr && form_->Widget()->isVisible();
      return true;
    });
    OpenWindow();
    // The message may come after OpenWindow has returned, so the test waits for it, up to 20
    // seconds.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !messages_.empty(); }, 20000));
    EXPECT_EQ(form_->DirList1->Directory(), parent);
    EXPECT_EQ(SampleDirectory, parent);
    // Only the parent's file is listed. The file inside the locked folder must not show up.
    EXPECT_EQ(ListedFiles(), std::vector<std::string>{"open.wav"});
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].Kind, TMessageKind::Information);
    EXPECT_EQ(messages_[0].Text, "Cannot open the folder \"" + parent +
                                     "/locked\": access denied. Showing \"" + parent +
                                     "\" instead.");
    EXPECT_TRUE(windowWasUp);
    return;
  }
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  // The canonical form is needed because the child compares this path with the folder the window
  // reports and with the message text.
  const QString parent = QDir(temp.path()).canonicalPath();
  // This is mode 0755. A QTemporaryDir is open to its owner alone, so without the wider mode the
  // child could not enter or list the parent folder either.
  const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
  ASSERT_TRUE(QFile::setPermissions(parent, open));
  ASSERT_TRUE(QDir(parent).mkdir("locked"));
  WriteTinyWave(parent.toStdString() + "/open.wav");
  WriteTinyWave(parent.toStdString() + "/locked/inside.wav");
  ASSERT_TRUE(QFile::setPermissions(parent + "/open.wav", open));
  // 0311: others may pass through and write, not read.
  ASSERT_TRUE(QFile::setPermissions(
      parent + "/locked", QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
  QProcessEnvironment variables;
  // The child is a separate process with a fixture of its own, so it learns the folder's path
  // through its environment.
  variables.insert("ZB6_TEST_PARENT", parent);
  RunCurrentTestInChild(TChildPrivileges::Nobody, variables);
}

TEST_F(EditorWindow, IconIsAnOliveDomeOnATransparentSquare) {
  const QImage icon = EditorIconImage();
  ASSERT_EQ(icon.size(), QSize(32, 32));
  EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(icon.pixel(31, 31)), 0);
  const QRgb centre = icon.pixel(16, 16);
  EXPECT_EQ(qAlpha(centre), 255);
  // Olive is tested as red and green each more than 40 above blue, which leaves room for shading
  // on the dome.
  EXPECT_GT(qRed(centre), qBlue(centre) + 40);
  EXPECT_GT(qGreen(centre), qBlue(centre) + 40);
  OpenWindow();
  // Set once the window has appeared. A bounded number of looks only ends a wait that would hang.
  for (int look = 0; look < 1000 && form_->Icon().isNull(); ++look) QTest::qWait(5);
  EXPECT_FALSE(form_->Icon().isNull());
  // One size per entry of kEditorIconSizes shows that the window carries the whole set and not
  // just the 32-pixel image.
  EXPECT_EQ(form_->Widget()->windowIcon().availableSizes().size(), kEditorIconSizes.size());
}

// The worked example of the kit file: pad 1 with one zone, pad 3 with two, pad 7 with one,
// the sample directory typed, the save dialog answered with "rock" in the kits folder.
TEST_F(EditorWindow, WorkedExampleThroughTheWindowGivesTheKitFileByteForByte) {
  OpenWindow();
  // No pad click comes first: pad 1 is selected at start-up, which is also why the expected plays
  // begin with a file and not with an empty name.
  ClickFile("bd01.wav");
  ClickButton(form_->AddToKitButton);

  ClickPad(3);
  // The count has to be raised before the transfer on the second page, because a transfer to a
  // zone above the count is refused.
  TypeZoneCount("2");
  ClickFile("sn_hard.wav");
  ClickButton(form_->AddToKitButton);
  PickPage(1);
  ClickFile("sn_soft.wav");
  ClickButton(form_->AddToKitButton);
  EXPECT_EQ(form_->SoundFileLabel->Caption(), "sn_soft.wav");

  ClickPad(7);
  ClickFile("hh_closed.wav");
  ClickButton(form_->AddToKitButton);

  ReplaceEditText(form_->EditDirectory, "C:\\samples\\rock");
  // The name is given without an extension. The file is read back as rock.txt, so the save has to
  // add the ending.
  dialogAnswer_ = Path("kits/rock");
  ClickButton(form_->SaveButton);

  const std::string expected = test::kWorkedExampleKitFile;
  EXPECT_EQ(ReadFile(Path("kits/rock.txt")), expected);
  EXPECT_TRUE(messages_.empty());
  // Every file click played the file; every pad click asked for the pad's zone-1 sample, which
  // for the empty pads 3 and 7 is no file at all.
  EXPECT_EQ(plays_,
            (std::vector<std::string>{samples_ + "/bd01.wav", "", samples_ + "/sn_hard.wav",
                                      samples_ + "/sn_soft.wav", "", samples_ + "/hh_closed.wav"}));
}

TEST_F(EditorWindow, SavingAnUnchangedKitWritesNoRecords) {
  OpenWindow();
  dialogAnswer_ = Path("kits/empty");
  ClickButton(form_->SaveButton);
  EXPECT_EQ(ReadFile(Path("kits/empty.txt")),
            "vst samples,\r\nempty,\r\ntype in directory,\r\njorin vasko,\r\n\r\n" +
                test::kKitFileTrailer);
}

TEST_F(EditorWindow, PadClickShowsThePadOnItsFirstPageAndPlaysZoneOne) {
  OpenWindow();
  ClickPad(5);
  ClickFile("bd01.wav");
  ClickButton(form_->AddToKitButton);
  ClickPad(3);
  TypeZoneCount("3");
  PickPage(2);
  plays_.clear();
  hits_.clear();

  // Zone 1 played as a hit at its hardest velocity, through the kit player.
  ClickPad(5);
  EXPECT_EQ(form_->VelocityTab->TabIndex(), 0);
  EXPECT_EQ(form_->PadDisplay->Value(), 5);
  EXPECT_EQ(form_->VelocityEdit->Value(), 1);
  EXPECT_EQ(form_->SoundFileLabel->Caption(), "bd01.wav");
  EXPECT_EQ(form_->PadNameEdit->Text(), "rim shot");
  EXPECT_EQ(form_->RootKeyEdit->Value(), 37);
  EXPECT_EQ(Kit.CurrentSound, 17);
  EXPECT_EQ(hits_, (std::vector<std::pair<int, int>>{{5, 127}}));
  EXPECT_TRUE(plays_.empty());

  // The selected pad again: plays again, back on the first page.
  PickPage(3);
  ClickPad(5);
  EXPECT_EQ(form_->VelocityTab->TabIndex(), 0);
  EXPECT_EQ(hits_.size(), 2u);
}

// A namesake in the folder shown now (another kit's bd01.wav, a crash there) must not play in
// place of the pad's own sample.
TEST_F(EditorWindow, PadPlaysItsOwnSampleWhateverFolderTheBrowserShows) {
  WriteTinyWave(Path("other/bd01.wav"));
  OpenWindow();
  ClickFile("bd01.wav");
  ClickButton(form_->AddToKitButton);
  OpenDirectory(Path("other"));
  plays_.clear();
  ClickPad(1);
  // The hit plays the kit's own zone: the sample where it was put in.
  EXPECT_EQ(hits_, (std::vector<std::pair<int, int>>{{1, 127}}));
  EXPECT_TRUE(plays_.empty());
  EXPECT_EQ(Kit.Sounds[Kit.SoundSlot(1, 1)].Path, samples_ + "/bd01.wav");
}

TEST_F(EditorWindow, TypedPadNameReachesTheButtonAtEveryKeystroke) {
  OpenWindow();
  ClickPad(3);
  QLineEdit* line = form_->PadNameEdit->LineEdit();
  line->selectAll();
  QTest::keyClick(line, Qt::Key_Backspace);
  // An empty name is accepted as it is; neither the kit nor the button falls back to the default
  // name.
  EXPECT_EQ(Kit.Pads[3].Name, "");
  EXPECT_EQ(form_->PadButton(3)->Caption(), "");
  const std::string typed = "tom";
  for (std::size_t i = 0; i < typed.size(); ++i) {
    QTest::keyClick(line, typed[i]);
    EXPECT_EQ(form_->PadButton(3)->Caption(), typed.substr(0, i + 1));
    EXPECT_EQ(Kit.Pads[3].Name, typed.substr(0, i + 1));
  }
  // Typing changes the selected pad alone.
  EXPECT_EQ(form_->PadButton(1)->Caption(), "kick1");
}

TEST_F(EditorWindow, LoweringTheZoneCountKeepsTheUpperZones) {
  OpenWindow();
  TypeZoneCount("3");
  const std::vector<std::string> files = {"bd01.wav", "sn_hard.wav", "sn_soft.wav"};
  for (int page = 0; page < 3; ++page) {
    PickPage(page);
    ClickFile(files[static_cast<std::size_t>(page)]);
    ClickButton(form_->AddToKitButton);
  }
  // Only the number changes. The samples of zones 2 and 3 stay in Kit.Sounds, so raising the count
  // again brings them back without a new transfer.
  TypeZoneCount("1");
  EXPECT_EQ(Kit.Pads[1].Zones, 1);
  EXPECT_EQ(Kit.Sounds[2].FileName, "sn_hard.wav");
  EXPECT_EQ(Kit.Sounds[3].FileName, "sn_soft.wav");
  TypeZoneCount("3");
  EXPECT_EQ(Kit.Pads[1].Zones, 3);
  dialogAnswer_ = Path("kits/three");
  ClickButton(form_->SaveButton);
  const std::string text = ReadFile(Path("kits/three.txt"));
  // The third zone's record is in the file although the count was 1 for a while. The 0,90 has to
  // match too; a pad with a single zone writes 0,127 in that place.
  EXPECT_NE(text.find("1,0,0,35,kick1,sn_soft.wav,0,90,"), std::string::npos) << text;
}

TEST_F(EditorWindow, TransferAboveTheZoneCountIsRefusedUntilTheCountIsRaised) {
  OpenWindow();
  ClickFile("sn_hard.wav");
  // A page above the zone count can be picked, and only the transfer is refused. Page index 1 is
  // zone 2, while the pad still has one zone.
  PickPage(1);
  ClickButton(form_->AddToKitButton);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].Text, "increase velocity zones first!!!");
  EXPECT_EQ(Kit.Sounds[2].FileName, "");
  EXPECT_EQ(form_->SoundFileLabel->Caption(), "");

  TypeZoneCount("2");
  // The file is still selected after the refusal, so raising the count is enough and no second
  // click on the list is needed.
  ClickButton(form_->AddToKitButton);
  EXPECT_EQ(messages_.size(), 1u);
  EXPECT_EQ(Kit.Sounds[2].FileName, "sn_hard.wav");
  EXPECT_EQ(Kit.Sounds[2].Pad, 1);
  EXPECT_EQ(Kit.Sounds[2].Zone, 2);
  EXPECT_EQ(form_->SoundFileLabel->Caption(), "sn_hard.wav");
}

TEST_F(EditorWindow, TypedZoneCountOfZeroRefusesEvenTheFirstZone) {
  OpenWindow();
  ClickFile("bd01.wav");
  // The typed 0 goes into the kit unclamped. Zone 1 is then above the count, so the first page is
  // refused like any other.
  TypeZoneCount("0");
  EXPECT_EQ(Kit.Pads[1].Zones, 0);
  ClickButton(form_->AddToKitButton);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].Text, "increase velocity zones first!!!");
  EXPECT_EQ(Kit.Sounds[1].FileName, "");
}

// A typed count outside 1..4 is the pad's count until the spin edit clamps it, which a pad
// selection does when it shows the pad again.
TEST_F(EditorWindow, TypedZoneCountOutOfRangeIsKeptUntilThePadIsShownAgain) {
  OpenWindow();
  TypeZoneCount("7");
  EXPECT_EQ(Kit.Pads[1].Zones, 7);
  ClickPad(2);
  // Leaving the pad neither clamps its 7 nor carries it over to pad 2.
  EXPECT_EQ(Kit.Pads[1].Zones, 7);
  EXPECT_EQ(Kit.Pads[2].Zones, 1);
  ClickPad(1);
  EXPECT_EQ(form_->VelocityEdit->Text(), "4");
  // Showing the pad clamps the text to 4, and the clamped value is written back into the kit.
  EXPECT_EQ(Kit.Pads[1].Zones, 4);
}

// Right after a folder change nothing is selected: a transfer says so and the zone keeps its
// sample (it used to be emptied without a word).
TEST_F(EditorWindow, TransferWithNothingSelectedSaysSoAndKeepsTheZone) {
  OpenWindow();
  ClickFile("bd01.wav");
  ClickButton(form_->AddToKitButton);
  ASSERT_EQ(Kit.Sounds[1].FileName, "bd01.wav");
  OpenDirectory(Path("other"));
  // The folder change clears the selection but not the zone, which still holds the sample from the
  // old folder.
  EXPECT_EQ(SelectedSample, "");
  EXPECT_EQ(SampleDirectory, Path("other"));
  ClickButton(form_->AddToKitButton);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].Text, "No sample is selected: click a file in the list first.");
  EXPECT_EQ(Kit.Sounds[1].FileName, "bd01.wav");
  EXPECT_EQ(Kit.Sounds[1].Path, samples_ + "/bd01.wav");
  EXPECT_EQ(form_->SoundFileLabel->Caption(), "bd01.wav");
}

TEST_F(EditorWindow, DoubleClickPlaysOnceThenTransfers) {
  OpenWindow();
  ClickPad(2);
  plays_.clear();
  // A double click begins with an ordinary press, which plays the file. The second press has to
  // transfer without playing again, hence the single entry in plays_.
  DoubleClickFile("sn_soft.wav");
  EXPECT_EQ(plays_, (std::vector<std::string>{samples_ + "/sn_soft.wav"}));
  // Pad 2, zone 1 is sound (2 - 1) * 4 + 1 = 5.
  EXPECT_EQ(Kit.Sounds[5].FileName, "sn_soft.wav");
  EXPECT_EQ(form_->SoundFileLabel->Caption(), "sn_soft.wav");
}

TEST_F(EditorWindow, ArrowKeysInTheFileListPlayEachFileAndSelectIt) {
  OpenWindow();
  ClickFile("bd01.wav");
  plays_.clear();
  // The list is sorted, so two Down keys from bd01.wav pass hh_closed.wav and reach sn_hard.wav.
  // The keys act as clicks do: they select and play.
  PressKeyInFileList(Qt::Key_Down);
  EXPECT_EQ(SelectedSample, "hh_closed.wav");
  PressKeyInFileList(Qt::Key_Down);
  EXPECT_EQ(SelectedSample, "sn_hard.wav");
  EXPECT_EQ(plays_,
            (std::vector<std::string>{samples_ + "/hh_closed.wav", samples_ + "/sn_hard.wav"}));
  // PreviewFile holds the full path, while SelectedSample holds the bare name.
  EXPECT_EQ(PreviewFile, samples_ + "/sn_hard.wav");
}

// With no sound server to reach, the real sound call fails: the status line says why, not only
// that the file did not play.
TEST_F(EditorWindow, APreviewWithNoSoundServerSaysWhyInTheStatusLine) {
  const QByteArray server = qgetenv("PULSE_SERVER");
  qputenv("PULSE_SERVER", "unix:/nonexistent/zb6-no-sound-server");
  SetPlaySoundCall({});
  OpenWindow();
  ClickFile("bd01.wav");
  const std::string status = form_->StatusBar()->currentMessage().toStdString();
  const std::string start = "Cannot play bd01.wav: no sound output can be opened (JACK: no JACK server answers; PulseAudio: no sound server answers (";
  EXPECT_EQ(status.substr(0, start.size()), start) << status;
  EXPECT_GT(status.size(), start.size() + 2) << "no reason given: " << status;
  EXPECT_EQ(status.substr(status.size() - 2), ").") << status;
  if (server.isNull())
    qunsetenv("PULSE_SERVER");
  else
    qputenv("PULSE_SERVER", server);
}

TEST_F(EditorWindow, PreviewButtonPlaysTheSelectedFileOrAnEmptyName) {
  OpenWindow();
  // With nothing selected the button still asks for a play, with an empty name. The next two
  // entries come from the click on the file and from the button.
  ClickButton(form_->previewButton);
  ClickFile("sn_hard.wav");
  ClickButton(form_->previewButton);
  EXPECT_EQ(plays_,
            (std::vector<std::string>{"", samples_ + "/sn_hard.wav", samples_ + "/sn_hard.wav"}));
}

TEST_F(EditorWindow, AifFilterListsAifAndAiffFilesWhichPreviewAndTransferLikeWaves) {
  OpenWindow();
  ChooseFilter(1);
  // One filter entry covers both endings and ignores case, while the name keeps its own spelling:
  // ride.AIFF is listed and stored unchanged.
  EXPECT_EQ(ListedFiles(), (std::vector<std::string>{"crash.aif", "ride.AIFF"}));
  EXPECT_EQ(SampleDirectory, samples_);
  ClickFile("ride.AIFF");
  EXPECT_EQ(plays_, (std::vector<std::string>{samples_ + "/ride.AIFF"}));
  ClickButton(form_->AddToKitButton);
  EXPECT_EQ(Kit.Sounds[1].FileName, "ride.AIFF");
}

// Kits of other samplers come as FLAC and Ogg: "all sound files" lists every file libsndfile
// reads (not the text file, nor a folder), and such a file previews and transfers as a wave
// does; the kit check then says the instrument needs WAV or AIFF.
TEST_F(EditorWindow, AllSoundFilesListsWhatLibsndfileReadsWhichPreviewsAndTransfers) {
  for (const auto& [name, format] : {std::pair{"kick.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
                                     std::pair{"hat.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS}}) {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = format;
    SNDFILE* file = sf_open((samples_ + "/" + name).c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << name << ": " << sf_strerror(nullptr);
    std::vector<float> frames(4410, 0.25f);
    sf_writef_float(file, frames.data(), static_cast<sf_count_t>(frames.size()));
    sf_close(file);
  }
  OpenWindow();
  EXPECT_EQ(form_->Filter1->ComboBox()->itemText(2).toStdString(), "all sound files");
  ChooseFilter(2);
  EXPECT_EQ(ListedFiles(), (std::vector<std::string>{"bd01.wav", "crash.aif", "hat.ogg", "hh_closed.wav",
                                                     "kick.flac", "ride.AIFF", "sn_hard.wav",
                                                     "sn_soft.wav"}));
  ClickFile("kick.flac");
  EXPECT_EQ(plays_, (std::vector<std::string>{samples_ + "/kick.flac"}));
  ClickButton(form_->AddToKitButton);
  EXPECT_EQ(Kit.Sounds[1].FileName, "kick.flac");
  const std::vector<std::string> lines = form_->Editing().Files().CheckLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "pad 1, zone 1: the sample kick.flac is not a WAV or AIFF file, which the "
                      "instrument needs; File > Save kit with samples\u2026 converts it to WAV"),
            lines.end())
      << ::testing::PrintToString(lines);
}

TEST_F(EditorWindow, ResetRestoresTheDefaultKitAndKeepsPageAndTexts) {
  OpenWindow();
  ClickPad(7);
  TypeZoneCount("4");
  PickPage(2);
  ClickFile("bd01.wav");
  ClickButton(form_->AddToKitButton);
  ReplaceEditText(form_->PadNameEdit, "hat");
  ReplaceEditText(form_->EditDirectory, "my samples");
  ReplaceEditText(form_->CopyrightEdit, "me");
  plays_.clear();

  // The kit has unsaved edits, so the reset asks first. Without a queued answer the recorder would
  // fall back to its default button.
  choiceAnswers_.push_back({1, false});  // Don't save
  ClickButton(form_->initialisierButton);
  EXPECT_EQ(form_->PadNameEdit->Text(), "kick1");
  EXPECT_EQ(form_->PadDisplay->Value(), 1);
  EXPECT_EQ(form_->VelocityEdit->Value(), 1);
  EXPECT_EQ(form_->GroupIndexEdit->Value(), 0);
  EXPECT_EQ(form_->RootKeyEdit->Value(), 35);
  EXPECT_EQ(form_->SoundFileLabel->Caption(), "");
  // The page is not part of the kit, so index 2 stays although pad 1 is shown again.
  EXPECT_EQ(form_->VelocityTab->TabIndex(), 2);
  EXPECT_EQ(Captions(*form_), kDefaultNames);
  EXPECT_EQ(form_->EditDirectory->Text(), "my samples");
  EXPECT_EQ(form_->CopyrightEdit->Text(), "me");
  // Pad 7, zone 3 is sound (7 - 1) * 4 + 3 = 27, the one filled above.
  EXPECT_EQ(Kit.Sounds[27].FileName, "");
  EXPECT_EQ(Kit.Sounds[27].Pad, 7);  // kept: nothing reads it
  EXPECT_EQ(Kit.Pads[7].Zones, 1);
  EXPECT_EQ(Kit.Pads[7].Name, "closeHH");
  EXPECT_TRUE(plays_.empty());

  messages_.clear();
  // The page still stands for zone 3 while the reset has put the count back to 1, so the transfer
  // is refused.
  ClickButton(form_->AddToKitButton);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].Text, "increase velocity zones first!!!");
}

// Edits of the key number and the group index are stored into the selected pad, reach the kit
// file and are undone by a reset.
TEST_F(EditorWindow, RootKeyAndGroupEditsAreStoredInTheSelectedPad) {
  OpenWindow();
  QLineEdit* key = form_->RootKeyEdit->LineEdit();
  key->selectAll();
  QTest::keyClicks(key, "60");
  QLineEdit* group = form_->GroupIndexEdit->LineEdit();
  group->selectAll();
  QTest::keyClicks(group, "5");
  EXPECT_EQ(Kit.Pads[1].RootKey, 60);
  EXPECT_EQ(Kit.Pads[1].Group, 5);

  ClickPad(2);
  // Pad 2 shows its own key number and the 60 typed for pad 1 is not stored into it. Showing a pad
  // must not write the previous pad's values.
  EXPECT_EQ(form_->RootKeyEdit->Value(), 36);
  EXPECT_EQ(Kit.Pads[2].RootKey, 36);
  ClickPad(1);
  EXPECT_EQ(form_->RootKeyEdit->Value(), 60);
  EXPECT_EQ(form_->GroupIndexEdit->Value(), 5);

  ClickFile("bd01.wav");
  ClickButton(form_->AddToKitButton);
  dialogAnswer_ = Path("kits/keys");
  ClickButton(form_->SaveButton);
  // The typed key number is the record's fourth field and the group index its fourteenth.
  EXPECT_NE(ReadFile(Path("kits/keys.txt")).find("1,0,0,60,kick1,bd01.wav,0,127,0,0,0,0,0,5,"),
            std::string::npos);

  // The kit was saved just before, so no answer to a save question is queued for this reset.
  ClickButton(form_->initialisierButton);
  EXPECT_EQ(Kit.Pads[1].RootKey, 35);
  EXPECT_EQ(Kit.Pads[1].Group, 0);
  EXPECT_EQ(form_->RootKeyEdit->Value(), 35);
}

TEST_F(EditorWindow, RootKeyTypedBeyondItsRangeIsStoredClamped) {
  OpenWindow();
  QLineEdit* key = form_->RootKeyEdit->LineEdit();
  key->selectAll();
  QTest::keyClicks(key, "300");
  // The value passes through 3 and 30 before 300 is stored as 127. The zone count behaves
  // differently: it keeps a typed value out of range until the pad is shown again.
  EXPECT_EQ(Kit.Pads[1].RootKey, 127);
  key->selectAll();
  QTest::keyClick(key, Qt::Key_Backspace);
  // An emptied field is stored as 1, the lower end of the range.
  EXPECT_EQ(Kit.Pads[1].RootKey, 1);
}

// A folder removed under the browser: the lists move to the nearest folder above, and the status
// line says so.
TEST_F(EditorWindow, AShownFolderThatDisappearsMovesTheBrowserUpAndSaysSo) {
  std::filesystem::create_directories(Path("other/deep"));
  OpenWindow();
  OpenDirectory(Path("other/deep"));
  // The folder has to be empty, since remove does not delete a folder with contents.
  std::filesystem::remove(Path("other/deep"));
  // The browser notices the loss some time after the removal, so the test polls for up to 10
  // seconds and does not check at once.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return form_->DirList1->Directory() == Path("other"); }, 10000));
  // The file list has to follow the directory list, or it would go on showing a folder that no
  // longer exists.
  EXPECT_EQ(form_->FileList1->Directory(), Path("other"));
  EXPECT_EQ(form_->StatusBar()->currentMessage().toStdString(),
            "The folder " + Path("other/deep") + " is gone; showing " + Path("other") + ".");
}

}  // namespace
}  // namespace zb6::test
