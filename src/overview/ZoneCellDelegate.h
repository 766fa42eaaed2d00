#pragma once
// Paints a zone cell of the overview: the velocity range, the file name, the waveform thumbnail
// and the sample's figures; a zone the pad does not play greyed, a marked cell with a coloured
// bar, the pad the designed window shows tinted, and the cell that sounds now lit.

#include <QStyledItemDelegate>

namespace zb6 {

class TOverviewModel;

class TZoneCellDelegate : public QStyledItemDelegate {
 public:
  // `model` must outlive the delegate.
  TZoneCellDelegate(const TOverviewModel& model, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // The thumbnail's height in pixels.
  static constexpr int ThumbnailHeight = 28;
  static constexpr int CellWidth = 250;

 private:
  const TOverviewModel& model_;
};

}  // namespace zb6
