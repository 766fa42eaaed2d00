/*
 * Holds the editable choice between reading a kit and building it: one row per instrument, with
 * ticks for the pad and its layers, a pad name and a key. The constructor sorts the layers,
 * proposes choke sets, fills the rows and keeps a copy of them as the preselection. Edits change
 * the rows and leave source_ alone; those that can refuse return a sentence, or an empty string
 * when done. Chosen compares the rows with that copy and hands on either source_ or the ticked
 * rows. LayerChosen runs parallel to a row's layers, so code that changes the layers must rebuild
 * it.
 */
#include "kit/formats/ImportChoice.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "kit/DrumClass.h"
#include "kit/Kit.h"
#include "kit/Names.h"
#include "kit/formats/ChokeProposal.h"

namespace zb6 {

namespace {

// Without a name the stem of the first layer's sample is used, so "kits/bd.wav" gives "bd". The
// test for no layers must come first, as front() of an empty vector is undefined.
std::string NameOf(const TImportedInstrument& instrument) {
  if (!instrument.Name.empty()) return instrument.Name;
  if (instrument.Layers.empty()) return instrument.Origin;
  return std::filesystem::path(instrument.Layers.front().Sample).stem().string();
}

}  // namespace

TImportChoice::TImportChoice(TImportSource source) : source_(std::move(source)) {
  // Layer 1 is the loudest whichever format the kit came from.
  for (TImportedInstrument& instrument : source_.Instruments) SortLoudestFirst(instrument.Layers);
  // Names are taken after the sort, so an unnamed instrument is called after its loudest sample.
  // ProposeChokeSets works on source_ itself and the rows are copied from it below, so its
  // proposals reach the import whichever way Chosen goes.
  std::vector<std::string> names;
  for (const TImportedInstrument& instrument : source_.Instruments)
    names.push_back(NameOf(instrument));
  ProposeChokeSets(source_.Instruments, names);
  const std::vector<std::string> padNames = ShortPadNames(names);
  int chosen = 0;
  for (std::size_t i = 0; i < source_.Instruments.size(); ++i) {
    const TImportedInstrument& instrument = source_.Instruments[i];
    TChoiceRow row{instrument, names[i], false, padNames[i],
                   DefaultLayerChoice(instrument.Layers)};
    // An instrument without layers still gets a row, unticked, and does not use up one of the
    // pads.
    if (!instrument.Layers.empty() && chosen < PadCount) {
      row.Chosen = true;
      ++chosen;
    }
    rows_.push_back(std::move(row));
  }
  preselected_ = rows_;
}

int TImportChoice::ChosenCount() const {
  return static_cast<int>(
      std::count_if(rows_.begin(), rows_.end(), [](const TChoiceRow& row) { return row.Chosen; }));
}

std::string TImportChoice::Choose(std::size_t row, bool chosen) {
  TChoiceRow& target = rows_.at(row);
  // Only a change from unticked to ticked can be refused; ticking a ticked row again passes even
  // when the kit is full.
  if (chosen && !target.Chosen) {
    if (target.Instrument.Layers.empty()) return Sentence(target.Name + " has no samples");
    if (ChosenCount() >= PadCount)
      return "The kit has " + std::to_string(PadCount) + " pads: leave out another instrument first.";
  }
  target.Chosen = chosen;
  return {};
}

std::string TImportChoice::ChooseLayer(std::size_t row, std::size_t layer, bool chosen) {
  const std::vector<TImportedLayer>& source = rows_.at(row).Instrument.Layers;
  std::vector<bool>& layers = rows_.at(row).LayerChosen;
  const auto count = std::count(layers.begin(), layers.end(), true);
  // A layer whose sample names a folder is dropped by the import, so it makes no zone.
  const auto namesFile = [&](std::size_t i) { return !FileNameOf(source.at(i).Sample).empty(); };
  // Counts the ticked layers that would really become zones. With two layers ticked, one of them
  // naming a folder, count is 2 but files is 1, so unticking the other is refused: the pad would
  // be left without a zone.
  std::ptrdiff_t files = 0;
  for (std::size_t i = 0; i < layers.size(); ++i) files += layers[i] && namesFile(i) ? 1 : 0;
  if (chosen && !layers.at(layer) && count >= ZonesPerPad)
    return "A pad holds at most " + std::to_string(ZonesPerPad) +
           " zones: leave out another layer first.";
  if (!chosen && layers.at(layer) && (count <= 1 || (namesFile(layer) && files <= 1)))
    return "A pad needs one zone at least: choose another layer first.";
  layers.at(layer) = chosen;
  return {};
}

void TImportChoice::SetPadName(std::size_t row, std::string name) {
  rows_.at(row).PadName = std::move(name);
}

void TImportChoice::SetKey(std::size_t row, int key) {
  rows_.at(row).Instrument.Key = std::clamp(key, 1, 127);
}

void TImportChoice::Move(std::size_t from, std::size_t to) {
  if (from >= rows_.size() || to >= rows_.size() || from == to) return;
  // `to` is the row's final index, counted after the erase. In A B C D, a move from 0 to 2 gives B
  // C A D.
  TChoiceRow moved = std::move(rows_[from]);
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(from));
  rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
}

