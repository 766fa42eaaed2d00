/*
 * Follows file drags over watched widgets and reports them through callbacks, with the pad number
 * kept as a property of the widget. Enter and move events pass the answer of WouldRefuse to Hover;
 * a drop asks again, calls Left, and reaches Dropped only when nothing was refused. WouldRefuse
 * and Dropped must be set before files are dragged, as they are called unchecked.
 */
#include "editor_window/DropFilter.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QVariant>
#include <QWidget>

#include "platform/toolkit/DraggedFiles.h"

namespace zb6 {
namespace {

const char* const kPadProperty = "zb6DropPad";

}  // namespace

void TDropFilter::Watch(QWidget* widget, int pad) {
  widget->setAcceptDrops(true);
  widget->setProperty(kPadProperty, pad);
  widget->installEventFilter(this);
}

bool TDropFilter::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::DragLeave) {
    if (Left) Left();
    return false;
  }
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
  const int pad = watched->property(kPadProperty).toInt();
  // Qt can offer a drag the pad refused to the parent as the same event object, so comparing
  // addresses is enough; returning here keeps Hover from replacing the pad's reason with an answer
  // for pad 0.
  if (event == refusedByPad_) {
    refusedByPad_ = nullptr;
    return true;
  }
  auto* drop = static_cast<QDropEvent*>(event);
  const std::vector<std::string> paths = DraggedLocalFiles(drop->mimeData());
  const std::string refusal =
      paths.empty() ? std::string("only files can be dropped here") : WouldRefuse(pad, paths);
  if (type == QEvent::Drop) {
    if (Left) Left();
    if (!refusal.empty()) {
      if (pad != 0) refusedByPad_ = event;
      return true;
    }
    drop->acceptProposedAction();
    Dropped(pad, paths);
    return true;
  }
  if (refusal.empty()) {
    drop->acceptProposedAction();
  } else {
    drop->ignore();
    if (pad != 0) refusedByPad_ = event;
  }
  if (Hover) Hover(pad, paths, refusal);
  return true;
}

}  // namespace zb6
