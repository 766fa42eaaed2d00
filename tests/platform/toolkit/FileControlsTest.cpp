// The file controls and their links: what a reading lists and fires, the order of the user's
// click, change and double-click events, and how drive, directory and filter move the list.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QListWidget>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "MessageRecorder.h"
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
  const char* mask;
  const char* name;
  bool matches;
};

class FileMaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(FileMaskTest, Matches) {
  EXPECT_EQ(TFileMask(GetParam().mask).Matches(GetParam().name), GetParam().matches)
      << GetParam().mask << " vs " << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileMaskTest,
    ::testing::Values(MaskCase{"*.wav", "KICK.WAV", true}, MaskCase{"*.wav", "snare.wav", true},
                      MaskCase{"*.wav", "kick.wave", false}, MaskCase{"*.wav", "wav", false},
                      MaskCase{"*.aif;*.aiff", "b.aiff", true},
                      MaskCase{"*.aif; *.aiff", "a.AIF", true},
                      MaskCase{"*.aif;*.aiff", "c.wav", false},
                      MaskCase{"k?ck.*", "KICK.WAV", true}, MaskCase{"?.aif", "ab.aif", false},
                      MaskCase{"*.*", "README", true}, MaskCase{"", "anything", true},
                      MaskCase{"a*b*c", "abcbc", true}, MaskCase{"a*b*c", "abcb", false},
                      MaskCase{"*", "", true}));

// --- the lists over a sample folder ------------------------------------------------------

class FileControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    root_ = QDir(folder_.path()).canonicalPath().toStdString();
    for (const char* name :
         {"KICK.WAV", "snare.wav", "a.aif", "b.aiff", "notes.txt", ".hidden.wav"}) {
      QFile file(QString::fromStdString(root_ + "/" + name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    for (const char* sub : {"drums", "Bass", ".cache"})
      ASSERT_TRUE(QDir(QString::fromStdString(root_)).mkdir(sub));
    QFile inner(QString::fromStdString(root_ + "/drums/tom.wav"));
    ASSERT_TRUE(inner.open(QIODevice::WriteOnly));

    form_ = std::make_unique<TForm>(nullptr);
    form_->SetBounds(0, 0, 300, 300);
    files_ = new TFileListBox(form_.get());
    files_->SetParent(form_.get());
    files_->SetBounds(8, 136, 249, 120);
    files_->SetItemHeight(14);
    files_->SetDirectory(root_);
    files_->OnChange = [this](TObject*) { events_.push_back("change:" + files_->FileName()); };
    files_->OnClick = [this](TObject*) { events_.push_back("click:" + files_->FileName()); };
    files_->OnDblClick = [this](TObject*) { events_.push_back("dblclick:" + files_->FileName()); };
  }

  void TearDown() override {
    form_.reset();
    QDir::setCurrent(startDirectory_);
  }

  std::vector<std::string> Listed() const {
    std::vector<std::string> names;
    for (int i = 0; i < files_->Count(); ++i) names.push_back(files_->Items(i));
    return names;
  }

  QPoint ItemCentre(int row) const {
    QListWidget* view = files_->ListWidget();
    return view->visualItemRect(view->item(row)).center();
  }

  std::string Path(const std::string& name) const { return root_ + "/" + name; }

  const QString startDirectory_ = QDir::currentPath();
  QTemporaryDir folder_;
  std::string root_;
  std::unique_ptr<TForm> form_;
  TFileListBox* files_ = nullptr;
  std::vector<std::string> events_;
};

struct ListingCase {
  const char* name;
  const char* mask;
  Names expected;
};

class FileListMaskTest : public FileControlsTest,
                         public ::testing::WithParamInterface<ListingCase> {};

TEST_P(FileListMaskTest, ListsThePlainMatchingFilesSortedWithoutCase) {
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

TEST_F(FileControlsTest, NothingFiresBeforeTheFirstReading) {
  files_->SetMask("*.wav");
  files_->SetDirectory(Path("drums"));
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(files_->Count(), 0);
  files_->ReadFileNames();
  EXPECT_EQ(events_, Names{"change:"});
  EXPECT_EQ(Listed(), Names{"tom.wav"});
}

TEST_F(FileControlsTest, ShowingTheListReadsItOnce) {
  files_->SetMask("*.wav");
  form_->Show();
  form_->Hide();
  form_->Show();
  EXPECT_EQ(events_, Names{"change:"});
  EXPECT_EQ(Listed(), (Names{"KICK.WAV", "snare.wav"}));
}

TEST_F(FileControlsTest, AReadingEndsWithNothingSelectedAndTheDirectoryCurrent) {
  files_->SetMask("*.wav");
  files_->ReadFileNames();
  files_->SetItemIndex(1);
  EXPECT_EQ(files_->FileName(), Path("snare.wav"));
  events_.clear();

  files_->SetDirectory(Path("drums"));
  EXPECT_EQ(events_, Names{"change:"});
  EXPECT_EQ(files_->ItemIndex(), -1);
  EXPECT_EQ(files_->FileName(), "");
  EXPECT_EQ(QDir::currentPath().toStdString(), Path("drums"));

  files_->SetMask("*.wav");  // unchanged: no reading
  files_->SetMask("*.txt");
  EXPECT_EQ(events_, (Names{"change:", "change:"}));
  EXPECT_EQ(files_->Count(), 0);
}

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
  QTest::keyClick(view, Qt::Key_Down);  // nothing selected: the first item
  QTest::keyClick(view, Qt::Key_Down);
  QTest::keyClick(view, Qt::Key_End);
  QTest::keyClick(view, Qt::Key_End);  // already there: nothing
  const std::string first = Path("a.aif"), second = Path("b.aiff"), last = Path("snare.wav");
  EXPECT_EQ(events_, (Names{"click:" + first, "change:" + first, "click:" + second,
                            "change:" + second, "click:" + last, "change:" + last}));
}

TEST_F(FileControlsTest, ADoubleClickIsAClickThenADoubleClick) {
  files_->SetMask("*.wav");
  form_->Show();
  events_.clear();
  QTest::mouseDClick(files_->ListWidget()->viewport(), Qt::LeftButton, {}, ItemCentre(1));
  const std::string snare = Path("snare.wav");
  EXPECT_EQ(events_, (Names{"click:" + snare, "change:" + snare, "dblclick:" + snare}));
}

// --- links -------------------------------------------------------------------------------

class LinkedControlsTest : public FileControlsTest {
 protected:
  void SetUp() override {
    FileControlsTest::SetUp();
    QDir::setCurrent(QString::fromStdString(root_));
    dirs_ = new TDirectoryListBox(form_.get());
    dirs_->SetParent(form_.get());
    dirs_->SetBounds(8, 40, 249, 65);
    dirs_->SetFileList(files_);
    files_->SetMask("*.wav");
    files_->ReadFileNames();
    // Like the window's handler: the sample directory is the directory list's.
    files_->OnChange = [this](TObject*) { events_.push_back("change in " + dirs_->Directory()); };
    events_.clear();
  }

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
  ASSERT_GE(entries.size(), 3u);
  EXPECT_EQ(entries.front(), "/");
  EXPECT_EQ(entries[entries.size() - 3], root_);
  EXPECT_EQ(Names(entries.end() - 2, entries.end()), (Names{Path("Bass"), Path("drums")}));
  EXPECT_EQ(dirs_->EntryPath(dirs_->ItemIndex()), root_);
}

TEST_F(LinkedControlsTest, ANewDirectoryMakesTheFileListReadAgain) {
  int dirChanges = 0;
  dirs_->OnChange = [&](TObject*) { ++dirChanges; };
  dirs_->SetDirectory(Path("drums"));
  EXPECT_EQ(events_, Names{"change in " + Path("drums")});
  EXPECT_EQ(files_->Directory(), Path("drums"));
  EXPECT_EQ(Listed(), Names{"tom.wav"});
  EXPECT_EQ(dirChanges, 1);

  dirs_->OpenEntry(static_cast<int>(Entries().size()) - 2);  // back up to the sample folder
  EXPECT_EQ(dirs_->Directory(), root_);
  EXPECT_EQ(Listed(), (Names{"KICK.WAV", "snare.wav"}));
}

TEST_F(LinkedControlsTest, DoubleClickOnAnEntryOpensIt) {
  form_->Show();
  QListWidget* view = dirs_->ListWidget();
  const int drums = static_cast<int>(Entries().size()) - 1;
  view->scrollToItem(view->item(drums));
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                     view->visualItemRect(view->item(drums)).center());
  EXPECT_EQ(dirs_->Directory(), Path("drums"));
}

