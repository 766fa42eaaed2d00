/*
 * Paints the zone cells of the kit table and tells the rest of the window how much room their text
 * needs. Everything shown is read from the model through a held reference on each call, so a cell
 * is as current as its last repaint and the delegate keeps no state of its own. Painting, the
 * width and height hints and the check for cut texts share the same font, margin and text helpers;
 * a layout change in one has to be made in the others, or the hints stop matching what is drawn.
 * Cells outside the zones are left to the standard delegate.
 */
#include "overview/ZoneCellDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <algorithm>

#include "overview/CellText.h"
#include "overview/OverviewModel.h"
#include "overview/WaveThumbnail.h"

namespace zb6 {

namespace {

// Used both for drawing and for the width and height sums, so a new value moves them together.
constexpr int kMargin = 4;
constexpr int kMarkWidth = 4;

const QColor kProblemColour(0xc0, 0x20, 0x20);
const QColor kWarningColour(0xe0, 0x90, 0x00);
const QColor kSoundingColour(0x20, 0xa0, 0x40);
const QColor kWaveColour(0x30, 0x60, 0xb0);
const QColor kUnusedBackground(0xe4, 0xe4, 0xe4);

// The first line's right side: the level, then the velocity range; both tell how the zone plays.
QString LevelAndRange(const TZoneCell& cell) {
  // The two spaces belong to the level: without a level the range stands alone, with no leading
  // gap.
  const std::string level = ZoneLevelText(cell.LevelDb);
  return QString::fromStdString(level.empty() ? std::string() : level + "  ") +
         (cell.InUse
              ? QString::fromStdString(VelocityRangeText(cell.VelocityLow, cell.VelocityHigh))
              : QStringLiteral("not played"));
}

// The name bold; "(empty)" and the like in italics.
QFont NameFont(const QFont& font, const TZoneCell& cell) {
  QFont name = font;
  name.setBold(!cell.FileName.empty());
  name.setItalic(cell.FileName.empty());
  return name;
}

// What the name has left of the first line's `textWidth` beside the level and range.
int NameWidth(int textWidth, const QFontMetrics& metrics, const QString& levelAndRange) {
  // The two margins keep the name clear of the range; WidthForFigures reserves the same gap.
  return textWidth - metrics.horizontalAdvance(levelAndRange) - 2 * kMargin;
}

}  // namespace

QFont TZoneCellDelegate::FiguresFont(const QFont& font) {
  // Smaller than the name, so that a cell shows the figures whole.
  QFont smaller = font;
  // A font sized in pixels reports a point size of -1, so it is scaled by its pixel size instead,
  // for example 12 px to 10 px. The floor of 1 matters for a 1 px font, which the integer division
  // would bring to 0, a size Qt does not accept.
  if (font.pointSizeF() > 0)
    smaller.setPointSizeF(font.pointSizeF() * 0.85);
  else
    smaller.setPixelSize(std::max(1, font.pixelSize() * 7 / 8));
  return smaller;
}

int TZoneCellDelegate::TextWidth(int cellWidth) {
  // Equals the width of the inner rectangle in paint: a 200 pixel cell leaves 188 for text.
  return cellWidth - 2 * kMargin - kMarkWidth;
}

int TZoneCellDelegate::WidthForFigures(const QFont& font) {
  // The widest figures a drum sample commonly gives, each field at its widest.
  const QFontMetrics figures(FiguresFont(font));
  int widest = 0;
  for (const char* line : {"12.3 s, 22.05 kHz, 32-bit float, stereo",
                           "peak -10.0 dBFS, I -20.0 M -10.0 LUFS"})
    widest = std::max(widest, figures.horizontalAdvance(QString::fromLatin1(line)));
  // The first line: a level and range at their widest beside a name's differing part.
  QFont bold = font;
  bold.setBold(true);
  // Name and range share one line, so their widths add up with the gap of NameWidth, while the
  // figures each have a line to themselves and only the widest counts.
  widest = std::max(
      widest, QFontMetrics(font).horizontalAdvance(QStringLiteral("-10.0 dB  100-127")) +
                  2 * kMargin +
                  QFontMetrics(bold).horizontalAdvance(QStringLiteral("\u2026Hardest\u2026")));
  // Undoes TextWidth, turning a text width back into a cell width with 2 pixels to spare;
  // CellWidth is the lower limit.
  return std::max(CellWidth, widest + 2 * kMargin + kMarkWidth + 2);
}

TZoneCellDelegate::TZoneCellDelegate(const TOverviewModel& model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

QSize TZoneCellDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  // Zone 0 stands for a cell that shows no zone; real zones count from 1.
  if (TOverviewModel::ZoneOf(index) == 0) return QStyledItemDelegate::sizeHint(option, index);
  // Name and range, thumbnail, two lines of figures.
  return {CellWidth, 2 * kMargin + QFontMetrics(option.font).height() +
                         2 * QFontMetrics(FiguresFont(option.font)).height() + ThumbnailHeight + 4};
}

// Index 0 holds zone 1, which is why callers pass zone - 1 to NameForms. Zones without a sample
// stay in as empty names so that the positions hold.
std::vector<std::string> TZoneCellDelegate::ZoneNames(int pad) const {
  std::vector<std::string> names;
  for (int zone = 1; zone <= ZonesPerPad; ++zone)
    names.push_back(model_.ZoneCell(pad, zone).FileName);
  return names;
}

// Measures with the fonts and widths paint uses and returns the texts that would not fit whole; an
// empty result means nothing is cut. A name counts as cut only when even its last form is too
// wide, since ShownName falls back to that form before it elides.
std::vector<std::string> TZoneCellDelegate::CutTexts(const QFont& font, int pad, int zone,
                                                     int cellWidth) const {
  const TZoneCell cell = model_.ZoneCell(pad, zone);
  const int width = TextWidth(cellWidth);
  std::vector<std::string> cut;
  const QFontMetrics metrics(font);
  const QString range = LevelAndRange(cell);
  if (metrics.horizontalAdvance(range) > width) cut.push_back(range.toStdString());
  if (!cell.FileName.empty()) {
    // The shortest form: the part no other zone of the pad shares.
    const std::string differing =
        NameForms(ZoneNames(pad), static_cast<std::size_t>(zone - 1)).back();
    if (QFontMetrics(NameFont(font, cell)).horizontalAdvance(QString::fromStdString(differing)) >
        NameWidth(width, metrics, range))
      cut.push_back(differing);
  }
  const QFontMetrics figures(FiguresFont(font));
  const std::vector<std::string> lines = ZoneCellLines(cell);
  for (std::size_t i = 1; i < lines.size(); ++i)
    if (figures.horizontalAdvance(QString::fromStdString(lines[i])) > width)
      cut.push_back(lines[i]);
  return cut;
}

// Tries the forms in the order NameForms gives them and takes the first that fits; if none does,
// the last one is elided. The metrics must be those of the font the name is drawn in, as bold text
// runs wider.
QString TZoneCellDelegate::ShownName(int pad, int zone, const QFontMetrics& metrics,
                                     int width) const {
  const TZoneCell cell = model_.ZoneCell(pad, zone);
  if (cell.FileName.empty())
    return QString::fromStdString(ZoneCellLines(cell).front());
  QString form;
  for (const std::string& text : NameForms(ZoneNames(pad), static_cast<std::size_t>(zone - 1))) {
    form = QString::fromStdString(text);
    if (metrics.horizontalAdvance(form) <= width) return form;
  }
  return metrics.elidedText(form, Qt::ElideRight, width);
}

void TZoneCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  const int zone = TOverviewModel::ZoneOf(index);
  if (zone == 0) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  const int pad = TOverviewModel::PadOf(index);
  const TZoneCell cell = model_.ZoneCell(pad, zone);
  const QPalette& palette = option.palette;
  const QRect area = option.rect;

