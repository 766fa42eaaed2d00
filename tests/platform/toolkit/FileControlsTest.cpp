// The file controls and their links: what a reading lists and fires, the order of the user's
// click, change and double-click events, and how drive, directory and filter move the list.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QImage>
#include <QListWidget>
#include <QMimeData>
#include <QProcessEnvironment>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MessageRecorder.h"
#include "common/UnprivilegedChild.h"
#include "platform/toolkit/DirectoryListBox.h"
#include "platform/toolkit/DriveComboBox.h"
#include "platform/toolkit/FileListBox.h"
#include "platform/toolkit/FileMask.h"
#include "platform/toolkit/FilterComboBox.h"
#include "platform/toolkit/Form.h"
#include "platform/toolkit/InOutError.h"

namespace zb6 {
namespace {

using Names = std::vector<std::string>;

// --- masks -------------------------------------------------------------------------------

struct MaskCase {
  // The mask goes to TFileMask as written, several patterns separated by ";". An empty mask is
  // legal and matches every name the rows try with it.
  const char* mask;
  const char* name;
  bool matches;
};

class FileMaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(FileMaskTest, Matches) {
  // The name is decoded from UTF-8 before matching, so "?" has to take one letter, not one byte:
  // "é.wav" matches "?.wav" although its first letter is two bytes long.
  EXPECT_EQ(TFileMask(GetParam().mask).Matches(QString::fromUtf8(GetParam().name)),
            GetParam().matches)
      << GetParam().mask << " vs " << GetParam().name;
}

// Two kinds of row are easy to break. "a*b*c" against "abcbc" needs the second "*" to take "cb"; a
// matcher that settles for the first "c" has "bc" left over and fails. "*.*" against "README" must
// match although the name has no dot, so that mask cannot be treated as a plain pattern that
// demands one.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileMaskTest,
    ::testing::Values(
        MaskCase{"*.wav", "KICK.WAV", true}, MaskCase{"*.wav", "snare.wav", true},
        MaskCase{"*.wav", "kick.wave", false}, MaskCase{"*.wav", "wav", false},
        MaskCase{"*.aif;*.aiff", "b.aiff", true}, MaskCase{"*.aif; *.aiff", "a.AIF", true},
        MaskCase{"*.aif;*.aiff", "c.wav", false}, MaskCase{"k?ck.*", "KICK.WAV", true},
        MaskCase{"?.aif", "ab.aif", false}, MaskCase{"*.*", "README", true},
        MaskCase{"", "anything", true}, MaskCase{"a*b*c", "abcbc", true},
        MaskCase{"a*b*c", "abcb", false}, MaskCase{"*", "", true},
        // Split at ";" only, not at spaces as QDir's own strings are.
        MaskCase{"my kit*.wav", "MY KIT 01.wav", true}, MaskCase{"my kit*.wav", "kit.wav", false},
        // Qt's wildcards know sets: ranges, negation ("!" or "^"), "]" first as a member; an
        // unclosed "[" is a letter.
        MaskCase{"[ab].aif", "B.aif", true}, MaskCase{"[ab].aif", "c.aif", false},
        MaskCase{"[a-c]*", "Crash.wav", true}, MaskCase{"[a-c]*", "drum.wav", false},
        MaskCase{"[!ab]*", "crash.wav", true}, MaskCase{"[!ab]*", "Bass.wav", false},
        MaskCase{"[^ab]*", "bass.wav", false}, MaskCase{"[]x]1", "]1", true},
        MaskCase{"kit[1", "KIT[1", true}, MaskCase{"kit[1", "kit1", false},
        // A "*" tried further on after a later part failed; letters beyond ASCII without case.
        MaskCase{"*ab*.wav", "aab-aab.wav.wav", true}, MaskCase{"*.wav", "a.wav.aif", false},
        MaskCase{"é*.wav", "É1.WAV", true}, MaskCase{"?.wav", "é.wav", true}));

// --- the lists over a sample folder ------------------------------------------------------

class FileControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    // The controls' answers are compared with these paths as plain strings, so links in the
    // temporary path are resolved once, here. Otherwise the same folder could be spelled in two
    // ways.
    root_ = QDir(folder_.path()).canonicalPath().toStdString();
    // The names mix cases so that sorting shows: by bytes "KICK.WAV" would come before "a.aif",
    // without case it comes after "b.aiff". ".hidden.wav" fits "*.wav" and yet is expected in no
    // listing. Opening for writing is what creates each empty file.
    for (const char* name :
         {"KICK.WAV", "snare.wav", "a.aif", "b.aiff", "notes.txt", ".hidden.wav"}) {
      QFile file(QString::fromStdString(root_ + "/" + name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // "Bass" and "drums" must show in the directory list, in that order; ".cache" is there to be
    // left out.
    for (const char* sub : {"drums", "Bass", ".cache"})
      ASSERT_TRUE(QDir(QString::fromStdString(root_)).mkdir(sub));
    QFile inner(QString::fromStdString(root_ + "/drums/tom.wav"));
    ASSERT_TRUE(inner.open(QIODevice::WriteOnly));

    // The form is made first because the list takes it in its constructor and again as parent. The
    // fixture keeps only a plain pointer to the list and does not delete it.
    form_ = std::make_unique<TForm>(nullptr);
    form_->SetBounds(0, 0, 300, 300);
    files_ = new TFileListBox(form_.get());
    files_->SetParent(form_.get());
    // With rows of 14 pixels the five visible files take 70 of the 120 pixels in height, so each
    // can be clicked without scrolling and there is blank space left below them.
    files_->SetBounds(8, 136, 249, 120);
    files_->SetItemHeight(14);
    files_->SetDirectory(root_);
    // Each entry holds the name the list gives while the handler runs, so the tests check not only
    // the order of the events but also that the selection is already up to date when they fire.
    // With nothing selected the entry is just "change:".
    files_->OnChange = [this](TObject*) { events_.push_back("change:" + files_->FileName()); };
    files_->OnClick = [this](TObject*) { events_.push_back("click:" + files_->FileName()); };
    files_->OnDblClick = [this](TObject*) { events_.push_back("dblclick:" + files_->FileName()); };
  }

  void TearDown() override {
    // The form goes before the other members do. Left to the destructor it would outlive events_,
    // which is declared later and so destroyed earlier, while the handlers set in SetUp still
    // write to it.
    form_.reset();
    // The current folder belongs to the whole process, and the linked tests set it to the sample
    // folder, which is deleted with folder_. Without this step the next test would start in a
    // folder that no longer exists.
    QDir::setCurrent(startDirectory_);
  }

  std::vector<std::string> Listed() const {
    std::vector<std::string> names;
    for (int i = 0; i < files_->Count(); ++i) names.push_back(files_->Items(i));
    return names;
  }

  // The point is in the viewport's coordinates, not the list widget's, so clicks at it have to be
  // sent to viewport(). The row must exist.
  QPoint ItemCentre(int row) const {
    QListWidget* view = files_->ListWidget();
    return view->visualItemRect(view->item(row)).center();
  }

  std::string Path(const std::string& name) const { return root_ + "/" + name; }

  // Read while the fixture is being constructed, thus before any SetUp can change the current
  // folder.
  const QString startDirectory_ = QDir::currentPath();
  QTemporaryDir folder_;
  std::string root_;
  std::unique_ptr<TForm> form_;
  TFileListBox* files_ = nullptr;
  std::vector<std::string> events_;
};

struct ListingCase {
  // Becomes the last part of the test's name, so it has to be unique among the rows and made of
  // letters, digits or underscores.
  const char* name;
  const char* mask;
  Names expected;
};

class FileListMaskTest : public FileControlsTest,
                         public ::testing::WithParamInterface<ListingCase> {};

TEST_P(FileListMaskTest, ListsThePlainMatchingFilesSortedWithoutCase) {
  // Setting the mask before the first reading reads nothing yet; the explicit reading does.
  // "Everything" shows the whole rule: five plain files in an order without case, with the hidden
  // file and the three subfolders left out although "*.*" would fit them.
  files_->SetMask(GetParam().mask);
  files_->ReadFileNames();
  EXPECT_EQ(Listed(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, FileListMaskTest,
    ::testing::Values(
        ListingCase{"Wave", "*.wav", {"KICK.WAV", "snare.wav"}},
        ListingCase{"AifList", "*.aif;*.aiff", {"a.aif", "b.aiff"}},
        ListingCase{"Everything", "*.*", {"a.aif", "b.aiff", "KICK.WAV", "notes.txt", "snare.wav"}},
        ListingCase{"Nothing", "*.mp3", {}}),
    [](const ::testing::TestParamInfo<ListingCase>& row) { return std::string(row.param.name); });

// Until a first reading the mask and the directory are only stored. The one reading then uses
// both, and it fires a change with an empty name because it leaves nothing selected, even though
// "tom.wav" is listed.
TEST_F(FileControlsTest, NothingFiresBeforeTheFirstReading) {
  files_->SetMask("*.wav");
  files_->SetDirectory(Path("drums"));
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(files_->Count(), 0);
  files_->ReadFileNames();
  EXPECT_EQ(events_, Names{"change:"});
  EXPECT_EQ(Listed(), Names{"tom.wav"});
}

// Only the first Show reads: three calls leave a single "change:". A reading at each Show would
// drop the user's selection whenever the window came back.
TEST_F(FileControlsTest, ShowingTheListReadsItOnce) {
  files_->SetMask("*.wav");
  form_->Show();
  form_->Hide();
  form_->Show();
  EXPECT_EQ(events_, Names{"change:"});
  EXPECT_EQ(Listed(), (Names{"KICK.WAV", "snare.wav"}));
}

TEST_F(FileControlsTest, AReadingEndsWithNothingSelectedAndLeavesTheCurrentFolderAlone) {
  files_->SetMask("*.wav");
  files_->ReadFileNames();
  // A file is selected first so that the reading below has a selection to drop; without it the
  // index would be -1 anyway.
  files_->SetItemIndex(1);
  EXPECT_EQ(files_->FileName(), Path("snare.wav"));
  events_.clear();

  // Once the list has been read, a new directory is read at once, with no call to ReadFileNames.
  // The list must do this without making the directory the process's current folder.
  files_->SetDirectory(Path("drums"));
  EXPECT_EQ(events_, Names{"change:"});
  EXPECT_EQ(files_->ItemIndex(), -1);
  EXPECT_EQ(files_->FileName(), "");
  EXPECT_EQ(QDir::currentPath(), startDirectory_);

  files_->SetMask("*.wav");  // unchanged: no reading
  files_->SetMask("*.txt");
  // One change came from the directory and one from "*.txt"; setting "*.wav" again added none. A
  // reading that finds no file still fires, as "drums" holds only "tom.wav".
  EXPECT_EQ(events_, (Names{"change:", "change:"}));
  EXPECT_EQ(files_->Count(), 0);
}

// The exception is caught by hand because its text matters: it has to name the folder that was
// asked for. The old directory must still be in place afterwards, with no change fired.
TEST_F(FileControlsTest, ADirectoryThatCannotBeEnteredThrowsAndKeepsTheList) {
  files_->ReadFileNames();
  events_.clear();
  try {
    files_->SetDirectory(Path("missing"));
    FAIL() << "no exception";
  } catch (const EInOutError& error) {
    EXPECT_NE(std::string(error.what()).find(Path("missing")), std::string::npos) << error.what();
  }
  EXPECT_EQ(files_->Directory(), root_);
  EXPECT_TRUE(events_.empty());
}

// The first click on row 0 gives click and change, the second one only click, since the item is
// the same. Row 1 gives both again. The two rows end at about 28 pixels, so the click at height
// 110 hits no item and adds nothing: five entries for four clicks.
TEST_F(FileControlsTest, AClickFiresClickThenChangeOnlyForAnotherItem) {
  files_->SetMask("*.wav");
  form_->Show();
  events_.clear();
  QWidget* viewport = files_->ListWidget()->viewport();
  QTest::mouseClick(viewport, Qt::LeftButton, {}, ItemCentre(0));
  QTest::mouseClick(viewport, Qt::LeftButton, {}, ItemCentre(0));
  QTest::mouseClick(viewport, Qt::LeftButton, {}, ItemCentre(1));
  QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(100, 110));  // below the items
  const std::string kick = Path("KICK.WAV"), snare = Path("snare.wav");
  EXPECT_EQ(events_, (Names{"click:" + kick, "change:" + kick, "click:" + kick, "click:" + snare,
                            "change:" + snare}));
}

TEST_F(FileControlsTest, KeyboardMovesFireClickAndChange) {
  files_->SetMask("*.*");
  form_->Show();
  QWidget* view = files_->ListWidget();
  // Taking the focus makes Qt put its current row on the first item, still unselected.
  QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(view, &focusIn);
  events_.clear();
  // The first Down selects the row that is already current instead of stepping past it, which
  // would skip "a.aif". Four keys thus make three moves and six entries.
  QTest::keyClick(view, Qt::Key_Down);  // nothing selected: the first item
  QTest::keyClick(view, Qt::Key_Down);
  QTest::keyClick(view, Qt::Key_End);
  QTest::keyClick(view, Qt::Key_End);  // already there: nothing
  const std::string first = Path("a.aif"), second = Path("b.aiff"), last = Path("snare.wav");
  EXPECT_EQ(events_, (Names{"click:" + first, "change:" + first, "click:" + second,
                            "change:" + second, "click:" + last, "change:" + last}));
}

// Several files at once, as file lists select them; a click still names the clicked file.
TEST_F(FileControlsTest, ShiftAndCtrlClicksSelectSeveralFilesAndEachClickNamesTheClickedOne) {
  files_->SetMask("*.*");
  form_->Show();
  events_.clear();
  QWidget* viewport = files_->ListWidget()->viewport();
  // a.aif, b.aiff, KICK.WAV, notes.txt, snare.wav
  QTest::mouseClick(viewport, Qt::LeftButton, {}, ItemCentre(1));
  // The range runs from the last plain click, row 1, to row 3. FileName follows the end that was
  // clicked, "notes.txt", while FileNames gives the files in the list's order.
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, ItemCentre(3));
  EXPECT_EQ(files_->FileNames(), (Names{Path("b.aiff"), Path("KICK.WAV"), Path("notes.txt")}));
  EXPECT_EQ(files_->FileName(), Path("notes.txt"));
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, ItemCentre(2));  // takes it away
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, ItemCentre(0));
  EXPECT_EQ(files_->FileNames(), (Names{Path("a.aif"), Path("b.aiff"), Path("notes.txt")}));
  EXPECT_EQ(files_->FileName(), Path("a.aif"));
  const std::string b = Path("b.aiff"), notes = Path("notes.txt"), a = Path("a.aif");
  // The Ctrl-click that took KICK.WAV away is no click on a file, nothing to play; the first
  // selected file stands for the selection then.
  EXPECT_EQ(events_, (Names{"click:" + b, "change:" + b, "click:" + notes, "change:" + notes,
                            "change:" + b, "click:" + a, "change:" + a}));

