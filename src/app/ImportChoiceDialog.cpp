/*
 * Shows a TImportChoice as a two-level table, instruments with their layers below them, and passes
 * what the user does there back to it. Each edit goes one way: a button, a drop or a changed cell
 * calls the choice, then the table is drawn again from the choice's rows, so the widgets hold no
 * state of their own about the import. Structural changes (move, split, merge, General MIDI keys)
 * rebuild the table through Fill, while a tick or a typed text corrects just the items it touches
 * in Changed. Both set filling_ while they write, because the table reports the program's writes
 * as it does the user's.
 */
#include "app/ImportChoiceDialog.h"

#include <QDialogButtonBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "kit/DrumClass.h"
#include "kit/Kit.h"
#include "kit/Names.h"
#include "platform/toolkit/DialogSize.h"
#include "platform/toolkit/PresenterSlot.h"

namespace zb6 {

namespace {

// The order is that of the header labels. FitToContent runs from cName to cSample, and cPadName
// comes last because the header stretches its last section.
enum TColumn { cName, cKey, cVelocities, cLevel, cSample, cPadName };

// Item data: the row of the choice, and the layer (-1 for the instrument itself).
constexpr int kRowRole = Qt::UserRole;
// Fill stores both roles in column 0 of each item, so a handler finds its place in the choice from
// the item alone. A layer carries its instrument's row as well as its own index.
constexpr int kLayerRole = Qt::UserRole + 1;

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

std::string LevelText(double db) {
  if (std::isinf(db) && db < 0) return "silent";
  // Rounded first: a gain just under unity would read "-0.0 dB".
  const double tenths = std::round(db * 10) / 10;
  // Negative zero compares equal to zero, so -0.04, rounded to -0.0, ends here and not in the
  // signed format.
  if (tenths == 0) return "0.0 dB";
  char text[32];
  std::snprintf(text, sizeof text, "%+.1f dB", tenths);
  return text;
}

// Loudness is an absolute measure, so unlike a gain it gets no plus sign; minus infinity is a
// sample with no measurable sound.
std::string LoudnessText(double lufs) {
  if (std::isinf(lufs) && lufs < 0) return "silent";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f LUFS", lufs);
  return text;
}

// What a drag of an instrument carries: "<table's address> <row>", so that a drop from another
// table or another program moves nothing here.
constexpr const char* kRowMimeType = "application/x-zb6-import-instrument";

// The instruments' table, whose rows the user drags to a place between others. The view moves
// no item itself: the dialog moves the row in the choice and fills the table again.
class TInstrumentTable : public QTreeWidget {
 public:
  // DragDrop and not InternalMove, since the drop is handled here from the mime data; dropEvent
  // never lets the view move an item.
  TInstrumentTable() {
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(true);
  }

  // A row dropped before row `before` (the row count: after the last).
  std::function<void(int from, int before)> Moved;

 protected:
  // The base class tests this type when a drag enters or moves, so it must be the one that
  // mimeData writes.
  QStringList mimeTypes() const override { return {kRowMimeType}; }
  Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }

  // Returns null for a layer or for several items, which startDrag takes as "no drag". Otherwise
  // the caller owns the result.
  QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override {
    // Instruments move, their layers stay with them.
    if (items.size() != 1 || items.front()->parent() != nullptr) return nullptr;
    auto* carried = new QMimeData;
    // The row is the place at the start of the drag. It stays valid until the drop because the
    // table is refilled only after the drop has read it.
    carried->setData(kRowMimeType, QByteArray::number(reinterpret_cast<quintptr>(this)) + ' ' +
                                       QByteArray::number(indexOfTopLevelItem(items.front())));
    return carried;
  }

