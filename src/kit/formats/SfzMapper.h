#pragma once
// What the headers and opcodes of an SFZ instrument (SfzParser.h) mean for a kit: regions become
// pads, zones and choke sets.
//
// A region takes the opcodes of the <global>, <master> and <group> above it, later ones
// overriding: a new <global> clears master and group, a new <master> clears group. Headers
// other than those and <control> (<curve>, <effect>, ...) are skipped with their opcodes and
// reported. default_path in <control> is put before every relative sample path; "\" separates
// folders as "/" does.
//
// A region plays on its key, which is pitch_keycenter when it lies inside lokey..hikey and lokey
// otherwise (reported when the region spans several keys). The distinct keys, in ascending
// order, become pads 1..18 (the reader then puts them in the order a "// pad order by key:" line
// gives, see SfzPadOrder.h); the regions of a key become its zones by lovel/hivel. A pad's name is
// the region_label of its first region with one, else label_keyN of <control>, else
// group_label, master_label or global_label, else the name of its zone-1 sample without
// extension. Round robins are regions with the range of another (seq_position and lorand pick
// the one kept). group/off_by: pads joined by off_by, and those sharing a group number with
// them, form one set that cuts each other off, with one group index above 0 (the SFZ group
// number when it is 1..127 and free); a one-way off_by becomes mutual and is reported. volume
// and amplitude give a region's level, pan its pan, transpose, tune and the distance from
// pitch_keycenter (by pitch_keytrack) its pitch, for the report and the zone levels;
// loop_mode=one_shot is how pads play anyway.
//
// Refused with EKitImportError naming file and line: opcodes before any header, numbers out of
// their range, more than 100000 regions; and, naming the file, an instrument in which no region
// plays a sample.

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kit/formats/ImportedKit.h"
#include "kit/formats/SfzParser.h"

namespace zb6 {

class TSfzMapper final : public ISfzParserListener {
 public:
  // `rootPath`: the instrument's file (absolute); sample paths are relative to its folder.
  explicit TSfzMapper(std::string rootPath);

  void OnHeader(const std::string& name, const TSfzLocation& at) override;
  void OnOpcode(const std::string& name, std::string value, const TSfzLocation& at) override;
  // The pads once every header and opcode has been heard. The locations heard must still be
  // valid (their parser alive).
  TImportSource Finish();

  // A region with every inherited opcode applied, in the terms the mapping needs.
  struct TRegion {
    TSfzLocation At;
    std::string Sample;
    std::string DefaultPath;
    int LoKey = 0, HiKey = 127, KeyCenter = 60;
    int LoVel = 0, HiVel = 127;
    std::int64_t Group = 0, OffBy = 0;
    int SeqPosition = 1;
    double LoRand = 0;
    std::string Trigger = "attack";
    // What changes the sound: dB, percent, -100..100, cents, semitones.
    double Volume = 0, Amplitude = 100, Pan = 0, Tune = 0, PitchKeytrack = 100;
    int Transpose = 0;
    // How velocity plays: amp_veltrack (percent) and the amp_velcurve_N points (velocity to
    // amplitude 0..1).
    double AmpVeltrack = 100;
    std::map<int, double> AmpVelcurve;
    std::string RegionLabel, GroupLabel, MasterLabel, GlobalLabel;
  };

 private:
  enum class ELevel { None, Control, Global, Master, Group, Region, Skipped };
  using TRegionsByKey = std::map<int, std::vector<const TRegion*>>;

  void ControlOpcode(const std::string& name, std::string value, const TSfzLocation& at);
  void FinishRegion();
  std::string PadName(int key, const std::vector<const TRegion*>& regions) const;
  std::map<int, std::pair<std::int64_t, std::int64_t>> ChokeSets(
      const TRegionsByKey& byKey, std::vector<std::string>& notMapped) const;
  // The kit's velocity sensitivity: that of most regions; what it cannot follow is reported.
  int VelocitySensitivity(std::vector<std::string>& notMapped) const;

  std::string FRootPath;
  std::string FRootFolder;

  ELevel FLevel = ELevel::None;
  // The opcodes in effect at each level.
  TRegion FGlobal, FMaster, FGroup, FRegion;
  bool FInRegion = false;
  int FRegionCount = 0;
  std::string FDefaultPath;
  std::map<int, std::string> FKeyLabels;

  // A deque: regions never move once read, however many follow.
  std::deque<TRegion> FRegions;
  std::vector<std::string> FNoSample, FGenerated, FOtherTrigger, FNoKey, FEmptyRange;
  std::map<std::string, int> FUnmappedUse;
  int FOtherUnmapped = 0;
  std::set<std::string> FUnmappedControl;
  std::set<std::string> FSkippedHeaders;
};

}  // namespace zb6