  // A plain click on one of them keeps all for a drag until the button is up, then that one
  // alone.
  events_.clear();
  QTest::mouseClick(viewport, Qt::LeftButton, {}, ItemCentre(1));
  EXPECT_EQ(files_->FileNames(), Names{b});
  // The button going down moves the clicked file from "a.aif" to "b.aiff", which gives click and
  // the first change. The button coming up shrinks the selection from three files to one, which is
  // a change of its own although the name stays the same.
  EXPECT_EQ(events_, (Names{"click:" + b, "change:" + b, "change:" + b}));
}

TEST_F(FileControlsTest, ShiftArrowsAndCtrlAExtendTheSelectionFromTheKeyboard) {
  files_->SetMask("*.*");
  form_->Show();
  QWidget* view = files_->ListWidget();
  QTest::mouseClick(files_->ListWidget()->viewport(), Qt::LeftButton, {}, ItemCentre(1));
  events_.clear();
  // Shift and Down stretch the selection from row 1 to rows 2 and 3, and Up takes row 3 off again.
  // Each step names the moving end of the range, so the way back fires a click for "KICK.WAV" once
  // more.
  QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(files_->FileNames(), (Names{Path("b.aiff"), Path("KICK.WAV"), Path("notes.txt")}));
  QTest::keyClick(view, Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(files_->FileNames(), (Names{Path("b.aiff"), Path("KICK.WAV")}));
  const std::string kick = Path("KICK.WAV"), notes = Path("notes.txt");
  EXPECT_EQ(events_, (Names{"click:" + kick, "change:" + kick, "click:" + notes,
                            "change:" + notes, "click:" + kick, "change:" + kick}));

  events_.clear();
  // Selecting all must leave the current row at "KICK.WAV". The plain Down at the end depends on
  // it: one step from there is "notes.txt".
  QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(files_->FileNames(), (Names{Path("a.aif"), Path("b.aiff"), kick, notes,
                                        Path("snare.wav")}));
  EXPECT_EQ(files_->FileName(), kick);
  EXPECT_EQ(events_, Names{"change:" + kick});  // all selected, nothing new to play

  // A plain arrow goes back to one file.
  QTest::keyClick(view, Qt::Key_Down);
  EXPECT_EQ(files_->FileNames(), Names{notes});
}

TEST_F(FileControlsTest, ADoubleClickIsAClickThenADoubleClick) {
  files_->SetMask("*.wav");
  form_->Show();
  events_.clear();
  // The second press of the double-click must not report a second click, or a handler that plays
  // the file on a click would start it twice.
  QTest::mouseDClick(files_->ListWidget()->viewport(), Qt::LeftButton, {}, ItemCentre(1));
  const std::string snare = Path("snare.wav");
  EXPECT_EQ(events_, (Names{"click:" + snare, "change:" + snare, "dblclick:" + snare}));
}

// --- links -------------------------------------------------------------------------------

class LinkedControlsTest : public FileControlsTest {
 protected:
  void SetUp() override {
    FileControlsTest::SetUp();
    // Comes before the directory list is made, because that list starts in the process's current
    // folder; no test here gives it the sample folder by hand.
    QDir::setCurrent(QString::fromStdString(root_));
    dirs_ = new TDirectoryListBox(form_.get());
    dirs_->SetParent(form_.get());
    dirs_->SetBounds(8, 40, 249, 65);
    dirs_->SetFileList(files_);
    // The mask is set before the reading so that there is just one. The reading itself matters for
    // tests that do not show the form: from then on a new directory or mask is read at once
    // instead of only being stored.
    files_->SetMask("*.wav");
    files_->ReadFileNames();
    // Like the window's handler: the sample directory is the directory list's.
    files_->OnChange = [this](TObject*) { events_.push_back("change in " + dirs_->Directory()); };
    // Drops the change fired by the reading above, so that each test starts from an empty record.
    events_.clear();
  }

  // The paths run from "/" down through the ancestors to the open folder, followed by its
  // subfolders. The number of ancestors depends on where the temporary folder lies, so the tests
  // count rows from the end.
  std::vector<std::string> Entries() const {
    std::vector<std::string> paths;
    for (int i = 0; i < dirs_->Count(); ++i) paths.push_back(dirs_->EntryPath(i));
    return paths;
  }

  TDirectoryListBox* dirs_ = nullptr;
};

TEST_F(LinkedControlsTest, DirectoryListShowsAncestorsThenVisibleSubfolders) {
  EXPECT_EQ(dirs_->Directory(), root_);
  const Names entries = Entries();
  // Guards the arithmetic below, which steps back three entries: the sample folder, "Bass" and
  // "drums".
  ASSERT_GE(entries.size(), 3u);
  EXPECT_EQ(entries.front(), "/");
  EXPECT_EQ(entries[entries.size() - 3], root_);
  EXPECT_EQ(Names(entries.end() - 2, entries.end()), (Names{Path("Bass"), Path("drums")}));
  EXPECT_EQ(dirs_->EntryPath(dirs_->ItemIndex()), root_);
  // The note is empty when the list could start in the current folder itself; it has text only
  // when another folder had to be taken.
  EXPECT_EQ(dirs_->StartNote(), "");
}

// The list draws its folders itself; they look like the toolkit's own 16-pixel folders, which
// is what the style gives where the desktop's icon theme has none (as on this test platform).
TEST_F(LinkedControlsTest, DirectoryListShowsTheToolkitsOwnFolders) {
  const QListWidget* view = dirs_->ListWidget();
  const int lastRow = dirs_->Count() - 1;
  const std::vector<std::pair<int, QStyle::StandardPixmap>> rows{
      {0, QStyle::SP_DirOpenIcon},         // the path from the root down
      {lastRow, QStyle::SP_DirClosedIcon}  // a subfolder
  };
  for (const auto& [row, standard] : rows) {
    // Both images are brought to the same pixel format, so that colour and transparency are
    // compared as the same kind of number.
    const QImage shown = view->item(row)->icon().pixmap(16, 16).toImage().convertToFormat(
        QImage::Format_ARGB32);
    const QImage toolkit = QApplication::style()->standardIcon(standard).pixmap(16, 16).toImage()
                               .convertToFormat(QImage::Format_ARGB32);
    // Has to stop the test on a mismatch, because the loops take their bounds from one image and
    // read the other at the same places.
    ASSERT_EQ(shown.size(), toolkit.size()) << "row " << row;
    int worst = 0;
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x) {
        const QRgb a = shown.pixel(x, y), b = toolkit.pixel(x, y);
        // Keeps the largest difference found in any channel of any pixel. A red of 200 against 203
        // makes it 3 and fails the check below; differences of 1 or 2, as rounding gives, pass.
        worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                          std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
      }
    }
    EXPECT_LE(worst, 2) << "row " << row;
  }
}