  // Pairs with the restore at the end, so the clip, pens and fonts set here do not leak into the
  // next cell.
  painter->save();
  painter->setClipRect(area);
  QColor background = cell.InUse ? palette.color(QPalette::Base) : kUnusedBackground;
  painter->fillRect(area, background);
  // This tint and the next two are translucent and laid over each other, so a cell can show the
  // chosen pad, the sounding zone and the table's selection at once. The mark comes after them to
  // keep its full colour.
  if (pad == model_.SelectedPad()) {
    QColor tint = palette.color(QPalette::Highlight);
    tint.setAlpha(60);
    painter->fillRect(area, tint);
  }
  const bool sounding = pad == model_.SoundingPad() && zone == model_.SoundingZone();
  if (sounding) {
    QColor lit = kSoundingColour;
    lit.setAlpha(70);
    painter->fillRect(area, lit);
  }
  if (option.state & QStyle::State_Selected) {
    QColor selected = palette.color(QPalette::Highlight);
    selected.setAlpha(option.state & QStyle::State_HasFocus ? 110 : 70);
    painter->fillRect(area, selected);
  }
  if (cell.Mark != TCellMark::None)
    painter->fillRect(QRect(area.left(), area.top(), kMarkWidth, area.height()),
                      cell.Mark == TCellMark::Problem ? kProblemColour : kWarningColour);

