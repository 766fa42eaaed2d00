// File > New kit from folder…, end to end on copies of Debian's Hydrogen kits' sample files
// without their drumkit.xml: each drum of the kit's own drumkit.xml becomes a pad of the right
// class and key, its zones in the drumkit.xml's velocity order (loudest first), the hi-hats in
// one group; as one undo step after the unsaved-changes question; Cancel changes nothing; a
// folder dropped on the window does the same.

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QUndoStack>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "app/NewKitFromFolder.h"
#include "editor_window/zb6Edit.h"
#include "kit/DrumClass.h"
#include "kit/Names.h"
#include "kit/formats/HydrogenKitReader.h"
#include "kit/formats/ImportFiles.h"

namespace zb6::test {
namespace {

constexpr const char* kDrumkits = "/usr/share/hydrogen/data/drumkits/";

struct TDebianKit {
  const char* Kit;
  // The instruments copied: files whose names start with one of these and a hyphen. A few
  // drums each, so that the measuring stays quick under the sanitizer.
  std::vector<const char*> Prefixes;
};

void PrintTo(const TDebianKit& kit, std::ostream* out) {
  *out << kit.Kit;
}

class NewKitFromFolderTest : public ShellFixture, public testing::WithParamInterface<TDebianKit> {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    OpenShell();
  }

  // The kit's samples of the drums asked for, copied into a folder of their own; the drums of
  // its drumkit.xml that they make.
  std::vector<TImportedInstrument> CopySamples(const TDebianKit& kit, const std::string& to) {
    std::filesystem::create_directories(to);
    const std::string from = std::string(kDrumkits) + kit.Kit;
    std::set<std::string> copied;
    for (const auto& entry : std::filesystem::directory_iterator(from)) {
      const std::string name = entry.path().filename().string();
      for (const char* prefix : kit.Prefixes)
        if (name.rfind(std::string(prefix) + "-", 0) == 0) {
          std::filesystem::copy_file(entry.path(), to + "/" + name);
          copied.insert(name);
        }
    }
    TDiskImportFiles disk;
    std::vector<TImportedInstrument> drums;
    for (TImportedInstrument& instrument : ReadHydrogenKit(from + "/drumkit.xml", disk).Instruments) {
      if (instrument.Layers.empty()) continue;
      const bool all = std::all_of(instrument.Layers.begin(), instrument.Layers.end(),
                                   [&](const TImportedLayer& l) { return copied.count(FileNameOf(l.Sample)) != 0; });
      if (all) drums.push_back(std::move(instrument));
    }
    EXPECT_EQ(drums.size(), kit.Prefixes.size());
    return drums;
  }

  void NewFromFolder(const std::string& folder) {
    dialogAnswer_ = folder;
    Trigger("newKitFromFolder");
  }
};

TEST_P(NewKitFromFolderTest, EachDrumOfTheKitsOwnFileBecomesAPadInItsVelocityOrder) {
  const std::string folder = Path("folder");
  const std::vector<TImportedInstrument> drums = CopySamples(GetParam(), folder);
  std::vector<std::string> shown;
  importChoice_ = [&](TImportChoiceDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle().toStdString(), "New kit from folder");
    QTreeWidget& table = dialog.Table();
    for (int i = 0; i < table.topLevelItemCount(); ++i)
      shown.push_back(table.topLevelItem(i)->text(0).toStdString());
    return true;
  };
  NewFromFolder(folder);
  ASSERT_EQ(importChoices_, 1);
  EXPECT_EQ(shown.size(), drums.size());
  EXPECT_EQ(form_->Document().UndoStack().undoText().toStdString(), "import folder");

