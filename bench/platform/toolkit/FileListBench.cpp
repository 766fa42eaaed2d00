// The sample browser's folder and file lists, linked as in the editor's window, over a folder of
// 20,000 empty ".wav" files on the local disk, shown on Qt's offscreen platform:
//  - FolderSwitch: the folder list opens the big folder from an empty one, until both lists are
//    filled and the file list's visible rows are drawn (the switch back is not timed);
//  - TypeToFind: typing a name's first letters into the filled list, which selects the first
//    matching row.
// Run with --benchmark_repetitions=15 --benchmark_report_aggregates_only=true for medians.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/toolkit/DirectoryListBox.h"
#include "platform/toolkit/FileListBox.h"
#include "platform/toolkit/Form.h"

namespace zb6 {
namespace {

constexpr int kFileCount = 20000;

// The folders and a window with the two lists of the editor's design.
class BigFolder {
 public:
  BigFolder() {
    root_ = QDir(folder_.path()).canonicalPath().toStdString();
    QDir(QString::fromStdString(root_)).mkdir("empty");
    QDir(QString::fromStdString(root_)).mkdir("big");
    char name[32];
    for (int i = 0; i < kFileCount; ++i) {
      std::snprintf(name, sizeof name, "/big/sample%05d.wav", i);
      QFile(QString::fromStdString(root_ + name)).open(QIODevice::WriteOnly);
    }
    form_ = std::make_unique<TForm>(nullptr);
    form_->SetBounds(0, 0, 300, 300);
    dirs_ = new TDirectoryListBox(form_.get());
    dirs_->SetParent(form_.get());
    dirs_->SetBounds(8, 40, 249, 65);
    list_ = new TFileListBox(form_.get());
    list_->SetParent(form_.get());
    list_->SetBounds(8, 136, 249, 81);
    list_->SetItemHeight(14);
    list_->SetMask("*.wav");
    dirs_->SetFileList(list_);
    dirs_->SetDirectory(Empty());
    form_->Show();
    if (!QTest::qWaitForWindowExposed(form_->Widget()))
      std::fputs("the window did not show\n", stderr);
  }

  std::string Empty() const { return root_ + "/empty"; }
  std::string Big() const { return root_ + "/big"; }
  TFileListBox& List() { return *list_; }
  TDirectoryListBox& Dirs() { return *dirs_; }

  // What the user waits for: the list's visible rows drawn.
  void Draw() { list_->ListWidget()->viewport()->repaint(); }

 private:
  QTemporaryDir folder_;
  std::string root_;
  std::unique_ptr<TForm> form_;
  TDirectoryListBox* dirs_ = nullptr;
  TFileListBox* list_ = nullptr;
};

BigFolder& Folder() {
  static BigFolder folder;
  return folder;
}

void BM_FolderSwitch(benchmark::State& state) {
  BigFolder& folder = Folder();
  for (auto _ : state) {
    folder.Dirs().SetDirectory(folder.Big());
    folder.Draw();
    state.PauseTiming();
    if (folder.List().Count() != kFileCount) state.SkipWithError("the list is not complete");
    folder.Dirs().SetDirectory(folder.Empty());
    folder.Draw();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}

void BM_TypeToFind(benchmark::State& state) {
  BigFolder& folder = Folder();
  folder.Dirs().SetDirectory(folder.Big());
  QListWidget* view = folder.List().ListWidget();
  for (auto _ : state) {
    state.PauseTiming();
    folder.List().SetItemIndex(-1);
    view->keyboardSearch(QString());  // a new search, as after a pause in typing
    state.ResumeTiming();
    QTest::keyClicks(view, "sample1999");
    folder.Draw();
  }
  if (view->currentRow() != 19990) state.SkipWithError("typing found the wrong row");
  folder.Dirs().SetDirectory(folder.Empty());
}

BENCHMARK(BM_FolderSwitch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeToFind)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zb6

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
