// How well a kit made from a folder matches the kit the folder's samples came from: for each
// Hydrogen drum kit below the folder given (Debian's hydrogen-drumkits and hydrogen-data by
// default), its samples read as a folder without its drumkit.xml, and each of the drumkit.xml's
// instruments judged: grouped right (one proposed instrument holds exactly its samples), class
// right (the class its own name reads as), key right (a key of that class, or by the key rule a
// key no other class of the kit owns), zones right (the at most 4 layers that become the pad's
// zones stand in the velocity order the drumkit.xml gives them). Prints a table and what went
// wrong; --verbose also prints every proposed instrument with its measurements (LUFS, attack
// brightness, ring). Instruments whose samples the kit does not ship are listed, not counted. A
// second figure counts as right those wrong only in a zone order that the drumkit.xml gives
// against the measured loudness (a sample above one measured louder by more than
// NameBreaksTiesLu): no order by loudness can match such a kit.
//
//   zb6_folder_kit_report [--verbose] [kits folder]

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "analysis/FolderReading.h"
#include "kit/DrumClass.h"
#include "kit/Names.h"
#include "kit/formats/FolderKit.h"
#include "kit/formats/HydrogenKitReader.h"
#include "kit/formats/ImportFiles.h"

namespace {

using namespace zb6;

bool CymbalOrHat(TDrumClass c) {
  return IsHat(c) || c == TDrumClass::Crash || c == TDrumClass::Ride ||
         c == TDrumClass::RideBell || c == TDrumClass::China || c == TDrumClass::Splash;
}

bool DrumKey(int key) {
  return key == 35 || key == 36 || key == 38 || key == 40 || key == 41 || key == 43 ||
         key == 45 || key == 47 || key == 48 || key == 50;
}

struct TTotals {
  int Instruments = 0, Grouped = 0, Class = 0, Key = 0, Zones = 0, AllRight = 0, Clashes = 0;
  // Wrong only in a zone order that the measurement says is not by loudness.
  int Contradicted = 0;
};

}  // namespace