TEST_F(LinkedControlsTest, ANewDirectoryMakesTheFileListReadAgain) {
  int dirChanges = 0;
  dirs_->OnChange = [&](TObject*) { ++dirChanges; };
  // One call moves both lists. The entry in events_ already names "drums", so the directory list
  // has its new directory before the file list fires.
  dirs_->SetDirectory(Path("drums"));
  EXPECT_EQ(events_, Names{"change in " + Path("drums")});
  EXPECT_EQ(files_->Directory(), Path("drums"));
  EXPECT_EQ(Listed(), Names{"tom.wav"});
  EXPECT_EQ(dirChanges, 1);

  // "drums" has no subfolders, so it is the last entry itself and its parent, the sample folder,
  // is the one before it: with n entries, row n - 2.
  dirs_->OpenEntry(static_cast<int>(Entries().size()) - 2);  // back up to the sample folder
  EXPECT_EQ(dirs_->Directory(), root_);
  EXPECT_EQ(Listed(), (Names{"KICK.WAV", "snare.wav"}));
}

TEST_F(LinkedControlsTest, DoubleClickOnAnEntryOpensIt) {
  form_->Show();
  QListWidget* view = dirs_->ListWidget();
  const int drums = static_cast<int>(Entries().size()) - 1;
  // The list is only 65 pixels high and "drums" is its last row, below all the ancestors, so it
  // may be out of sight. The rectangle is taken after scrolling because it is relative to what is
  // visible.
  view->scrollToItem(view->item(drums));
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                     view->visualItemRect(view->item(drums)).center());
  EXPECT_EQ(dirs_->Directory(), Path("drums"));
}