TEST_F(LinkedControlsTest, AFolderThatCannotBeOpenedIsReportedAndNothingMoves) {
  testing::MessageRecorder messages;
  EXPECT_THROW(dirs_->SetDirectory(Path("gone")), EInOutError);
  // Through the keyboard, the application's handler reports it.
  QDir(QString::fromStdString(Path("drums"))).removeRecursively();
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
  filter->SetFilter("wav files|*.wav|aif files|*.aif;*.aiff");
  filter->SetFileList(files_);
  filter->OnChange = [&](TObject*) { events_.push_back("filter " + filter->Mask()); };
  EXPECT_EQ(filter->Count(), 2);
  EXPECT_EQ(filter->Items(1), "aif files");
  EXPECT_EQ(filter->Mask(), "*.wav");

  QTest::keyClick(filter->ComboBox(), Qt::Key_Down);
  EXPECT_EQ(files_->Mask(), "*.aif;*.aiff");
  EXPECT_EQ(Listed(), (Names{"a.aif", "b.aiff"}));
  EXPECT_EQ(events_, (Names{"change in " + root_, "filter *.aif;*.aiff"}));
}

TEST_F(LinkedControlsTest, ANewDriveMovesTheListsThenFires) {
  auto* drives = new TDriveComboBox(form_.get());
  drives->SetParent(form_.get());
  drives->SetDirList(dirs_);
  const std::string volume = QStorageInfo(QString::fromStdString(root_)).rootPath().toStdString();
  EXPECT_EQ(drives->Drive(), volume);
  drives->OnChange = [&](TObject*) { events_.push_back("drive " + drives->Drive()); };
  dirs_->SetDirectory(Path("drums"));
  events_.clear();

  // The test machine may have one volume only: the sample folder stands in for another one.
  drives->SetDrive(root_);
  EXPECT_EQ(dirs_->Directory(), root_);
  EXPECT_EQ(files_->Directory(), root_);
  EXPECT_EQ(events_, (Names{"change in " + root_, "drive " + root_}));
  EXPECT_EQ(drives->Items(drives->ItemIndex()), root_);

  // Entering a folder elsewhere shows the volume it is on, without firing.
  events_.clear();
  dirs_->SetDirectory(Path("drums"));
  EXPECT_EQ(drives->Drive(), volume);
  EXPECT_EQ(events_, Names{"change in " + Path("drums")});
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
  emit drives->ComboBox()->activated(gone);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_NE(messages.shown[0].Text.find("/no-such-volume"), std::string::npos);
  EXPECT_EQ(drives->Drive(), before);
  EXPECT_EQ(drives->Items(drives->ItemIndex()), before);
  EXPECT_EQ(dirs_->Directory(), root_);
  EXPECT_EQ(changes, 0);
}

}  // namespace
}  // namespace zb6
