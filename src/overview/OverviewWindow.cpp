/*
 * Runs the overview window: it builds the controls and the table, plays zones, sends edits to the
 * editing rules and keeps the sample measurements current. Edits go out through the rules or the
 * document and come back through the document's listener, which refreshes the model and the
 * controls. Measuring goes from Measure to the background analyser, and its results return through
 * a queued call to Analysed on the window's own thread. The model holds what is known of each
 * file, while the batch counters here feed the progress bar. Flags mark the moments when the code
 * itself sets a control, so that showing a value is not taken for an edit.
 */
#include "overview/OverviewWindow.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QUndoStack>
#include <QVBoxLayout>
#include <cmath>

#include "analysis/KitLoudnessOrder.h"
#include "editing/Editing.h"
#include "kit/Names.h"
#include "kit/VelocityZones.h"
#include "overview/CellText.h"
#include "overview/LoudnessOrderList.h"
#include "overview/OverviewModel.h"
#include "overview/OverviewTable.h"
#include "overview/ScreenPlace.h"
#include "overview/ZoneCellDelegate.h"
#include "platform/settings/SettingsStore.h"
#include "platform/toolkit/DraggedFiles.h"
#include "platform/toolkit/ListDialog.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/Shortcuts.h"

namespace zb6 {

namespace {

constexpr int kDefaultVelocity = 100;

// The kit can hold a count outside this range, so callers test it before they work out a zone from
// a velocity.
bool ValidZoneCount(int zones) {
  return zones >= 1 && zones <= ZonesPerPad;
}

}  // namespace

// The order matters: BuildWindow needs the model for the table, and the analyser must exist before
// MeasureAgain queues files. The owner is also needed later, as placing the window reads the
// geometry of its parent widget without a null check.
TOverviewWindow::TOverviewWindow(TEditing& editing, QWidget* owner, unsigned analysisThreads)
    : QWidget(owner, Qt::Window), editing_(editing) {
  setObjectName("overview");
  model_ = new TOverviewModel(editing_.Kit(), this);
  BuildWindow();
  ShowTitle();
  ShowVelocitySensitivity();

  analyser_ = std::make_unique<TBackgroundAnalyser>(
      editing_.SampleCache(),
      [this](const std::string& path, std::shared_ptr<const TSampleAnalysis> analysis) {
        // On a worker thread: the window's own thread takes it from here.
        QMetaObject::invokeMethod(
            this, [this, path, analysis] { Analysed(path, analysis); }, Qt::QueuedConnection);
      },
      analysisThreads);

  documentListener_ = editing_.Document().AddListener([this](const TKitChange& change) {
    // The texts show nowhere here.
    if (!change.TextsOnly) KitChanged(change.Pad);
  });
  selectionListener_ = editing_.Selection().AddListener([this](int pad, int) {
    model_->SetSelectedPad(pad);
    ChoosePad(pad);
  });
  const int selected = editing_.Selection().SelectedPad();
  model_->SetSelectedPad(selected);
  // With no pad selected, pad 1 becomes the current row but the model highlights none, since it
  // was given the selection as it is.
  ChoosePad(selected >= 1 ? selected : 1);
  MeasureAgain();

  // A first run has no stored geometry, and stored bytes Qt cannot read make restoreGeometry
  // return false; both fall back to a place beside the designed window.
  const QByteArray geometry = ReadSetting(GeometryKey).toByteArray();
  if (geometry.isEmpty() || !restoreGeometry(geometry)) PlaceBesideForm();
}

// The analyser, the sweep and both listeners hold callbacks that use this window, so they are
// ended before its members go.
TOverviewWindow::~TOverviewWindow() {
  analyser_->Stop();
  sweep_.Stop();
  editing_.Document().RemoveListener(documentListener_);
  editing_.Selection().RemoveListener(selectionListener_);
  // A hidden window has saved its place in hideEvent. A visible one must do it here, because by
  // the time the base destructor hides it, this class's hideEvent is no longer called.
  if (isVisible()) SaveGeometry();
}

// Runs before the analyser exists, so nothing set or connected here may start a measuring while
// the window is being built.
void TOverviewWindow::BuildWindow() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 0);

  auto* controls = new QHBoxLayout;
  controls->addWidget(new QLabel("Velocity"));
  velocitySlider_ = new QSlider(Qt::Horizontal);
  velocitySlider_->setRange(1, 127);
  velocitySlider_->setMinimumWidth(100);
  controls->addWidget(velocitySlider_);
  velocity_ = new QSpinBox;
  velocity_->setObjectName("velocity");
  velocity_->setRange(1, 127);
  controls->addWidget(velocity_);
  zoneLabel_ = new QLabel;
  zoneLabel_->setObjectName("velocityZone");
  zoneLabel_->setMinimumWidth(150);
  controls->addWidget(zoneLabel_);
  auto* play = new QPushButton("&Play");
  play->setObjectName("playVelocity");
  play->setToolTip("Plays the chosen pad at this velocity, as the instrument would.");
  controls->addWidget(play);
  sweepButton_ = new QPushButton("S&weep");
  sweepButton_->setObjectName("sweep");
  sweepButton_->setToolTip(
      "Plays the chosen pad once per zone, from the softest zone to the loudest, each at the "
      "velocity where its zone begins. Esc stops.");
  controls->addWidget(sweepButton_);
  controls->addSpacing(16);
  auto* sensitivityLabel = new QLabel("Se&nsitivity");
  controls->addWidget(sensitivityLabel);
  sensitivity_ = new QSpinBox;
  sensitivity_->setObjectName("velocitySensitivity");
  sensitivity_->setRange(kMinVelocitySensitivity, kMaxVelocitySensitivity);
  sensitivity_->setSingleStep(10);
  sensitivity_->setSuffix(" %");
  // Typing 100 would otherwise report 1 and 10 on the way and set each on the kit.
  sensitivity_->setKeyboardTracking(false);
  sensitivity_->setToolTip(
      "How much softer a softer hit sounds within its zone, for the whole kit: 0 % plays every "
      "velocity of a zone alike, 100 % is the curve SFZ players use by default (velocity 64 "
      "12 dB below 127). The kit file cannot hold it: the editor remembers it with the kit file, "
      "and the SFZ export writes it.");
  sensitivityLabel->setBuddy(sensitivity_);
  controls->addWidget(sensitivity_);
  controls->addStretch(1);
  layout->addLayout(controls);
  // The ordering on a row of its own, so that a small screen holds the window.
  auto* ordering = new QHBoxLayout;
  ordering->addWidget(new QLabel("Zone &level"));
  level_ = new QDoubleSpinBox;
  level_->setObjectName("zoneLevel");
  level_->setRange(kMinZoneLevelDb, kMaxZoneLevelDb);
  level_->setDecimals(1);
  level_->setSingleStep(0.5);
  level_->setSuffix(" dB");
  // One edit per value typed or stepped, not per keystroke.
  level_->setKeyboardTracking(false);
  level_->setToolTip(
      "The level the chosen zone plays its sample at. The kit file cannot hold it: the editor "
      "remembers it with the kit file, and Save kit with samples and the exports can apply it to "
      "the copies.");
  // The label was added without a variable and is found again as the row's first item; a widget
  // put before it would break this lookup.
  qobject_cast<QLabel*>(ordering->itemAt(0)->widget())->setBuddy(level_);
  ordering->addWidget(level_);
  ordering->addSpacing(16);

  auto* orderPad = new QPushButton("&Order pad by loudness\u2026");
  orderPad->setObjectName("orderPad");
  auto* orderAll = new QPushButton("Order &all pads by loudness\u2026");
  orderAll->setObjectName("orderAll");
  for (QPushButton* button : {orderPad, orderAll}) {
    button->setToolTip(
        "Measures each zone's sample and proposes the order loudest in zone 1 to softest in the "
        "last zone; nothing changes before you apply it.");
    ordering->addWidget(button);
  }
  ordering->addStretch(1);
  layout->addLayout(ordering);

  table_ = new TOverviewTable;
  table_->setModel(model_);
  table_->setItemDelegate(new TZoneCellDelegate(*model_, table_));
  table_->verticalHeader()->hide();
  QStyleOptionViewItem option;
  option.initFrom(table_);
  // The hint of one cell serves for all rows, whose height is then fixed; DefaultSize counts on
  // equal rows when it multiplies by the number of pads.
  const QSize cellSize = table_->itemDelegate()->sizeHint(option, model_->CellIndex(1, 1));
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setDefaultSectionSize(cellSize.height());
  QHeaderView* header = table_->horizontalHeader();
  // One width for each column before the first zone column, in the order of TOverviewColumn. A
  // column added there needs an entry here, or the loop reads past the array.
  const int widths[] = {36, 100, 40, 48, 48};
  for (int column = ocPad; column < ocZone1; ++column) {
    header->setSectionResizeMode(column, QHeaderView::Interactive);
    table_->setColumnWidth(column, widths[column]);
  }
  header->setMinimumSectionSize(36);
  table_->ShareWidth(ocZone1, TZoneCellDelegate::WidthForFigures(option.font));
  layout->addWidget(table_, 1);

  status_ = new QStatusBar;
  progress_ = new QProgressBar;
  progress_->setObjectName("analysisProgress");
  progress_->setMaximumWidth(260);
  progress_->setFormat("measuring %v of %m");
  progress_->hide();
  // A permanent widget stays visible beside the messages, so a status text does not cover the
  // progress.
  status_->addPermanentWidget(progress_);
  layout->addWidget(status_);

  // The window's own keys: the designed window's shortcuts work only while it is active.
  const auto add = [this](const char* name, const QString& text, const QKeySequence& key) {
    // An action's shortcut works only once a widget holds the action, hence addAction. The object
    // name is what Action() searches for.
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    action->setShortcut(key);
    addAction(action);
    return action;
  };
  QAction* stop = add("stopSound", "Stop", Qt::Key_Escape);
  connect(stop, &QAction::triggered, this, [this] {
    // The sweep ends first, so that it cannot start another hit after the sound has been stopped.
    StopSweep();
    editing_.Sound().Stop();
  });
  // Not F5 (Refresh): that plays the song, in this window as in the editor's.
  QAction* again = add("measureAgain", "Measure again", QKeySequence(Qt::CTRL | Qt::Key_M));
  connect(again, &QAction::triggered, this, [this] { MeasureAgain(); });
  QUndoStack& stack = editing_.Document().UndoStack();
  // The actions come from the document's own undo stack, so they follow its state, and undoing
  // here steps through the same history as anywhere else that uses the stack.
  QAction* undo = stack.createUndoAction(this);
  undo->setObjectName("undo");
  undo->setShortcut(UndoKey());
  addAction(undo);
  QAction* redo = stack.createRedoAction(this);
  redo->setObjectName("redo");
  redo->setShortcuts(RedoKeys());
  addAction(redo);

  // Slider and spin box set each other. This does not loop, because setting a value a control
  // already has emits no signal.
  connect(velocitySlider_, &QSlider::valueChanged, velocity_, &QSpinBox::setValue);
  connect(velocity_, &QSpinBox::valueChanged, velocitySlider_, &QSlider::setValue);
  connect(velocity_, &QSpinBox::valueChanged, this, [this] { ShowVelocityZone(); });
  // Set after the connections above, so that the slider and the zone label take the value through
  // them.
  velocity_->setValue(kDefaultVelocity);
  connect(play, &QPushButton::clicked, this, [this] { PlayAtVelocity(); });
  connect(sweepButton_, &QPushButton::clicked, this, [this] {
    if (Sweeping())
      StopSweep();
    else
      StartSweep();
  });
  connect(level_, &QDoubleSpinBox::valueChanged, this, [this](double level) {
    // ShowZoneLevel sets this control too, and that must not count as the user's edit.
    if (showingLevel_) return;
    const QModelIndex cell = table_->currentIndex();
    const int zone = TOverviewModel::ZoneOf(cell);
    // The current cell may lie in a pad column such as the name, where there is no zone to set.
    if (zone == 0) return;
    const TEditResult result =
        editing_.Rules().SetZoneLevel(TOverviewModel::PadOf(cell), zone, level);
    if (!result.Text.empty()) ShowStatus(result.Text);
  });
  connect(sensitivity_, &QSpinBox::valueChanged, this, [this](int percent) {
    if (!showingSensitivity_) editing_.Rules().SetVelocitySensitivity(percent);
  });
  connect(orderPad, &QPushButton::clicked, this, [this] { OrderByLoudness(false); });
  connect(orderAll, &QPushButton::clicked, this, [this] { OrderByLoudness(true); });

  connect(table_, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& cell) { CellClicked(cell); });
  connect(table_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& cell) {
    const int pad = TOverviewModel::PadOf(cell);
    editing_.Selection().SelectPad(pad);
    ShowStatus("Pad " + std::to_string(pad) + " is shown in the editor window.");
  });
  // setModel gives the view its selection model, so this connection has to come after it; setting
  // another model later would lose it.
  connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
    ShowVelocityZone();
    // Levels stepped on another zone are an undo step of their own.
    editing_.Document().EndMerging();
    ShowZoneLevel();
  });
  table_->WouldRefuse = [this](const QModelIndex& cell, const QMimeData* dragged, bool copy) {
    return WouldRefuseDrop(cell, dragged, copy);
  };
  table_->Dropped = [this](const QModelIndex& cell, const QMimeData* dragged, bool copy) {
    Drop(cell, dragged, copy);
  };
  table_->Hover = [this](const QModelIndex& cell, const QMimeData* dragged, bool copy,
                         const std::string& refusal) { HoverText(cell, dragged, copy, refusal); };
  table_->DeletePressed = [this](const QModelIndex& cell) {
    const int zone = TOverviewModel::ZoneOf(cell);
    if (zone == 0) return;
    const TEditResult result = editing_.Rules().EmptyZone(TOverviewModel::PadOf(cell), zone);
    if (!result.Text.empty()) ShowStatus(result.Text);
  };
  table_->SpacePressed = [this](const QModelIndex& cell) { CellClicked(cell); };

  soundingTimer_.setSingleShot(true);
  connect(&soundingTimer_, &QTimer::timeout, this, [this] {
    // During a sweep the light belongs to the sweep, which moves it with each hit and clears it at
    // the end.
    if (!Sweeping()) model_->SetSounding(0, 0);
  });
}