namespace {

// Loudest first by the measured loudness, where every layer has one; the ranges follow.
void OrderMeasuredLayers(std::vector<TImportedLayer>& layers) {
  // One unmeasured layer (NaN) leaves the whole list as it is: NaN compares false with everything,
  // which would break the ordering std::stable_sort relies on.
  if (std::any_of(layers.begin(), layers.end(),
                  [](const TImportedLayer& layer) { return std::isnan(layer.MeasuredLufs); }))
    return;
  std::stable_sort(layers.begin(), layers.end(), [](const TImportedLayer& a, const TImportedLayer& b) {
    return a.MeasuredLufs > b.MeasuredLufs;
  });
  // Ranks replace the ranges: three layers get 3, 2 and 1. SortLoudestFirst then keeps this order,
  // and as no two layers share a range, none is dropped as a repeat.
  for (std::size_t i = 0; i < layers.size(); ++i)
    layers[i].Low = layers[i].High = static_cast<double>(layers.size() - i);
}

}  // namespace

std::string TImportChoice::SplitLayer(std::size_t row, std::size_t layer) {
  TChoiceRow& from = rows_.at(row);
  if (from.Instrument.Layers.size() < 2)
    return Sentence(from.Name + " has one layer only: there is nothing to split off");
  // Only the key and the one layer are carried over; the new instrument's other fields, its choke
  // set among them, keep their defaults.
  TChoiceRow split;
  split.Instrument.Key = from.Instrument.Key;
  split.Instrument.Layers = {from.Instrument.Layers.at(layer)};
  split.Instrument.Origin = "1 sample";
  // Unnamed, the instrument takes its sample's name.
  split.Name = split.Instrument.Name = NameOf(split.Instrument);
  split.PadName = ShortPadName(split.Name);
  split.LayerChosen = {true};
  // Counted before the new row is in the list, so there must be a pad free for it besides the one
  // its old instrument keeps.
  split.Chosen = from.Chosen && ChosenCount() < PadCount;
  from.Instrument.Layers.erase(from.Instrument.Layers.begin() + static_cast<std::ptrdiff_t>(layer));
  OrderMeasuredLayers(from.Instrument.Layers);
  // The indexes have shifted, so the ticks start again from the rules and the user's earlier layer
  // choice for this row is lost.
  from.LayerChosen = DefaultLayerChoice(from.Instrument.Layers);
  // The insert can reallocate rows_, after which `from` no longer refers to a row; it has to stay
  // the last use of the row.
  rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(row) + 1, std::move(split));
  return {};
}

std::string TImportChoice::MergeWithAbove(std::size_t row) {
  if (row == 0 || row >= rows_.size()) return "The first instrument has none above to join.";
  TChoiceRow& into = rows_[row - 1];
  TChoiceRow& from = rows_[row];
  // The upper row keeps its name, pad name, key and choke set; only the layers of the lower one
  // survive.
  into.Instrument.Layers.insert(into.Instrument.Layers.end(), from.Instrument.Layers.begin(),
                                from.Instrument.Layers.end());
  OrderMeasuredLayers(into.Instrument.Layers);
  into.LayerChosen = DefaultLayerChoice(into.Instrument.Layers);
  // The joined row is ticked when either was. That cannot exceed the pads, since the lower row
  // goes away.
  into.Chosen = into.Chosen || from.Chosen;
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row));
  return {};
}

std::size_t TImportChoice::MoveBefore(std::size_t from, std::size_t before) {
  // `before` may equal the row count, meaning the end. In A B C D, moving row 0 before row 3 gives
  // `to` 2 and the order B C A D; `before` equal to from or from + 1 leaves the row in place.
  if (from >= rows_.size() || before > rows_.size()) return from;
  // The rows below `from` close up over it first.
  const std::size_t to = before > from ? before - 1 : before;
  Move(from, to);
  return to;
}

std::vector<std::string> TImportChoice::SharedKeys() const {
  std::map<int, std::vector<std::string>> byKey;
  // Keys below 1 count as 1, because BuildImportedKit raises them to that; rows with keys 0 and 1
  // are therefore listed together.
  for (const TChoiceRow& row : rows_)
    if (row.Chosen) byKey[std::max(row.Instrument.Key, 1)].push_back(row.Name);
  std::vector<std::string> lines;
  for (const auto& [key, names] : byKey)
    if (names.size() > 1) lines.push_back("Key " + std::to_string(key) + ": " + ListForReport(names));
  return lines;
}