  void startDrag(Qt::DropActions) override {
    // The view's own drag would remove the dragged item after a move; the drop does it all.
    QTreeWidgetItem* item = currentItem();
    if (item == nullptr) return;
    // Made before the QDrag, so that a refused item leaves no drag object behind. setMimeData then
    // hands the data over to the drag.
    QMimeData* carried = mimeData({item});
    if (carried == nullptr) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(carried);
    const QRect rect = visualItemRect(item);
    drag->setPixmap(viewport()->grab(rect));
    // The hot spot is the cursor's place within the picture of the row, so the picture does not
    // jump under the cursor when the drag starts.
    drag->setHotSpot(viewport()->mapFromGlobal(QCursor::pos()) - rect.topLeft());
    // Blocks until the drop is over. A drop on this table refills it and so deletes `item`, which
    // must not be used after this call.
    drag->exec(Qt::MoveAction, Qt::MoveAction);
  }

  // The base may refuse the place under the cursor, as items do not accept drops themselves; Judge
  // runs after it and has the last word.
  void dragEnterEvent(QDragEnterEvent* event) override {
    QTreeWidget::dragEnterEvent(event);
    Judge(event);
  }

  void dragMoveEvent(QDragMoveEvent* event) override {
    // The base draws the line where the row would go.
    QTreeWidget::dragMoveEvent(event);
    Judge(event);
  }

  // The base's dropEvent is not called, as it would move items itself. What it would have tidied
  // up is done here: scrolling at the edges stops, the dragging state ends and the repaint removes
  // the drop line.
  void dropEvent(QDropEvent* event) override {
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
    if (!Judge(event)) return;
    const int from = DraggedRow(event->mimeData());
    if (Moved) Moved(from, DropBefore(event->position().toPoint()));
  }

 private:
  // Accepts just a drag that DraggedRow recognises, wherever it is over the table. Enter, move and
  // drop all ask it, so they agree on what can be dropped.
  bool Judge(QDropEvent* event) const {
    if (DraggedRow(event->mimeData()) < 0) {
      event->ignore();
      return false;
    }
    // Also over a layer, whose instrument the row then follows.
    event->setDropAction(Qt::MoveAction);
    event->accept();
    return true;
  }

  // Returns the carried row, or -1 for anything that did not start in this very table. The text
  // must be two fields, the first equal to this object's address and the second a row that exists
  // now.
  int DraggedRow(const QMimeData* dragged) const {
    if (dragged == nullptr || !dragged->hasFormat(kRowMimeType)) return -1;
    const QList<QByteArray> fields = dragged->data(kRowMimeType).split(' ');
    bool number = false;
    if (fields.size() != 2 || fields[0].toULongLong(&number) != reinterpret_cast<quintptr>(this) ||
        !number)
      return -1;
    const int row = fields[1].toInt(&number);
    return number && row >= 0 && row < topLevelItemCount() ? row : -1;
  }

  // Over an instrument's upper half: before it; over its lower half or its layers: after it;
  // below the rows: after the last.
  int DropBefore(const QPoint& where) const {
    // With five instruments, a drop on the upper half of row 2 gives 2, on its lower half or one
    // of its layers 3, and below the rows 5. The result counts the dragged row as still in its old
    // place.
    QTreeWidgetItem* item = itemAt(where);
    if (item == nullptr) return topLevelItemCount();
    QTreeWidgetItem* instrument = item->parent() != nullptr ? item->parent() : item;
    const int row = indexOfTopLevelItem(instrument);
    return item == instrument && where.y() < visualItemRect(item).center().y() ? row : row + 1;
  }
};

// A static inside the function is built on first use, so a presenter can be set at any time, also
// before the first dialog. The standard one runs the dialog modally and counts only OK as true.
TPresenterSlot<TImportChoicePresenter>& Presenter() {
  static TPresenterSlot<TImportChoicePresenter> slot(
      [](TImportChoiceDialog& dialog) { return dialog.exec() == QDialog::Accepted; });
  return slot;
}

}  // namespace

