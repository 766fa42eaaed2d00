// Work behind the progress dialog: it runs on a thread of its own while this one handles events,
// its reports reach the dialog, Cancel stops it at its next report, its failure reaches the
// caller, and meanwhile no other window takes the user's input. Every wait is on a step of the
// other thread, never on time.

#include "platform/toolkit/ProgressDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace zb6 {
namespace {

void WaitFor(const std::atomic<bool>& flag) {
  while (!flag) std::this_thread::yield();
}

QProgressDialog* ProgressDialogShown() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QProgressDialog*>(widget)) return dialog;
  return nullptr;
}

// Keeps every report and never cancels.
class RecordingPresenter {
 public:
  RecordingPresenter()
      : previous_(SetProgressPresenter([this](const TProgressRequest&) {
          class TView final : public TProgressView {
           public:
            explicit TView(RecordingPresenter& owner) : owner_(owner) {}
            bool Report(std::int64_t done, std::int64_t total) override {
              owner_.reports.emplace_back(done, total);
              return true;
            }

           private:
            RecordingPresenter& owner_;
          };
          return std::make_unique<TView>(*this);
        })) {}
  ~RecordingPresenter() { SetProgressPresenter(std::move(previous_)); }
  RecordingPresenter(const RecordingPresenter&) = delete;
  RecordingPresenter& operator=(const RecordingPresenter&) = delete;

  std::vector<std::pair<std::int64_t, std::int64_t>> reports;

 private:
  TProgressPresenter previous_;
};

TEST(ProgressDialog, TheWorkRunsOnAThreadOfItsOwnWhileThisOneHandlesEvents) {
  RecordingPresenter presenter;
  std::thread::id workThread;
  std::atomic<bool> timerRan{false};
  // Only the event loop of this thread runs the timer; the work waits for it.
  QTimer::singleShot(0, [&] { timerRan = true; });
  RunWithProgress({"Copying", "Copying 2 files"}, [&](const TProgressReport& report) {
    workThread = std::this_thread::get_id();
    report(1, 2);
    WaitFor(timerRan);
    report(2, 2);
  });
  EXPECT_NE(workThread, std::this_thread::get_id());
  EXPECT_EQ(presenter.reports,
            (std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 2}, {2, 2}}));
}

TEST(ProgressDialog, WhatTheWorkThrowsReachesTheCaller) {
  RecordingPresenter presenter;
  try {
    RunWithProgress({"Copying", ""}, [](const TProgressReport& report) {
      report(1, 4);
      throw std::runtime_error("the disk is full");
    });
    ADD_FAILURE() << "nothing was thrown";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "the disk is full");
  }
  EXPECT_EQ(presenter.reports.size(), 1u);
}

TEST(ProgressDialog, CancelInTheDialogStopsTheWorkAtItsNextReport) {
  std::atomic<bool> reported{false};
  std::atomic<bool> clicked{false};
  QProgressDialog* seen = nullptr;
  QTimer::singleShot(0, [&] {
    WaitFor(reported);
    seen = ProgressDialogShown();
    if (seen != nullptr) {
      EXPECT_EQ(seen->windowTitle(), "Copying");
      EXPECT_EQ(seen->labelText(), "Copying 3 files");
      EXPECT_EQ(seen->windowModality(), Qt::ApplicationModal);
      // Through the input hold, as the user's click comes.
      QTest::mouseClick(seen->findChild<QPushButton*>(), Qt::LeftButton);
    }
    clicked = true;
  });
  std::vector<bool> answers;
  RunWithProgress({"Copying", "Copying 3 files"}, [&](const TProgressReport& report) {
    answers.push_back(report(1, 3));
    reported = true;
    WaitFor(clicked);
    answers.push_back(report(2, 3));
  });
  EXPECT_NE(seen, nullptr);
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
  // The dialog goes with the run.
  EXPECT_EQ(ProgressDialogShown(), nullptr);
}

TEST(ProgressDialog, OtherWindowsTakeNoInputWhileTheWorkRuns) {
  QWidget window;
  auto* button = new QPushButton("go", &window);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
  std::atomic<bool> tried{false};
  bool closed = true;
  QTimer::singleShot(0, [&] {
    QTest::mouseClick(button, Qt::LeftButton);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    closed = window.close();
    tried = true;
  });
  RunWithProgress({"Copying", ""}, [&](const TProgressReport&) { WaitFor(tried); });
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(closed);
  EXPECT_TRUE(window.isVisible());

  // Afterwards the window takes input again.
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace zb6
