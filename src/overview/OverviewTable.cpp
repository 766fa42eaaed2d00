/*
 * Turns drags, drops and keys over the zone table into callbacks, and lays out the columns'
 * widths. Drag enter, drag move and drop events go through Judge, which picks move or copy,
 * outlines the target cell, reports to Hover and passes an accepted drop to Dropped. The kit
 * itself is not edited here. The last columns split the width the first ones leave, worked out
 * again when the viewport or one of the first columns changes size. A callback left unset is
 * skipped.
 */
#include "overview/OverviewTable.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPen>
#include <QResizeEvent>
#include <algorithm>

#include "overview/OverviewModel.h"

namespace zb6 {

TOverviewTable::TOverviewTable(QWidget* parent) : QTableView(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);
  setDropIndicatorShown(false);
  // Cells are wide: a column at a time would jump.
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

// Call it once, after the model is set: without a model the header counts no columns, and each
// call adds another connection.
void TOverviewTable::ShareWidth(int first, int minimum) {
  sharedFirst_ = first;
  sharedMinimum_ = minimum;
  QHeaderView* header = horizontalHeader();
  for (int column = first; column < header->count(); ++column)
    header->setSectionResizeMode(column, QHeaderView::Fixed);
  // Share resizes columns itself and so sets off this signal again; the test on the column keeps
  // it from calling itself.
  connect(header, &QHeaderView::sectionResized, this, [this](int column) {
    if (column < sharedFirst_) Share();
  });
  Share();
}

// With a viewport of 902 pixels and 272 taken by the first columns, 630 are left for four: 157
// each with 2 over, so 158, 158, 157 and 157, if the minimum is no larger.
void TOverviewTable::Share() {
  const int columns = horizontalHeader()->count();
  const int shared = columns - sharedFirst_;
  // Resizing can come before ShareWidth, while sharedFirst_ is still -1; the second test also
  // keeps the division below from dividing by zero.
  if (sharedFirst_ < 0 || shared <= 0) return;
  int left = viewport()->width();
  for (int column = 0; column < sharedFirst_; ++column) left -= columnWidth(column);
  left = std::max(left, 0);
  // What does not divide evenly goes to the first columns, a pixel each.
  for (int i = 0; i < shared; ++i)
    setColumnWidth(sharedFirst_ + i,
                   std::max(sharedMinimum_, left / shared + (i < left % shared ? 1 : 0)));
}

void TOverviewTable::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  Share();
}

void TOverviewTable::startDrag(Qt::DropActions) {
  // The view's own drag would "remove" the moved cell from the model afterwards; the drop does
  // the whole edit instead, so this one only carries the cell.
  const QModelIndex cell = currentIndex();
  if (TOverviewModel::ZoneOf(cell) == 0 || !(model()->flags(cell) & Qt::ItemIsDragEnabled)) return;
  // The drag takes over the mime data in setMimeData; until then it belongs to this function.
  QMimeData* dragged = model()->mimeData({cell});
  if (dragged == nullptr) return;
  auto* drag = new QDrag(this);
  drag->setMimeData(dragged);
  const QRect rect = visualRect(cell);
  drag->setPixmap(viewport()->grab(rect));
  // The picture hangs from the pointer at the spot where the cell was grabbed.
  drag->setHotSpot(viewport()->mapFromGlobal(QCursor::pos()) - rect.topLeft());
  // Both actions are offered, since Judge tests the chosen one against possibleActions; without
  // the copy here, Ctrl would be refused.
  drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

bool TOverviewTable::Judge(QDropEvent* event, bool dropping) {
  const QModelIndex cell = indexAt(event->position().toPoint());
  const QMimeData* dragged = event->mimeData();
  const bool zoneDrag = TOverviewModel::DraggedZone(dragged).has_value();
  const bool copy = zoneDrag && event->modifiers().testFlag(Qt::ControlModifier);
  std::string refusal;
  if (TOverviewModel::ZoneOf(cell) == 0)
    refusal = "drop on a zone cell";
  else if (WouldRefuse)
    refusal = WouldRefuse(cell, dragged, copy);
  // Files are copied whatever the drag proposes: a move would let the file manager delete them.
  const Qt::DropAction action = zoneDrag && !copy ? Qt::MoveAction : Qt::CopyAction;
  const bool accepted = refusal.empty() && event->possibleActions().testFlag(action);
  if (refusal.empty() && !accepted) refusal = "the files can only be copied into the kit";
  if (accepted) {
    event->setDropAction(action);
    event->accept();
  } else {
    event->ignore();
  }
  SetDropTarget(accepted && !dropping ? cell : QModelIndex());
  if (!dropping && Hover) Hover(cell, dragged, copy, refusal);
  // Cleared before Dropped runs, so that clearing the hover text cannot wipe out what the drop
  // reports.
  if (dropping && Hover) Hover({}, nullptr, false, {});
  if (dropping && accepted && Dropped) Dropped(cell, dragged, copy);
  return accepted;
}

void TOverviewTable::dragEnterEvent(QDragEnterEvent* event) {
  const QMimeData* dragged = event->mimeData();
  if (!TOverviewModel::DraggedZone(dragged) && (dragged == nullptr || !dragged->hasUrls())) {
    event->ignore();
    return;
  }
  // Taken in whatever the cell under it says, so that the moves over the other cells follow;
  // each of them, and the drop, is judged again.
  if (!Judge(event, false)) event->accept();
}

void TOverviewTable::dragMoveEvent(QDragMoveEvent* event) {
  Judge(event, false);
}

void TOverviewTable::dragLeaveEvent(QDragLeaveEvent* event) {
  SetDropTarget({});
  if (Hover) Hover({}, nullptr, false, {});
  event->accept();
}

void TOverviewTable::dropEvent(QDropEvent* event) {
  Judge(event, true);
}

void TOverviewTable::keyPressEvent(QKeyEvent* event) {
  const QModelIndex cell = currentIndex();
  if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && cell.isValid() &&
      DeletePressed) {
    DeletePressed(cell);
    event->accept();
    return;
  }
  if (event->key() == Qt::Key_Space && cell.isValid() && SpacePressed) {
    SpacePressed(cell);
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

// Drag moves come in quick succession, so the viewport is repainted only when the target changes.
void TOverviewTable::SetDropTarget(const QModelIndex& cell) {
  if (QModelIndex(dropTarget_) == cell) return;
  dropTarget_ = cell;
  viewport()->update();
}

void TOverviewTable::paintEvent(QPaintEvent* event) {
  QTableView::paintEvent(event);
  if (!dropTarget_.isValid()) return;
  QPainter painter(viewport());
  painter.setPen(QPen(palette().color(QPalette::Highlight), 2, Qt::DashLine));
  // The two-pixel pen reaches a pixel to either side of its line; the inset keeps the outline
  // inside the cell.
  painter.drawRect(visualRect(dropTarget_).adjusted(1, 1, -2, -2));
}

}  // namespace zb6