// Adds up the table's parts instead of asking for its size hint, which need not cover all rows.
// With the initial widths the columns before the zones take 36 + 100 + 40 + 48 + 48 = 272 pixels,
// and the four zone columns, the frame and the scroll bar come on top.
QSize TOverviewWindow::DefaultSize() const {
  // Every pad, and zone cells wide enough for their figures.
  QStyleOptionViewItem option;
  option.initFrom(table_);
  int width = 2 * table_->frameWidth() + table_->verticalScrollBar()->sizeHint().width();
  for (int column = ocPad; column < ocZone1; ++column) width += table_->columnWidth(column);
  width += ZonesPerPad * TZoneCellDelegate::WidthForFigures(option.font);
  const int tableHeight = 2 * table_->frameWidth() + table_->horizontalHeader()->sizeHint().height() +
                          table_->verticalHeader()->defaultSectionSize() * PadCount;
  const QMargins margins = layout()->contentsMargins();
  // What the layout wants beyond the table: the two control rows, the status bar and the spacing.
  // Only its height is used, and a negative one counts as 0.
  const QSize chrome = layout()->sizeHint() - table_->sizeHint();
  return {std::max(width + margins.left() + margins.right(), minimumSizeHint().width()),
          tableHeight + std::max(chrome.height(), 0)};
}

