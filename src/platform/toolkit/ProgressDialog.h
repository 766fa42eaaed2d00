#pragma once
// Work that takes a while (copying a kit's samples) runs on a worker thread while the windows go
// on repainting; a modal progress dialog with Cancel appears once the work has lasted half a
// second, so a short run shows nothing.
//
// The dialog's side goes through one presenter, so that a test can follow the progress and cancel
// at a chosen step of the work, without timing. The default presenter shows a QProgressDialog.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace zb6 {

struct TProgressRequest {
  std::string Title;
  std::string Text;
};

// The dialog's side of one run, made on the calling thread and destroyed there after the work.
class TProgressView {
 public:
  virtual ~TProgressView() = default;
  // Called on the work's thread after each step with the work done and its total (in any unit;
  // the total may be 0). False once the user has cancelled: the work stops.
  virtual bool Report(std::int64_t done, std::int64_t total) = 0;
  // The window that takes the user's input while the work runs; nullptr: none does.
  virtual QWidget* InputWidget() { return nullptr; }
};

using TProgressPresenter =
    std::function<std::unique_ptr<TProgressView>(const TProgressRequest& request)>;

// An empty function restores the default presenter. Returns the presenter it replaces.
TProgressPresenter SetProgressPresenter(TProgressPresenter presenter);

// What the work calls after each step, on its own thread.
using TProgressReport = std::function<bool(std::int64_t done, std::int64_t total)>;

// Runs `work` on a worker thread and returns once it has returned, rethrowing what it threw. Call
// it on the thread of the windows: meanwhile that thread handles events, so windows repaint and
// timers run, but the user's input (closing a window included) reaches only the progress dialog:
// nothing can change what the work reads.
void RunWithProgress(const TProgressRequest& request,
                     const std::function<void(const TProgressReport& report)>& work);

}  // namespace zb6
