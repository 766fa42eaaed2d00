#pragma once
// The overview's table: one row per pad (number, name, key, group, zone count), one column per
// zone 1 to 4. A zone cell tells what the kit holds there, the velocity range it gets, what the
// analysis measured of its sample and what the kit check finds in it. The model reads the kit
// (the document's) and keeps only what it learns of the files: their analyses, which ones are
// being measured, and the check's findings, worked out again whenever either changes.

#include <QAbstractTableModel>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "analysis/SampleAnalysis.h"
#include "kit/Kit.h"

class QMimeData;

namespace zb6 {

enum TOverviewColumn {
  ocPad,
  ocName,
  ocKey,
  ocGroup,
  ocZones,
  ocZone1,  // then zones 2 to 4
};
inline constexpr int OverviewColumnCount = ocZone1 + ZonesPerPad;

// How a cell is marked: Problem for a sample that does not play (missing, refused), Warning for
// what else the kit check finds (a format unlike the rest of the kit, a name the kit file cannot
// hold, a used zone left empty in a pad that is otherwise filled).
enum class TCellMark { None, Warning, Problem };

// Everything a zone cell shows.
struct TZoneCell {
  int Pad = 0;
  int Zone = 0;
  // Played by the instrument: the zone lies within the pad's zone count (1 to 4).
  bool InUse = false;
  // The zone's velocities, when in use.
  int VelocityLow = 0;
  int VelocityHigh = 0;
  std::string FileName;
  std::string Path;  // empty with a FileName: missing
  // The level the zone plays its sample at, in dB.
  double LevelDb = 0;
  // The analysis runs for the file now; Analysis may hold an older result meanwhile.
  bool Measuring = false;
  // What the analysis found: a playing sample, or Facts.Problem says why not. Null when the file
  // is missing or not measured yet.
  std::shared_ptr<const TSampleAnalysis> Analysis;
  TCellMark Mark = TCellMark::None;
  // Why the cell is marked, one line per reason, as the kit check words it.
  std::string Reason;
};

// The lines a zone cell shows under its velocity range: the file name ("(empty)" for an empty
// zone in use), then the sample's figures, "missing", "measuring..." or why it does not play.
std::vector<std::string> ZoneCellLines(const TZoneCell& cell);

class TOverviewModel : public QAbstractTableModel {
 public:
  // Dragged cells carry this type: the process, the pad and the zone ("1234 3 2"), and never a
  // file's address, so a file manager cannot take the sample file away.
  static constexpr const char* ZoneMimeType = "application/x-zb6edit-zone";

  // `kit` must outlive the model.
  explicit TOverviewModel(const TKit& kit, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDragActions() const override;
  Qt::DropActions supportedDropActions() const override;

  // Pad 1..18 of a row; zone 1..4 of a zone column, else 0.
  static int PadOf(const QModelIndex& index);
  static int ZoneOf(const QModelIndex& index);
  QModelIndex CellIndex(int pad, int zone) const;
  // The cell a drag of this process carries: pad and zone; nothing for any other drag.
  static std::optional<std::pair<int, int>> DraggedZone(const QMimeData* data);

  TZoneCell ZoneCell(int pad, int zone) const;
  // The analysis the model holds for a file, or null.
  std::shared_ptr<const TSampleAnalysis> AnalysisOf(const std::string& path) const;
  // The files the kit names that the model holds no analysis for and is not measuring: what the
  // analyser should be given.
  std::vector<std::string> PathsToMeasure() const;
  // Every file the kit names with a known place, once each.
  std::vector<std::string> KitPaths() const;

  // The kit changed: pad `pad`, or (0) all of it.
  void KitChanged(int pad);
  // The file's analysis as it is now; null forgets it (the file changed or went away). Either
  // ends its measuring.
  void SetAnalysis(const std::string& path, std::shared_ptr<const TSampleAnalysis> analysis);
  using TAnalyses = std::vector<std::pair<std::string, std::shared_ptr<const TSampleAnalysis>>>;
  // The same for several files at once, with one check of the kit.
  void SetAnalyses(const TAnalyses& analyses);
  // The file is given to the analyser; SetAnalysis ends it.
  void SetMeasuring(const std::string& path);
  bool IsMeasuring(const std::string& path) const { return measuring_.count(path) > 0; }
  int MeasuringCount() const { return static_cast<int>(measuring_.size()); }

  // The pad the designed window shows: its row is highlighted.
  void SetSelectedPad(int pad);
  int SelectedPad() const { return selectedPad_; }
  // The cell that sounds now (0, 0: none) is drawn lit.
  void SetSounding(int pad, int zone);
  int SoundingPad() const { return soundingPad_; }
  int SoundingZone() const { return soundingZone_; }

 private:
  // The kit check on the kit and what is measured, kept by pad and zone (zone 0: the pad).
  void Recheck();
  void ZoneCellsChanged(int firstPad, int lastPad);

  const TKit& kit_;
  std::unordered_map<std::string, std::shared_ptr<const TSampleAnalysis>> analyses_;
  std::unordered_set<std::string> measuring_;
  // Findings' texts by pad * 8 + zone.
  std::unordered_map<int, std::string> findings_;
  int selectedPad_ = 0;
  int soundingPad_ = 0;
  int soundingZone_ = 0;
};

}  // namespace zb6