// Builds the widgets, connects them, then fills the table. The choice is held by reference and
// edited at once, so Cancel does not take the edits back: the caller must drop the choice then.
TImportChoiceDialog::TImportChoiceDialog(TImportChoice& choice, const std::string& source,
                                         std::function<void(const std::string&)> play,
                                         QWidget* parent)
    : QDialog(parent), choice_(choice), play_(std::move(play)) {
  setWindowTitle("Import kit");
  auto* layout = new QVBoxLayout(this);
  auto* intro = new QLabel(Text(
      FileNameOf(source) + " holds " + std::to_string(choice_.Rows().size()) +
      " instruments. Tick those that become pads (" + std::to_string(PadCount) +
      " at most) and, under each, the layers that become its zones (4 at most); the order is "
      "the pads' order. Nothing changes before OK."));
  intro->setWordWrap(true);
  layout->addWidget(intro);

  auto* table = new TInstrumentTable;
  table_ = table;
  table_->setObjectName("instruments");
  table_->setHeaderLabels({"Instrument / layer", "Key", "Velocities", "Level", "Sample", "Pad name"});
  table_->headerItem()->setToolTip(
      cPadName, Text("What the pad shows: short enough for its dome (" +
                     std::to_string(DomePixels) +
                     " pixels, about 9 letters); the full name stays in the import's report."));
  table_->setMinimumSize(640, 360);
  // The sample column takes what is left; the others are as wide as what they show.
  table_->header()->setStretchLastSection(true);
  // These triggers hold for the whole table; which items can be edited is decided by the flags
  // that Fill gives them.
  table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::SelectedClicked);
  layout->addWidget(table_, 1);

  auto* row = new QHBoxLayout;
  // Makes a button, adds it to the row and names it for Button(). The buttons get the dialog as
  // parent when the row joins the main layout below.
  const auto button = [&](const char* name, const char* text, const char* tip) {
    auto* made = new QPushButton(text);
    made->setObjectName(name);
    made->setToolTip(tip);
    row->addWidget(made);
    return made;
  };
  QPushButton* up =
      button("up", "&Up", "Moves the instrument one pad up; a row can also be dragged.");
  QPushButton* down =
      button("down", "&Down", "Moves the instrument one pad down; a row can also be dragged.");
  QPushButton* split = button("split", "&Split off",
                              "Makes the chosen layer an instrument of its own, below its own.");
  QPushButton* merge = button("merge", "&Merge up",
                              "Joins the chosen instrument's layers to the instrument above.");
  QPushButton* gm = button("generalMidi", "Assign &General MIDI drum keys",
                           "Gives the ticked instruments the General MIDI drum keys their names "
                           "call for (kick 36, snare 38, closed hat 42, ...), each key once.");
  QPushButton* playButton =
      button("play", "&Play", "Plays the instrument's loudest layer (or the layer chosen).");
  row->addStretch(1);
  layout->addLayout(row);
  note_ = new QLabel;
  note_->setObjectName("note");
  note_->setWordWrap(true);
  layout->addWidget(note_);
  notTakenTitle_ = new QLabel;
  notTaken_ = new QListWidget;
  notTaken_->setObjectName("notTaken");
  // A few lines: the instruments' table keeps the room.
  notTaken_->setMaximumHeight(5 * notTaken_->fontMetrics().height() + 8);
  notTakenTitle_->setBuddy(notTaken_);
  notTakenTitle_->hide();
  notTaken_->hide();
  layout->addWidget(notTakenTitle_);
  layout->addWidget(notTaken_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setObjectName("ok");
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancel");
  layout->addWidget(buttons);

  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(up, &QPushButton::clicked, this, [this] { MoveChosen(-1); });
  connect(down, &QPushButton::clicked, this, [this] { MoveChosen(1); });
  connect(split, &QPushButton::clicked, this, [this] {
    QTreeWidgetItem* item = table_->currentItem();
    if (item == nullptr || item->data(0, kLayerRole).toInt() < 0) {
      ShowNote("Choose a layer to split off.");
      return;
    }
    // Read before Fill, which deletes every item, `item` among them.
    const auto at = static_cast<std::size_t>(item->data(0, kRowRole).toInt());
    const std::string refusal =
        choice_.SplitLayer(at, static_cast<std::size_t>(item->data(0, kLayerRole).toInt()));
    Fill();
    // The new instrument stands just below its old one, hence at + 1. After a refusal, the
    // selection that Fill restored stays.
    if (refusal.empty()) table_->setCurrentItem(table_->topLevelItem(static_cast<int>(at) + 1));
    ShowNote(refusal);
  });
  connect(merge, &QPushButton::clicked, this, [this] {
    const int at = CurrentRow();
    if (at < 0) return;
    // With a layer selected, `at` is its instrument's row, so the whole instrument is merged. The
    // joined instrument is then the row above, at - 1.
    const std::string refusal = choice_.MergeWithAbove(static_cast<std::size_t>(at));
    Fill();
    if (refusal.empty()) table_->setCurrentItem(table_->topLevelItem(at - 1));
    ShowNote(refusal);
  });
  connect(gm, &QPushButton::clicked, this, [this] {
    choice_.AssignGeneralMidiKeys();
    Fill();
    // No refusal to tell, but new keys can add or end collisions, which the note lists.
    ShowNote({});
  });
  connect(playButton, &QPushButton::clicked, this, [this] {
    QTreeWidgetItem* item = table_->currentItem();
    if (item == nullptr) return;
    const auto at = static_cast<std::size_t>(item->data(0, kRowRole).toInt());
    const int layer = item->data(0, kLayerRole).toInt();
    // An instrument's row plays what its sample column names; a layer's row plays that layer,
    // ticked or not. Without a play function or a sample, nothing happens.
    const std::string sample =
        layer < 0 ? choice_.LoudestSample(at)
                  : choice_.Rows()[at].Instrument.Layers[static_cast<std::size_t>(layer)].Sample;
    if (play_ && !sample.empty()) play_(sample);
  });
  // Selects the row that MoveBefore returns and not `before`, which still counts the row at its
  // old place: moved from 1 to before 4, it ends up at 3.
  table->Moved = [this](int from, int before) {
    const std::size_t to =
        choice_.MoveBefore(static_cast<std::size_t>(from), static_cast<std::size_t>(before));
    Fill();
    table_->setCurrentItem(table_->topLevelItem(static_cast<int>(to)));
  };
  // itemChanged also fires for texts and ticks set by the program; Changed ignores those while
  // filling_ is set.
  connect(table_, &QTreeWidget::itemChanged, this,
          [this](QTreeWidgetItem* item, int column) { Changed(item, column); });
  Fill();
  ShowNote({});
  // Last, because the column widths are measured from the rows that Fill has made.
  FitToContent();
}

