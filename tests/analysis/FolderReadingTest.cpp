// A folder read and measured for a kit made from it: synthetic one-shots of known loudness and
// timbre written through libsndfile, shuffled names, a file that is not sound, a subfolder too
// deep; the proposal judged by the loudness the test wrote.

#include "analysis/FolderReading.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ToneFiles.h"
#include "kit/Names.h"

namespace zb6 {
namespace {

class FolderReadingTest : public testing::Test {
 protected:
  void Tone(const std::string& relative, double frequency, double amplitude) {
    const std::filesystem::path path = folder_ / relative;
    std::filesystem::create_directories(path.parent_path());
    ASSERT_EQ(test::WriteTone(path, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, {frequency}, 0.3,
                                     amplitude}),
              "");
  }

  test::TempFolder folder_;
};

// Written in an order that is neither the names' nor the loudness'; 0.5, 0.25, 0.125 ... of full
// scale lie 6 dB apart.
TEST_F(FolderReadingTest, LayersOrderedByMeasuredLoudnessAndVariantsByTimbre) {
  Tone("Kick-Med.wav", 60, 0.125);
  Tone("Kick-Hard.wav", 60, 0.25);
  Tone("Kick-Soft.wav", 60, 0.03);
  Tone("Kick-Hardest.wav", 60, 0.5);
  Tone("Kick-Softest.wav", 60, 0.015);
  // Numbered without a layer's style, as loud as each other: two drums, not two layers.
  Tone("Perc 1.wav", 300, 0.3);
  Tone("Perc 2.wav", 3000, 0.3);
  // Numbered as layers are, in the order of neither name nor loudness.
  Tone("Hats/HatClosed_02.wav", 6000, 0.5);
  Tone("Hats/HatClosed_01.wav", 6000, 0.1);
  Tone("Hats/HatClosed_03.wav", 6000, 0.25);
  Tone("a/b/c/Deep.wav", 100, 0.5);
  std::ofstream(folder_ / "notes.txt") << "recorded on a Tuesday\n";

  const std::vector<TFolderFile> files = ReadFolderFiles(folder_.Path().string());
  // Three levels down is too deep; the text is read and refused.
  ASSERT_EQ(files.size(), 11u);
  const TFolderKit kit = ProposeFolderKit(folder_.Path().string(), files);
  std::vector<std::string> drums;
  for (const TFolderInstrument& instrument : kit.Instruments) {
    std::string line = instrument.Name + ":";
    for (const TFolderLayer& layer : instrument.Layers) {
      line += ' ';
      line += FileNameOf(layer.File.Path);
    }
    drums.push_back(line);
  }
  EXPECT_EQ(drums, (std::vector<std::string>{
                       "Kick: Kick-Hardest.wav Kick-Hard.wav Kick-Med.wav Kick-Soft.wav "
                       "Kick-Softest.wav",
                       "Hat Closed: HatClosed_02.wav HatClosed_03.wav HatClosed_01.wav",
                       "Perc 1: Perc 1.wav", "Perc 2: Perc 2.wav"}));
  EXPECT_EQ(kit.NotTaken, (std::vector<std::string>{"notes.txt: not an audio file"}));
  // Loudness of a sine: -3 dBFS peak less 0.69 of K-weighting at 1 kHz; here the differences.
  const auto& kick = kit.Instruments[0].Layers;
  EXPECT_NEAR(kick[0].File.Lufs - kick[1].File.Lufs, 6.02, 0.1);
}

// The attack's brightness of a sine is its frequency, whatever its level.
TEST_F(FolderReadingTest, BrightnessOfASineIsItsFrequency) {
  for (double frequency : {100.0, 1000.0, 8000.0}) {
    for (double amplitude : {0.05, 0.5}) {
      SCOPED_TRACE(std::to_string(frequency) + " Hz at " + std::to_string(amplitude));
      Tone("tone.wav", frequency, amplitude);
      auto source = SoundSource::OpenFile((folder_ / "tone.wav").string());
      ASSERT_NE(source, nullptr);
      EXPECT_NEAR(AttackBrightness(*source), frequency, frequency * 0.02);
    }
  }
}

// Until the hit stays 30 dB (a factor 0.0316) below its peak: here 4 of 8 columns of a 4 s
// sample; the negative half counts as the positive, and a silent file rings for no time.
TEST(RingSeconds, UntilTheHitStays30DbBelowItsPeak) {
  TSampleAnalysis decaying;
  decaying.Seconds = 4;
  decaying.PeakDbfs = -6.0206;  // 0.5
  for (float level : {0.5f, 0.25f, 0.05f, 0.02f, 0.015f, 0.005f, 0.0005f, 0.0f})
    decaying.Thumbnail.push_back({-level, level / 2});
  EXPECT_NEAR(RingSeconds(decaying), 2.0, 1e-9);
  // A late rattle above the floor keeps it ringing.
  decaying.Thumbnail[6] = {0, 0.02f};
  EXPECT_NEAR(RingSeconds(decaying), 3.5, 1e-9);

  TSampleAnalysis silent;
  silent.Seconds = 1;
  silent.Thumbnail.assign(8, TWaveColumn{});
  EXPECT_EQ(RingSeconds(silent), 0);
}

}  // namespace
}  // namespace zb6