namespace {

// The thickness of the window frame on each side. QRect's right and bottom lie one pixel inside
// the true edge, but in both rectangles alike, so the difference is exact: a frame ending at 507
// around an inner area ending at 499 gives 8.
QMargins FrameMargins(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  const QRect inner = window.geometry();
  return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
          frame.bottom() - inner.bottom()};
}

// Falls back to the primary screen, and without any screen to a fixed rectangle, so that the
// placing always has an area to work with.
QRect AvailableOn(const QScreen* screen) {
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
}

}  // namespace

void TOverviewWindow::PlaceBesideForm() {
  const QWidget* designed = parentWidget();
  setGeometry(PlaceBeside(AvailableOn(designed->screen()), designed->frameGeometry(),
                          DefaultSize(), FrameMargins(*designed)));
}

// The centre of the window decides its screen, so a window that straddles two is fitted to the one
// holding its middle.
void TOverviewWindow::FitToScreen() {
  // The screen it comes back on: where it was, or the designed window's when that screen is gone.
  const QScreen* screen = QGuiApplication::screenAt(geometry().center());
  if (screen == nullptr) screen = parentWidget()->screen();
  // Before the first show the frame is not known: the designed window's is the best guess.
  const QMargins frame = isVisible() ? FrameMargins(*this) : FrameMargins(*parentWidget());
  const QRect fitted = FitWithin(AvailableOn(screen), geometry(), frame);
  if (fitted != geometry()) setGeometry(fitted);
}

