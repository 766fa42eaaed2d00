#pragma once
// The editing layer playing its kit into a mixer the test renders itself, block by block, with
// pads of four zones whose samples each play at a level of their own; shared by the kit
// player's and the MIDI ports' tests.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <string>
#include <vector>

#include "common/FloatWave.h"
#include "editing/Editing.h"
#include "player/Sequencer.h"

namespace zb6::test {

inline constexpr int kRate = 44100;
inline constexpr int kFrames = 64;

// A sample of `frames` frames, all at `level`: the level heard tells which file played.
inline void WriteLevel(const std::string& path, float level, int frames = 32) {
  ASSERT_TRUE(WriteMonoFloatWave(path, std::vector<float>(static_cast<std::size_t>(frames), level), kRate));
}

class KitPlayerTest : public ::testing::Test {
 protected:
  KitPlayerTest() {
    editing_.Rules().StartWithDefaultKit({"C:\\samples", "jorin vasko"});
    editing_.StatusLine().AddListener([this](const std::string& text) { status_.push_back(text); });
    // The zones are told apart by their samples' levels, which velocity then leaves alone.
    editing_.Rules().SetVelocitySensitivity(0);
  }

  std::string Path(const std::string& name) const { return temp_.path().toStdString() + "/" + name; }

  // Pad `pad` with four zones, zone z playing a sample at kZoneLevels[z - 1].
  void FillPad(int pad) {
    editing_.Rules().SetZoneCount(pad, 4);
    for (int zone = 1; zone <= 4; ++zone) {
      // Appended rather than "p" + string: GCC 12 at -O3 warns falsely (-Wrestrict) on that.
      std::string name = "p";
      name += std::to_string(pad) + "z" + std::to_string(zone) + ".wav";
      const std::string file = Path(name);
      WriteLevel(file, kZoneLevels[zone - 1]);
      ASSERT_TRUE(editing_.Rules().Transfer(pad, zone, file).Done);
    }
  }

  // The first frame of the next block, divided by the kit's gain: the level of the sample that
  // started in it (0 for silence). The block is long enough for the samples to end in it.
  float NextLevel() { return NextFrame() / kitGain_; }
  // The same as mixed, the kit's gain in it.
  float NextFrame() {
    std::vector<float> out(kFrames * 2);
    mixer_.Render(out.data(), kFrames);
    EXPECT_EQ(out[0], out[1]) << "a mono sample sounds alike on both sides";
    return out[0];
  }

  // Pad 4 with one zone holding a sample at 0.5.
  void OneZoneKick() {
    editing_.Rules().SetZoneCount(4, 1);
    WriteLevel(Path("kick.wav"), 0.5f);
    ASSERT_TRUE(editing_.Rules().Transfer(4, 1, Path("kick.wav")).Done);
  }

  static constexpr float kZoneLevels[4] = {0.8f, 0.6f, 0.4f, 0.2f};

  QTemporaryDir temp_;
  TKit kit_;
  TEditing editing_{kit_};
  Mixer mixer_{Mixer::Settings{}};
  Sequencer sequencer_{mixer_};
  float kitGain_ = static_cast<float>(std::pow(10.0, mixer_.Config().KitGainDb / 20.0));
  std::vector<std::string> status_;
};

}  // namespace zb6::test