TEST_F(LinkedControlsTest, TypingTheStartOfAFolderNameSelectsIt) {
  ASSERT_TRUE(QDir(QString::fromStdString(root_)).mkdir("bright"));
  dirs_->Refresh();
  form_->Show();
  QListWidget* view = dirs_->ListWidget();
  // The interval is a setting of the whole application, so it is kept here and put back below. The
  // checks in between are EXPECTs, which do not leave the test, so a failed one still reaches that
  // line.
  const int interval = QApplication::keyboardInputInterval();
  QApplication::setKeyboardInputInterval(3600000);  // the typing is one search, however slow
  QTest::keyClicks(view, "br");
  EXPECT_EQ(dirs_->EntryPath(dirs_->ItemIndex()), Path("bright"));
  QTest::keyClicks(view, "x");  // nothing starts with "brx": the selection stays
  EXPECT_EQ(dirs_->EntryPath(dirs_->ItemIndex()), Path("bright"));
  QApplication::setKeyboardInputInterval(0);  // from here each key is a new search
  QTest::keyClick(view, Qt::Key_D);
  EXPECT_EQ(dirs_->EntryPath(dirs_->ItemIndex()), Path("drums"));
  // The subfolders are "Bass", "bright", "drums". The search goes on after the selected row and
  // starts again at the top when it reaches the end, which is how it gets from "drums" to "Bass".
  QTest::keyClick(view, Qt::Key_B);  // after drums, the next entry with a b
  EXPECT_EQ(dirs_->EntryPath(dirs_->ItemIndex()), Path("Bass"));
  QApplication::setKeyboardInputInterval(interval);
  EXPECT_EQ(dirs_->Directory(), root_);  // selected, not opened
  QTest::keyClick(view, Qt::Key_Return);
  EXPECT_EQ(dirs_->Directory(), Path("Bass"));
}

TEST_F(LinkedControlsTest, AFolderThatCannotBeOpenedIsReportedAndNothingMoves) {
  testing::MessageRecorder messages;
  // A direct call throws to its caller and shows no message; the single message expected below
  // comes from the key press alone.
  EXPECT_THROW(dirs_->SetDirectory(Path("gone")), EInOutError);
  // Through the keyboard, the application's handler reports it.
  QDir(QString::fromStdString(Path("drums"))).removeRecursively();
  // The last row is "drums", still listed although its folder has just been removed. This is the
  // state a user meets when a folder goes away between the listing and the key press.
  dirs_->SetItemIndex(static_cast<int>(Entries().size()) - 1);
  QTest::keyClick(dirs_->ListWidget(), Qt::Key_Return);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_NE(messages.shown[0].Text.find(Path("drums")), std::string::npos)
      << messages.shown[0].Text;
  EXPECT_EQ(dirs_->Directory(), root_);
  EXPECT_TRUE(events_.empty());
}