// Opens all rows, measures, then closes them, so the dialog starts with the instruments alone. The
// pad name column is not in the sum; it takes the width that remains.
void TImportChoiceDialog::FitToContent() {
  // Layers show under their instrument: the names column must hold theirs too.
  table_->expandAll();
  int width = 0;
  for (int column = cName; column <= cSample; ++column) {
    table_->resizeColumnToContents(column);
    width += table_->columnWidth(column);
  }
  table_->collapseAll();
  const QMargins margins = layout()->contentsMargins();
  // Besides the columns, the table needs both sides of its frame and room for a vertical scroll
  // bar, and the dialog its margins. Without these a horizontal scroll bar could appear.
  width += 2 * table_->frameWidth() + table_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
           margins.left() + margins.right();
  resize(SizeWithinScreen(
      *this, QSize(std::max(width, sizeHint().width()), std::max(560, sizeHint().height()))));
}

// Finds a button by its object name, "ok" and "cancel" of the button box included; null when there
// is none of that name.
QPushButton* TImportChoiceDialog::Button(const char* name) const {
  return findChild<QPushButton*>(name);
}

std::string TImportChoiceDialog::Note() const {
  return note_->text().toStdString();
}

// Each call replaces the list of the one before. The title reads "1 file is" for one and "3 files
// are" for three; an empty list hides the title and the list.
void TImportChoiceDialog::ShowNotTaken(const std::vector<std::string>& files) {
  notTaken_->clear();
  for (const std::string& file : files) notTaken_->addItem(Text(file));
  notTakenTitle_->setText(Text(std::to_string(files.size()) +
                               (files.size() == 1 ? " file is" : " files are") +
                               " not taken, whatever is chosen:"));
  notTakenTitle_->setVisible(!files.empty());
  notTaken_->setVisible(!files.empty());
}

