/*
 * Presents the kit to Qt views as a table with a row per pad: a few pad columns, then one column
 * per velocity zone. Cell contents are computed on demand from the kit, the analyses received so
 * far and the findings of the last kit check. Whoever edits the kit must call KitChanged, and
 * analyses arrive through SetAnalyses; both run Recheck before they emit dataChanged, because a
 * view may read the cells again at once. Pads and zones count from 1 here, while Qt's rows and
 * columns count from 0.
 */
#include "overview/OverviewModel.h"

#include <unistd.h>
#include <QApplication>
#include <QBrush>
#include <QByteArray>
#include <QFont>
#include <QMimeData>
#include <QPalette>
#include <QStringList>
#include <QStyle>

#include <algorithm>

#include "kit/KitCheck.h"
#include "kit/VelocityZones.h"
#include "overview/CellText.h"

namespace zb6 {

namespace {

// One map key for a pad and zone, where zone 0 stands for the pad itself: pad 3 gives 24, its zone
// 2 gives 26. Keys stay distinct as long as zone numbers are below 8.
int FindingKey(int pad, int zone) {
  return pad * 8 + zone;
}

bool ValidZoneCount(int zones) {
  return zones >= 1 && zones <= ZonesPerPad;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

// The highlight of the pad the designed window shows: the selection colour, faint enough to read
// the cells' own marks through it.
QColor SelectedPadTint() {
  QColor tint = QApplication::palette().color(QPalette::Highlight);
  tint.setAlpha(60);
  return tint;
}

}  // namespace

// The order of the tests matters: a name without a path means a missing file, and AnalysisLines is
// reached only with an analysis that is Ok. Without an analysis the cell reads as being measured,
// even if SetMeasuring has not been called for its path yet.
std::vector<std::string> ZoneCellLines(const TZoneCell& cell) {
  if (cell.FileName.empty()) return {cell.InUse ? "(empty)" : ""};
  std::vector<std::string> lines{cell.FileName};
  if (cell.Path.empty()) {
    lines.push_back("missing");
  } else if (cell.Analysis && !cell.Analysis->Ok()) {
    lines.push_back("the file is " + cell.Analysis->Facts.Problem);
  } else if (cell.Analysis) {
    for (std::string& line : AnalysisLines(*cell.Analysis)) lines.push_back(std::move(line));
  } else {
    lines.push_back("measuring\u2026");
  }
  return lines;
}

TOverviewModel::TOverviewModel(const TKit& kit, QObject* parent)
    : QAbstractTableModel(parent), kit_(kit) {
  // Fills the findings before a view can ask for the first cell.
  Recheck();
}

int TOverviewModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and cells of a flat table have no children.
  return parent.isValid() ? 0 : PadCount;
}

int TOverviewModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : OverviewColumnCount;
}

int TOverviewModel::PadOf(const QModelIndex& index) {
  return index.isValid() ? index.row() + 1 : 0;
}

int TOverviewModel::ZoneOf(const QModelIndex& index) {
  // 0 for an invalid index and for the pad columns, which callers use to tell the two kinds of
  // column apart.
  return index.isValid() && index.column() >= ocZone1 ? index.column() - ocZone1 + 1 : 0;
}

// The inverse of PadOf and ZoneOf: pad 3, zone 2 is row 2, column ocZone1 + 1.
QModelIndex TOverviewModel::CellIndex(int pad, int zone) const {
  return index(pad - 1, ocZone1 + zone - 1);
}