void TImportChoice::AssignGeneralMidiKeys() {
  // chosen, drums and keys run in parallel, so keys[i] belongs to chosen[i]. The pointers hold
  // because rows_ is not resized here.
  std::vector<TChoiceRow*> chosen;
  std::vector<TDrumName> drums;
  for (TChoiceRow& row : rows_) {
    if (!row.Chosen) continue;
    chosen.push_back(&row);
    drums.push_back(ClassifyDrum(row.Name, row.Instrument.RingSeconds));
  }
  const std::vector<int> keys = AssignDrumKeys(drums);
  for (std::size_t i = 0; i < chosen.size(); ++i) chosen[i]->Instrument.Key = keys[i];
}

std::string TImportChoice::LoudestSample(std::size_t row) const {
  const TChoiceRow& target = rows_.at(row);
  const TImportedLayer* loudest = nullptr;
  // The first pass looks at ticked layers only; the second, over all of them, runs only if the
  // first found none. The highest High wins, then the highest Low, and on a full tie the earlier
  // layer.
  for (bool chosenOnly : {true, false}) {
    for (std::size_t i = 0; i < target.Instrument.Layers.size(); ++i) {
      const TImportedLayer& layer = target.Instrument.Layers[i];
      if (chosenOnly && !target.LayerChosen[i]) continue;
      if (loudest == nullptr || layer.High > loudest->High ||
          (layer.High == loudest->High && layer.Low > loudest->Low))
        loudest = &layer;
    }
    if (loudest != nullptr) break;
  }
  return loudest == nullptr ? std::string() : loudest->Sample;
}

bool TImportChoice::Preselected() const {
  if (rows_.size() != preselected_.size()) return false;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const TChoiceRow& now = rows_[i];
    const TChoiceRow& then = preselected_[i];
    // The origin tells instruments apart, so a moved row shows up as a difference at its new
    // place.
    if (now.Instrument.Origin != then.Instrument.Origin || now.Chosen != then.Chosen ||
        now.Instrument.Key != then.Instrument.Key || now.LayerChosen != then.LayerChosen ||
        now.PadName != then.PadName)
      return false;
  }
  return true;
}

TImportSource TImportChoice::Chosen() const {
  // The preselection keeps every instrument of the source, row for row.
  const bool preselected = Preselected();
  TImportSource chosen = preselected ? source_ : Picked();
  // The pads' names; the full names stay in the report.
  std::vector<std::string> shortened;
  std::size_t at = 0;
  for (const TChoiceRow& row : rows_) {
    // Keeps `at` in step with the rows. source_ holds unticked instruments too, so for the
    // preselection they use up an index; Picked has left them out, so there they are skipped.
    if (!row.Chosen && !preselected) continue;
    if (at >= chosen.Instruments.size()) break;
    TImportedInstrument& instrument = chosen.Instruments[at++];
    // An empty pad name, or one equal to the row's name, leaves the instrument's own name as it
    // was, which may be empty; BuildImportedKit then names the pad after its first zone's file.
    if (!row.Chosen || row.PadName.empty() || row.PadName == row.Name) continue;
    instrument.Name = row.PadName;
    shortened.push_back("\"" + row.PadName + "\" for \"" + row.Name + "\"");
  }
  if (!shortened.empty())
    chosen.NotMapped.push_back("Pads named shorter to fit on the pads: " +
                               ListForReport(shortened, 18));
  return chosen;
}

TImportSource TImportChoice::Picked() const {
  TImportSource chosen{{}, source_.NotMapped, source_.VelocitySensitivity};
  std::vector<std::string> leftOut;
  for (const TChoiceRow& row : rows_) {
    if (!row.Chosen) {
      // An instrument without samples could not be ticked, so it is not reported as left out.
      if (!row.Instrument.Layers.empty())
        leftOut.push_back("\"" + row.Name + "\" (" + row.Instrument.Origin + ")");
      continue;
    }
    TImportedInstrument instrument = row.Instrument;
    // Layers are marked only when the ticks differ from the rules' own choice. Otherwise Pick
    // stays as the source had it and BuildImportedKit reports what it drops as round robins or
    // surplus layers instead of as not chosen.
    const bool picked = row.LayerChosen != DefaultLayerChoice(instrument.Layers);
    if (picked)
      for (std::size_t i = 0; i < instrument.Layers.size(); ++i)
        instrument.Layers[i].Pick =
            row.LayerChosen[i] ? TImportedLayer::TPick::Keep : TImportedLayer::TPick::Drop;
    chosen.Instruments.push_back(std::move(instrument));
  }
  if (!leftOut.empty())
    chosen.NotMapped.push_back("Instruments not chosen, left out: " + ListForReport(leftOut, 40));
  return chosen;
}

}  // namespace zb6