  // Pads by their zone 1 sample.
  std::map<std::string, int> padOf;
  for (int pad = 1; pad <= PadCount; ++pad)
    for (int zone = 1; zone <= Kit.Pads[pad].Zones; ++zone)
      padOf[FileNameOf(Kit.Sounds[Kit.SoundSlot(pad, zone)].Path)] = pad;
  std::set<int> hatGroups;
  for (const TImportedInstrument& drum : drums) {
    SCOPED_TRACE(drum.Name);
    std::vector<TImportedLayer> byVelocity = drum.Layers;
    std::stable_sort(byVelocity.begin(), byVelocity.end(),
                     [](const TImportedLayer& a, const TImportedLayer& b) { return a.High > b.High; });
    const auto at = padOf.find(FileNameOf(byVelocity.front().Sample));
    ASSERT_NE(at, padOf.end());
    const int pad = at->second;
    // Zone 1 the loudest, the last zone the softest, the rest in the drumkit.xml's order.
    std::vector<std::string> zones;
    for (int zone = 1; zone <= Kit.Pads[pad].Zones; ++zone)
      zones.push_back(FileNameOf(Kit.Sounds[Kit.SoundSlot(pad, zone)].Path));
    std::vector<std::string> order;
    for (const TImportedLayer& layer : byVelocity)
      if (std::find(zones.begin(), zones.end(), FileNameOf(layer.Sample)) != zones.end())
        order.push_back(FileNameOf(layer.Sample));
    EXPECT_EQ(zones, order);
    EXPECT_EQ(zones.front(), FileNameOf(byVelocity.front().Sample));
    EXPECT_EQ(zones.back(), FileNameOf(byVelocity.back().Sample));
    EXPECT_EQ(static_cast<std::size_t>(Kit.Pads[pad].Zones), std::min<std::size_t>(4, drum.Layers.size()));
    // A key of the class the drumkit.xml's name is.
    const TDrumName expected = ClassifyDrum(drum.Name);
    std::vector<int> keys = expected.Keys;
    if (expected.Class == TDrumClass::Tom) keys = {41, 43, 45, 47, 48, 50};
    EXPECT_NE(std::find(keys.begin(), keys.end(), Kit.Pads[pad].RootKey), keys.end())
        << "key " << Kit.Pads[pad].RootKey;
    if (IsHat(expected.Class)) {
      EXPECT_GT(Kit.Pads[pad].Group, 0);
      hatGroups.insert(Kit.Pads[pad].Group);
    } else {
      EXPECT_EQ(Kit.Pads[pad].Group, 0);
    }
  }
  EXPECT_LE(hatGroups.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    DebianKits, NewKitFromFolderTest,
    testing::Values(
        // Layer words: Softest .. Hardest; the ride numbered 1 .. 5; toms by number and word.
        TDebianKit{"GMRockKit",
                   {"Kick", "Snare", "HatClosed", "HatOpen", "HatPedal", "Tom1", "TomFloor",
                    "24Ride"}},
        // Numbered layers 0 .. 4.
        TDebianKit{"ForzeeStereo", {"Kick", "HiHatClosed", "HiHatFoot", "TomLow"}}));

class NewKitFromFolderAnswers : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    std::filesystem::create_directories(Path("folder"));
    for (const char* name : {"Kick-Soft.wav", "Kick-Hard.wav"})
      std::filesystem::copy_file(std::string(kDrumkits) + "GMRockKit/" + name,
                                 Path("folder/") + name);
    std::ofstream(Path("folder/notes.txt")) << "not a sound\n";
    OpenShell();
  }
};