void TOverviewWindow::SaveGeometry() {
  WriteSetting(GeometryKey, saveGeometry());
  // Told once, in the editor's status line, which stays when the overview is closed.
  if (const std::string problem = UntoldSettingsProblem(); !problem.empty())
    editing_.StatusLine().Show(problem);
}

// A spontaneous event comes from the window system, as when a minimised window is restored, and
// leaves the window where it is. The fit comes before the base handler and so uses the guessed
// frame while the window is not yet visible.
void TOverviewWindow::showEvent(QShowEvent* event) {
  // Every opening: the screen may have changed since the last (another monitor, another scale).
  if (!event->spontaneous()) FitToScreen();
  QWidget::showEvent(event);
}

// A hidden window must not go on playing hits, so the sweep ends with it.
void TOverviewWindow::hideEvent(QHideEvent* event) {
  SaveGeometry();
  StopSweep();
  QWidget::hideEvent(event);
}

// Activation also comes when the user returns from another window of this program. That costs
// little, since Measure queues only files the cache has no valid result for.
bool TOverviewWindow::event(QEvent* event) {
  // Back from another program, whose work may have changed a sample.
  if (event->type() == QEvent::WindowActivate) MeasureAgain();
  return QWidget::event(event);
}

// Null when no action has that name.
QAction* TOverviewWindow::Action(const char* name) const {
  return findChild<QAction*>(name);
}