// Gathers all that is known of one zone, then decides its mark and reason in steps that each
// return early: empty zone, zone beyond the pad's count, file not measured yet, and last the
// finding of the kit check.
TZoneCell TOverviewModel::ZoneCell(int pad, int zone) const {
  TZoneCell cell;
  cell.Pad = pad;
  cell.Zone = zone;
  const int zones = kit_.Pads[pad].Zones;
  // With a count outside the valid range no zone is in use, and VelocityZonesFor is not asked for
  // ranges.
  cell.InUse = ValidZoneCount(zones) && zone <= zones;
  if (cell.InUse) {
    const TVelocityZones ranges = VelocityZonesFor(zones);
    cell.VelocityLow = ranges.ZoneLow[zone];
    cell.VelocityHigh = ranges.ZoneHigh[zone];
  }
  const TSound& sound = kit_.Sounds[kit_.SoundSlot(pad, zone)];
  cell.FileName = sound.FileName;
  cell.Path = sound.Path;
  cell.LevelDb = sound.LevelDb;
  if (!cell.Path.empty()) {
    cell.Analysis = AnalysisOf(cell.Path);
    cell.Measuring = measuring_.count(cell.Path) > 0;
  }

  if (cell.FileName.empty()) {
    // An empty zone in use leaves its pad out of the kit file when another zone is filled.
    if (!cell.InUse) return cell;
    // The finding is stored under the pad, not the zone. It is shown in the empty cell only if
    // another zone in use has a sample; a wholly empty pad gets no mark.
    const auto padFinding = findings_.find(FindingKey(pad, 0));
    bool padUsed = false;
    for (int other = 1; other <= zones; ++other)
      padUsed = padUsed || !kit_.Sounds[kit_.SoundSlot(pad, other)].FileName.empty();
    if (padUsed && padFinding != findings_.end()) {
      cell.Mark = TCellMark::Warning;
      cell.Reason = padFinding->second;
    }
    return cell;
  }
  if (!cell.InUse) {
    cell.Reason = "Not played: pad " + std::to_string(pad) +
                  (ValidZoneCount(zones)
                       ? " uses " + std::to_string(zones) + (zones == 1 ? " zone" : " zones")
                       : "'s zone count is not 1 to 4") +
                  "; the kit keeps the sample for when the count rises.";
    // An unused zone is marked only when its file is missing or unusable. The reason is extended,
    // so the tooltip still says first why the zone does not play.
    if (cell.Path.empty()) {
      cell.Mark = TCellMark::Problem;
      cell.Reason += "\nThe sample " + cell.FileName + " is missing.";
    } else if (cell.Analysis && !cell.Analysis->Ok()) {
      cell.Mark = TCellMark::Problem;
      cell.Reason += "\nThe sample " + cell.FileName + " is " + cell.Analysis->Facts.Problem + ".";
    }
    return cell;
  }
  // Until a file is measured the check cannot tell its format; it says nothing of it yet.
  if (!cell.Path.empty() && !cell.Analysis) return cell;
  const auto found = findings_.find(FindingKey(pad, zone));
  if (found == findings_.end()) return cell;
  cell.Reason = found->second;
  // The return above guarantees an analysis whenever there is a path, and an empty path ends the
  // test before the dereference.
  cell.Mark = cell.Path.empty() || !cell.Analysis->Ok() ? TCellMark::Problem : TCellMark::Warning;
  return cell;
}

// Null means not measured; a file that was read but is unusable has an analysis whose Ok() is
// false.
std::shared_ptr<const TSampleAnalysis> TOverviewModel::AnalysisOf(const std::string& path) const {
  const auto found = analyses_.find(path);
  return found == analyses_.end() ? nullptr : found->second;
}

// Each path once, in the order of the kit's slots, however many zones share the file. Samples kept
// in zones beyond a pad's count are included, since their cells show an analysis too.
std::vector<std::string> TOverviewModel::KitPaths() const {
  std::vector<std::string> paths;
  std::unordered_set<std::string> seen;
  for (const TSound& sound : kit_.Sounds)
    if (!sound.FileName.empty() && !sound.Path.empty() && seen.insert(sound.Path).second)
      paths.push_back(sound.Path);
  return paths;
}

// Paths already under way are left out, so a caller that reports each start through SetMeasuring
// does not get the same file twice.
std::vector<std::string> TOverviewModel::PathsToMeasure() const {
  std::vector<std::string> paths;
  for (std::string& path : KitPaths())
    if (analyses_.count(path) == 0 && measuring_.count(path) == 0) paths.push_back(std::move(path));
  return paths;
}

// Pad 0 stands for the whole kit; any other value limits the redraw of the pad columns to that
// pad's row.
void TOverviewModel::KitChanged(int pad) {
  Recheck();
  // A check finding can move to any pad (the kit's usual format), so every zone cell is redrawn.
  if (pad == 0)
    emit dataChanged(index(0, 0), index(PadCount - 1, OverviewColumnCount - 1));
  else
    emit dataChanged(index(pad - 1, 0), index(pad - 1, ocZone1 - 1));
  ZoneCellsChanged(1, PadCount);
}

void TOverviewModel::SetAnalysis(const std::string& path,
                                 std::shared_ptr<const TSampleAnalysis> analysis) {
  SetAnalyses({{path, std::move(analysis)}});
}

// Takes a batch so that the kit is checked and the zone cells are redrawn once, not once per file.
// A null analysis drops what was known of the path, which PathsToMeasure then offers again.
void TOverviewModel::SetAnalyses(const TAnalyses& analyses) {
  if (analyses.empty()) return;
  for (const auto& [path, analysis] : analyses) {
    measuring_.erase(path);
    if (analysis)
      analyses_[path] = analysis;
    else
      analyses_.erase(path);
  }
  // New facts about one file can change the findings of other zones, hence the full check and the
  // redraw of every zone cell.
  Recheck();
  ZoneCellsChanged(1, PadCount);
}