// Unsaved changes: the question first; Cancel there, or in the choice, changes nothing. A layer
// split off and merged back in the dialog; the file not taken shown in it before OK, with why;
// OK replaces the kit as one undo step, the file not taken listed in the report too.
TEST_F(NewKitFromFolderAnswers, TheQuestionAndCancelChangeNothingOkIsOneUndoStep) {
  Transfer("folder", "Kick-Soft.wav", 3, 1);
  const TKit before = Kit;
  QUndoStack& stack = form_->Document().UndoStack();
  const int steps = stack.count();

  unqueuedChoice_ = "Cancel";
  dialogAnswer_ = Path("folder");
  Trigger("newKitFromFolder");
  EXPECT_EQ(importChoices_, 0);
  ASSERT_EQ(choices_.size(), 1u);
  EXPECT_EQ(choices_[0].Text, kNewFromFolderQuestion);

  unqueuedChoice_ = "Don't save";
  importChoice_ = [](TImportChoiceDialog&) { return false; };
  dialogAnswer_ = Path("folder");
  Trigger("newKitFromFolder");
  EXPECT_EQ(importChoices_, 1);
  EXPECT_EQ(Kit, before);
  EXPECT_EQ(stack.count(), steps);

  // The soft layer split off into a drum of its own, and merged back, in the dialog.
  std::vector<int> rows;
  std::vector<std::string> notTaken;
  importChoice_ = [&rows, &notTaken](TImportChoiceDialog& dialog) {
    EXPECT_FALSE(dialog.NotTaken().isHidden());
    for (int i = 0; i < dialog.NotTaken().count(); ++i)
      notTaken.push_back(dialog.NotTaken().item(i)->text().toStdString());
    QTreeWidget& table = dialog.Table();
    rows.push_back(table.topLevelItemCount());
    table.setCurrentItem(table.topLevelItem(0)->child(1));
    dialog.Button("split")->click();
    rows.push_back(table.topLevelItemCount());
    table.setCurrentItem(table.topLevelItem(1));
    dialog.Button("merge")->click();
    rows.push_back(table.topLevelItemCount());
    return true;
  };
  dialogAnswer_ = Path("folder");
  Trigger("newKitFromFolder");
  EXPECT_EQ(rows, (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(notTaken, (std::vector<std::string>{"notes.txt: not an audio file"}));
  ASSERT_EQ(stack.count(), steps + 1);
  EXPECT_EQ(Kit.Pads[1].Name, "Kick");
  EXPECT_EQ(Kit.Pads[1].RootKey, 36);
  ASSERT_EQ(Kit.Pads[1].Zones, 2);
  EXPECT_EQ(FileNameOf(Kit.Sounds[Kit.SoundSlot(1, 1)].Path), "Kick-Hard.wav");
  EXPECT_EQ(FileNameOf(Kit.Sounds[Kit.SoundSlot(1, 2)].Path), "Kick-Soft.wav");
  ASSERT_FALSE(lists_.empty());
  const std::vector<std::string>& report = lists_.back().Items;
  EXPECT_TRUE(std::any_of(report.begin(), report.end(), [](const std::string& line) {
    return line.find("notes.txt: not an audio file") != std::string::npos;
  }));
  // The pads and their samples come back; the selection is not the undo's.
  stack.undo();
  EXPECT_EQ(Kit.Pads, before.Pads);
  EXPECT_EQ(Kit.Sounds, before.Sounds);
}

// The measuring reports each file; Cancel in its progress stops it, and nothing changes.
TEST_F(NewKitFromFolderAnswers, CancelWhileMeasuringChangesNothing) {
  const TKit before = Kit;
  cancelAtReport_ = 1;
  dialogAnswer_ = Path("folder");
  Trigger("newKitFromFolder");
  ASSERT_EQ(progressRuns_.size(), 1u);
  EXPECT_EQ(progressRuns_[0].Title, "New kit from folder");
  EXPECT_EQ(reports_.size(), 1u);
  EXPECT_EQ(importChoices_, 0);
  EXPECT_EQ(Kit, before);

  cancelAtReport_ = 0;
  reports_.clear();
  Trigger("newKitFromFolder");
  // Two samples and the text file, each measured.
  EXPECT_EQ(reports_, (std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 3}, {2, 3}, {3, 3}}));
  EXPECT_EQ(importChoices_, 1);
}

// A folder let go on the window makes the kit of its samples; while it hovers, the status line
// says so.
TEST_F(NewKitFromFolderAnswers, AFolderDroppedOnTheWindowBecomesTheKit) {
  EXPECT_EQ(DropOnWindow(Path("folder")), "Drop to make a new kit from the samples in folder.");
  EXPECT_EQ(importChoices_, 1);
  EXPECT_EQ(Kit.Pads[1].Name, "Kick");
  EXPECT_EQ(FileNameOf(Kit.Sounds[Kit.SoundSlot(1, 1)].Path), "Kick-Hard.wav");
}

}  // namespace
}  // namespace zb6::test