TEST_F(LinkedControlsTest, AChosenFilterSetsTheMaskThenFires) {
  auto* filter = new TFilterComboBox(form_.get());
  filter->SetParent(form_.get());
  // The text is pairs of a description and a mask, so four parts make two entries. The first is
  // chosen from the start, and since its mask is the one the file list already has, linking the
  // two causes no reading.
  filter->SetFilter("wav files|*.wav|aif files|*.aif;*.aiff");
  filter->SetFileList(files_);
  filter->OnChange = [&](TObject*) { events_.push_back("filter " + filter->Mask()); };
  EXPECT_EQ(filter->Count(), 2);
  EXPECT_EQ(filter->Items(1), "aif files");
  EXPECT_EQ(filter->Mask(), "*.wav");

  QTest::keyClick(filter->ComboBox(), Qt::Key_Down);
  EXPECT_EQ(files_->Mask(), "*.aif;*.aiff");
  EXPECT_EQ(Listed(), (Names{"a.aif", "b.aiff"}));
  // The file list's change comes first: by the time the filter's own handler runs, the new mask is
  // set and the files are read.
  EXPECT_EQ(events_, (Names{"change in " + root_, "filter *.aif;*.aiff"}));
}

// Stands in for the machine's mount table while it lives.
class VolumeListerScope {
 public:
  // The installed function holds a pointer to this object and reads roots_ at each call, so a
  // later Answer takes effect at the next listing. For the same reason the object must stay where
  // it is, hence no copying.
  explicit VolumeListerScope(std::vector<std::string> roots)
      : roots_(std::move(roots)), previous_(TDriveComboBox::SetVolumeLister([this] {
          ++listings;
          return roots_;
        })) {}
  ~VolumeListerScope() { TDriveComboBox::SetVolumeLister(std::move(previous_)); }
  VolumeListerScope(const VolumeListerScope&) = delete;
  VolumeListerScope& operator=(const VolumeListerScope&) = delete;

  // Does not touch a box that is already filled; the box sees the new roots when it next asks for
  // them.
  void Answer(std::vector<std::string> roots) { roots_ = std::move(roots); }
  int listings = 0;

 private:
  // Declared before previous_, whose initialiser installs the function. Members are initialised in
  // this order, so the roots and the counter are ready even if a listing happened right then.
  std::vector<std::string> roots_;
  TVolumeLister previous_;
};

TEST_F(LinkedControlsTest, ANewDriveMovesTheListsThenFires) {
  // The folder "drums" stands for a mounted volume.
  const VolumeListerScope volumes({"/", Path("drums")});
  auto* drives = new TDriveComboBox(form_.get());
  drives->SetParent(form_.get());
  drives->SetDirList(dirs_);
  EXPECT_EQ(drives->Drive(), "/");
  drives->OnChange = [&](TObject*) { events_.push_back("drive " + drives->Drive()); };

  // The directory list moves first and takes the file list with it, and the drive's own handler
  // comes last. It can therefore rely on both lists showing the new volume.
  drives->SetDrive(Path("drums"));
  EXPECT_EQ(dirs_->Directory(), Path("drums"));
  EXPECT_EQ(files_->Directory(), Path("drums"));
  EXPECT_EQ(events_, (Names{"change in " + Path("drums"), "drive " + Path("drums")}));
  EXPECT_EQ(drives->Items(drives->ItemIndex()), Path("drums"));

  // Entering a folder elsewhere shows the volume it is on, without firing.
  events_.clear();
  // The sample folder lies above "drums", so only "/" still contains it and the box must go back
  // to that. No "drive" entry may appear, since the user did not choose a drive.
  dirs_->SetDirectory(root_);
  EXPECT_EQ(drives->Drive(), "/");
  EXPECT_EQ(drives->Items(drives->ItemIndex()), "/");
  EXPECT_EQ(events_, Names{"change in " + root_});
}

// What the drive box lists of a mount table: block devices only, mount points unescaped.
TEST(DriveBoxVolumes, AreTheBlockDevicesOfTheMountTable) {
  // An escape is a backslash with exactly three octal digits: \040 is a space, \011 a tab, \134 a
  // backslash. In "\0402024" only the first three digits belong to it, which leaves " 2024". "\04"
  // has two digits and stays as it is. Four of the seven lines name a device under /dev, and the
  // last of them counts without a newline.
  const std::string table =
      "/dev/vda1 / ext4 rw,relatime 0 0\n"
      "proc /proc proc rw,nosuid 0 0\n"
      "tmpfs /run/user/1000 tmpfs rw 0 0\n"
      "overlay /var/lib/containers overlay rw 0 0\n"
      "/dev/sdb1 /media/jorin/SAMPLES\\0402024\\011(b\\134c) vfat rw 0 0\n"
      "/dev/sdc1 /mnt/odd\\04 ext4 rw 0 0\n"
      "/dev/sdd1 /mnt/last ext4 rw 0 0";  // no newline at the end
  EXPECT_EQ(TDriveComboBox::VolumeRootsIn(table),
            (Names{"/", "/media/jorin/SAMPLES 2024\t(b\\c)", "/mnt/odd\\04", "/mnt/last"}));
  EXPECT_TRUE(TDriveComboBox::VolumeRootsIn("").empty());
}

TEST_F(LinkedControlsTest, TheDriveBoxListsTheVolumesEachTimeItOpensInAWideDropDown) {
  VolumeListerScope volumes({"/"});
  auto* drives = new TDriveComboBox(form_.get());
  drives->SetParent(form_.get());
  drives->SetBounds(8, 112, 89, 19);
  drives->SetDirList(dirs_);
  form_->Show();
  EXPECT_EQ(drives->Count(), 1);

  const std::string longRoot = "/media/jorin/SAMPLES 2024 (second disk)";
  // The long root is given first, but the box must show "/" first. The selection therefore has to
  // be found again by its path, not kept as a number.
  volumes.Answer({longRoot, "/", Path("drums")});
  drives->ComboBox()->showPopup();
  EXPECT_EQ(drives->Count(), 3);
  EXPECT_EQ(drives->Items(0), "/");
  EXPECT_EQ(drives->Items(1), longRoot);
  EXPECT_EQ(drives->Items(drives->ItemIndex()), "/");  // still the volume of the sample folder
  const QFontMetrics metrics(drives->ComboBox()->view()->font());
  // The drop-down has to hold the whole path, although the closed box is only 89 pixels wide and
  // must keep that width after the popup closes.
  EXPECT_GT(drives->ComboBox()->view()->width(),
            metrics.horizontalAdvance(QString::fromStdString(longRoot)));
  drives->ComboBox()->hidePopup();
  EXPECT_EQ(drives->Widget()->width(), 89);

  volumes.Answer({"/"});
  drives->ComboBox()->showPopup();
  drives->ComboBox()->hidePopup();
  EXPECT_EQ(drives->Count(), 1);
  // Opening the box twice and listing anew moved neither the directory list nor the file list.
  EXPECT_TRUE(events_.empty());
}