// Rebuilds all items from the choice. Every item pointer taken before is invalid afterwards, so
// callers keep row numbers and select by them.
void TImportChoiceDialog::Fill() {
  filling_ = true;
  // The selection and the open rows are read before clear() removes them, and are kept by row
  // number.
  const int current = CurrentRow();
  std::vector<bool> expanded;
  for (int i = 0; i < table_->topLevelItemCount(); ++i)
    expanded.push_back(table_->topLevelItem(i)->isExpanded());
  table_->clear();
  const std::vector<TChoiceRow>& rows = choice_.Rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TChoiceRow& row = rows[i];
    auto* item = new QTreeWidgetItem(table_);
    item->setText(cName, Text(row.Name));
    // A key below 1 is shown as 1; the key in the choice stays as it is.
    item->setText(cKey, QString::number(std::max(row.Instrument.Key, 1)));
    // The sample Play sounds; where the source has the instrument stays at hand.
    item->setText(cSample, Text(FileNameOf(choice_.LoudestSample(i))));
    item->setToolTip(cSample, Text(row.Instrument.Origin + ": " + choice_.LoudestSample(i)));
    item->setText(cPadName, Text(row.PadName));
    // Dropped between rows, never on one.
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable) &
                   ~Qt::ItemIsDropEnabled);
    item->setCheckState(cName, row.Chosen ? Qt::Checked : Qt::Unchecked);
    item->setData(0, kRowRole, static_cast<int>(i));
    // -1 marks the instrument itself; the handlers test for a value below 0.
    item->setData(0, kLayerRole, -1);
    for (std::size_t l = 0; l < row.Instrument.Layers.size(); ++l) {
      const TImportedLayer& layer = row.Instrument.Layers[l];
      auto* child = new QTreeWidgetItem(item);
      // Shown from 1, while the role below keeps the index from 0 that the choice expects.
      child->setText(cName, Text("layer " + std::to_string(l + 1)));
      child->setText(cVelocities, Text(std::to_string(layer.VelocityLow) + "-" +
                                       std::to_string(layer.VelocityHigh)));
      // A folder's samples show their measured loudness; a kit's layers the level it plays them at.
      child->setText(cLevel, Text(std::isnan(layer.MeasuredLufs) ? LevelText(layer.GainDb)
                                                                 : LoudnessText(layer.MeasuredLufs)));
      child->setText(cSample, Text(FileNameOf(layer.Sample)));
      child->setToolTip(cSample, Text(layer.Sample));
      child->setFlags((child->flags() | Qt::ItemIsUserCheckable) &
                      ~(Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled));
      child->setCheckState(cName, row.LayerChosen[l] ? Qt::Checked : Qt::Unchecked);
      child->setData(0, kRowRole, static_cast<int>(i));
      child->setData(0, kLayerRole, static_cast<int>(l));
    }
    // After a split there is one row more than was recorded; the index test leaves that last row
    // closed.
    if (i < expanded.size() && expanded[i]) item->setExpanded(true);
  }
  // If the last row was merged away, its number no longer exists and nothing is selected here. If
  // a layer was selected, its instrument is selected now.
  if (current >= 0 && current < table_->topLevelItemCount())
    table_->setCurrentItem(table_->topLevelItem(current));
  filling_ = false;
}