  const QRect inner = area.adjusted(kMargin + kMarkWidth, kMargin, -kMargin, -kMargin);
  const QColor text =
      palette.color(cell.InUse ? QPalette::Active : QPalette::Disabled, QPalette::Text);
  QFont font = option.font;
  const QFontMetrics metrics(font);
  const int line = metrics.height();
  int y = inner.top();

  // The file name on the left, the level and velocity range on the right.
  painter->setFont(font);
  painter->setPen(text);
  const QString range = LevelAndRange(cell);
  painter->drawText(QRect(inner.left(), y, inner.width(), line), Qt::AlignRight | Qt::AlignVCenter,
                    range);
  const int nameWidth = NameWidth(inner.width(), metrics, range);
  const std::vector<std::string> lines = ZoneCellLines(cell);
  const QFont nameFont = NameFont(font, cell);
  painter->setFont(nameFont);
  painter->drawText(QRect(inner.left(), y, nameWidth, line), Qt::AlignLeft | Qt::AlignVCenter,
                    ShownName(pad, zone, QFontMetrics(nameFont), nameWidth));
  y += line + 2;
  painter->setFont(font);

  const QRect wave(inner.left(), y, inner.width(), ThumbnailHeight);
  if (cell.Analysis && cell.Analysis->Ok()) {
    painter->setPen(palette.color(QPalette::Midlight));
    painter->drawLine(wave.left(), wave.center().y(), wave.right(), wave.center().y());
    PaintThumbnail(*painter, wave, cell.Analysis->Thumbnail,
                   cell.InUse ? kWaveColour : palette.color(QPalette::Disabled, QPalette::Text));
  }
  // Moves on even when no waveform was drawn, so the figures stay at the same height while an
  // analysis is absent.
  y += ThumbnailHeight + 2;

  // The figures, or why there are none.
  const bool problem = cell.Path.empty() || (cell.Analysis && !cell.Analysis->Ok());
  // Red needs a named sample in a zone that is played. An analysis that has not arrived is no
  // problem by itself; one that failed is.
  painter->setPen(!cell.FileName.empty() && problem && cell.InUse ? kProblemColour : text);
  const QFont figuresFont = FiguresFont(font);
  const QFontMetrics figures(figuresFont);
  painter->setFont(figuresFont);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    painter->drawText(
        QRect(inner.left(), y, inner.width(), figures.height()), Qt::AlignLeft | Qt::AlignVCenter,
        figures.elidedText(QString::fromStdString(lines[i]), Qt::ElideRight, inner.width()));
    y += figures.height();
  }

  if (sounding) {
    painter->setPen(QPen(kSoundingColour, 3));
    // The 3 pixel pen reaches one pixel to either side of its path, and drawRect puts the far
    // edges at left + width. In a cell 100 wide the path runs from 1 to 98 and the stroke fills 0
    // to 99, just inside the clip.
    painter->drawRect(area.adjusted(1, 1, -2, -2));
  }
  painter->restore();
}

}  // namespace zb6