TEST_F(LinkedControlsTest, ADriveThatCannotBeEnteredIsReportedAndTheOldOneStays) {
  testing::MessageRecorder messages;
  auto* drives = new TDriveComboBox(form_.get());
  drives->SetParent(form_.get());
  drives->SetDirList(dirs_);
  const std::string before = drives->Drive();
  int changes = 0;
  drives->OnChange = [&](TObject*) { ++changes; };
  EXPECT_THROW(drives->SetDrive("/no-such-volume"), EInOutError);

  drives->ComboBox()->addItem("/no-such-volume");  // a volume that went away since the listing
  const int gone = drives->Count() - 1;
  drives->ComboBox()->setCurrentIndex(gone);
  // Setting the index from code does not send activated(), which Qt keeps for a choice by the
  // user, so it is sent by hand. On this way the error ends in a message instead of reaching the
  // caller, and the box must drop the entry that failed and show the old drive again.
  emit drives->ComboBox()->activated(gone);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_NE(messages.shown[0].Text.find("/no-such-volume"), std::string::npos);
  EXPECT_EQ(drives->Drive(), before);
  EXPECT_EQ(drives->Items(drives->ItemIndex()), before);
  EXPECT_EQ(dirs_->Directory(), root_);
  EXPECT_EQ(changes, 0);
}

// --- dragging ----------------------------------------------------------------------------

TEST_F(FileControlsTest, DraggingAnItemOffersItsFullPathAsACopy) {
  QFile spaced(QString::fromStdString(Path("open hat.wav")));
  ASSERT_TRUE(spaced.open(QIODevice::WriteOnly));
  files_->SetMask("*.wav");
  files_->ReadFileNames();
  // Without case "open hat.wav" sorts between "KICK.WAV" and "snare.wav". Its space is the point
  // of the test: in the list of links it must appear as %20, and the line must end with a carriage
  // return and a newline.
  ASSERT_EQ(files_->Items(1), "open hat.wav");
  files_->SetItemIndex(1);
  QListWidget* view = files_->ListWidget();
  // The model makes a new object for each call and leaves it to the caller, so it is held in a
  // unique_ptr.
  const std::unique_ptr<QMimeData> dragged(
      view->model()->mimeData(view->selectionModel()->selectedIndexes()));
  ASSERT_NE(dragged, nullptr);
  EXPECT_EQ(dragged->data("text/uri-list").toStdString(),
            "file://" + root_ + "/open%20hat.wav\r\n");
  EXPECT_TRUE(view->dragEnabled());
  EXPECT_EQ(view->dragDropMode(), QAbstractItemView::DragOnly);
  // Never a move, which would take the item off the list.
  EXPECT_EQ(view->model()->supportedDragActions(), Qt::CopyAction);
}

TEST_F(FileControlsTest, DraggingSeveralFilesOffersAllSelectedInTheListsOrder) {
  files_->SetMask("*.*");
  form_->Show();
  QWidget* viewport = files_->ListWidget()->viewport();
  // The files are clicked in the order 4, 0, 2 so that the order of clicking differs from that of
  // the list; the links must come as 0, 2, 4.
  QTest::mouseClick(viewport, Qt::LeftButton, {}, ItemCentre(4));
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, ItemCentre(0));
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, ItemCentre(2));
  QListWidget* view = files_->ListWidget();
  // What the view's drag takes: the selected items.
  const std::unique_ptr<QMimeData> dragged(
      view->model()->mimeData(view->selectionModel()->selectedIndexes()));
  ASSERT_NE(dragged, nullptr);
  QStringList urls;
  for (const QUrl& url : dragged->urls()) urls.append(url.toLocalFile());
  std::vector<std::string> paths;
  for (const QString& url : urls) paths.push_back(url.toStdString());
  EXPECT_EQ(paths, (Names{Path("a.aif"), Path("KICK.WAV"), Path("snare.wav")}));
}

// --- following the folder ----------------------------------------------------------------

// Waits until `done` holds, within a bound far above what any machine needs.
bool Eventually(const std::function<bool()>& done) {
  // Runs the event loop while it waits, without which the folder watch could deliver nothing. It
  // returns as soon as the condition holds, so only a failing test takes the full 20 seconds.
  return QTest::qWaitFor(done, 20000);
}

class FollowingTest : public LinkedControlsTest {
 protected:
  void SetUp() override {
    LinkedControlsTest::SetUp();
    // Refreshes are counted apart from events_, because a refresh that leaves the selection as it
    // was fires no change. Tests can wait for the count and then check that events_ is still
    // empty.
    files_->OnRefresh = [this](TObject*) { ++refreshes_; };
    form_->Show();
  }

