// The velocity curve as another sampler plays the SFZ export: the instrument converted to
// SoundFont by Polyphone and rendered by fluidsynth must soften a hit at each lower velocity by
// the steps the editor's own render takes, within 1.5 dB.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ToneFiles.h"
#include "common/FloatWave.h"
#include "kit/formats/SfzWriter.h"
#include "player/MidiFile.h"
#include "player/MidiFileWriter.h"
#include "player/PlayerKit.h"
#include "player/SampleCache.h"
#include "player/SongRender.h"

#ifndef ZB6_POLYPHONE
#error "ZB6_POLYPHONE and ZB6_FLUIDSYNTH must come from the build"
#endif

namespace zb6 {
namespace {

constexpr int kRate = 44100;
const int kVelocities[] = {127, 96, 64, 32, 8};

std::string Quote(const std::string& text) {
  return "'" + text + "'";
}

// The first channel's RMS level in dB over 0.2 s from 0.05 s after each second's start.
std::vector<double> LevelsEachSecond(const std::filesystem::path& path, std::size_t count) {
  const test::TFloatWave wave = test::ReadFloatWave(path.string());
  std::vector<double> levels;
  const auto channels = static_cast<std::size_t>(wave.Channels);
  for (std::size_t second = 0; second < count; ++second) {
    const auto first = static_cast<std::size_t>((second + 0.05) * wave.Rate);
    const auto length = static_cast<std::size_t>(0.2 * wave.Rate);
    if (channels == 0 || (first + length) * channels > wave.Frames.size()) return levels;
    double sum = 0;
    for (std::size_t i = first; i < first + length; ++i)
      sum += static_cast<double>(wave.Frames[i * channels]) * wave.Frames[i * channels];
    levels.push_back(10 * std::log10(sum / static_cast<double>(length)));
  }
  return levels;
}

TEST(ExportedVelocity, PolyphoneAndFluidsynthSoftenEachStepAsTheEditorDoes) {
  test::TempFolder folder;
  std::filesystem::create_directories(folder / "sfz");
  std::filesystem::create_directories(folder / "sf2");
  // One pad of one zone, a steady tone, at the default velocity sensitivity.
  test::ToneShape tone;
  tone.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  tone.rate = kRate;
  tone.frequencies = {440};
  tone.seconds = 0.4;
  ASSERT_EQ(test::WriteTone(folder / "sfz/tone.wav", tone), "");
  TKit kit;
  kit.DefaultFill();
  kit.Pads[1].Zones = 1;
  kit.Pads[1].RootKey = 36;
  kit.Sounds[kit.SoundSlot(1, 1)].FileName = "tone.wav";
  kit.Sounds[kit.SoundSlot(1, 1)].Path = (folder / "sfz/tone.wav").string();
  ASSERT_EQ(ExportSfz(kit, (folder / "sfz/tone.sfz").string()).Report, std::vector<std::string>{});

  // One hit a second (120 BPM, 480 ticks a beat), each held 0.3 s, on the first channel: on the
  // tenth fluidsynth would look for a drum bank the converted instrument does not have.
  std::vector<TMidiEventOut> events{TempoEvent(0, 120)};
  for (std::uint32_t i = 0; i < std::size(kVelocities); ++i) {
    events.push_back(NoteOnEvent(960 * i, 0, 36, kVelocities[i]));
    events.push_back({960 * i + 288, {0x80, 36, 0}});
  }
  events.push_back({960 * static_cast<std::uint32_t>(std::size(kVelocities)), {0xFF, 0x01, 0x00}});
  const std::vector<std::uint8_t> bytes = WriteMidiFile(0, 480, {events}, false);
  std::ofstream(folder / "hits.mid", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

  // The editor's render.
  const TMidiReadResult song = ReadMidiFile((folder / "hits.mid").string());
  ASSERT_TRUE(song.Song) << song.Error;
  SampleCache cache(kRate, 2);
  ASSERT_TRUE(RenderSongToFile(*song.Song, MakePlayerKit(kit, cache), (folder / "editor.wav").string())
                  .Written);

  // The other samplers', without reverb or chorus.
  const std::string log = (folder / "tools.txt").string();
  ASSERT_EQ(std::system(("timeout 120 env QT_QPA_PLATFORM=offscreen " + std::string(ZB6_POLYPHONE) +
                         " -1 -i " + Quote((folder / "sfz/tone.sfz").string()) + " -d " +
                         Quote((folder / "sf2").string()) + " -o tone > " + Quote(log) + " 2>&1")
                            .c_str()),
            0);
  ASSERT_EQ(std::system(("timeout 120 " + std::string(ZB6_FLUIDSYNTH) +
                         " -ni -R 0 -C 0 -g 1 -r 44100 -F " + Quote((folder / "fluid.wav").string()) +
                         " " + Quote((folder / "sf2/tone.sf2").string()) + " " +
                         Quote((folder / "hits.mid").string()) + " >> " + Quote(log) + " 2>&1")
                            .c_str()),
            0);

  const std::vector<double> editor = LevelsEachSecond(folder / "editor.wav", std::size(kVelocities));
  const std::vector<double> fluid = LevelsEachSecond(folder / "fluid.wav", std::size(kVelocities));
  ASSERT_EQ(editor.size(), std::size(kVelocities));
  ASSERT_EQ(fluid.size(), std::size(kVelocities));
  for (std::size_t i = 1; i < std::size(kVelocities); ++i) {
    SCOPED_TRACE("velocity " + std::to_string(kVelocities[i]));
    EXPECT_LT(editor[i], editor[i - 1]);
    EXPECT_NEAR(fluid[i] - fluid[0], editor[i] - editor[0], 1.5)
        << "fluidsynth " << fluid[i] - fluid[0] << " dB, the editor " << editor[i] - editor[0]
        << " dB";
  }
}

}  // namespace
}  // namespace zb6