void TOverviewModel::SetMeasuring(const std::string& path) {
  // A path already marked changes nothing, so no cell is redrawn. Recheck is not needed either, as
  // the findings do not depend on measuring_.
  if (!measuring_.insert(path).second) return;
  for (int pad = 1; pad <= PadCount; ++pad)
    for (int zone = 1; zone <= ZonesPerPad; ++zone)
      if (kit_.Sounds[kit_.SoundSlot(pad, zone)].Path == path) {
        const QModelIndex cell = CellIndex(pad, zone);
        emit dataChanged(cell, cell);
      }
}

void TOverviewModel::SetSelectedPad(int pad) {
  if (pad == selectedPad_) return;
  const int before = selectedPad_;
  selectedPad_ = pad;
  // Both rows are redrawn, the old one to lose the highlight and the new one to gain it. A number
  // outside 1..PadCount, such as 0, has no row and is skipped.
  for (int row : {before, pad})
    if (row >= 1 && row <= PadCount)
      emit dataChanged(index(row - 1, 0), index(row - 1, OverviewColumnCount - 1));
}

void TOverviewModel::SetSounding(int pad, int zone) {
  if (pad == soundingPad_ && zone == soundingZone_) return;
  // Taken before the members are overwritten, or the cell that stops sounding could no longer be
  // found and redrawn. Pad 0 means that nothing sounds.
  const QModelIndex before =
      soundingPad_ > 0 ? CellIndex(soundingPad_, soundingZone_) : QModelIndex();
  soundingPad_ = pad;
  soundingZone_ = zone;
  if (before.isValid()) emit dataChanged(before, before);
  if (pad > 0) {
    const QModelIndex now = CellIndex(pad, zone);
    emit dataChanged(now, now);
  }
}

void TOverviewModel::ZoneCellsChanged(int firstPad, int lastPad) {
  emit dataChanged(index(firstPad - 1, ocZone1), index(lastPad - 1, OverviewColumnCount - 1));
}

void TOverviewModel::Recheck() {
  const auto facts = [this](const std::string& path) {
    const auto analysis = AnalysisOf(path);
    // Not measured yet: left out of the format comparison for now, and its cell says nothing.
    return analysis ? analysis->Facts : TSampleFacts{.Problem = "not measured yet"};
  };
  // The findings are rebuilt from nothing, so those that no longer hold disappear.
  findings_.clear();
  for (const TKitFinding& finding : CheckKit(kit_, "", "", facts)) {
    if (finding.Pad == 0) continue;  // the kit file's texts are the designed window's
    std::string& text = findings_[FindingKey(finding.Pad, finding.Zone)];
    // Several findings for the same pad and zone are kept as lines of one text; operator[] starts
    // a new key with an empty one, which gets no leading line break.
    text += (text.empty() ? "" : "\n") + finding.Text;
  }
}

QVariant TOverviewModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int pad = PadOf(index);
  const TPad& record = kit_.Pads[pad];
  const int zone = ZoneOf(index);
  if (zone > 0) {
    const TZoneCell cell = ZoneCell(pad, zone);
    // Zone cells answer only the display and tooltip roles. The highlight and bold font of the
    // selected pad further down therefore reach the pad columns only.
    if (role == Qt::DisplayRole) return QString::fromStdString(JoinLines(ZoneCellLines(cell)));
    if (role == Qt::ToolTipRole) {
      std::vector<std::string> tip;
      // The whole name, which the cell may show in part.
      if (!cell.FileName.empty()) tip.push_back(cell.Path.empty() ? cell.FileName : cell.Path);
      if (cell.Analysis && cell.Analysis->Ok())
        tip.push_back("Peak " + LevelText(cell.Analysis->PeakDbfs, "dBFS") +
                      "; integrated loudness " + LevelText(cell.Analysis->IntegratedLufs, "LUFS") +
                      "; loudest momentary (400 ms) " +
                      LevelText(cell.Analysis->MaxMomentaryLufs, "LUFS") + ".");
      if (const std::string level = ZoneLevelText(cell.LevelDb); !level.empty())
        tip.push_back("Level " + level + ": the zone plays its sample at it. The kit file cannot "
                      "hold it; the editor remembers it with the kit file.");
      if (!cell.Reason.empty()) tip.push_back(cell.Reason);
      // An invalid QVariant means no tooltip.
      return tip.empty() ? QVariant() : QString::fromStdString(JoinLines(tip));
    }
    return {};
  }

  switch (role) {
    case Qt::DisplayRole:
      switch (index.column()) {
        case ocPad: return pad;
        case ocName: return QString::fromStdString(record.Name);
        case ocKey: return record.RootKey;
        case ocGroup: return record.Group;
        case ocZones: return record.Zones;
        default: return {};
      }
    case Qt::TextAlignmentRole:
      return index.column() == ocName ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                      : QVariant(Qt::AlignCenter);
    case Qt::ToolTipRole: {
      // Findings under zone 0 concern the pad as a whole, so they appear at its name, with the
      // icon below as the sign that there is a tooltip to read.
      const auto found = findings_.find(FindingKey(pad, 0));
      return index.column() == ocName && found != findings_.end()
                 ? QVariant(QString::fromStdString(found->second))
                 : QVariant();
    }
    case Qt::DecorationRole:
      if (index.column() == ocName && findings_.count(FindingKey(pad, 0)) > 0)
        return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
      return {};
    case Qt::BackgroundRole:
      return pad == selectedPad_ ? QVariant(QBrush(SelectedPadTint())) : QVariant();
    case Qt::FontRole:
      if (pad == selectedPad_) {
        QFont font;
        font.setBold(true);
        return font;
      }
      return {};
    default: return {};
  }
}