void TOverviewWindow::ShowStatus(const std::string& text) {
  status_->showMessage(QString::fromStdString(text));
}

std::string TOverviewWindow::StatusText() const {
  return status_->currentMessage().toStdString();
}

// A current cell in any column counts, since each belongs to a pad's row. Pad 1 stands in while
// there is no current cell, so the result can always index the kit's pads.
int TOverviewWindow::ChosenPad() const {
  const QModelIndex current = table_->currentIndex();
  return current.isValid() ? TOverviewModel::PadOf(current) : 1;
}

// Keeps the column: with pad 3, zone 2 current, choosing pad 5 goes to row 4 in the column of zone
// 2. A number that is no pad, such as 0 for no selection, changes nothing, and a pad already
// current is not scrolled to.
void TOverviewWindow::ChoosePad(int pad) {
  if (pad < 1 || pad > PadCount) return;
  const QModelIndex current = table_->currentIndex();
  if (current.isValid() && TOverviewModel::PadOf(current) == pad) return;
  const int column = current.isValid() ? current.column() : ocName;
  table_->setCurrentIndex(model_->index(pad - 1, column));
  table_->scrollTo(table_->currentIndex());
  ShowVelocityZone();
}

// Must run after a change of the pad, the velocity or the pad's zone count. It finds the zone with
// the same function as PlayAtVelocity, so the label names the zone that the button reports.
void TOverviewWindow::ShowVelocityZone() {
  const int pad = ChosenPad();
  const int zones = editing_.Kit().Pads[pad].Zones;
  std::string text = "pad " + std::to_string(pad) + ": ";
  if (!ValidZoneCount(zones)) {
    text += "zone count not 1 to 4";
  } else {
    const int zone = ZoneForVelocity(zones, velocity_->value());
    const TVelocityZones ranges = VelocityZonesFor(zones);
    text += "zone " + std::to_string(zone) + " of " + std::to_string(zones) + " (" +
            VelocityRangeText(ranges.ZoneLow[zone], ranges.ZoneHigh[zone]) + ")";
  }
  zoneLabel_->setText(QString::fromStdString(text));
}

void TOverviewWindow::ShowZoneLevel() {
  const QModelIndex cell = table_->currentIndex();
  const int zone = TOverviewModel::ZoneOf(cell);
  const TSound* sound =
      zone == 0 ? nullptr
                : &editing_.Kit().Sounds[editing_.Kit().SoundSlot(TOverviewModel::PadOf(cell), zone)];
  // An empty zone has no sample to give a level to, so the control is disabled and shows 0.
  const bool settable = sound != nullptr && !sound->FileName.empty();
  level_->setEnabled(settable);
  // Without this flag, showing a level would write it back changed: the control keeps one decimal,
  // so -6.54 would become -6.5 in the kit merely by selecting the cell.
  showingLevel_ = true;
  // A finite level is shown as it is and a silent zone, at minus infinity, as the lowest level of
  // the range. What remains, NaN or plus infinity, shows 0, as NaN fails the comparison with 0.
  level_->setValue(settable && std::isfinite(sound->LevelDb) ? sound->LevelDb
                   : settable && sound->LevelDb < 0      ? kMinZoneLevelDb
                                                          : 0.0);
  showingLevel_ = false;
}

void TOverviewWindow::ShowTitle() {
  const std::string& file = editing_.Document().FileName();
  setWindowTitle(
      QString::fromStdString("Kit overview: " + (file.empty() ? "new kit" : FileNameOf(file))));
}

void TOverviewWindow::ShowVelocitySensitivity() {
  showingSensitivity_ = true;
  sensitivity_->setValue(editing_.Kit().VelocitySensitivity);
  showingSensitivity_ = false;
}

// Pad 0 stands for the whole kit, when the file name and the sensitivity may differ too. The model
// is told first, because the paths to measure are asked of it below.
void TOverviewWindow::KitChanged(int pad) {
  if (pad == 0) {
    ShowTitle();
    ShowVelocitySensitivity();
  }
  model_->KitChanged(pad);
  ShowVelocityZone();
  ShowZoneLevel();
  // An edit changes no file on disk: only samples new to the window need a look.
  Measure(model_->PathsToMeasure());
}

// Hands over all the kit's files, not just those without an analysis: a file changed on disk still
// has its old one in the model, and only the comparison in Measure finds that out.
void TOverviewWindow::MeasureAgain() {
  Measure(model_->KitPaths());
}

