#pragma once
// The kit overview: a second, resizable window beside the designed one that shows the whole kit
// at once, every pad's zones with their samples' waveforms and figures, and plays a pad as the
// instrument would at a given velocity.
//
// It keeps no copy of the kit: it reads the document, follows every change the document
// announces, and makes its own changes through the document as undo steps, so the two windows
// always agree. Its edits, plays and selection go through the editing layer, which decides the
// rules. The samples are measured by a background analyser on the editing layer's cache (the kit
// check and the transfer read the same one); results come back to this window's thread as queued
// calls.

#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "analysis/BackgroundAnalyser.h"
#include "overview/VelocitySweep.h"

class QAction;
class QDoubleSpinBox;
class QLabel;
class QMimeData;
class QProgressBar;
class QPushButton;
class QSlider;
class QSpinBox;
class QStatusBar;

namespace zb6 {

class TOverviewModel;
class TEditing;
class TOverviewTable;

class TOverviewWindow : public QWidget {
 public:
  // Where the window keeps its size and place between runs (QSettings).
  static constexpr const char* GeometryKey = "overview/geometry";

  // A window over `editing`, of `owner`'s (it closes with it, and opens beside it);
  // `analysisThreads` as TBackgroundAnalyser takes it. The editing layer must outlive the window.
  TOverviewWindow(TEditing& editing, QWidget* owner, unsigned analysisThreads = 0);
  ~TOverviewWindow() override;

  TOverviewModel& Model() { return *model_; }
  TOverviewTable& Table() { return *table_; }
  QSpinBox& VelocityBox() { return *velocity_; }
  QLabel& VelocityZoneLabel() { return *zoneLabel_; }
  QDoubleSpinBox& ZoneLevelBox() { return *level_; }
  QSpinBox& VelocitySensitivityBox() { return *sensitivity_; }
  // The window's own actions: "stopSound" (Esc), "measureAgain" (F5), "undo", "redo".
  QAction* Action(const char* name) const;

  // The pad the velocity control and the loudness order of one pad work on: the table's current
  // row, which follows the designed window's selection.
  int ChosenPad() const;
  void ChoosePad(int pad);

  // Plays the chosen pad as the instrument would at the velocity shown: the zone whose range
  // holds it.
  void PlayAtVelocity();
  // Plays the chosen pad at rising velocities, one hit per zone from the softest zone to the
  // loudest, lighting each cell as it sounds. Esc stops it.
  void StartSweep();
  void StopSweep();
  bool Sweeping() const { return sweep_.Running(); }

  // Proposes the order loudest in zone 1 to softest in the last zone for the chosen pad or for
  // all pads, shows it as a list, and applies it as one undo step when the user accepts.
  void OrderByLoudness(bool allPads);

  // Looks at every file the kit names again (one stat each) and measures those that are new or
  // changed since they were measured. The window does it whenever it becomes active; a kit
  // change looks only at the samples new to the window.
  void MeasureAgain();
  // Files being measured, and those measured since the analyser was last idle.
  int MeasuringCount() const;

  // The overview's status line.
  std::string StatusText() const;

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // Takes what the cache knows of `paths` (its checks of size and time included) and measures
  // the rest in the background.
  void Measure(const std::vector<std::string>& paths);
  void BuildWindow();
  // The size that shows every pad and every zone's figures whole.
  QSize DefaultSize() const;
  // Right of the designed window on its screen, at the default size as far as the screen holds it.
  void PlaceBesideForm();
  // Moves and shrinks the window into the available area of its screen.
  void FitToScreen();
  void SaveGeometry();
  void ShowStatus(const std::string& text);
  // The kit's file name, as the designed window's status line shows it.
  void ShowTitle();

  void KitChanged(int pad);
  void Analysed(const std::string& path, std::shared_ptr<const TSampleAnalysis> analysis);
  void ShowProgress();
  void ShowVelocityZone();
  // The chosen zone's level in the level box; the box is off for a cell without a sample.
  void ShowZoneLevel();
  void ShowVelocitySensitivity();

  // Plays zone `zone` of pad `pad` as a hit, at `velocity` (0: the hardest of the zone's range),
  // and lights its cell for as long as it sounds; the sample's length in seconds, 0 when unknown.
  double PlayLit(int pad, int zone, int velocity = 0);
  void CellClicked(const QModelIndex& cell);
  std::string WouldRefuseDrop(const QModelIndex& cell, const QMimeData* dragged, bool copy);
  void Drop(const QModelIndex& cell, const QMimeData* dragged, bool copy);
  void HoverText(const QModelIndex& cell, const QMimeData* dragged, bool copy,
                 const std::string& refusal);

  TEditing& editing_;
  TOverviewModel* model_ = nullptr;  // owned as a child
  TOverviewTable* table_ = nullptr;
  QSpinBox* velocity_ = nullptr;
  QSlider* velocitySlider_ = nullptr;
  QLabel* zoneLabel_ = nullptr;
  QDoubleSpinBox* level_ = nullptr;
  QSpinBox* sensitivity_ = nullptr;
  bool showingSensitivity_ = false;  // the box follows the kit without editing it
  bool showingLevel_ = false;
  QPushButton* sweepButton_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QStatusBar* status_ = nullptr;
  TVelocitySweep sweep_;
  QTimer soundingTimer_;  // puts out the lit cell
  // Files given to the analyser since it was last idle, and how many of them came back.
  int batchQueued_ = 0;
  int batchDone_ = 0;
  int documentListener_ = 0;
  int selectionListener_ = 0;
  // Last: stopped first, so no result arrives for a window half gone.
  std::unique_ptr<TBackgroundAnalyser> analyser_;
};

}  // namespace zb6
