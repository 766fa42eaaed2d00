// The choice before an import, without a window: what is preselected, what is refused, the order,
// the layers, the keys, and what the import then builds.

#include "kit/formats/ImportChoice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/formats/ImportFiles.h"
#include "kit/formats/KitImportError.h"
#include "kit/formats/SfzReader.h"

namespace zb6 {
namespace {

TImportedLayer Layer(const std::string& sample, double low, double high) {
  TImportedLayer layer;
  layer.Sample = "/kit/" + sample;
  layer.Low = low;
  layer.High = high;
  layer.Origin = sample;
  return layer;
}

TImportedInstrument Instrument(const std::string& name, int key, int layers = 1) {
  TImportedInstrument instrument;
  instrument.Name = name;
  instrument.Key = key;
  instrument.Origin = "instrument " + name;
  for (int i = 0; i < layers; ++i)
    instrument.Layers.push_back(
        Layer(name + "-" + std::to_string(i + 1) + ".wav", i * 20.0, i * 20.0 + 19));
  return instrument;
}

// 21 instruments, the third without samples, the first of six layers: as Black Pearl has it,
// every one on key 60.
TImportSource Source() {
  TImportSource source;
  // Names built by appending, as GCC 12 at -O3 warns falsely (-Wrestrict) on a literal before a
  // string.
  for (int i = 1; i <= 21; ++i)
    source.Instruments.push_back(
        Instrument(std::string("i").append(std::to_string(i)), 60, i == 1 ? 6 : i == 3 ? 0 : 1));
  source.NotMapped.push_back("read");
  return source;
}

TEST(ImportChoice, PreselectsTheFirst18WithSamplesAndTheRulesLayers) {
  TImportChoice choice(Source());
  EXPECT_EQ(choice.ChosenCount(), 18);
  EXPECT_FALSE(choice.Rows()[2].Chosen) << "no samples";
  EXPECT_TRUE(choice.Rows()[18].Chosen);
  EXPECT_FALSE(choice.Rows()[19].Chosen);
  // Six layers: the loudest, the softest and two evenly between.
  EXPECT_EQ(choice.Rows()[0].LayerChosen,
            (std::vector<bool>{true, false, true, true, false, true}));
  EXPECT_EQ(choice.LoudestSample(0), "/kit/i1-6.wav");
  // The source wrote them softest first (as Hydrogen does); the choice lists them loudest first,
  // as an SFZ export writes them.
  std::vector<std::string> layers;
  for (const TImportedLayer& layer : choice.Rows()[0].Instrument.Layers)
    layers.push_back(layer.Origin);
  EXPECT_EQ(layers, (std::vector<std::string>{"i1-6.wav", "i1-5.wav", "i1-4.wav", "i1-3.wav",
                                              "i1-2.wav", "i1-1.wav"}));

  // Untouched, the import is the one without a choice, report and all.
  TMemoryImportFiles files;
  const TImportResult direct = BuildImportedKit(Source(), files);
  const TImportResult chosen = BuildImportedKit(choice.Chosen(), files);
  EXPECT_EQ(chosen.Kit, direct.Kit);
  EXPECT_EQ(chosen.NotMapped, direct.NotMapped);
}

TEST(ImportChoice, RefusesWhatTheKitCannotHold) {
  TImportChoice choice(Source());
  struct TCase {
    std::string Refusal;
    std::string Expected;
  };
  const TCase cases[] = {
      {choice.Choose(19, true), "The kit has 18 pads: leave out another instrument first."},
      {choice.Choose(2, true), "i3 has no samples."},
      {choice.ChooseLayer(0, 1, true), "A pad holds at most 4 zones: leave out another layer first."},
      {choice.ChooseLayer(1, 0, false), "A pad needs one zone at least: choose another layer first."},
  };
  for (const TCase& c : cases) EXPECT_EQ(c.Refusal, c.Expected);
  EXPECT_EQ(choice.ChosenCount(), 18);
  EXPECT_TRUE(choice.Rows()[1].LayerChosen[0]);
  // Making room first lets it in.
  EXPECT_EQ(choice.Choose(0, false), "");
  EXPECT_EQ(choice.Choose(19, true), "");
  EXPECT_EQ(choice.ChosenCount(), 18);
}

// Found by fuzzing the choice: the second region's sample names a folder, which the import drops;
// unticking the first then left the pad without a zone, and the import threw std::out_of_range
// instead of saying why.
TEST(ImportChoice, ALayerThatNamesAFolderIsNoZoneOfItsOwn) {
  TMemoryImportFiles files;
  files.Texts["/kit/main.sfz"] = "<region>sample=v <region>lovel=9 sample=/";
  TImportChoice choice(ReadSfz("/kit/main.sfz", files));
  ASSERT_EQ(choice.Rows().size(), 1u);
  ASSERT_EQ(choice.Rows()[0].LayerChosen.size(), 2u);
  const std::size_t file = choice.Rows()[0].Instrument.Layers[0].Sample == "/kit/v" ? 0 : 1;
  EXPECT_EQ(choice.ChooseLayer(0, 1 - file, true), "");
  EXPECT_EQ(choice.ChooseLayer(0, file, false),
            "A pad needs one zone at least: choose another layer first.");
  const TImportResult result = BuildImportedKit(choice.Chosen(), files);
  EXPECT_EQ(result.Kit.Pads[1].Zones, 1);

  // A source picked so by other means is refused with the layer's line.
  TImportSource source = choice.Chosen();
  for (TImportedLayer& layer : source.Instruments[0].Layers)
    layer.Pick = layer.Sample == "/kit/v" ? TImportedLayer::TPick::Drop : TImportedLayer::TPick::Keep;
  try {
    BuildImportedKit(source, files);
    ADD_FAILURE() << "a pad without a zone was built";
  } catch (const EKitImportError& refusal) {
    EXPECT_EQ(std::string(refusal.what()),
              "key 60: no layer chosen names a sample file: line 1");
  }
}

TEST(ImportChoice, TheOrderKeysAndLayersChosenAreWhatTheImportBuilds) {
  TImportChoice choice(Source());
  ASSERT_EQ(choice.Choose(18, false), "");
  ASSERT_EQ(choice.Choose(20, true), "");
  choice.Move(20, 0);
  choice.Move(99, 0);  // out of range: nothing
  choice.SetKey(0, 200);
  // Layers are listed loudest first: 3 is i1-3, 4 is i1-2.
  ASSERT_EQ(choice.ChooseLayer(1, 3, false), "");
  ASSERT_EQ(choice.ChooseLayer(1, 4, true), "");

  TMemoryImportFiles files;
  const TImportResult result = BuildImportedKit(choice.Chosen(), files);
  const TKit& kit = result.Kit;
  EXPECT_EQ(kit.Pads[1].Name, "i21");
  EXPECT_EQ(kit.Pads[1].RootKey, 127);
  EXPECT_EQ(kit.Pads[2].Name, "i1");
  ASSERT_EQ(kit.Pads[2].Zones, 4);
  std::vector<std::string> zones;
  for (int zone = 1; zone <= 4; ++zone) zones.push_back(kit.Sounds[kit.SoundSlot(2, zone)].FileName);
  EXPECT_EQ(zones, (std::vector<std::string>{"i1-6.wav", "i1-4.wav", "i1-2.wav", "i1-1.wav"}));
  EXPECT_EQ(kit.Pads[18].Name, "i18");
  const auto reported = [&](const std::string& text) {
    for (const std::string& line : result.NotMapped)
      if (line.find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_EQ(result.NotMapped.front(), "read");
  EXPECT_TRUE(reported("pad 2 \"i1\": 2 layers not chosen, left out: i1-5.wav"));
  EXPECT_TRUE(reported("Instruments not chosen, left out: \"i19\" (instrument i19), \"i20\""));
}

// A row dropped between two others, as the dialog's drag does it: `before` counts the rows as
// they stand before the move; a ticked row stays ticked wherever it goes.
TEST(ImportChoice, ADropBetweenRowsPutsTheRowThere) {
  struct TCase {
    const char* Label;
    std::size_t From;
    std::size_t Before;
    std::size_t To;
    std::string Order;
  };
  const TCase cases[] = {
      {"last to the top", 3, 0, 0, "dabc"},
      {"first down one", 0, 2, 1, "bacd"},
      {"first below the last", 0, 4, 3, "bcda"},
      {"just above itself", 1, 1, 1, "abcd"},
      {"just below itself", 1, 2, 1, "abcd"},
      {"a row that is not there", 4, 0, 4, "abcd"},
      {"past the end", 0, 5, 0, "abcd"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Label);
    TImportSource source;
    for (const char* name : {"a", "b", "c", "d"}) source.Instruments.push_back(Instrument(name, 36));
    TImportChoice choice(std::move(source));
    ASSERT_EQ(choice.Choose(1, false), "");
    EXPECT_EQ(choice.MoveBefore(c.From, c.Before), c.To);
    std::string order;
    for (const TChoiceRow& row : choice.Rows()) {
      order += row.Name;
      EXPECT_EQ(row.Chosen, row.Name != "b") << row.Name;
    }
    EXPECT_EQ(order, c.Order);
  }
}

TEST(ImportChoice, GeneralMidiKeysEndKeysThatCollide) {
  TImportSource source;
  for (const char* name : {"Kick", "Pearl Kick 2", "Snare", "Side Stick", "Closed HiHat",
                           "Open Hat", "Pedal HH", "Tom Hi", "Tom Low", "Floor Tom", "Crash 1",
                           "Crash 2", "Crash 3", "Ride Bell", "Ride", "Hat Swish", "Noise",
                           "Snare Rimshot"})
    source.Instruments.push_back(Instrument(name, 60));
  TImportChoice choice(std::move(source));
  EXPECT_EQ(choice.SharedKeys().size(), 1u);
  EXPECT_EQ(choice.SharedKeys()[0].rfind("Key 60: Kick, Pearl Kick 2, Snare", 0), 0u);
  choice.AssignGeneralMidiKeys();
  std::vector<int> keys;
  for (const TChoiceRow& row : choice.Rows()) keys.push_back(row.Instrument.Key);
  // The third crash borrows the splash's key (the kit has no splash); a second closed hat and a
  // name that tells nothing go to keys General MIDI leaves unused, not to the clap's or a tom's.
  EXPECT_EQ(keys, (std::vector<int>{36, 35, 38, 37, 42, 46, 44, 50, 45, 41, 49, 57, 55, 53, 51,
                                    82, 83, 40}));
  EXPECT_TRUE(choice.SharedKeys().empty());
}

// A folder's guess of which samples make one drum, mended: a layer split off becomes a drum of
// its own below, ticked; merged back, the layers stand loudest first again by their loudness.
TEST(ImportChoice, ALayerSplitOffAndMergedBack) {
  TImportSource source;
  source.Instruments.push_back(Instrument("Kick", 36, 3));
  source.Instruments.push_back(Instrument("Snare", 38, 1));
  const double lufs[] = {-30, -20, -10};
  for (std::size_t i = 0; i < 3; ++i) source.Instruments[0].Layers[i].MeasuredLufs = lufs[i];
  source.Instruments[1].Layers[0].MeasuredLufs = -15;
  TImportChoice choice(std::move(source));
  EXPECT_EQ(choice.SplitLayer(1, 0), "Snare has one layer only: there is nothing to split off.");
  // The layers are listed loudest first: layer 1 (0 here) is Kick-3.
  ASSERT_EQ(choice.SplitLayer(0, 0), "");
  ASSERT_EQ(choice.Rows().size(), 3u);
  EXPECT_EQ(choice.Rows()[1].Name, "Kick-3");
  EXPECT_TRUE(choice.Rows()[1].Chosen);
  EXPECT_EQ(choice.Rows()[0].Instrument.Layers.size(), 2u);
  EXPECT_EQ(choice.MergeWithAbove(0), "The first instrument has none above to join.");
  // The snare joins the split-off layer: loudest first.
  ASSERT_EQ(choice.MergeWithAbove(2), "");
  ASSERT_EQ(choice.Rows().size(), 2u);
  std::vector<std::string> samples;
  for (const TImportedLayer& layer : choice.Rows()[1].Instrument.Layers)
    samples.push_back(layer.Origin);
  EXPECT_EQ(samples, (std::vector<std::string>{"Kick-3.wav", "Snare-1.wav"}));
  EXPECT_GT(choice.Rows()[1].Instrument.Layers[0].High, choice.Rows()[1].Instrument.Layers[1].High);
  EXPECT_EQ(choice.Rows()[1].LayerChosen, (std::vector<bool>{true, true}));
}

// Where the source sets no choke sets, the hats are proposed in one group, and an instrument
// with its choke in another; the kit gets them as groups above 0.
TEST(ImportChoice, HatsAndAChokeAreProposedToCutEachOtherOff) {
  TImportSource source;
  for (const char* name : {"Kick", "Hat Closed", "Hat Open", "Zildjian Splash", "Hat Pedal",
                           "Zildjian Splash Choke"})
    source.Instruments.push_back(Instrument(name, 60));
  TImportChoice choice(std::move(source));
  const TImportSource chosen = choice.Chosen();
  std::vector<std::int64_t> sets;
  for (const TImportedInstrument& instrument : chosen.Instruments)
    sets.push_back(instrument.ChokeSet.value_or(0));
  EXPECT_EQ(sets, (std::vector<std::int64_t>{0, 1, 1, 2, 1, 2}));

  TMemoryImportFiles files;
  const TImportResult result = BuildImportedKit(chosen, files);
  EXPECT_EQ(result.Kit.Pads[1].Group, 0);
  EXPECT_EQ(result.Kit.Pads[2].Group, 1);
  EXPECT_EQ(result.Kit.Pads[3].Group, 1);
  EXPECT_EQ(result.Kit.Pads[5].Group, 1);
  EXPECT_EQ(result.Kit.Pads[4].Group, 2);
  EXPECT_EQ(result.Kit.Pads[6].Group, 2);
}

// A source's own choke sets stay; a hat without one joins the set another hat has.
TEST(ImportChoice, TheSourcesChokeSetsStay) {
  TImportSource source;
  for (const char* name : {"Hat Closed", "Hat Open", "Crash"})
    source.Instruments.push_back(Instrument(name, 60));
  source.Instruments[1].ChokeSet = 7;
  source.Instruments[1].PreferredGroup = 7;
  source.Instruments[2].ChokeSet = 3;
  source.Instruments[2].PreferredGroup = 3;
  const TImportSource chosen = TImportChoice(std::move(source)).Chosen();
  EXPECT_EQ(chosen.Instruments[0].ChokeSet, 7);
  EXPECT_EQ(chosen.Instruments[0].PreferredGroup, 7);
  EXPECT_EQ(chosen.Instruments[2].ChokeSet, 3);
}

// Pads are named to fit on their domes, the user's own name taking over; the report keeps the
// full names.
TEST(ImportChoice, PadNamesFitTheDomeAndTheReportKeepsTheFullName) {
  TImportSource source;
  for (const char* name : {"Kick (Tama Superstar 22\")", "Tom Low (Tama Superstar 16\")",
                           "Crash (Paiste Rude Thin 18\")", "Cowbell"})
    source.Instruments.push_back(Instrument(name, 60));
  TImportChoice choice(std::move(source));
  std::vector<std::string> padNames;
  for (const TChoiceRow& row : choice.Rows()) padNames.push_back(row.PadName);
  EXPECT_EQ(padNames, (std::vector<std::string>{"Kick 22", "Tom Low", "Crash 18", "Cowbell"}));
  choice.SetPadName(2, "My crash");

  TMemoryImportFiles files;
  const TImportResult result = BuildImportedKit(choice.Chosen(), files);
  EXPECT_EQ(result.Kit.Pads[1].Name, "Kick 22");
  EXPECT_EQ(result.Kit.Pads[2].Name, "Tom Low");
  EXPECT_EQ(result.Kit.Pads[3].Name, "My crash");
  EXPECT_EQ(result.Kit.Pads[4].Name, "Cowbell");
  bool reported = false;
  for (const std::string& line : result.NotMapped)
    reported = reported || line.find("\"Tom Low\" for \"Tom Low (Tama Superstar 16\")\"") !=
                               std::string::npos;
  EXPECT_TRUE(reported);
}

}  // namespace
}  // namespace zb6