// Compares what the cache knows of each file with what the model shows. The same result needs
// nothing, a different one goes to the model at once, and where the cache knows none the model
// forgets the old one and the file is queued, unless it is being measured already.
void TOverviewWindow::Measure(const std::vector<std::string>& paths) {
  TSampleAnalysisCache& cache = editing_.SampleCache();
  TOverviewModel::TAnalyses changed;
  std::vector<std::string> toMeasure;
  for (const std::string& path : paths) {
    std::shared_ptr<const TSampleAnalysis> known = cache.Known(path);
    // New, changed or gone: what the model shows of it no longer holds.
    if (known != model_->AnalysisOf(path)) {
      // Counted here because SetAnalyses ends the file's measuring; when the analyser's own notice
      // arrives, Analysed finds it ended and does not count it again.
      if (known && model_->IsMeasuring(path)) ++batchDone_;
      changed.emplace_back(path, known);
    }
    if (!known && !model_->IsMeasuring(path)) toMeasure.push_back(path);
  }
  // A result the cache holds already may end the measuring before its own notice arrives: the
  // progress follows in either case.
  model_->SetAnalyses(changed);
  if (!toMeasure.empty()) {
    // The counters start over only when nothing is still being measured. Files added during a
    // batch extend it: with 4 of 10 done, 3 more make the bar read 4 of 13.
    if (model_->MeasuringCount() == 0) batchQueued_ = batchDone_ = 0;
    for (const std::string& path : toMeasure) model_->SetMeasuring(path);
    batchQueued_ += static_cast<int>(toMeasure.size());
    analyser_->EnqueueAll(toMeasure);
  }
  ShowProgress();
}

int TOverviewWindow::MeasuringCount() const {
  return model_->MeasuringCount();
}

void TOverviewWindow::Analysed(const std::string& path,
                               std::shared_ptr<const TSampleAnalysis> analysis) {
  // Made before the file last changed: an earlier measuring's notice can arrive after the file
  // has been changed and asked about again. It is never shown; if the file is being waited for,
  // it is measured as it is now.
  if (!editing_.SampleCache().StillHolds(path, analysis)) {
    // The file keeps its measuring mark and is not counted as done, so the progress waits for the
    // new result.
    if (model_->IsMeasuring(path)) analyser_->Enqueue(path);
    return;
  }
  if (model_->IsMeasuring(path)) ++batchDone_;
  model_->SetAnalysis(path, std::move(analysis));
  ShowProgress();
}

void TOverviewWindow::ShowProgress() {
  if (model_->MeasuringCount() == 0) {
    progress_->hide();
    return;
  }
  progress_->setRange(0, batchQueued_);
  progress_->setValue(batchDone_);
  progress_->show();
}

// Lights the zone, plays it and returns the sample's length in seconds, which the sweep uses for
// its timing; 0 means the length is not known. A velocity above 0 plays the pad at that velocity,
// and the caller must pass the zone that belongs to it; otherwise the zone itself is played.
double TOverviewWindow::PlayLit(int pad, int zone, int velocity) {
  const TKit& kit = editing_.Kit();
  const TSound& sound = kit.Sounds[kit.SoundSlot(pad, zone)];
  // Lit as the sound starts.
  model_->SetSounding(pad, zone);
  const bool playing = velocity > 0 ? editing_.Sound().PlayPadAtVelocity(pad, velocity)
                                     : editing_.Sound().PlayZone(pad, zone);
  double seconds = 0;
  if (const auto analysis = model_->AnalysisOf(sound.Path); analysis && analysis->Ok())
    seconds = analysis->Seconds;
  // Starting a running timer restarts it, so a second sound soon after the first keeps its light
  // for its full time.
  soundingTimer_.start(TVelocitySweep::HitIntervalMs(seconds) - TVelocitySweep::GapMs);
  // Comes after the caller's own status text and replaces it, so callers must show theirs before
  // calling. The cases go from no file name, through a name without a path, to a file that is
  // there but does not play.
  if (!playing)
    ShowStatus(ZoneWords(pad, zone) + ": " +
               (sound.FileName.empty() ? std::string("no sample")
                : sound.Path.empty()   ? "the sample " + sound.FileName + " is missing"
                                       : "cannot play " + sound.FileName) +
               ".");
  return seconds;
}

// Serves both a click and the Space key. The sweep is stopped before the test for a sample, so
// clicking an empty zone ends it as well.
void TOverviewWindow::CellClicked(const QModelIndex& cell) {
  const int zone = TOverviewModel::ZoneOf(cell);
  if (zone == 0) return;
  StopSweep();
  const int pad = TOverviewModel::PadOf(cell);
  const TKit& kit = editing_.Kit();
  const std::string& name = kit.Sounds[kit.SoundSlot(pad, zone)].FileName;
  if (name.empty()) return;
  ShowStatus("Playing " + ZoneWords(pad, zone) + ": " + name + ".");
  PlayLit(pad, zone);
}

