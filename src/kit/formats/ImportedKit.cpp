#include "kit/formats/ImportedKit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "kit/Names.h"

namespace zb6 {

namespace {

namespace fs = std::filesystem;

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

std::string PadLabel(int pad, const std::string& name) {
  return "pad " + std::to_string(pad) + " " + Quoted(name);
}

// Loudest first; equal ranges by rank, then as written (the sort is stable).
void SortLoudestFirst(std::vector<TImportedLayer>& layers) {
  std::stable_sort(layers.begin(), layers.end(),
                   [](const TImportedLayer& a, const TImportedLayer& b) {
                     if (a.High != b.High) return a.High > b.High;
                     if (a.Low != b.Low) return a.Low > b.Low;
                     return a.Rank < b.Rank;
                   });
}

// Keeps the first layer of each velocity range; returns the origins of the others.
std::vector<std::string> DropRepeatedRanges(std::vector<TImportedLayer>& layers) {
  std::vector<std::string> dropped;
  std::vector<TImportedLayer> kept;
  for (TImportedLayer& layer : layers) {
    if (!kept.empty() && kept.back().High == layer.High && kept.back().Low == layer.Low) {
      dropped.push_back(layer.Origin);
      continue;
    }
    kept.push_back(std::move(layer));
  }
  layers = std::move(kept);
  return dropped;
}

// Of more than ZonesPerPad layers (sorted loudest first) keeps those at the rounded positions
// 0, (n-1)/3, 2(n-1)/3 and n-1: the loudest, the softest and two evenly between.
std::vector<std::string> KeepSpanningLayers(std::vector<TImportedLayer>& layers) {
  const std::size_t count = layers.size();
  if (count <= static_cast<std::size_t>(ZonesPerPad)) return {};
  std::set<std::size_t> chosen;
  for (std::size_t k = 0; k < static_cast<std::size_t>(ZonesPerPad); ++k)
    chosen.insert((k * (count - 1) + 1) / (ZonesPerPad - 1));
  std::vector<std::string> dropped;
  std::vector<TImportedLayer> kept;
  for (std::size_t i = 0; i < count; ++i) {
    if (chosen.count(i) != 0)
      kept.push_back(std::move(layers[i]));
    else
      dropped.push_back(layers[i].Origin);
  }
  layers = std::move(kept);
  return dropped;
}

}  // namespace

std::string SamplePathFrom(const std::string& folder, std::string written) {
  std::replace(written.begin(), written.end(), '\\', '/');
  fs::path path(written);
  if (!path.is_absolute()) path = fs::path(folder) / path;
  return path.lexically_normal().string();
}

std::optional<std::int64_t> ParseInteger(std::string_view text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::optional<double> ParseReal(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::general);
  if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::string ListForReport(const std::vector<std::string>& items, std::size_t shown) {
  std::string text;
  for (std::size_t i = 0; i < items.size() && i < shown; ++i) {
    if (i > 0) text += ", ";
    text += items[i];
  }
  if (items.size() > shown) text += " and " + std::to_string(items.size() - shown) + " more";
  return text;
}

TImportResult BuildImportedKit(std::vector<TImportedInstrument> instruments, TImportFiles& files,
                               std::vector<std::string> notMapped) {
  TImportResult result;
  result.NotMapped = std::move(notMapped);
  TKit& kit = result.Kit;
  kit.DefaultFill();

  std::vector<std::string> noFile;
  for (TImportedInstrument& instrument : instruments) {
    const auto end = std::remove_if(instrument.Layers.begin(), instrument.Layers.end(),
                                    [&](const TImportedLayer& layer) {
                                      if (!FileNameOf(layer.Sample).empty()) return false;
                                      noFile.push_back(layer.Origin);
                                      return true;
                                    });
    instrument.Layers.erase(end, instrument.Layers.end());
  }
  if (!noFile.empty())
    result.NotMapped.push_back("Sample paths that name a folder, not a file, ignored: " +
                               ListForReport(noFile));

  std::vector<TImportedInstrument> playable;
  std::vector<std::string> silent;
  for (TImportedInstrument& instrument : instruments) {
    if (instrument.Layers.empty())
      silent.push_back(Quoted(instrument.Name) + " (" + instrument.Origin + ")");
    else
      playable.push_back(std::move(instrument));
  }
  if (!silent.empty())
    result.NotMapped.push_back("Without samples, not imported: " + ListForReport(silent));
  if (playable.size() > static_cast<std::size_t>(PadCount)) {
    std::vector<std::string> beyond;
    for (std::size_t i = PadCount; i < playable.size(); ++i) {
      const TImportedInstrument& instrument = playable[i];
      const std::string name = !instrument.Name.empty()
                                   ? instrument.Name
                                   : fs::path(instrument.Layers.front().Sample).stem().string();
      beyond.push_back(Quoted(name) + " (" + instrument.Origin + ")");
    }
    result.NotMapped.push_back(std::to_string(beyond.size()) + " instruments beyond the " +
                               std::to_string(PadCount) + " pads: " + ListForReport(beyond, 20));
    playable.resize(PadCount);
  }

  // Group indexes: a set keeps its preferred index when it can, the others take the lowest free.
  std::map<std::int64_t, std::int32_t> groupOfSet;
  std::set<std::int32_t> taken;
  for (const TImportedInstrument& instrument : playable) {
    if (!instrument.ChokeSet || groupOfSet.count(*instrument.ChokeSet) != 0) continue;
    const std::int64_t preferred = instrument.PreferredGroup;
    if (preferred >= 1 && preferred <= 127 &&
        taken.count(static_cast<std::int32_t>(preferred)) == 0) {
      groupOfSet[*instrument.ChokeSet] = static_cast<std::int32_t>(preferred);
      taken.insert(static_cast<std::int32_t>(preferred));
    } else {
      groupOfSet[*instrument.ChokeSet] = 0;  // assigned below, after every preferred index
    }
  }
  for (auto& [set, group] : groupOfSet) {
    if (group != 0) continue;
    std::int32_t free = 1;
    while (taken.count(free) != 0) ++free;
    group = free;
    taken.insert(free);
  }

  std::map<std::int32_t, std::vector<std::string>> padsOfGroup;
  for (std::size_t i = 0; i < playable.size(); ++i) {
    TImportedInstrument& instrument = playable[i];
    const int pad = static_cast<int>(i) + 1;
    TPad& record = kit.Pads[pad];
    SortLoudestFirst(instrument.Layers);
    const std::vector<std::string> repeated = DropRepeatedRanges(instrument.Layers);
    const std::vector<std::string> surplus = KeepSpanningLayers(instrument.Layers);
    record.Zones = static_cast<std::int32_t>(instrument.Layers.size());
    for (int zone = 1; zone <= record.Zones; ++zone) {
      const TImportedLayer& layer = instrument.Layers[static_cast<std::size_t>(zone - 1)];
      TSound& sound = kit.Sounds[kit.SoundSlot(pad, zone)];
      sound.Pad = pad;
      sound.Zone = zone;
      sound.Path = files.FindSample(layer.Sample);
      sound.FileName = FileNameOf(sound.Path.empty() ? layer.Sample : sound.Path);
    }
    record.Name = !instrument.Name.empty()
                      ? instrument.Name
                      : fs::path(kit.Sounds[kit.SoundSlot(pad, 1)].FileName).stem().string();
    const std::string label = PadLabel(pad, record.Name);

    record.RootKey = instrument.Key;
    if (record.RootKey < 1) {
      result.NotMapped.push_back(label + ": key " + std::to_string(instrument.Key) +
                                 " became 1, the lowest root key a pad holds");
      record.RootKey = 1;
    }
    record.Group = instrument.ChokeSet ? groupOfSet.at(*instrument.ChokeSet) : 0;
    if (record.Group > 0) padsOfGroup[record.Group].push_back(std::to_string(pad));

    if (!repeated.empty())
      result.NotMapped.push_back(label + ": " + std::to_string(repeated.size()) +
                                 " round robin or stacked layers with the velocity range of "
                                 "another layer: " +
                                 ListForReport(repeated));
    if (!surplus.empty())
      result.NotMapped.push_back(label + ": " + std::to_string(surplus.size()) + " layers beyond " +
                                 std::to_string(ZonesPerPad) + ": " + ListForReport(surplus));
    std::vector<std::string> zoneFiles;
    for (int zone = 1; zone <= record.Zones; ++zone) {
      const TImportedLayer& layer = instrument.Layers[static_cast<std::size_t>(zone - 1)];
      const TSound& sound = kit.Sounds[kit.SoundSlot(pad, zone)];
      zoneFiles.push_back(sound.FileName);
      if (sound.Path.empty())
        result.NotMapped.push_back(label + ", zone " + std::to_string(zone) + ": missing sample " +
                                   layer.Sample + " (" + layer.Origin + ")");
    }
    result.Mapped.push_back(label + ": key " + std::to_string(record.RootKey) + ", " +
                            std::to_string(record.Zones) +
                            (record.Zones == 1 ? " zone (" : " zones (") +
                            ListForReport(zoneFiles) + ") from " + instrument.Origin);
  }
  for (const auto& [group, pads] : padsOfGroup)
    result.Mapped.push_back(
        "Group " + std::to_string(group) + ": " +
        (pads.size() == 1 ? "pad " + pads[0] + " alone"
                          : "pads " + ListForReport(pads, PadCount) + " cut each other off"));
  return result;
}

}  // namespace zb6