// Takes one edit by the user to the choice, then writes the choice's own values back into the
// item. A refused tick or a text that is no number thus disappears from the table, and the note
// gives the reason.
void TImportChoiceDialog::Changed(QTreeWidgetItem* item, int column) {
  if (filling_) return;
  const auto at = static_cast<std::size_t>(item->data(0, kRowRole).toInt());
  const int layer = item->data(0, kLayerRole).toInt();
  const bool ticked = item->checkState(cName) == Qt::Checked;
  std::string refusal;
  if (column == cKey && layer < 0) {
    bool number = false;
    // Only a text that is no whole number is refused here: " 38 " gives 38, "C1" the refusal. The
    // range is left to SetKey, and the cell then shows the key that the choice holds.
    const int key = item->text(cKey).trimmed().toInt(&number);
    if (number)
      choice_.SetKey(at, key);
    else
      refusal = "A key is a number from 1 to 127.";
  } else if (column == cPadName && layer < 0) {
    choice_.SetPadName(at, item->text(cPadName).trimmed().toStdString());
  } else if (column == cName) {
    refusal = layer < 0 ? choice_.Choose(at, ticked)
                        : choice_.ChooseLayer(at, static_cast<std::size_t>(layer), ticked);
  }
  // The item shows the choice as it is, a refused change undone; the item stays (it is the one
  // whose signal this is).
  filling_ = true;
  const TChoiceRow& row = choice_.Rows()[at];
  if (layer < 0) {
    item->setCheckState(cName, row.Chosen ? Qt::Checked : Qt::Unchecked);
    item->setText(cKey, QString::number(std::max(row.Instrument.Key, 1)));
    item->setText(cPadName, Text(row.PadName));
  } else {
    item->setCheckState(cName, row.LayerChosen[static_cast<std::size_t>(layer)] ? Qt::Checked
                                                                                : Qt::Unchecked);
    // The instrument's sample is its loudest chosen layer's.
    if (QTreeWidgetItem* instrument = item->parent())
      instrument->setText(cSample, Text(FileNameOf(choice_.LoudestSample(at))));
  }
  filling_ = false;
  ShowNote(refusal);
}

// The instrument's row also when one of its layers is selected; -1 when nothing is.
int TImportChoiceDialog::CurrentRow() const {
  const QTreeWidgetItem* item = table_->currentItem();
  return item == nullptr ? -1 : item->data(0, kRowRole).toInt();
}

void TImportChoiceDialog::MoveChosen(int by) {
  const int from = CurrentRow();
  const int to = from + by;
  // `from` needs its own test: with nothing selected it is -1, and Down would make `to` 0, a valid
  // row. Up on the first row and Down on the last do nothing.
  if (from < 0 || to < 0 || to >= static_cast<int>(choice_.Rows().size())) return;
  choice_.Move(static_cast<std::size_t>(from), static_cast<std::size_t>(to));
  Fill();
  // Fill selects the old row number again, so the selection is moved after the instrument;
  // repeated clicks then carry the same one further.
  table_->setCurrentItem(table_->topLevelItem(to));
}

// Writes the whole note anew: the refusal if there is one, the shared keys if any, then the count
// of pads. An empty refusal therefore clears the one before.
void TImportChoiceDialog::ShowNote(const std::string& refusal) {
  std::string text = refusal;
  const std::vector<std::string> shared = choice_.SharedKeys();
  if (!shared.empty()) {
    if (!text.empty()) text += "\n";
    text += "Keys shared by several pads (MIDI cannot tell them apart): " +
            ListForReport(shared, 4) + ".";
  }
  // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on a literal before a
  // string.
  if (!text.empty()) text += "\n";
  text += std::to_string(choice_.ChosenCount());
  text += " of " + std::to_string(PadCount) + " pads chosen.";
  note_->setText(Text(text));
}

TImportChoicePresenter SetImportChoicePresenter(TImportChoicePresenter presenter) {
  return Presenter().Replace(std::move(presenter));
}

bool ShowImportChoice(TImportChoiceDialog& dialog) {
  // Returns after the presenter is done. The dialog stays the caller's, which reads the result
  // from the choice it passed in.
  return Presenter().Current()(dialog);
}

}  // namespace zb6