int main(int argc, char** argv) {
  bool verbose = false;
  std::string root = "/usr/share/hydrogen/data/drumkits";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--verbose")
      verbose = true;
    else
      root = arg;
  }
  std::vector<std::string> kits;
  for (const auto& entry : std::filesystem::directory_iterator(root))
    if (std::filesystem::exists(entry.path() / "drumkit.xml")) kits.push_back(entry.path().string());
  std::sort(kits.begin(), kits.end());

  std::printf("%-26s %5s %7s %6s %4s %6s %6s %8s\n", "kit", "instr", "grouped", "class", "key",
              "zones", "right", "clashes");
  TTotals all;
  std::vector<std::string> wrong;
  std::vector<std::string> missing;
  for (const std::string& kit : kits) {
    TDiskImportFiles disk;
    TImportSource truth;
    try {
      truth = ReadHydrogenKit(kit + "/drumkit.xml", disk);
    } catch (const std::exception& failure) {
      std::printf("%-26s cannot be read: %s\n", FileNameOf(kit).c_str(), failure.what());
      continue;
    }
    std::vector<TFolderFile> files = ReadFolderFiles(kit);
    files.erase(std::remove_if(files.begin(), files.end(),
                               [](const TFolderFile& f) { return FileNameOf(f.Path) == "drumkit.xml"; }),
                files.end());
    const TFolderKit proposal = ProposeFolderKit(kit, files);
    const TImportSource made = FolderImportSource(proposal);
    if (verbose) {
      for (std::size_t i = 0; i < proposal.Instruments.size(); ++i) {
        const TFolderInstrument& p = proposal.Instruments[i];
        std::printf("  %-28s %-13s key %3d:", p.Name.c_str(), DrumClassName(p.Drum.Class).c_str(),
                    made.Instruments[i].Key);
        for (const TFolderLayer& l : p.Layers)
          std::printf(" %s(%.1f,%.0fHz,%.2fs)", FileNameOf(l.File.Path).c_str(), l.File.Lufs,
                      l.File.BrightnessHz, l.File.RingSeconds);
        std::printf("\n");
      }
    }
    // Which proposed instrument holds each sample.
    std::map<std::string, std::size_t> holder;
    for (std::size_t i = 0; i < made.Instruments.size(); ++i)
      for (const TImportedLayer& layer : made.Instruments[i].Layers) holder[layer.Sample] = i;

    TTotals totals;
    std::set<std::string> seen;
    for (const TImportedInstrument& instrument : truth.Instruments) {
      std::vector<TImportedLayer> layers;
      for (const TImportedLayer& layer : instrument.Layers)
        if (FileNameOf(layer.Sample) != "emptySample.flac" && seen.insert(layer.Sample).second)
          layers.push_back(layer);
      // Instruments without samples of their own (placeholders, or samples another
      // instrument already plays) are no pad of the folder's.
      if (layers.empty()) continue;
      // Nor one whose samples the kit does not ship.
      if (std::none_of(layers.begin(), layers.end(), [](const TImportedLayer& layer) {
            return std::filesystem::exists(layer.Sample);
          })) {
        missing.push_back(FileNameOf(kit) + ": \"" + instrument.Name + "\" (" +
                          FileNameOf(layers.front().Sample) + ")");
        continue;
      }
      ++totals.Instruments;
      const std::string name = instrument.Name;
      const TDrumName expected = ClassifyDrum(name);
      const auto at = holder.find(layers.front().Sample);
      if (at == holder.end()) {
        wrong.push_back(FileNameOf(kit) + ": \"" + name + "\" not proposed");
        continue;
      }
      const TImportedInstrument& got = made.Instruments[at->second];
      const TFolderInstrument& gotDrum = proposal.Instruments[at->second];
      std::set<std::string> want;
      for (const TImportedLayer& layer : layers) want.insert(layer.Sample);
      std::set<std::string> have;
      for (const TImportedLayer& layer : got.Layers) have.insert(layer.Sample);
      const bool grouped = want == have;
      const bool classRight = gotDrum.Drum.Class == expected.Class;
      // A key of its class; or, where others of its class hold all of the class's keys (or it
      // has none: the unknown, a semi-open hat beside an open one), a key no other class of the
      // kit owns (one General MIDI leaves unused, or an absent class's).
      std::vector<int> keys = expected.Keys;
      if (expected.Class == TDrumClass::Tom) keys = {41, 43, 45, 47, 48, 50};
      if (expected.Class == TDrumClass::SemiOpenHat) keys = {46};
      const bool ownKey = std::find(keys.begin(), keys.end(), got.Key) != keys.end();
      std::size_t held = 0;
      for (int key : keys)
        for (std::size_t i = 0; i < made.Instruments.size(); ++i)
          if (made.Instruments[i].Key == key && i != at->second) ++held;
      bool ownedByAnother = false;
      for (std::size_t i = 0; i < proposal.Instruments.size(); ++i) {
        if (i == at->second) continue;
        std::vector<int> theirs = proposal.Instruments[i].Drum.Keys;
        if (proposal.Instruments[i].Drum.Class == TDrumClass::Tom) theirs = {41, 43, 45, 47, 48, 50};
        if (std::find(theirs.begin(), theirs.end(), got.Key) != theirs.end()) ownedByAnother = true;
      }
      const bool keyRight = classRight && (ownKey || (held >= keys.size() && !ownedByAnother));
      // The drumkit.xml's order: highest velocity first.
      std::vector<TImportedLayer> byVelocity = layers;
      std::stable_sort(byVelocity.begin(), byVelocity.end(),
                       [](const TImportedLayer& a, const TImportedLayer& b) {
                         return a.High != b.High ? a.High > b.High : a.Low > b.Low;
                       });
      // The zones the pad gets (at most 4 of the layers), in the drumkit.xml's order.
      const std::vector<bool> zone = DefaultLayerChoice(got.Layers);
      std::set<std::string> zoned;
      std::vector<std::string> wantOrder, haveOrder;
      for (std::size_t l = 0; l < got.Layers.size(); ++l)
        if (zone[l] && want.count(got.Layers[l].Sample) != 0) {
          haveOrder.push_back(got.Layers[l].Sample);
          zoned.insert(got.Layers[l].Sample);
        }
      for (const TImportedLayer& layer : byVelocity)
        if (zoned.count(layer.Sample) != 0) wantOrder.push_back(layer.Sample);
      const bool zonesRight = grouped && wantOrder == haveOrder;
      // Where the drumkit.xml plays a sample above one measured louder by more than a tie, the
      // kit's order is not by loudness, and no order by loudness can match it.
      bool contradicted = false;
      for (std::size_t a = 0; a < byVelocity.size(); ++a)
        for (std::size_t b = a + 1; b < byVelocity.size(); ++b) {
          const auto lufs = [&](const TImportedLayer& l) {
            const auto f = std::find_if(files.begin(), files.end(),
                                        [&](const TFolderFile& file) { return file.Path == l.Sample; });
            return f == files.end() ? 0.0 : f->Lufs;
          };
          if (byVelocity[a].High != byVelocity[b].High &&
              lufs(byVelocity[b]) > lufs(byVelocity[a]) + NameBreaksTiesLu)
            contradicted = true;
        }
      if (grouped && classRight && keyRight && !zonesRight && contradicted) ++totals.Contradicted;
      totals.Grouped += grouped;
      totals.Class += classRight;
      totals.Key += keyRight;
      totals.Zones += zonesRight;
      totals.AllRight += grouped && classRight && keyRight && zonesRight;
      if (!(grouped && classRight && keyRight && zonesRight)) {
        std::string why = FileNameOf(kit) + ": \"" + name + "\" (" + DrumClassName(expected.Class) +
                          ") as \"" + got.Name + "\" " + DrumClassName(gotDrum.Drum.Class) +
                          " key " + std::to_string(got.Key);
        if (!grouped) why += ", grouped " + std::to_string(have.size()) + " for " + std::to_string(want.size());
        if (grouped && !zonesRight) {
          why += contradicted ? ", order (the drumkit.xml's against the loudness)" : ", order";
          for (const std::string& s : haveOrder) {
            why += ' ';
            why += FileNameOf(s);
          }
        }
        wrong.push_back(why);
      }
    }
    for (std::size_t i = 0; i < made.Instruments.size(); ++i)
      if (CymbalOrHat(proposal.Instruments[i].Drum.Class) && DrumKey(made.Instruments[i].Key)) {
        ++totals.Clashes;
        wrong.push_back(FileNameOf(kit) + ": " + made.Instruments[i].Name + " on drum key " +
                        std::to_string(made.Instruments[i].Key));
      }
    std::printf("%-26s %5d %7d %6d %4d %6d %6d %8d\n", FileNameOf(kit).c_str(), totals.Instruments,
                totals.Grouped, totals.Class, totals.Key, totals.Zones, totals.AllRight,
                totals.Clashes);
    all.Instruments += totals.Instruments;
    all.Grouped += totals.Grouped;
    all.Class += totals.Class;
    all.Key += totals.Key;
    all.Zones += totals.Zones;
    all.AllRight += totals.AllRight;
    all.Clashes += totals.Clashes;
    all.Contradicted += totals.Contradicted;
  }
  std::printf("%-26s %5d %7d %6d %4d %6d %6d %8d\n", "all", all.Instruments, all.Grouped,
              all.Class, all.Key, all.Zones, all.AllRight, all.Clashes);
  if (all.Instruments > 0)
    std::printf("right: %.1f %% of %d instruments\n", 100.0 * all.AllRight / all.Instruments,
                all.Instruments);
  if (all.Instruments > 0 && all.Contradicted > 0)
    std::printf("right: %.1f %% counting the %d whose drumkit.xml layer order the measured "
                "loudness contradicts (by more than %.1f LU) as right\n",
                100.0 * (all.AllRight + all.Contradicted) / all.Instruments, all.Contradicted,
                NameBreaksTiesLu);
  if (!missing.empty()) {
    std::printf("\nNot counted, their samples not in the kit's folder:\n");
    for (const std::string& line : missing) std::printf("  %s\n", line.c_str());
  }
  std::printf("\nWrong:\n");
  for (const std::string& line : wrong) std::printf("  %s\n", line.c_str());
  return 0;
}
