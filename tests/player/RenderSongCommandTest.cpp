// zb6_render_song as a user runs it: a kit saved by the editor with its samples in another folder
// (so only the editor's "kit samples" note says where they are), its zones at levels of their
// own. The program must find what the editor finds, play each zone at its level and velocity,
// and refuse, naming each zone, to render a song over zones it cannot find.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ToneFiles.h"
#include "common/FloatWave.h"
#include "kit/KitFileSave.h"
#include "kit/SampleMemory.h"
#include "player/MidiFileWriter.h"

#ifndef ZB6_RENDER_SONG
#error "ZB6_RENDER_SONG must come from the build"
#endif

namespace zb6 {
namespace {

std::string Quote(const std::string& text) {
  return "'" + text + "'";
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct TRun {
  int Status = -1;
  std::string Out;
  std::string Err;
};


// A kit of two pads, saved in kits/, its samples in samples/ (away from the kit file and from
// any folder its sample directory names): pad 1 (key 36) a constant 0.5 at +3.8 dB, pad 2
// (key 38) a constant 0.25 at 0 dB. The editor's note of where the samples are is in memory/.
class RenderSongCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder_ / "samples");
    std::filesystem::create_directories(folder_ / "kits");
    kit_.DefaultFill();
    for (const auto& [pad, key, level, levelDb] :
         {std::tuple{1, 36, 0.5f, 3.8}, std::tuple{2, 38, 0.25f, 0.0}}) {
      const std::string name = "pad" + std::to_string(pad) + ".wav";
      ASSERT_TRUE(test::WriteMonoFloatWave((folder_ / "samples" / name).string(),
                                           std::vector<float>(4410, level)));
      kit_.Pads[pad].Zones = 1;
      kit_.Pads[pad].RootKey = key;
      TSound& sound = kit_.Sounds[kit_.SoundSlot(pad, 1)];
      sound.FileName = name;
      sound.Path = (folder_ / "samples" / name).string();
      sound.LevelDb = levelDb;
    }
    kitFile_ = SaveKitFile(kit_, (folder_ / "kits/rock").string(), "C:\\samples\\rock", "");
    Remember();
    // Key 36 at 0 s (velocity 127), key 38 at 0.25 s (velocity 64): 120 BPM, 480 ticks a beat.
    const std::vector<std::uint8_t> bytes =
        WriteMidiFile(0, 480, {{TempoEvent(0, 120), NoteOnEvent(0, 9, 36, 127),
                                NoteOnEvent(240, 9, 38, 64), TMidiEventOut{480, {0xFF, 0x01, 0x00}}}});
    std::ofstream(folder_ / "song.mid", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  void Remember() { ASSERT_EQ(RememberSamples(Memory(), kitFile_, kit_), ""); }
  std::string Memory() const { return (folder_ / "memory").string(); }

  TRun Run(const std::string& arguments) const {
    const std::string out = (folder_ / "out.txt").string(), err = (folder_ / "err.txt").string();
    const int status = std::system(("timeout 120 " + std::string(ZB6_RENDER_SONG) + " " + arguments +
                                    " > " + Quote(out) + " 2> " + Quote(err))
                                       .c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(out), ReadText(err)};
  }

  std::string Render(const std::string& options = "") const {
    return options + " --memory-folder " + Quote(Memory()) + " " + Quote(kitFile_) + " " +
           Quote((folder_ / "song.mid").string()) + " " + Quote(Wave());
  }
  std::string Wave() const { return (folder_ / "song.wav").string(); }

  test::TempFolder folder_;
  TKit kit_;
  std::string kitFile_;
};

// The samples are found through the editor's note alone, each zone plays at its level under the
// kit's 6 dB of headroom and at the velocity curve: pad 1 at 0.5 x 10^((3.8 - 6) / 20) = 0.38812,
// pad 2 at velocity 64 by the default curve, 0.25 x (64/127)^2 x 10^(-6/20) = 0.031819. (The
// renderer once looked only beside the kit file, rendered silence and exited 0; and it played
// every zone at 0 dB.)
TEST_F(RenderSongCommandTest, FindsTheSamplesAsTheEditorDoesAndPlaysTheirLevels) {
  const TRun run = Run(Render());
  ASSERT_EQ(run.Status, 0) << run.Err;
  const test::TFloatWave wave = test::ReadFloatWave(Wave());
  ASSERT_GT(wave.Frames.size(), 2u * (44100 / 4 + 100));
  EXPECT_NEAR(wave.Frames[100 * 2], 0.38812f, 1e-4);
  EXPECT_NEAR(wave.Frames[(11025 + 100) * 2], 0.031819f, 1e-4);
  EXPECT_NE(run.Out.find("peak -8.22 dBFS"), std::string::npos) << run.Out;
  EXPECT_EQ(run.Out.find("clipped"), std::string::npos) << run.Out;
}

// A zone the song plays whose sample is gone: each missing zone is named with its file, and no
// file is written, unless asked to render the rest; the status says it either way. A missing
// zone the song never plays is named but does not stop the render.
TEST_F(RenderSongCommandTest, AMissingZoneTheSongPlaysStopsTheRenderNamingIt) {
  std::filesystem::remove(folder_ / "samples/pad2.wav");
  TRun run = Run(Render());
  EXPECT_EQ(run.Status, 3);
  EXPECT_FALSE(std::filesystem::exists(Wave()));
  EXPECT_NE(run.Err.find("pad 2 zone 1: pad2.wav: the sample was not found"), std::string::npos)
      << run.Err;
  EXPECT_NE(run.Err.find("Not rendered: the song plays 1 zone without its sample"), std::string::npos)
      << run.Err;
  EXPECT_NE(run.Err.find((folder_ / "kits").string()), std::string::npos) << "the folders looked in";

  run = Run(Render("--render-missing"));
  EXPECT_EQ(run.Status, 3);
  ASSERT_TRUE(std::filesystem::exists(Wave()));
  const test::TFloatWave wave = test::ReadFloatWave(Wave());
  ASSERT_GT(wave.Frames.size(), 2u * (44100 / 4 + 100));
  EXPECT_NEAR(wave.Frames[100 * 2], 0.38812f, 1e-4);
  EXPECT_EQ(wave.Frames[(11025 + 100) * 2], 0.0f);

  // Pad 2 away from the song's keys.
  std::filesystem::remove(Wave());
  kit_.Pads[2].RootKey = 50;
  kitFile_ = SaveKitFile(kit_, kitFile_, "C:\\samples\\rock", "");
  run = Run(Render());
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(std::filesystem::exists(Wave()));
  EXPECT_NE(run.Err.find("pad2.wav: the sample was not found (the song does not play it)"),
            std::string::npos)
      << run.Err;
}

TEST_F(RenderSongCommandTest, AMixPastFullScaleIsSaidToClip) {
  kit_.Sounds[kit_.SoundSlot(1, 1)].LevelDb = 18;  // 0.5 x 10^(12 / 20) = 1.99
  Remember();
  const TRun run = Run(Render());
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find("clipped"), std::string::npos) << run.Out;
}

TEST_F(RenderSongCommandTest, HelpAndWrongArgumentsSayHowItIsUsed) {
  const struct {
    const char* Arguments;
    int Status;
  } cases[] = {{"--help", 0}, {"", 2}, {"a.txt b.mid", 2}, {"--loud a b c", 2}};
  for (const auto& c : cases) {
    const TRun run = Run(c.Arguments);
    EXPECT_EQ(run.Status, c.Status) << c.Arguments;
    const std::string& text = c.Status == 0 ? run.Out : run.Err;
    for (const char* part : {"usage: zb6_render_song", "\"kit samples\" note", "beside the kit file",
                             "--render-missing", "Exit status", "3  a note falls on a zone"})
      EXPECT_NE(text.find(part), std::string::npos) << c.Arguments << ": " << part;
  }
  const TRun missing = Run(Quote((folder_ / "none.txt").string()) + " a.mid b.wav");
  EXPECT_EQ(missing.Status, 1);
}

}  // namespace
}  // namespace zb6