void TOverviewWindow::PlayAtVelocity() {
  StopSweep();
  const int pad = ChosenPad();
  const int zones = editing_.Kit().Pads[pad].Zones;
  if (!ValidZoneCount(zones)) {
    ShowStatus("Pad " + std::to_string(pad) + " plays nothing: its zone count is not 1 to 4.");
    return;
  }
  const int velocity = velocity_->value();
  // Worked out here for the status text and the lit cell; the sound itself is asked for by pad and
  // velocity.
  const int zone = ZoneForVelocity(zones, velocity);
  ShowStatus("Pad " + std::to_string(pad) + " at velocity " + std::to_string(velocity) +
             " plays zone " + std::to_string(zone) + ".");
  PlayLit(pad, zone, velocity);
}

// The pad is captured when the sweep starts, so choosing another row meanwhile does not change
// which pad is heard.
void TOverviewWindow::StartSweep() {
  const int pad = ChosenPad();
  const std::vector<TSweepHit> hits = SweepHits(editing_.Kit().Pads[pad].Zones);
  if (hits.empty()) {
    ShowStatus("Pad " + std::to_string(pad) + " plays nothing: its zone count is not 1 to 4.");
    return;
  }
  sweepButton_->setText("Stop s&weep");
  // Shown before the sweep starts, so that it cannot overwrite what PlayLit reports about a hit
  // that fails to play.
  ShowStatus("Sweeping pad " + std::to_string(pad) + "; Esc stops.");
  sweep_.Start(
      hits,
      [this, pad](const TSweepHit& hit) {
        // The control shows each velocity as it is played.
        velocity_->setValue(hit.Velocity);
        return PlayLit(pad, hit.Zone, hit.Velocity);
      },
      [this, pad] {
        sweepButton_->setText("S&weep");
        model_->SetSounding(0, 0);
        ShowStatus("Swept pad " + std::to_string(pad) + ".");
      });
}

// Does nothing without a running sweep, so other actions can call it first without losing the
// status text.
void TOverviewWindow::StopSweep() {
  if (!Sweeping()) return;
  sweep_.Stop();
  sweepButton_->setText("S&weep");
  model_->SetSounding(0, 0);
  ShowStatus("Sweep stopped.");
}

// Proposes, lists, asks and only then edits. The proposals use the analyses the model holds at
// this moment; nothing is measured or waited for here.
void TOverviewWindow::OrderByLoudness(bool allPads) {
  const TKit& kit = editing_.Kit();
  const TAnalysisLookup lookup = [this](const std::string& path) {
    return model_->AnalysisOf(path);
  };
  std::vector<TPadLoudnessProposal> proposals;
  if (allPads) {
    proposals = ProposeKitLoudnessOrder(kit, lookup);
    // A pad of one zone has no order to speak of; listing each would bury the ones that do.
    std::erase_if(proposals, [&kit](const TPadLoudnessProposal& proposal) {
      return kit.Pads[proposal.Pad].Zones == 1;
    });
  } else {
    proposals.push_back(ProposePadLoudnessOrder(kit, ChosenPad(), lookup));
  }
  // Only the order for all pads can end up here, since the single pad's proposal is added without
  // filtering.
  if (proposals.empty()) {
    ShowStatus("No pad holds samples in more than one zone.");
    return;
  }
  const TLoudnessOrderList list = LoudnessOrderList(kit, proposals);
  TListDialogRequest request;
  request.Title = "Order by loudness";
  request.Text =
      "Loudest in zone 1, softest in the last zone, by each sample's loudest momentary loudness "
      "(400 ms). Zones within 1 LU of each other are too close to tell apart.";
  request.Items = list.Lines;
  // The list is still shown, because it tells why each pad stays as it is, but no edit is made and
  // so the undo history is left alone.
  if (list.ToReorder == 0) {
    request.AcceptText = "Close";
    ShowListDialog(request);
    ShowStatus(allPads ? "No pad needs a new order." : "The pad needs no new order.");
    return;
  }
  request.AcceptText = "Apply";
  request.RejectText = "Cancel";
  if (!ShowListDialog(request)) return;
  // One call covers all the pads, so the ordering is a single named edit. The loop passes on the
  // proposals that could not be ordered too, and relies on ApplyLoudnessOrder to leave those pads
  // as they are.
  editing_.Document().EditPads(allPads ? "order all pads by loudness" : "order pad by loudness",
                            [&proposals](TKit& edited) {
                              for (const TPadLoudnessProposal& proposal : proposals)
                                ApplyLoudnessOrder(edited, proposal);
                            });
  // One pad reordered and two in order give "Ordered 1 pad by loudness; 2 were already in order."
  // Pads that could not be ordered appear in the dialog's list only.
  std::string text = "Ordered " + std::to_string(list.ToReorder) +
                     (list.ToReorder == 1 ? " pad" : " pads") + " by loudness";
  if (list.InOrder > 0)
    text += "; " + std::to_string(list.InOrder) + (list.InOrder == 1 ? " was" : " were") +
            " already in order";
  ShowStatus(text + ".");
}

