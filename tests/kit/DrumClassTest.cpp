/*
 * Feeds drum names as kits write them through the classifier and checks the class, the keys and
 * the short caption that come out. Single names are tested first: a name, sometimes with the time
 * its sound rings, gives a class and a list of wanted keys in order of preference. Whole kits come
 * last, where the classified drums go together into the key assignment, because a drum's final key
 * depends on what the others ask for. The cases sit in tables of literals and share no state, so
 * they can run in any order.
 */
#include "kit/DrumClass.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace zb6 {
namespace {

using C = TDrumClass;

// One row of the name tables: the text to classify and what must come out of it. A new spelling
// needs only a new row, as both tables below run through the same test body.
struct TNameCase {
  const char* Name;
  TDrumClass Class;
  // The first key the class asks for; 0: none (percussion General MIDI has no key for).
  int Key;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TNameCase. Without it a failing row would be printed as raw bytes instead of the drum's name.
void PrintTo(const TNameCase& c, std::ostream* out) {
  *out << c.Name;
}

// Empty on purpose: it only ties the parameter type to the TEST_P body, and the tables attach to
// it by its name.
class DrumNames : public testing::TestWithParam<TNameCase> {};

TEST_P(DrumNames, ClassAndFirstKey) {
  const TNameCase& c = GetParam();
  const TDrumName drum = ClassifyDrum(c.Name);
  // Comparing what DrumClassName returns, not the class values themselves, lets a failure show
  // something readable.
  EXPECT_EQ(DrumClassName(drum.Class), DrumClassName(c.Class));
  // Calling front() on an empty vector is undefined, so the empty list is turned into 0 first.
  // "Hat Semi-Open" style names rely on this: their class is known, but they ask for no key of
  // their own.
  EXPECT_EQ(drum.Keys.empty() ? 0 : drum.Keys.front(), c.Key);
}

// Instrument and file names of Debian's hydrogen-drumkits and hydrogen-data kits.
INSTANTIATE_TEST_SUITE_P(HydrogenKits, DrumNames, testing::Values(
    TNameCase{"Kick (Tama Superstar 22\")", C::Kick, 36},
    TNameCase{"Tom Low (Tama Superstar 16\")", C::Tom, 41},
    TNameCase{"Snare Rimshot (Pearl Free Floating Maple 14x3.5)", C::Snare, 40},
    TNameCase{"Snare 2 (Pearl Free Floating Maple 14x3.5)", C::Snare, 38},
    TNameCase{"Rim Click (Pearl Free Floating Maple 14x3.5)", C::SideStick, 37},
    TNameCase{"Hi-Hat Semiopen (Paiste Alpha Metal edge 14\")", C::SemiOpenHat, 0},
    TNameCase{"Hi-Hat Pedal (Paiste Alpha Metal edge 14\")", C::PedalHat, 44},
    TNameCase{"HiHatFoot-0", C::PedalHat, 44},
    TNameCase{"Ride (Custom, Zagrebin 22\")", C::Ride, 51},
    TNameCase{"Ride Bell (Custom, Zagrebin 22\")", C::RideBell, 53},
    TNameCase{"China (Paiste Alpha 18\")", C::China, 52},
    TNameCase{"Crash/Ride (Paiste Rude Crash/Ride 18\")", C::Crash, 49},
    TNameCase{"Crash/Ride Bell (Paiste Rude Crash/Ride 18\")", C::RideBell, 53},
    TNameCase{"Splash10-0", C::Splash, 55},
    TNameCase{"Tambourine Pedal (Pearl PTM-10GH)", C::Tambourine, 54},
    TNameCase{"Agogo Low (Pearl ECB-23)", C::Percussion, 68},
    TNameCase{"AgogoHigh-0", C::Percussion, 67},
    TNameCase{"SideStick-Softest", C::SideStick, 37},
    TNameCase{"TomFloor-Softest", C::Tom, 41},
    TNameCase{"HatSemiOpen-Softest", C::SemiOpenHat, 0},
    TNameCase{"24Ride-5", C::Ride, 51},
    TNameCase{"Pearl Kick", C::Kick, 36},
    TNameCase{"Sabian Hat Choke", C::ClosedHat, 42},
    TNameCase{"Paiste Bell", C::RideBell, 53},
    TNameCase{"Zildjian Splash Choke", C::Splash, 55},
    TNameCase{"BD_08", C::Kick, 36},
    TNameCase{"SN_08", C::Snare, 38},
    TNameCase{"HH_08", C::ClosedHat, 42},
    TNameCase{"Hi Hat Opened", C::OpenHat, 46},
    TNameCase{"TM2_08", C::Tom, 41},
    TNameCase{"bassdrum-4mics-br-stereo-soft4", C::Kick, 36},
    TNameCase{"stick-rim-9", C::SideStick, 37},
    TNameCase{"hihat-semi-open-1", C::SemiOpenHat, 0},
    TNameCase{"tomhi2", C::Tom, 41},
    TNameCase{"crash16inch", C::Crash, 49},
    TNameCase{"ride-cup", C::RideBell, 53},
    TNameCase{"EE_Hat_Op_Dirty", C::OpenHat, 46},
    TNameCase{"EE_Conga_1", C::Percussion, 63},
    TNameCase{"closehihat3", C::ClosedHat, 42},
    TNameCase{"pedalhihat", C::PedalHat, 44},
    TNameCase{"openhat2", C::OpenHat, 46},
    TNameCase{"jsnare_01", C::Snare, 38},
    TNameCase{"floortom_01", C::Tom, 41},
    TNameCase{"hhpedal_01", C::PedalHat, 44},
    TNameCase{"rs_01", C::SideStick, 37},
    TNameCase{"ft_01", C::Tom, 41},
    TNameCase{"t1_01", C::Tom, 41},
    TNameCase{"ho_01", C::OpenHat, 46},
    TNameCase{"cc_01", C::Crash, 49},
    TNameCase{"rc_01", C::Ride, 51},
    TNameCase{"808_Cymbal", C::Crash, 49},
    TNameCase{"808_Shaker", C::Shaker, 70},
    TNameCase{"808_Clave", C::Percussion, 75},
    TNameCase{"Maraca-Softest", C::Shaker, 70},
    TNameCase{"Bongo Lo", C::Percussion, 61},
    TNameCase{"Woodblock Hi", C::Percussion, 76},
    TNameCase{"Cajon Slap", C::Percussion, 0},
    TNameCase{"VP Hat 1 Pd", C::PedalHat, 44},
    TNameCase{"VP Hat 2 Cl", C::ClosedHat, 42},
    TNameCase{"Closed HH 3", C::ClosedHat, 42},
    TNameCase{"Hard_Hse_OHH_1", C::OpenHat, 46},
    TNameCase{"HardHse_K_03_B", C::Kick, 36},
    TNameCase{"hh_p", C::PedalHat, 44},
    TNameCase{"BL_04", C::RideBell, 53},
    TNameCase{"cra_Rock_a", C::Crash, 49},
    TNameCase{"Hand Clap", C::Clap, 39},
    TNameCase{"Whistle", C::Percussion, 71},
    // "Redo": the snare in Rioplatense Spanish, short for "redoblante".
    TNameCase{"redo super opaco", C::Snare, 38},
    TNameCase{"CB_01", C::Cowbell, 56},
    // Words that tell nothing.
    TNameCase{"29800__stomachache__3", C::Unknown, 0},
    TNameCase{"17", C::Unknown, 0},
    TNameCase{"Custom Bottom", C::Unknown, 0}));

// Names as SFZ kits and sample libraries write them, and a few languages.
INSTANTIATE_TEST_SUITE_P(OtherKits, DrumNames, testing::Values(
    TNameCase{"kd_22in_hard", C::Kick, 36},
    TNameCase{"SD-Ludwig-Supra-14\"-rimshot", C::Snare, 40},
    TNameCase{"xstick_03", C::SideStick, 37},
    TNameCase{"CH_tight_01", C::ClosedHat, 42},
    TNameCase{"OH 2", C::OpenHat, 46},
    TNameCase{"PH", C::PedalHat, 44},
    TNameCase{"HHHalfOpen_v3", C::SemiOpenHat, 0},
    TNameCase{"Zildjian K Custom Dark Crash 16", C::Crash, 49},
    TNameCase{"Ride_Cup_vl4", C::RideBell, 53},
    TNameCase{"Grosse caisse", C::Kick, 36},
    TNameCase{"Caisse claire", C::Snare, 38},
    TNameCase{"Charleston ouvert", C::OpenHat, 46},
    TNameCase{"Becken", C::Crash, 49},
    TNameCase{"Bombo", C::Kick, 36},
    TNameCase{"Caja", C::Snare, 38},
    TNameCase{"Platillo Ride", C::Ride, 51},
    TNameCase{"Cassa", C::Kick, 36},
    TNameCase{"Rullante", C::Snare, 38},
    TNameCase{"Piatto crash", C::Crash, 49},
    TNameCase{"Chimbal fechado", C::ClosedHat, 42},
    TNameCase{"Surdo", C::Tom, 41},
    TNameCase{"LT", C::Tom, 41},
    TNameCase{"Triangle Mute", C::Percussion, 80}));

// "CB" is a cowbell, unless the sound rings on as a cymbal's does (BJA_Pacific's crashes); a
// name that says cowbell is one however it rings.
TEST(DrumNames, ARingLikeACymbalsMakesCbACrash) {
  struct TRingCase {
    const char* Name;
    double RingSeconds;
    TDrumClass Class;
  };
  // The two CB rows at 0.66 and 1.57 seconds bracket the point where the class flips from cowbell
  // to crash. The last two rows ring for 2.74 seconds and still keep their class, since a long
  // ring only matters for the ambiguous abbreviation.
  for (const TRingCase& c : {TRingCase{"CB_02", 0, C::Cowbell}, TRingCase{"CB_02", 0.66, C::Cowbell},
                             TRingCase{"CB2_03", 1.57, C::Crash}, TRingCase{"CB", 2.74, C::Crash},
                             TRingCase{"Cowbell-Hard", 2.74, C::Cowbell},
                             TRingCase{"Snare", 2.74, C::Snare}}) {
    // The loop runs inside one test, so the trace is what tells which row failed.
    SCOPED_TRACE(std::string(c.Name) + " ringing " + std::to_string(c.RingSeconds) + " s");
    // The ring time is optional; the table tests leave it out, and there "CB_01" counts as a
    // cowbell with key 56.
    const TDrumName drum = ClassifyDrum(c.Name, c.RingSeconds);
    EXPECT_EQ(DrumClassName(drum.Class), DrumClassName(c.Class));
  }
  // The wanted keys must change along with the class: crash keys 49 and then 57, not the cowbell's
  // 56.
  EXPECT_EQ(ClassifyDrum("CB", 2.74).Keys, (std::vector<int>{49, 57}));
}

struct TShortCase {
  const char* Full;
  const char* Short;
};

void PrintTo(const TShortCase& c, std::ostream* out) {
  *out << c.Full;
}

// Runs one name at a time; shortening that needs the whole kit's names is tested separately below.
class ShortNames : public testing::TestWithParam<TShortCase> {};

TEST_P(ShortNames, FitTheDome) {
  const std::string made = ShortPadName(GetParam().Full);
  EXPECT_EQ(made, GetParam().Short);
  // The limit is a measured width, not a count of letters, and a name exactly as wide as the dome
  // still passes. It also catches a table row whose expected text is itself too wide.
  EXPECT_LE(DomeTextWidth(made), DomePixels);
}

// Bracketed details go, though an inch size may survive: the 18 inch crash becomes "Crash 18",
// while "Tom Low" and the 14x3.5 snare drop theirs. A maker's name goes only when room is short,
// so "Zildjian Splash" loses it and "Pearl Tom" does not.
INSTANTIATE_TEST_SUITE_P(Names, ShortNames, testing::Values(
    TShortCase{"Tom Low (Tama Superstar 16\")", "Tom Low"},
    TShortCase{"Crash (Paiste Rude Thin 18\")", "Crash 18"},
    TShortCase{"Kick (Tama Superstar 22\")", "Kick 22"},
    TShortCase{"Snare (Pearl Free Floating Maple 14x3.5)", "Snare"},
    TShortCase{"Snare Rimshot (Pearl Free Floating Maple 14x3.5)", "Snare Rim"},
    TShortCase{"Hi-Hat Closed (Paiste Alpha Metal edge 14\")", "HH Closed"},
    TShortCase{"Hi Hat Opened", "HH Opened"},
    TShortCase{"Sabian Hat Semi-Open", "Hat Semi"},
    TShortCase{"Zildjian Splash", "Splash"},
    TShortCase{"Tambourine Pedal (Pearl PTM-10GH)", "Tamb Ped"},
    // Fits already: kept as written.
    TShortCase{"Kick", "Kick"},
    TShortCase{"Tom Floor", "Tom Floor"},
    TShortCase{"Pearl Tom", "Pearl Tom"}));

// ShortPadNames takes the full list because one name alone can't show that its first word is
// common to all. In the second list "Kick" starts two names of three, which is not enough to drop
// it.
TEST(ShortNames, AFirstWordAllShareIsTheKits) {
  EXPECT_EQ(ShortPadNames({"VariBreaks Kick 1", "VariBreaks Hat 1 Cl", "VariBreaks Tom Low"}),
            (std::vector<std::string>{"Kick 1", "Hat 1 Cl", "Tom Low"}));
  // Not all share it: each keeps its own.
  EXPECT_EQ(ShortPadNames({"Kick 1", "Kick 2", "Snare"}),
            (std::vector<std::string>{"Kick 1", "Kick 2", "Snare"}));
}

// Names and Keys run in parallel: the key at an index belongs to the name at the same index, so a
// row must be edited in both lists.
struct TKitCase {
  const char* Kit;
  std::vector<const char*> Names;
  std::vector<int> Keys;
};

void PrintTo(const TKitCase& c, std::ostream* out) {
  *out << c.Kit;
}

class KitKeys : public testing::TestWithParam<TKitCase> {};

// All names are classified before any key is given out, since a drum listed early may have to
// yield to a later one. The whole vectors are compared, so order and length count too.
TEST_P(KitKeys, NoClassLosesItsKey) {
  const TKitCase& c = GetParam();
  std::vector<TDrumName> drums;
  for (const char* name : c.Names) drums.push_back(ClassifyDrum(name));
  EXPECT_EQ(AssignDrumKeys(drums), c.Keys);
}

// Free keys are handed out from 82 upwards in list order. In the ForzeeStereo kit "Snare 2" finds
// 38 and 40 taken and gets 82, its rimshot gets 83, and the semi-open hat gets 84 because the open
// hat holds 46. Toms are ranked by pitch or size, not by position: 10, 12, 14 and 16 inches give
// 50, 47, 45 and 41.
INSTANTIATE_TEST_SUITE_P(Collisions, KitKeys, testing::Values(
    // The semi-open hat comes first but leaves 46 to the open hat; the choke plays as a closed
    // hat would, on the pedal's key being taken, on a key General MIDI leaves free.
    TKitCase{"The Black Pearl hats",
             {"Pearl Kick", "Sabian Hat Closed", "Sabian Hat Pedal", "Sabian Hat Semi-Open",
              "Sabian Hat Open", "Sabian Hat Choke"},
             {36, 42, 44, 82, 46, 83}},
    // Semi-open without an open hat: 46 is free to borrow.
    TKitCase{"A semi-open hat alone", {"Hat Closed", "Hat Semi-Open"}, {42, 46}},
    TKitCase{"ForzeeStereo",
             {"Kick (Tama Superstar 22\")", "Tom Low (Tama Superstar 16\")",
              "Tom Mid (Tama Superstar 13\")", "Tom High (Tama Superstar 12\")",
              "Snare (Pearl Free Floating Maple 14x3.5)",
              "Snare Rimshot (Pearl Free Floating Maple 14x3.5)",
              "Snare 2 (Pearl Free Floating Maple 14x3.5)",
              "Snare 2 Rimshot (Pearl Free Floating Maple 14x3.5)",
              "Rim Click (Pearl Free Floating Maple 14x3.5)",
              "Hi-Hat Closed (Paiste Alpha Metal edge 14\")",
              "Hi-Hat Open (Paiste Alpha Metal edge 14\")",
              "Hi-Hat Semiopen (Paiste Alpha Metal edge 14\")",
              "Hi-Hat Pedal (Paiste Alpha Metal edge 14\")", "Ride (Custom, Zagrebin 22\")",
              "Ride Bell (Custom, Zagrebin 22\")", "China (Paiste Alpha 18\")",
              "Crash/Ride (Paiste Rude Crash/Ride 18\")", "Crash (Paiste Rude Thin 18\")"},
             {36, 41, 45, 50, 38, 40, 82, 83, 37, 42, 46, 84, 44, 51, 53, 52, 49, 57}},
    // Tom 1 is the highest (GMRockKit plays Tom 1 above Tom 2); toms spread over the tom keys.
    TKitCase{"GMRockKit toms", {"Floor Tom", "Tom 2", "Tom 1"}, {41, 45, 50}},
    TKitCase{"Toms by size", {"Tom 10\"", "Tom 16\"", "Tom 12\"", "Tom 14\""}, {50, 41, 47, 45}},
    // A third kick and the unknown go to free keys, never to 35-81.
    TKitCase{"Three kicks", {"Kick 1", "Kick 2", "Kick 3", "Click"}, {36, 35, 82, 83}},
    TKitCase{"Second closed hat takes the pedal's key without a pedal hat",
             {"Closed HH 1", "Closed HH 2", "Open HH"}, {42, 44, 46}}));

}  // namespace
}  // namespace zb6
