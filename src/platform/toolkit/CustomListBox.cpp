/*
 * Implements the shared list base on a QListWidget that the base class owns. Row heights come from
 * a delegate that asks the control for its item height, so the control holds the one setting and
 * the view only lays out again when it changes. The selected row is read from the view's selection
 * model, with no copy kept here.
 */
#include "platform/toolkit/CustomListBox.h"

#include <QItemSelectionModel>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/toolkit/FontConversion.h"

namespace zb6 {

// Gives every row the list's item height.
class TCustomListBox::RowHeight : public QStyledItemDelegate {
 public:
  RowHeight(const TCustomListBox& box, QObject* parent) : QStyledItemDelegate(parent), box_(box) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(box_.ItemHeight());
    return size;
  }

 private:
  const TCustomListBox& box_;
};

TCustomListBox::TCustomListBox(TComponent* AOwner, std::unique_ptr<QListWidget> list)
    : TWinControl(AOwner, std::move(list)) {
  QListWidget* view = ListWidget();
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  // The view may measure one row and reuse the size, which holds because the delegate gives all
  // rows the same height.
  view->setUniformItemSizes(true);
  view->setItemDelegate(new RowHeight(*this, view));
  SetFont(font_);
  SetColor(clWhite);
}

QListWidget* TCustomListBox::ListWidget() const {
  return static_cast<QListWidget*>(Widget());
}

void TCustomListBox::SetFont(const TFont& font) {
  font_ = font;
  ApplyFieldLook(*ListWidget(), font_, Color());
}

void TCustomListBox::SetColor(TColor color) {
  TWinControl::SetColor(color);
  ApplyFieldLook(*ListWidget(), font_, color);
}

void TCustomListBox::SetItemHeight(int height) {
  // A height below 1 becomes 1; the new layout then asks the delegate for sizes again.
  itemHeight_ = std::max(1, height);
  ListWidget()->doItemsLayout();
}

int TCustomListBox::Count() const {
  return ListWidget()->count();
}

std::string TCustomListBox::Items(int index) const {
  const QListWidgetItem* item = ListWidget()->item(index);
  return item != nullptr ? item->text().toStdString() : std::string();
}

int TCustomListBox::ItemIndex() const {
  const QItemSelectionModel* selection = ListWidget()->selectionModel();
  const QModelIndex current = selection->currentIndex();
  if (current.isValid() && selection->isSelected(current)) return current.row();
  // With rows 5 and 2 selected and an unselected current row 7, this gives 2; with nothing
  // selected it stays -1.
  int first = -1;
  for (const QModelIndex& row : selection->selectedRows())
    if (first < 0 || row.row() < first) first = row.row();
  return first;
}

void TCustomListBox::SetItemIndex(int index) {
  QListWidget* view = ListWidget();
  if (index < 0 || index >= view->count()) {
    view->clearSelection();
    // No current row either, so the first key press starts at the top.
    view->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    return;
  }
  view->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

}  // namespace zb6
