#pragma once
// Drags of files over the window: audio files onto a pad button, a kit file onto the window.
// The filter only tells what is dragged where; the window decides what a drop does.

#include <QObject>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace zb6 {

class TDropFilter : public QObject {
 public:
  // What the window answers while files are dragged over pad `pad` (0: over the window, not a
  // pad): empty when it would take them, otherwise why not. Shown in the status line.
  std::function<std::string(int pad, const std::vector<std::string>& paths)> WouldRefuse;
  // Files let go over pad `pad` (0: the window).
  std::function<void(int pad, const std::vector<std::string>& paths)> Dropped;
  // While files are dragged over pad `pad`, with what WouldRefuse answered.
  std::function<void(int pad, const std::vector<std::string>& paths, const std::string& refusal)>
      Hover;
  // A drag left, or was let go.
  std::function<void()> Left;

  // Drags over `widget` count as over pad `pad` (0: the window).
  void Watch(QWidget* widget, int pad);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A drag a pad refused travels on to the window, which must not answer it a second time.
  const QEvent* refusedByPad_ = nullptr;
};

}  // namespace zb6