// An empty result allows the drop. Whether it would copy makes no difference: a cell dropped on
// itself is refused either way. A dragged cell counts as one sample, while for files the number
// matters, since they also fill the zones after the target.
std::string TOverviewWindow::WouldRefuseDrop(const QModelIndex& cell, const QMimeData* dragged,
                                             bool) {
  const int pad = TOverviewModel::PadOf(cell);
  const int zone = TOverviewModel::ZoneOf(cell);
  if (const auto from = TOverviewModel::DraggedZone(dragged)) {
    if (from->first == pad && from->second == zone) return "that is where it is";
    return editing_.Rules().ZoneDropRefusal(pad, zone, 1);
  }
  const std::vector<std::string> paths = DraggedLocalFiles(dragged);
  if (paths.empty()) return "only files can be dropped here";
  return editing_.Rules().ZoneDropRefusal(pad, zone, static_cast<int>(paths.size()));
}

// A null drag means that it has left the table, which clears the text. A refusal comes before the
// rest, so the later texts describe only drops that would be accepted.
void TOverviewWindow::HoverText(const QModelIndex& cell, const QMimeData* dragged, bool copy,
                                const std::string& refusal) {
  if (dragged == nullptr) {
    ShowStatus("");
    return;
  }
  if (!refusal.empty()) {
    ShowStatus(Sentence("Cannot drop here: " + refusal));
    return;
  }
  const std::string target = ZoneWords(TOverviewModel::PadOf(cell), TOverviewModel::ZoneOf(cell));
  if (const auto from = TOverviewModel::DraggedZone(dragged)) {
    const TKit& kit = editing_.Kit();
    const bool occupied =
        !kit.Sounds[kit.SoundSlot(TOverviewModel::PadOf(cell), TOverviewModel::ZoneOf(cell))]
             .FileName.empty();
    ShowStatus(copy       ? "Drop to copy the sample to " + target + "."
               : occupied ? "Drop to swap with " + target + "; Ctrl copies instead."
                          : "Drop to move the sample to " + target + "; Ctrl copies instead.");
    return;
  }
  const std::vector<std::string> paths = DraggedLocalFiles(dragged);
  ShowStatus(paths.size() == 1 ? "Drop to put " + FileNameOf(paths[0]) + " into " + target + "."
                               : "Drop to put " + std::to_string(paths.size()) + " samples into " +
                                     target + " and the zones after it.");
}

// Takes a dragged cell first and treats anything else as files. For a cell the outcome, refusal
// included, goes to the status line; refused files bring up a message box.
void TOverviewWindow::Drop(const QModelIndex& cell, const QMimeData* dragged, bool copy) {
  StopSweep();
  const int pad = TOverviewModel::PadOf(cell);
  const int zone = TOverviewModel::ZoneOf(cell);
  if (const auto from = TOverviewModel::DraggedZone(dragged)) {
    const TEditResult result =
        editing_.Rules().MoveOrCopy(from->first, from->second, pad, zone, copy);
    if (!result.Text.empty()) ShowStatus(result.Text);
    return;
  }
  std::vector<std::string> paths = DraggedLocalFiles(dragged);
  // The count and the first name are taken now, because the list is moved into DropSamples below
  // and cannot be relied on afterwards.
  const std::size_t count = paths.size();
  const std::string first = count == 1 ? FileNameOf(paths[0]) : std::string();
  // The transfer's checks, one undo step; a refusal is told as the designed window tells it.
  const TEditResult result = editing_.Rules().DropSamples(pad, std::move(paths), zone);
  if (!result.Done && !result.Text.empty()) ShowMessage(result.Text);
  if (result.Done)
    ShowStatus(count == 1 ? "Dropped " + first + " into " + ZoneWords(pad, zone) + "."
                          : "Dropped " + std::to_string(count) + " samples into pad " +
                                std::to_string(pad) + " from zone " + std::to_string(zone) + ".");
}

}  // namespace zb6
