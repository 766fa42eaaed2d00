#include "kit/formats/ImportChoice.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>

#include "kit/Kit.h"
#include "kit/Names.h"

namespace zb6 {

namespace {

std::string NameOf(const TImportedInstrument& instrument) {
  if (!instrument.Name.empty()) return instrument.Name;
  if (instrument.Layers.empty()) return instrument.Origin;
  return std::filesystem::path(instrument.Layers.front().Sample).stem().string();
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool Has(const std::string& text, const char* word) {
  return text.find(word) != std::string::npos;
}

// The General MIDI drum keys a name asks for, the most fitting first.
std::vector<int> GeneralMidiKeysFor(const std::string& name) {
  const std::string n = Lower(name);
  const bool hat = Has(n, "hat") || Has(n, "hh");
  if (Has(n, "kick") || Has(n, "bass drum") || Has(n, "bd")) return {36, 35};
  if (Has(n, "rimshot")) return {40, 37};
  if (Has(n, "stick") || Has(n, "rim")) return {37, 40};
  if (Has(n, "snare") || Has(n, "sd")) return {38, 40};
  if (Has(n, "clap")) return {39};
  if (hat && (Has(n, "pedal") || Has(n, "foot"))) return {44};
  if (hat && Has(n, "open")) return {46};
  if (hat) return {42, 44, 46};
  if (Has(n, "cowbell")) return {56};
  if (Has(n, "bell")) return {53, 56};
  if (Has(n, "ride")) return {51, 59};
  if (Has(n, "china")) return {52};
  if (Has(n, "splash")) return {55};
  if (Has(n, "crash")) return {49, 57};
  if (Has(n, "tamb")) return {54};
  if (Has(n, "cymbal")) return {49, 57, 51};
  // Toms last: "tom" is also in "custom".
  if (Has(n, "floor")) return {41, 43};
  if (Has(n, "tom")) {
    if (Has(n, "low") || Has(n, "lo ")) return {45, 41, 43};
    if (Has(n, "mid")) return {47, 48};
    if (Has(n, "hi")) return {50, 48};
    return {48, 47, 45, 50, 43, 41};
  }
  return {};
}

}  // namespace

TImportChoice::TImportChoice(TImportSource source) : source_(std::move(source)) {
  // Layer 1 is the loudest whichever format the kit came from.
  for (TImportedInstrument& instrument : source_.Instruments) SortLoudestFirst(instrument.Layers);
  int chosen = 0;
  for (const TImportedInstrument& instrument : source_.Instruments) {
    TChoiceRow row{instrument, NameOf(instrument), false, DefaultLayerChoice(instrument.Layers)};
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
  if (chosen && !target.Chosen) {
    if (target.Instrument.Layers.empty()) return Sentence(target.Name + " has no samples");
    if (ChosenCount() >= PadCount)
      return "The kit has " + std::to_string(PadCount) + " pads: leave out another instrument first.";
  }
  target.Chosen = chosen;
  return {};
}

std::string TImportChoice::ChooseLayer(std::size_t row, std::size_t layer, bool chosen) {
  std::vector<bool>& layers = rows_.at(row).LayerChosen;
  const auto count = std::count(layers.begin(), layers.end(), true);
  if (chosen && !layers.at(layer) && count >= ZonesPerPad)
    return "A pad holds at most " + std::to_string(ZonesPerPad) +
           " zones: leave out another layer first.";
  if (!chosen && layers.at(layer) && count <= 1)
    return "A pad needs one zone at least: choose another layer first.";
  layers.at(layer) = chosen;
  return {};
}

void TImportChoice::SetKey(std::size_t row, int key) {
  rows_.at(row).Instrument.Key = std::clamp(key, 1, 127);
}

void TImportChoice::Move(std::size_t from, std::size_t to) {
  if (from >= rows_.size() || to >= rows_.size() || from == to) return;
  TChoiceRow moved = std::move(rows_[from]);
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(from));
  rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
}

std::size_t TImportChoice::MoveBefore(std::size_t from, std::size_t before) {
  if (from >= rows_.size() || before > rows_.size()) return from;
  // The rows below `from` close up over it first.
  const std::size_t to = before > from ? before - 1 : before;
  Move(from, to);
  return to;
}

std::vector<std::string> TImportChoice::SharedKeys() const {
  std::map<int, std::vector<std::string>> byKey;
  for (const TChoiceRow& row : rows_)
    if (row.Chosen) byKey[std::max(row.Instrument.Key, 1)].push_back(row.Name);
  std::vector<std::string> lines;
  for (const auto& [key, names] : byKey)
    if (names.size() > 1) lines.push_back("Key " + std::to_string(key) + ": " + ListForReport(names));
  return lines;
}

void TImportChoice::AssignGeneralMidiKeys() {
  std::set<int> taken;
  std::vector<TChoiceRow*> unknown;
  for (TChoiceRow& row : rows_) {
    if (!row.Chosen) continue;
    const std::vector<int> keys = GeneralMidiKeysFor(row.Name);
    const auto free = std::find_if(keys.begin(), keys.end(),
                                   [&](int key) { return taken.count(key) == 0; });
    if (free == keys.end()) {
      unknown.push_back(&row);
      continue;
    }
    row.Instrument.Key = *free;
    taken.insert(*free);
  }
  for (TChoiceRow* row : unknown) {
    int key = 35;
    while (taken.count(key) != 0) ++key;
    row->Instrument.Key = key;
    taken.insert(key);
  }
}

std::string TImportChoice::LoudestSample(std::size_t row) const {
  const TChoiceRow& target = rows_.at(row);
  const TImportedLayer* loudest = nullptr;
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
    if (now.Instrument.Origin != then.Instrument.Origin || now.Chosen != then.Chosen ||
        now.Instrument.Key != then.Instrument.Key || now.LayerChosen != then.LayerChosen)
      return false;
  }
  return true;
}

TImportSource TImportChoice::Chosen() const {
  if (Preselected()) return source_;
  TImportSource chosen{{}, source_.NotMapped};
  std::vector<std::string> leftOut;
  for (const TChoiceRow& row : rows_) {
    if (!row.Chosen) {
      if (!row.Instrument.Layers.empty())
        leftOut.push_back("\"" + row.Name + "\" (" + row.Instrument.Origin + ")");
      continue;
    }
    TImportedInstrument instrument = row.Instrument;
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
