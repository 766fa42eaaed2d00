// Kits as they are found in the wild: a few of the Hydrogen drum kits Debian packages
// (hydrogen-drumkits), imported as they are installed.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <ostream>

#include "FormatTestFolder.h"
#include "kit/KitCheck.h"
#include "kit/formats/HydrogenKitReader.h"

namespace zb6 {
namespace {

using test::ExpectReported;

const std::string DrumkitFolder = "/usr/share/hydrogen/data/drumkits/";

struct TRealKit {
  std::string Name;
  std::string Folder;
  int Pads;
  std::vector<std::string> Report;
};

void PrintTo(const TRealKit& c, std::ostream* out) {
  *out << c.Name;
}

const TRealKit RealKits[] = {
    // Pans 16 of its 18 instruments with <pan>.
    {"GMRockKit",
     "GMRockKit",
     18,
     {"pad 2 \"Stick\": panned 30% left in the source; the kit does not pan",
      "pad 6 \"Floor Tom\": panned 56% right in the source",
      "pad 1 \"Kick\": the source's velocity split is replaced by the zones'"}},
    // Every instrument on key 60, pans as pan_L and pan_R, 22 instruments.
    {"BlackPearl",
     "The Black Pearl 1.0",
     18,
     {"Key 60 is shared by pads 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18 "
      "(the source gives every instrument this key): MIDI cannot tell them apart",
      "pad 2 \"Pearl Side Stick\": panned 30% left in the source",
      "4 instruments beyond the 18 pads, left out: ",
      "pad 1 \"Pearl Kick\": 1 layer beyond 4, left out: PearlKick-Med.wav (velocities 47-92, "
      "line 50)"}},
    // Names with commas and quotes, soft tom layers far louder than recorded.
    {"ForzeeStereo",
     "ForzeeStereo",
     18,
     {"the kit file cannot hold the name \"Ride (Custom, Zagrebin 22\")\"; it became \"Ride "
      "(Custom_ Zagrebin 22_)\"",
      "pad 2 \"Tom Low (Tama Superstar 16_)\": the source plays it at zone 1"}},
};

class RealHydrogenKit : public testing::TestWithParam<TRealKit> {};

TEST_P(RealHydrogenKit, ImportsWithAReportOfWhatChangesTheSound) {
  const TRealKit& c = GetParam();
  const std::string folder = DrumkitFolder + c.Folder;
  if (!std::filesystem::exists(folder + "/drumkit.xml"))
    GTEST_SKIP() << folder << " is not installed (Debian package hydrogen-drumkits)";
  const TImportResult result = ImportHydrogenKit(folder);
  for (int pad = 1; pad <= c.Pads; ++pad) {
    const TKit& kit = result.Kit;
    SCOPED_TRACE("pad " + std::to_string(pad));
    ASSERT_GE(kit.Pads[pad].Zones, 1);
    for (int zone = 1; zone <= kit.Pads[pad].Zones; ++zone)
      EXPECT_NE(kit.Sounds[kit.SoundSlot(pad, zone)].Path, "") << "every sample is there";
  }
  ExpectReported(result.NotMapped, c.Report);
  // What the import makes, the kit file can hold: nothing refuses the save.
  const std::vector<TKitFinding> findings =
      CheckKit(result.Kit, "", "", [](const std::string&) { return TSampleFacts{}; });
  EXPECT_FALSE(RefusesSave(findings)) << testing::PrintToString(KitCheckLines(findings));
  if (HasFailure()) {
    for (const std::string& line : result.Mapped) std::cout << "  " << line << "\n";
    for (const std::string& line : result.NotMapped) std::cout << "  " << line << "\n";
  }
}

INSTANTIATE_TEST_SUITE_P(Debian, RealHydrogenKit, testing::ValuesIn(RealKits),
                         [](const testing::TestParamInfo<TRealKit>& row) {
                           return row.param.Name;
                         });

}  // namespace
}  // namespace zb6
