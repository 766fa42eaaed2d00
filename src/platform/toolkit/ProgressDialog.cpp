#include "platform/toolkit/ProgressDialog.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMetaObject>
#include <QProgressDialog>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <utility>

#include "platform/toolkit/PresenterSlot.h"

namespace zb6 {
namespace {

// Long enough that a short run shows no dialog flashing by.
constexpr int kShowAfterMs = 500;
// How often the dialog takes the work's progress.
constexpr int kRefreshMs = 100;
// The bar's resolution: the totals (bytes) exceed what a QProgressDialog holds.
constexpr int kSteps = 1000;

class TQtProgressView final : public TProgressView {
 public:
  explicit TQtProgressView(const TProgressRequest& request)
      : dialog_(QString::fromStdString(request.Text), QStringLiteral("Cancel"), 0, kSteps,
                QApplication::activeWindow()) {
    dialog_.setWindowTitle(QString::fromStdString(
        request.Title.empty() ? QApplication::applicationName().toStdString() : request.Title));
    dialog_.setWindowModality(Qt::ApplicationModal);
    dialog_.setAutoReset(false);
    dialog_.setAutoClose(false);
    // Also counts from here when no progress comes: the dialog shows itself after it.
    dialog_.setMinimumDuration(kShowAfterMs);
    QObject::connect(&dialog_, &QProgressDialog::canceled, &dialog_, [this] {
      cancelled_ = true;
      refresh_.stop();
    });
    QObject::connect(&refresh_, &QTimer::timeout, &dialog_, [this] { Refresh(); });
    refresh_.start(kRefreshMs);
  }

  bool Report(std::int64_t done, std::int64_t total) override {
    done_ = done;
    total_ = total;
    return !cancelled_;
  }

  QWidget* InputWidget() override { return &dialog_; }

 private:
  void Refresh() {
    const std::int64_t total = total_;
    if (total <= 0) return;
    const auto step = static_cast<int>(std::clamp<std::int64_t>(
        static_cast<std::int64_t>(static_cast<double>(done_) / static_cast<double>(total) * kSteps),
        0, kSteps));
    // The dialog runs the events of the loop when it is given a value; only a new one.
    if (step != dialog_.value()) dialog_.setValue(step);
  }

  QProgressDialog dialog_;
  QTimer refresh_;
  std::atomic<std::int64_t> done_{0};
  std::atomic<std::int64_t> total_{0};
  std::atomic<bool> cancelled_{false};
};

std::unique_ptr<TProgressView> ShowQtProgress(const TProgressRequest& request) {
  return std::make_unique<TQtProgressView>(request);
}

TPresenterSlot<TProgressPresenter>& Presenter() {
  static TPresenterSlot<TProgressPresenter> slot(ShowQtProgress);
  return slot;
}

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Close: return true;
    default: return false;
  }
}

// Holds back the user's input to every widget but the progress dialog while it lives. The dialog
// is modal, but only once it shows; before that the window would take clicks and keys.
class TInputHold final : public QObject {
 public:
  explicit TInputHold(QWidget* allowed) : allowed_(allowed) { qApp->installEventFilter(this); }
  ~TInputHold() override { qApp->removeEventFilter(this); }
  TInputHold(const TInputHold&) = delete;
  TInputHold& operator=(const TInputHold&) = delete;

 protected:
  bool eventFilter(QObject* target, QEvent* event) override {
    if (!IsUserInput(event->type())) return false;
    // Shortcuts reach actions, which are no widgets.
    auto* widget = qobject_cast<QWidget*>(target);
    if (widget == nullptr && event->type() != QEvent::Shortcut) return false;
    if (widget != nullptr && allowed_ != nullptr &&
        (widget == allowed_ || allowed_->isAncestorOf(widget)))
      return false;
    // An accepted override keeps the shortcut map from firing; an ignored close keeps the window.
    if (event->type() == QEvent::ShortcutOverride)
      event->accept();
    else if (event->type() == QEvent::Close)
      event->ignore();
    return true;
  }

 private:
  QWidget* allowed_;
};

}  // namespace

TProgressPresenter SetProgressPresenter(TProgressPresenter presenter) {
  return Presenter().Replace(std::move(presenter));
}

void RunWithProgress(const TProgressRequest& request,
                     const std::function<void(const TProgressReport& report)>& work) {
  const TProgressPresenter presenter = Presenter().Current();
  const std::unique_ptr<TProgressView> view = presenter(request);
  const TInputHold hold(view->InputWidget());
  const TProgressReport report = [&view](std::int64_t done, std::int64_t total) {
    return view->Report(done, total);
  };

  QEventLoop loop;
  std::atomic<bool> finished{false};
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      work(report);
    } catch (...) {
      failure = std::current_exception();
    }
    finished = true;
    // Queued: taken up by the loop even when it has not started yet.
    QMetaObject::invokeMethod(
        &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });
  // An application that quits ends every loop; this one still waits for the work.
  while (!finished) loop.exec();
  worker.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace zb6