QVariant TOverviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case ocPad: return QStringLiteral("Pad");
    case ocName: return QStringLiteral("Name");
    case ocKey: return QStringLiteral("Key");
    case ocGroup: return QStringLiteral("Group");
    case ocZones: return QStringLiteral("Zones");
    case ocZone1: return QStringLiteral("Zone 1 (loudest)");
    // The column after ocZone1 gives "Zone 2".
    default: return QStringLiteral("Zone %1").arg(section - ocZone1 + 1);
  }
}

Qt::ItemFlags TOverviewModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const int zone = ZoneOf(index);
  if (zone > 0) {
    // Every zone cell accepts drops, even an empty one or one beyond the pad's count. Dragging
    // needs a file name, but the file itself may be missing.
    flags |= Qt::ItemIsDropEnabled;
    if (!kit_.Sounds[kit_.SoundSlot(PadOf(index), zone)].FileName.empty())
      flags |= Qt::ItemIsDragEnabled;
  }
  return flags;
}

QStringList TOverviewModel::mimeTypes() const {
  return {QString::fromLatin1(ZoneMimeType), QStringLiteral("text/uri-list")};
}

QMimeData* TOverviewModel::mimeData(const QModelIndexList& indexes) const {
  // Only a single zone cell can be dragged. For a null result Qt's views start no drag.
  if (indexes.size() != 1 || ZoneOf(indexes.front()) == 0) return nullptr;
  const QModelIndex& cell = indexes.front();
  auto* data = new QMimeData;
  // Three numbers separated by blanks, process id, pad and zone, such as "4711 3 2". DraggedZone
  // reads this form back, so the two must change together. The caller takes ownership of the
  // returned object.
  data->setData(ZoneMimeType, QByteArray::number(static_cast<qlonglong>(::getpid())) + ' ' +
                                  QByteArray::number(PadOf(cell)) + ' ' +
                                  QByteArray::number(ZoneOf(cell)));
  return data;
}

// Gives the pad and zone written by mimeData, or nothing when the data is of another kind,
// malformed or from another process.
std::optional<std::pair<int, int>> TOverviewModel::DraggedZone(const QMimeData* data) {
  if (data == nullptr || !data->hasFormat(ZoneMimeType)) return std::nullopt;
  const QList<QByteArray> parts = data->data(ZoneMimeType).split(' ');
  if (parts.size() != 3) return std::nullopt;
  bool pidOk = false;
  bool padOk = false;
  bool zoneOk = false;
  const qlonglong pid = parts[0].toLongLong(&pidOk);
  const int pad = parts[1].toInt(&padOk);
  const int zone = parts[2].toInt(&zoneOk);
  // A cell of another ZB6edit names a zone of that program's kit, not of this one.
  if (!pidOk || !padOk || !zoneOk || pid != static_cast<qlonglong>(::getpid())) return std::nullopt;
  // The numbers are used as indexes into the kit, so they are held to its bounds even when they
  // parse.
  if (pad < 1 || pad > PadCount || zone < 1 || zone > ZonesPerPad) return std::nullopt;
  return std::pair{pad, zone};
}

Qt::DropActions TOverviewModel::supportedDragActions() const {
  return Qt::MoveAction | Qt::CopyAction;
}

// Qt's base class offers only CopyAction; without this override a drop could not be a move.
Qt::DropActions TOverviewModel::supportedDropActions() const {
  return Qt::MoveAction | Qt::CopyAction;
}

}  // namespace zb6