  void Create(const std::string& name) {
    QFile file(QString::fromStdString(Path(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name;
  }

  QPoint ItemCentreOf(const std::string& name) const {
    for (int row = 0; row < files_->Count(); ++row) {
      if (files_->Items(row) == name) return ItemCentre(row);
    }
    // ASSERT macros cannot be used in a function that returns a value, so a missing name is
    // recorded as a failure and the test goes on with a default point.
    ADD_FAILURE() << "no item " << name;
    return {};
  }

  int refreshes_ = 0;
};

TEST_F(FollowingTest, ANewFileAppearsAndTheSelectionStays) {
  QTest::mouseClick(files_->ListWidget()->viewport(), Qt::LeftButton, {},
                    ItemCentreOf("snare.wav"));
  events_.clear();
  Create("clap.wav");
  Create("notes2.txt");
  ASSERT_TRUE(Eventually([&] { return refreshes_ > 0; }));
  // "clap.wav" pushes "snare.wav" from row 1 to row 2, so the selection has to be kept by name.
  // "notes2.txt" changed the folder too, but does not fit the mask.
  EXPECT_EQ(Listed(), (Names{"clap.wav", "KICK.WAV", "snare.wav"}));
  EXPECT_EQ(files_->FileName(), Path("snare.wav"));
  EXPECT_TRUE(events_.empty());  // the selection did not change
}

TEST_F(FollowingTest, SeveralSelectedFilesStaySelectedAcrossARefresh) {
  Create("ride.wav");
  ASSERT_TRUE(Eventually([&] { return refreshes_ > 0; }));
  // KICK.WAV, ride.wav, snare.wav
  QWidget* viewport = files_->ListWidget()->viewport();
  QTest::mouseClick(viewport, Qt::LeftButton, {}, ItemCentreOf("snare.wav"));
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, ItemCentreOf("KICK.WAV"));
  // "ride.wav" is clicked last on purpose: it is the file FileName gives, and the one removed
  // below. What is left of the selection then needs another file to stand for it, the first one
  // selected in the list.
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, ItemCentreOf("ride.wav"));
  events_.clear();
  refreshes_ = 0;
  Create("clap.wav");
  ASSERT_TRUE(QFile::remove(QString::fromStdString(Path("ride.wav"))));
  // One file is made and another removed, and the system may report them apart. Waiting until no
  // refresh is pending as well makes sure that the list has seen both.
  ASSERT_TRUE(Eventually([&] { return refreshes_ > 0 && !files_->RefreshPending(); }));
  EXPECT_EQ(Listed(), (Names{"clap.wav", "KICK.WAV", "snare.wav"}));
  EXPECT_EQ(files_->FileNames(), (Names{Path("KICK.WAV"), Path("snare.wav")}));
  // The one last clicked has gone: the list tells the window that the selection changed.
  EXPECT_EQ(files_->FileName(), Path("KICK.WAV"));
  EXPECT_EQ(events_, Names{"change in " + root_});
}

TEST_F(FollowingTest, ABurstOfFilesRefreshesOnce) {
  files_->SetItemIndex(0);
  // All made before the test lets the event loop see any of them, as a copy in one go does.
  for (int i = 0; i < 2000; ++i) Create("burst" + std::to_string(i) + ".wav");
  ASSERT_TRUE(Eventually([&] { return refreshes_ > 0; }));
  QCoreApplication::processEvents();  // whatever the watch still had to tell
  EXPECT_FALSE(files_->RefreshPending());
  EXPECT_EQ(refreshes_, 1);
  // 2000 new files and the two that were there. All the new names sort before "KICK.WAV", which
  // moves from row 0 to row 2000 and must still be the selected file.
  EXPECT_EQ(files_->Count(), 2002);
  EXPECT_EQ(files_->FileName(), Path("KICK.WAV"));
}

TEST_F(FollowingTest, ARenamedSelectedFileEndsTheSelection) {
  QTest::mouseClick(files_->ListWidget()->viewport(), Qt::LeftButton, {},
                    ItemCentreOf("snare.wav"));
  events_.clear();
  ASSERT_TRUE(QFile::rename(QString::fromStdString(Path("snare.wav")),
                            QString::fromStdString(Path("snare hit.wav"))));
  ASSERT_TRUE(Eventually([&] { return refreshes_ > 0; }));
  EXPECT_EQ(Listed(), (Names{"KICK.WAV", "snare hit.wav"}));
  // The new name is not taken for the old file: to the list "snare.wav" is gone and "snare
  // hit.wav" is another file, so nothing is selected.
  EXPECT_EQ(files_->ItemIndex(), -1);
  EXPECT_EQ(events_, Names{"change in " + root_});  // so the window forgets the selected name
}

TEST_F(FollowingTest, TheFolderListFollowsItsSubfoldersKeepingTheSelection) {
  // For a path that is not listed this gives the number of entries, the same as Count(). The wait
  // below uses that: the row is less than Count() only once "Cymbals" is there.
  const auto rowOf = [this](const std::string& path) {
    const Names entries = Entries();
    return static_cast<int>(std::find(entries.begin(), entries.end(), path) - entries.begin());
  };
  dirs_->SetItemIndex(rowOf(Path("drums")));
  ASSERT_TRUE(QDir(QString::fromStdString(root_)).mkdir("Cymbals"));
  ASSERT_TRUE(QDir(QString::fromStdString(root_)).rename("Bass", "bass guitar"));
  ASSERT_TRUE(Eventually([&] { return rowOf(Path("Cymbals")) < dirs_->Count(); }));
  const Names entries = Entries();
  // Without case "bass guitar" comes before "Cymbals", so "drums" moves down one row and has to be
  // selected again by its path.
  EXPECT_EQ(Names(entries.end() - 3, entries.end()),
            (Names{Path("bass guitar"), Path("Cymbals"), Path("drums")}));
  EXPECT_EQ(dirs_->EntryPath(dirs_->ItemIndex()), Path("drums"));
  EXPECT_EQ(dirs_->Directory(), root_);
}

struct LostCase {
  const char* name;
  const char* removed;  // below the sample folder, while the lists show "drums/deep"
  const char* shown;    // where they are then
  Names listed;
};

class LostFolderTest : public FollowingTest, public ::testing::WithParamInterface<LostCase> {};

TEST_P(LostFolderTest, MovesBothListsToTheNearestFolderAboveThatIsLeft) {
  ASSERT_TRUE(QDir(QString::fromStdString(root_)).mkpath("drums/deep"));
  dirs_->SetDirectory(Path("drums/deep"));
  std::vector<std::pair<std::string, std::string>> lost;
  dirs_->OnDirectoryLost = [&](TObject* sender, const std::string& was, const std::string& is) {
    EXPECT_EQ(sender, dirs_);
    lost.emplace_back(was, is);
  };
  events_.clear();

  ASSERT_TRUE(QDir(QString::fromStdString(Path(GetParam().removed))).removeRecursively());
  ASSERT_TRUE(Eventually([&] { return !lost.empty(); }));
  // An empty text stands for the sample folder itself. Path("") would give it with a slash at the
  // end, which is not equal to the path the lists report.
  const std::string shown = *GetParam().shown ? Path(GetParam().shown) : root_;
  // One report only, from the folder that was open straight to the one shown. When "drums" goes
  // along with "deep", the lists must not stop at "drums" on the way.
  EXPECT_EQ(lost, (std::vector<std::pair<std::string, std::string>>{{Path("drums/deep"), shown}}));
  EXPECT_EQ(dirs_->Directory(), shown);
  EXPECT_EQ(files_->Directory(), shown);
  EXPECT_EQ(Listed(), GetParam().listed);
  EXPECT_EQ(events_, Names{"change in " + shown});
}

INSTANTIATE_TEST_SUITE_P(
    Removed, LostFolderTest,
    ::testing::Values(LostCase{"TheFolder", "drums/deep", "drums", {"tom.wav"}},
                      LostCase{"WithItsParent", "drums", "", {"KICK.WAV", "snare.wav"}}),
    [](const ::testing::TestParamInfo<LostCase>& row) { return std::string(row.param.name); });

// The system tells nothing about the removal of a folder while it is some process's current
// folder; the watch above it must.
TEST_F(FollowingTest, AnEmptyFolderRemovedWhileItIsTheCurrentFolderMovesTheLists) {
  ASSERT_TRUE(QDir(QString::fromStdString(root_)).mkdir("empty"));
  dirs_->SetDirectory(Path("empty"));
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(Path("empty"))));
  // Restores the folder in a destructor, because a failed ASSERT returns from the test at once and
  // would skip a plain call at the end.
  struct TBack {
    QString path;
    ~TBack() { QDir::setCurrent(path); }
  } back{before};
  ASSERT_TRUE(QDir(QString::fromStdString(root_)).rmdir("empty"));
  ASSERT_TRUE(Eventually([&] { return dirs_->Directory() == root_; }));
  EXPECT_EQ(files_->Directory(), root_);
}

