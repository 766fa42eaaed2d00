#pragma once
// The overview's table view: drags of zone cells within it, drops of files from outside, and the
// keys on a cell. It only tells what happens where; the window decides what it does.
//
// A drag that starts here carries the cell (TOverviewModel::ZoneMimeType) and never a file's
// address; files from a file manager or the file list arrive as text/uri-list. A cell dragged
// onto another moves its sample, or copies it with Ctrl held; files are always copied, never
// taken from where they lie.

#include <QPersistentModelIndex>
#include <QTableView>
#include <functional>
#include <string>

class QMimeData;

namespace zb6 {

class TOverviewTable : public QTableView {
 public:
  explicit TOverviewTable(QWidget* parent = nullptr);

  // Why `dragged` may not be dropped on `cell` (a zone cell), or empty when it may; `copy` for a
  // dragged cell with Ctrl held.
  std::function<std::string(const QModelIndex& cell, const QMimeData* dragged, bool copy)>
      WouldRefuse;
  std::function<void(const QModelIndex& cell, const QMimeData* dragged, bool copy)> Dropped;
  // While something is dragged over the table: what a drop would do or why not; empty when the
  // drag leaves.
  std::function<void(const QModelIndex& cell, const QMimeData* dragged, bool copy,
                     const std::string& refusal)>
      Hover;
  // Delete or Backspace on the current cell; Space on it.
  std::function<void(const QModelIndex& cell)> DeletePressed;
  std::function<void(const QModelIndex& cell)> SpacePressed;

  // The columns from `first` on share the width the others leave, each at least `minimum` wide:
  // where the view is narrower they keep that width and the table scrolls sideways, so that a
  // cell never cuts what it shows. The user resizes the others only.
  void ShareWidth(int first, int minimum);

 protected:
  void startDrag(Qt::DropActions supportedActions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  // The viewport's, when the window or a scroll bar changes it.
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Accepts or refuses a drag over or a drop on the cell under it; true when accepted.
  bool Judge(QDropEvent* event, bool dropping);
  void SetDropTarget(const QModelIndex& cell);
  void Share();

  // The cell a drag would land on, outlined while the drag lasts.
  QPersistentModelIndex dropTarget_;
  int sharedFirst_ = -1;
  int sharedMinimum_ = 0;
};

}  // namespace zb6
