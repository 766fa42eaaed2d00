#pragma once
// Paints a zone cell of the overview: the velocity range, the file name, the waveform thumbnail
// and the sample's figures; a zone the pad does not play greyed, a marked cell with a coloured
// bar, the pad the designed window shows tinted, and the cell that sounds now lit.

#include <QFontMetrics>
#include <QStyledItemDelegate>
#include <string>
#include <vector>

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
  // The type of the figures under the name, from the cell's.
  static QFont FiguresFont(const QFont& font);
  // What of a cell `cellWidth` wide the name and the figures have.
  static int TextWidth(int cellWidth);
  // The cell width that shows the widest common figures whole in the cell's type `font`.
  static int WidthForFigures(const QFont& font);

  // What a cell of pad `pad`, zone `zone`, `cellWidth` wide in type `font` would cut: a line of
  // figures, the level and velocity range, or the part of the file name that differs between
  // the pad's zones. Empty when it shows them all whole.
  std::vector<std::string> CutTexts(const QFont& font, int pad, int zone, int cellWidth) const;

 private:
  // The pad's zones' file names, zone 1 first.
  std::vector<std::string> ZoneNames(int pad) const;
  // The zone's file name in `width`: whole, or without what the pad's zone names share
  // (NameForms), or cut at its end.
  QString ShownName(int pad, int zone, const QFontMetrics& metrics, int width) const;

  const TOverviewModel& model_;
};

}  // namespace zb6
