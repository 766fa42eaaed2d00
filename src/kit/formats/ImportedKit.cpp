/*
 * Turns the instruments an importer has read into a kit and a report of what was kept, changed or
 * dropped. BuildImportedKit first discards layers that name no file, instruments left without
 * layers and those beyond the pads, then numbers the choke groups, and only then fills pad by pad.
 * Within a pad the layers are sorted and thinned to the zones, and each step returns what it
 * removed so that it can be reported. DefaultLayerChoice runs the same sort and thinning rules on
 * a copy, so the ticks a user first sees match what the build keeps. The rest are helpers that
 * parse paths and numbers and word the report.
 */
#include "kit/formats/ImportedKit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "kit/KitFileFields.h"
#include "kit/Names.h"
#include "kit/VelocityZones.h"
#include "kit/collect/SampleFileName.h"
#include "kit/formats/KitImportError.h"

namespace zb6 {

namespace {

namespace fs = std::filesystem;

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

std::string PadLabel(int pad, const std::string& name) {
  return "pad " + std::to_string(pad) + " " + Quoted(name);
}

// Keeps the first layer of each velocity range; returns the others.
std::vector<TImportedLayer> DropRepeatedRanges(std::vector<TImportedLayer>& layers) {
  // Each layer is compared with the last one kept only, so the layers must come sorted by
  // SortLoudestFirst, which puts equal ranges side by side. Of such a run the layer with the
  // lowest Rank stays.
  std::vector<TImportedLayer> dropped;
  std::vector<TImportedLayer> kept;
  for (TImportedLayer& layer : layers) {
    if (!kept.empty() && kept.back().High == layer.High && kept.back().Low == layer.Low) {
      dropped.push_back(std::move(layer));
      continue;
    }
    kept.push_back(std::move(layer));
  }
  layers = std::move(kept);
  return dropped;
}

// Of layers the user chose, keeps those picked (the rules below then find nothing to drop);
// returns the others.
std::vector<TImportedLayer> DropUnchosen(std::vector<TImportedLayer>& layers) {
  const bool picked = std::any_of(layers.begin(), layers.end(), [](const TImportedLayer& layer) {
    return layer.Pick != TImportedLayer::TPick::Auto;
  });
  // With every layer on Auto nobody has chosen, and the later rules decide alone. Once one layer
  // is marked, those on Drop go and any still on Auto stay.
  if (!picked) return {};
  std::vector<TImportedLayer> dropped;
  std::vector<TImportedLayer> kept;
  for (TImportedLayer& layer : layers)
    (layer.Pick == TImportedLayer::TPick::Drop ? dropped : kept).push_back(std::move(layer));
  layers = std::move(kept);
  return dropped;
}

// Of more than ZonesPerPad layers (sorted loudest first) keeps those at the rounded positions
// 0, (n-1)/3, 2(n-1)/3 and n-1: the loudest, the softest and two evenly between.
std::vector<TImportedLayer> KeepSpanningLayers(std::vector<TImportedLayer>& layers) {
  const std::size_t count = layers.size();
  if (count <= static_cast<std::size_t>(ZonesPerPad)) return {};
  std::set<std::size_t> chosen;
  for (std::size_t k = 0; k < static_cast<std::size_t>(ZonesPerPad); ++k)
    chosen.insert((k * (count - 1) + 1) / (ZonesPerPad - 1));
  std::vector<TImportedLayer> dropped;
  std::vector<TImportedLayer> kept;
  for (std::size_t i = 0; i < count; ++i)
    (chosen.count(i) != 0 ? kept : dropped).push_back(std::move(layers[i]));
  layers = std::move(kept);
  return dropped;
}

// An empty range, where low is above high, is one that no velocity reaches.
std::string Velocities(int low, int high) {
  return low > high ? "none" : std::to_string(low) + "-" + std::to_string(high);
}

// "PearlKick-Hard.wav (velocities 93-109, line 59)"
std::string LayerText(const TImportedLayer& layer) {
  return FileNameOf(layer.Sample) + " (velocities " +
         Velocities(layer.VelocityLow, layer.VelocityHigh) + ", " + layer.Origin + ")";
}

// std::to_chars writes a point as decimal sign whatever the locale. A value too long for the
// buffer, such as 1e100, becomes "?".
std::string Fixed(double value, int decimals) {
  char buffer[64];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (error != std::errc()) return "?";
  std::string text(buffer, end);
  // What rounds to zero is zero, whatever its sign.
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

// The plus sign depends on the rounded text, not on the value alone: 2.5 gives "+2.5" at one
// decimal, while 0.04 gives a bare "0.0".
std::string Signed(double value, int decimals) {
  const std::string text = Fixed(value, decimals);
  return value > 0 && text.find_first_not_of("0.") != std::string::npos ? "+" + text : text;
}

// A level of minus infinity is how a silent layer is stored; written as a number it would read
// "-inf dB".
std::string DbText(double db) {
  return std::isinf(db) && db < 0 ? "silent" : Signed(db, 1) + " dB";
}

std::string PitchText(double semitones) {
  return Signed(semitones, 2) + " semitones";
}

// A pan of -0.25 gives "25% left". What rounds to 0%, such as 0.004, counts as the centre, so
// PerZone treats it as neutral.
std::string PanText(double pan) {
  const std::string percent = Fixed(std::fabs(pan) * 100, 0) + "%";
  return percent == "0%" ? "centre" : percent + (pan < 0 ? " left" : " right");
}

// One value for the whole pad when its zones share it, else zone by zone; empty when every zone
// has the neutral value as `show` writes it.
std::string PerZone(const std::vector<double>& values, std::string (*show)(double),
                    const std::string& neutral) {
  // Values are compared as they are shown, so differences too small to print make no report line:
  // 0 and 0.04 dB both read "0.0 dB" and give an empty text. Levels of 0 and -6 give "zone 1 0.0
  // dB, zone 2 -6.0 dB", two of -6 just "-6.0 dB".
  bool alike = true;
  bool neutralOnly = true;
  for (const double value : values) {
    alike = alike && show(value) == show(values.front());
    neutralOnly = neutralOnly && show(value) == neutral;
  }
  // An empty list also ends here, before front() is used on it.
  if (neutralOnly) return {};
  if (alike) return show(values.front());
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i)
    text += (i > 0 ? ", zone " : "zone ") + std::to_string(i + 1) + " " + show(values[i]);
  return text;
}

std::string Count(std::size_t count, const std::string& one, const std::string& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string LayerList(const std::vector<TImportedLayer>& layers) {
  std::vector<std::string> texts;
  for (const TImportedLayer& layer : layers) texts.push_back(LayerText(layer));
  return ListForReport(texts);
}

// What of the pad's sound the kit plays otherwise than the source, one line each.
void ReportSound(const std::string& label, const std::vector<TImportedLayer>& layers,
                 std::vector<std::string>& report) {
  // The layers must already be sorted and thinned to the pad's zones: layer i is taken as zone i +
  // 1, and the number of layers decides the velocity split it is compared with.
  const TVelocityZones zones = VelocityZonesFor(static_cast<int>(layers.size()));
  std::string split;
  bool changed = false;
  std::vector<double> gains;
  std::vector<double> pitches;
  std::vector<double> pans;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    const TImportedLayer& layer = layers[i];
    const int zone = static_cast<int>(i) + 1;
    changed = changed || layer.VelocityLow != zones.ZoneLow[zone] ||
              layer.VelocityHigh != zones.ZoneHigh[zone];
    split += (i > 0 ? ", zone " : "zone ") + std::to_string(zone) + " " +
             FileNameOf(layer.Sample) + " " + Velocities(zones.ZoneLow[zone], zones.ZoneHigh[zone]) +
             " (source " + Velocities(layer.VelocityLow, layer.VelocityHigh) + ")";
    gains.push_back(layer.GainDb);
    pitches.push_back(layer.Pitch);
    pans.push_back(layer.Pan);
  }
  // One zone whose range differs is enough to list the split of them all, since the zones divide
  // the velocities between them.
  if (changed)
    report.push_back(label + ": the source's velocity split is replaced by the zones': " + split);
  if (const std::string text = PerZone(gains, DbText, DbText(0)); !text.empty())
    report.push_back(label + ": the source plays it at " + text +
                     "; kept as the zone levels");
  if (const std::string text = PerZone(pans, PanText, PanText(0)); !text.empty())
    report.push_back(label + ": panned " + text + " in the source; the kit does not pan");
  if (const std::string text = PerZone(pitches, PitchText, PitchText(0)); !text.empty())
    report.push_back(label + ": tuned " + text + " in the source; the kit plays the samples as "
                     "recorded");
}

}  // namespace

// Accepts paths written with backslashes and resolves relative ones against the folder. With
// folder "/kits/a", "..\wav\bd.wav" becomes "/kits/wav/bd.wav". The normalising works on the text
// alone: it neither looks at the disk nor follows symbolic links.
std::string SamplePathFrom(const std::string& folder, std::string written) {
  std::replace(written.begin(), written.end(), '\\', '/');
  fs::path path(written);
  if (!path.is_absolute()) path = fs::path(folder) / path;
  return path.lexically_normal().string();
}

// The whole text must be the number. "12a", " 12", "+12", an empty text and a value beyond 64 bits
// all give nullopt; "-12" is accepted.
std::optional<std::int64_t> ParseInteger(std::string_view text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::optional<double> ParseReal(std::string_view text) {
  // std::from_chars does not take a leading plus, which is therefore removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::general);
  // std::from_chars reads "inf" and "nan" as numbers; the isfinite test keeps them out.
  if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// Items beyond `shown` are only counted: three items with `shown` 2 give "a, b and 1 more".
std::string ListForReport(const std::vector<std::string>& items, std::size_t shown) {
  std::string text;
  for (std::size_t i = 0; i < items.size() && i < shown; ++i) {
    if (i > 0) text += ", ";
    text += items[i];
  }
  if (items.size() > shown) text += " and " + std::to_string(items.size() - shown) + " more";
  return text;
}

// Orders by the top of the range, then by its bottom: 93-127 comes before 1-127, and that before
// 1-92. Layers with the same range end up next to each other in the order of Rank, which
// DropRepeatedRanges relies on.
void SortLoudestFirst(std::vector<TImportedLayer>& layers) {
  std::stable_sort(layers.begin(), layers.end(),
                   [](const TImportedLayer& a, const TImportedLayer& b) {
                     if (a.High != b.High) return a.High > b.High;
                     if (a.Low != b.Low) return a.Low > b.Low;
                     return a.Rank < b.Rank;
                   });
}

// The result follows the order of `layers` as given, sorted or not. Five layers with different
// ranges, loudest first, give true, true, false, true, true. Pick plays no part, as DropUnchosen
// is not run here.
std::vector<bool> DefaultLayerChoice(const std::vector<TImportedLayer>& layers) {
  // The rules run on the layers tagged with their place.
  std::vector<TImportedLayer> tagged = layers;
  // Origin serves as the tag that survives the sort and the drops; only the copy's is overwritten,
  // and it is read back as an index below.
  for (std::size_t i = 0; i < tagged.size(); ++i) tagged[i].Origin = std::to_string(i);
  SortLoudestFirst(tagged);
  DropRepeatedRanges(tagged);
  KeepSpanningLayers(tagged);
  std::vector<bool> chosen(layers.size(), false);
  for (const TImportedLayer& layer : tagged) chosen[std::stoul(layer.Origin)] = true;
  return chosen;
}

TImportResult BuildImportedKit(TImportSource source, TImportFiles& files) {
  TImportResult result =
      BuildImportedKit(std::move(source.Instruments), files, std::move(source.NotMapped));
  // Set after the build, because the other overload starts from the kit's defaults; a source
  // without a value leaves the default standing.
  if (source.VelocitySensitivity) result.Kit.VelocitySensitivity = *source.VelocitySensitivity;
  return result;
}

TImportResult BuildImportedKit(std::vector<TImportedInstrument> instruments, TImportFiles& files,
                               std::vector<std::string> notMapped) {
  TImportResult result;
  result.NotMapped = std::move(notMapped);
  TKit& kit = result.Kit;
  // Pads beyond the imported instruments keep what this gives them.
  kit.DefaultFill();

  std::vector<std::string> noFile;
  for (TImportedInstrument& instrument : instruments) {
    // Layers the user picked must leave the pad a zone; the choice refuses otherwise, and so
    // does a source picked by any other means.
    const auto& layers = instrument.Layers;
    const bool picked = std::any_of(layers.begin(), layers.end(), [](const TImportedLayer& layer) {
      return layer.Pick != TImportedLayer::TPick::Auto;
    });
    std::vector<std::string> keptFolders;
    bool keptFile = false;
    for (const TImportedLayer& layer : layers) {
      if (layer.Pick == TImportedLayer::TPick::Drop) continue;
      if (FileNameOf(layer.Sample).empty())
        keptFolders.push_back(layer.Origin);
      else
        keptFile = true;
    }
    // Tested before any layer is removed, so that the message can name the folders that were
    // picked. It also ensures that DropUnchosen leaves each pad at least one layer further down.
    if (picked && !keptFile)
      throw EKitImportError(
          (instrument.Name.empty() ? instrument.Origin
                                   : Quoted(instrument.Name) + " (" + instrument.Origin + ")") +
          ": no layer chosen names a sample file" +
          (keptFolders.empty() ? std::string() : ": " + ListForReport(keptFolders)));
    // This must come before the thinning: a layer without a file would otherwise take up one of
    // the zones, or push out a real sample with the same range.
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

  // Instruments that lost their last layer just above are caught here too. They are sorted out
  // before the pads are counted, so they use none up.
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
    // The names are collected before the resize below destroys these instruments.
    for (std::size_t i = PadCount; i < playable.size(); ++i) {
      const TImportedInstrument& instrument = playable[i];
      const std::string name = !instrument.Name.empty()
                                   ? instrument.Name
                                   : fs::path(instrument.Layers.front().Sample).stem().string();
      beyond.push_back(Quoted(name) + " (" + instrument.Origin + ")");
    }
    result.NotMapped.push_back(Count(beyond.size(), "instrument", "instruments") +
                               " beyond the " + std::to_string(PadCount) +
                               " pads, left out: " + ListForReport(beyond, 40));
    playable.resize(PadCount);
  }

  // Group indexes: a set keeps its preferred index when it can, the others take the lowest free.
  std::map<std::int64_t, std::int32_t> groupOfSet;
  std::set<std::int32_t> taken;
  for (const TImportedInstrument& instrument : playable) {
    // The first instrument of a set settles its index; the preferences of later ones in the same
    // set are not looked at.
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
  // Say set 5 prefers group 2, set 7 has no usable preference and set 9 prefers 1. The loop above
  // gives 2 and 1 to sets 5 and 9, so set 7 gets 3 here. Handing out free numbers straight away
  // would have given 1 to set 7 and taken it from set 9. There are no more sets than pads, so the
  // numbers stay within 127.
  for (auto& [set, group] : groupOfSet) {
    if (group != 0) continue;
    std::int32_t free = 1;
    while (taken.count(free) != 0) ++free;
    group = free;
    taken.insert(free);
  }

  std::map<std::int32_t, std::vector<std::string>> padsOfGroup;
  std::map<int, std::vector<std::string>> padsOfKey;
  for (std::size_t i = 0; i < playable.size(); ++i) {
    TImportedInstrument& instrument = playable[i];
    const int pad = static_cast<int>(i) + 1;
    TPad& record = kit.Pads[pad];
    // The order matters: removing repeats needs sorted layers, and thinning after it spends the
    // zones on different ranges instead of round robins. After these steps the pad has between one
    // layer and ZonesPerPad of them, and layer i is zone i + 1.
    SortLoudestFirst(instrument.Layers);
    const std::vector<TImportedLayer> unchosen = DropUnchosen(instrument.Layers);
    const std::vector<TImportedLayer> repeated = DropRepeatedRanges(instrument.Layers);
    const std::vector<TImportedLayer> surplus = KeepSpanningLayers(instrument.Layers);
    record.Zones = static_cast<std::int32_t>(instrument.Layers.size());
    for (int zone = 1; zone <= record.Zones; ++zone) {
      const TImportedLayer& layer = instrument.Layers[static_cast<std::size_t>(zone - 1)];
      const int slot = kit.SoundSlot(pad, zone);
      TSound& sound = kit.Sounds[slot];
      sound.Pad = pad;
      sound.Zone = zone;
      // An empty path marks a missing sample. The zone is made all the same, with the file name
      // the source wrote; for a sample that was found, the name is the one on disk, whose case may
      // differ.
      sound.Path = files.FindSample(layer.Sample);
      sound.FileName = FileNameOf(sound.Path.empty() ? layer.Sample : sound.Path);
      sound.LevelDb = layer.GainDb;
    }
    // The fallback reads zone 1's file name, so it has to follow the loop that fills the sounds.
    const std::string sourceName =
        !instrument.Name.empty()
            ? instrument.Name
            : fs::path(kit.Sounds[kit.SoundSlot(pad, 1)].FileName).stem().string();
    record.Name = SafeSampleName(sourceName);
    const std::string label = PadLabel(pad, record.Name);
    if (record.Name != sourceName)
      result.NotMapped.push_back("pad " + std::to_string(pad) +
                                 ": the kit file cannot hold the name " + Quoted(sourceName) +
                                 "; it became " + Quoted(record.Name));

    record.RootKey = instrument.Key;
    // Raised before the key goes into padsOfKey, so that pads with keys 0 and 1 are reported as
    // sharing key 1.
    if (record.RootKey < 1) {
      result.NotMapped.push_back(label + ": key " + std::to_string(instrument.Key) +
                                 " became 1, the lowest root key a pad holds");
      record.RootKey = 1;
    }
    padsOfKey[record.RootKey].push_back(std::to_string(pad));
    // Group 0 means that the pad is in no choke group; the numbers handed out above start at 1.
    record.Group = instrument.ChokeSet ? groupOfSet.at(*instrument.ChokeSet) : 0;
    if (record.Group > 0) padsOfGroup[record.Group].push_back(std::to_string(pad));

    // Runs after the thinning, so it describes only the layers that became zones; those removed
    // are listed by the lines that follow.
    ReportSound(label, instrument.Layers, result.NotMapped);
    if (!unchosen.empty())
      result.NotMapped.push_back(label + ": " + Count(unchosen.size(), "layer", "layers") +
                                 " not chosen, left out: " + LayerList(unchosen));
    if (!repeated.empty())
      result.NotMapped.push_back(
          label + ": " +
          Count(repeated.size(), "round robin or stacked layer", "round robin or stacked layers") +
          " with the velocity range of another, left out: " + LayerList(repeated));
    if (!surplus.empty())
      result.NotMapped.push_back(label + ": " + Count(surplus.size(), "layer", "layers") +
                                 " beyond " + std::to_string(ZonesPerPad) +
                                 ", left out: " + LayerList(surplus));
    std::vector<std::string> zoneFiles;
    for (int zone = 1; zone <= record.Zones; ++zone) {
      const TImportedLayer& layer = instrument.Layers[static_cast<std::size_t>(zone - 1)];
      const TSound& sound = kit.Sounds[kit.SoundSlot(pad, zone)];
      zoneFiles.push_back(sound.FileName);
      // A missing sample gets only this line; the file name is checked for those found.
      if (sound.Path.empty())
        result.NotMapped.push_back(label + ", zone " + std::to_string(zone) + ": missing sample " +
                                   layer.Sample + " (" + layer.Origin + ")");
      else if (!SampleFileNameProblem(pad, zone, sound.FileName).empty())
        result.NotMapped.push_back(label + ", zone " + std::to_string(zone) +
                                   ": the kit file cannot hold the sample name " +
                                   Quoted(sound.FileName) + "; Save kit with samples names its copy " +
                                   Quoted(SafeSampleName(sound.FileName)));
    }
    result.Mapped.push_back(label + ": key " + std::to_string(record.RootKey) + ", " +
                            std::to_string(record.Zones) +
                            (record.Zones == 1 ? " zone (" : " zones (") +
                            ListForReport(zoneFiles) + ") from " + instrument.Origin);
  }
  // Pads are listed by their final key, in ascending order. The remark about the source appears
  // when one key covers all imported pads.
  for (const auto& [key, pads] : padsOfKey) {
    if (pads.size() < 2) continue;
    result.NotMapped.push_back(
        "Key " + std::to_string(key) + " is shared by pads " + ListForReport(pads, PadCount) +
        (pads.size() == playable.size() ? " (the source gives every instrument this key)" : "") +
        ": MIDI cannot tell them apart; give each pad its own key");
  }
  // A set can end up with a single pad, for instance when its other instruments lay beyond the
  // last pad; the report then says that it stands alone.
  for (const auto& [group, pads] : padsOfGroup)
    result.Mapped.push_back(
        "Group " + std::to_string(group) + ": " +
        (pads.size() == 1 ? "pad " + pads[0] + " alone"
                          : "pads " + ListForReport(pads, PadCount) + " cut each other off"));
  return result;
}

}  // namespace zb6