TEST_F(FileControlsTest, AFileListAloneMovesAboveAFolderThatDisappears) {
  // No directory list is linked here, so the file list has to find the folder above by itself. It
  // reads that folder once and fires one change with nothing selected.
  files_->SetMask("*.wav");
  files_->SetDirectory(Path("drums"));
  form_->Show();
  events_.clear();
  ASSERT_TRUE(QDir(QString::fromStdString(Path("drums"))).removeRecursively());
  ASSERT_TRUE(Eventually([&] { return files_->Directory() == root_; }));
  EXPECT_EQ(Listed(), (Names{"KICK.WAV", "snare.wav"}));
  EXPECT_EQ(events_, Names{"change:"});
}

// Only a child in a mount namespace of its own can mount something without touching the
// machine; where that is not allowed, the test is skipped.
TEST(DriveBoxMountTable, AVolumeMountedWhileTheBoxIsUpIsListed) {
  // The test runs twice: the first run only starts a child process for the same test and returns,
  // and the child does the work below.
  if (!test::InTestChild()) {
    test::RunCurrentTestInChild(test::TChildPrivileges::Same, QProcessEnvironment());
    return;
  }
  // The order matters: the second call runs only if the first succeeded, or it would change the
  // machine's own mounts. Making everything below "/" private is needed because a new namespace
  // can still share its mounts with the old one, and the test's volume would then show up there.
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    GTEST_SKIP() << "no mount namespace of our own here";
  QTemporaryDir mountPoint;
  ASSERT_TRUE(mountPoint.isValid());
  int listings = 0;
  const TVolumeLister previous = TDriveComboBox::SetVolumeLister([&] {
    ++listings;
    return std::vector<std::string>{"/"};
  });
  {
    TDriveComboBox drives(nullptr);
    // Counted after the box is made, so listings from its construction do not satisfy the wait.
    // The popup is not opened either: the mount alone must make the box ask again.
    const int before = listings;
    ASSERT_EQ(mount("zb6test", mountPoint.path().toLocal8Bit().constData(), "tmpfs", 0, nullptr),
              0);
    EXPECT_TRUE(Eventually([&] { return listings > before; }));
    // Unmounted while the temporary folder still exists, since a folder with something mounted on
    // it cannot be removed.
    umount(mountPoint.path().toLocal8Bit().constData());
  }
  TDriveComboBox::SetVolumeLister(previous);
}

// --- where the lists start ---------------------------------------------------------------

// Lists linked as in the editor's window, made in the process's current folder.
struct StartedLists {
  // The lists take the current folder when they are made, so a test has to set that folder before
  // it creates this object. The mask is set before Show, which does the first reading.
  StartedLists() : form(nullptr) {
    dirs = new TDirectoryListBox(&form);
    files = new TFileListBox(&form);
    drives = new TDriveComboBox(&form);
    // The element type is written out because the three pointers have different types, from which
    // the compiler could not deduce a common one.
    for (TControl* control : std::initializer_list<TControl*>{dirs, files, drives})
      control->SetParent(&form);
    drives->SetDirList(dirs);
    dirs->SetFileList(files);
    files->SetMask("*.wav");
    form.Show();
  }
  TForm form;
  TDirectoryListBox* dirs;
  TFileListBox* files;
  TDriveComboBox* drives;
};

TEST(StartFolder, AnUnreadableCurrentFolderStartsTheListsInTheNearestReadableOne) {
  if (test::InTestChild()) {
    // Here, as a user the folder "locked" (mode 0311) does not let read.
    const std::string parent = test::TestChildValue("ZB6_TEST_PARENT");
    // Entering the folder needs only the execute permission, which mode 0311 gives; listing it
    // needs the read permission, which is missing. The process can thus stand in a folder whose
    // files it cannot show.
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(parent + "/locked")));
    StartedLists lists;
    EXPECT_EQ(lists.dirs->Directory(), parent);
    EXPECT_EQ(lists.files->Directory(), parent);
    EXPECT_EQ(lists.files->Count(), 1);
    EXPECT_EQ(lists.files->Items(0), "open.wav");
    EXPECT_EQ(lists.dirs->StartNote(), "Cannot open the folder \"" + parent +
                                           "/locked\": access denied. Showing \"" + parent +
                                           "\" instead.");
    return;
  }
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const QString parent = QDir(temp.path()).canonicalPath();
  // Mode 0755. QTemporaryDir makes its folder for the owner alone, so without this the child,
  // running as another user, could neither reach "locked" nor read the parent it is meant to fall
  // back to.
  ASSERT_TRUE(QFile::setPermissions(parent, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadOther | QFile::ExeOther |
                                                QFile::ReadGroup | QFile::ExeGroup));
  ASSERT_TRUE(QDir(parent).mkdir("locked"));
  QFile(parent + "/open.wav").open(QIODevice::WriteOnly);
  QFile(parent + "/locked/inside.wav").open(QIODevice::WriteOnly);
  // 0311: others may pass through and write, not read.
  ASSERT_TRUE(QFile::setPermissions(
      parent + "/locked", QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
  QProcessEnvironment variables;
  // The child runs the test from its start and would otherwise not know which temporary folder was
  // made here.
  variables.insert("ZB6_TEST_PARENT", parent);
  // Another user is needed because permissions do not hold back root, for whom "locked" would be
  // readable.
  test::RunCurrentTestInChild(test::TChildPrivileges::Nobody, variables);
}

TEST(StartFolder, AGoneCurrentFolderStartsTheListsAtHome) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const QString root = QDir(temp.path()).canonicalPath();
  ASSERT_TRUE(QDir(root).mkdir("home"));
  ASSERT_TRUE(QDir(root).mkdir("gone"));
  const QString startDirectory = QDir::currentPath();
  // A copy of the old value, taken before it is replaced, so that it can be put back for the tests
  // that follow.
  const QByteArray home = qgetenv("HOME");
  qputenv("HOME", (root + "/home").toLocal8Bit());
  // Enter first, then remove: Linux lets an empty folder go while a process stands in it, which is
  // the state the lists must cope with.
  ASSERT_TRUE(QDir::setCurrent(root + "/gone"));
  ASSERT_TRUE(QDir(root).rmdir("gone"));
  {
    // In a block of its own so that the form and its lists are gone before HOME and the current
    // folder are put back.
    StartedLists lists;
    const std::string expected = root.toStdString() + "/home";
    EXPECT_EQ(lists.dirs->Directory(), expected);
    EXPECT_EQ(lists.files->Directory(), expected);
    EXPECT_EQ(lists.dirs->StartNote(),
              "The folder the program was started in no longer exists. "
              "Showing \"" +
                  expected + "\" instead.");
  }
  qputenv("HOME", home);
  QDir::setCurrent(startDirectory);
}

}  // namespace
}  // namespace zb6
