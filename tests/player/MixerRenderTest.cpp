// The kit player judged on its offline render: a song of hits rendered to a file through the
// mixer, against a reference mix made here from the sample files themselves (each hit's zone
// sample at its level, added at its note's frame, faded where a choke or the voice limit cuts
// it). The expected zones come from the instrument's 4-zone table, written out per case.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ToneFiles.h"
#include "common/FourZoneTable.h"
#include "player/MidiFile.h"
#include "player/PlayerKit.h"
#include "player/SampleCache.h"
#include "player/SongRender.h"

namespace zb6 {
namespace {

constexpr int kRate = 44100;
constexpr double kFadeMs = 5.0;
const std::size_t kFadeFrames = static_cast<std::size_t>(std::lround(kFadeMs * kRate / 1000));

// A decaying tone of its own frequency per pad and zone, so that a wrong zone shows.
std::string WriteHit(const std::filesystem::path& path, double frequency, double seconds, double level) {
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) return sf_strerror(nullptr);
  std::vector<float> frames(static_cast<std::size_t>(seconds * kRate));
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    frames[i] = static_cast<float>(level * std::exp(-t * 8) * std::sin(2 * M_PI * frequency * t));
  }
  sf_writef_float(file, frames.data(), static_cast<sf_count_t>(frames.size()));
  sf_close(file);
  return {};
}

// The sample file of a pad's zone in the test's folder.
std::string ZoneFile(int pad, int zone) {
  char name[32];
  std::snprintf(name, sizeof name, "p%dz%d.wav", pad, zone);
  return name;
}

std::vector<float> ReadMono(const std::filesystem::path& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  std::vector<float> frames(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_float(file, frames.data(), info.frames);
  sf_close(file);
  return frames;
}

struct Hit {
  double seconds;
  int key;
  int velocity;
  // What the mix must hold for it: the pad's zone sample (pad 1..18, zone 1..4), and where it
  // is faded out (seconds; none: plays to its end).
  int pad;
  int zone;
  std::optional<double> cutAt;
  // The velocity curve's gain for this hit, in dB, worked out by hand from the curve's formula
  // (20 log10((1 - s) + s (v/127)^2)); 0 at a sensitivity of 0.
  double curveDb = 0;
};

struct MixCase {
  const char* name;
  std::vector<Hit> hits;
  int maxVoices = 32;
  double zoneLevelDb = 0;  // on pad 3's zone 1
  double kitGainDb = 0;
  // The kit's velocity sensitivity: 0 for the cases that judge zones, voices and chokes alone.
  int sensitivity = 0;
};

// Pad 1 (key 35, four zones) hit every 0.3 s at both edges of each zone, from the top.
std::vector<Hit> FourZoneEdgeHits() {
  std::vector<Hit> hits;
  for (const test::TVelocityZone& edge : test::kFourZoneEdges)
    hits.push_back({0.30 * static_cast<double>(hits.size()), 35, edge.Velocity, 1, edge.Zone, {}});
  return hits;
}

void PrintTo(const MixCase& c, std::ostream* out) {
  *out << c.name;
}

// Pads as the default kit has them: kick1 (key 35, 4 zones), snare1 (38, 2 zones), the hi-hats
// of group 1: closeHH (42), pedalHH (44), openHH (46).
class MixerRenderTest : public testing::TestWithParam<MixCase> {
 protected:
  void SetUp() override {
    kit_.DefaultFill();
    const std::vector<std::pair<int, int>> pads{{1, 4}, {3, 2}, {7, 1}, {8, 1}, {9, 1}};
    for (const auto& [pad, zones] : pads) {
      kit_.Pads[pad].Zones = zones;
      for (int zone = 1; zone <= zones; ++zone) {
        const auto path = folder_ / ZoneFile(pad, zone);
        const double seconds = pad == 9 ? 0.8 : 0.25;  // the open hi-hat rings
        ASSERT_EQ(WriteHit(path, 200.0 + pad * 97 + zone * 31, seconds, 0.6 - 0.1 * zone), "");
        TSound& sound = kit_.Sounds[kit_.SoundSlot(pad, zone)];
        sound.FileName = path.filename().string();
        sound.Path = path.string();
      }
    }
    for (int pad = 1; pad <= PadCount; ++pad)
      if (std::none_of(pads.begin(), pads.end(), [&](auto& p) { return p.first == pad; }))
        kit_.Pads[pad].Zones = 1;  // zones without a sample: silent
  }

  std::vector<float> Reference(const MixCase& c) {
    std::vector<float> mix;
    for (const Hit& hit : c.hits) {
      const std::vector<float> sample = ReadMono(folder_ / ZoneFile(hit.pad, hit.zone));
      const double db =
          c.kitGainDb + hit.curveDb + (hit.pad == 3 && hit.zone == 1 ? c.zoneLevelDb : 0.0);
      const auto gain = static_cast<float>(std::pow(10.0, db / 20));
      const auto start = static_cast<std::size_t>(std::llround(hit.seconds * kRate));
      std::size_t length = sample.size();
      std::optional<std::size_t> cut;
      if (hit.cutAt) {
        cut = static_cast<std::size_t>(std::llround(*hit.cutAt * kRate)) - start;
        length = std::min(length, *cut + kFadeFrames);
      }
      if (mix.size() < 2 * (start + length)) mix.resize(2 * (start + length), 0.0f);
      for (std::size_t i = 0; i < length; ++i) {
        float ramp = 1.0f;
        if (cut && i >= *cut) ramp = static_cast<float>(kFadeFrames - (i - *cut)) / kFadeFrames;
        mix[2 * (start + i)] += sample[i] * gain * ramp;
        mix[2 * (start + i) + 1] += sample[i] * gain * ramp;
      }
    }
    return mix;
  }

  test::TempFolder folder_;
  TKit kit_;
};

TEST_P(MixerRenderTest, RenderMatchesTheReferenceMix) {
  const MixCase& c = GetParam();
  kit_.Sounds[kit_.SoundSlot(3, 1)].LevelDb = c.zoneLevelDb;
  kit_.VelocitySensitivity = c.sensitivity;
  SampleCache cache(kRate, 2);
  std::vector<TKitProblem> problems;
  auto player = MakePlayerKit(kit_, cache, &problems);
  ASSERT_TRUE(problems.empty()) << problems.front().Reason;

  TMidiSong song;
  for (const Hit& hit : c.hits) song.Notes.push_back({hit.seconds, 0, 0, 9, hit.key, hit.velocity});
  song.LengthSeconds = c.hits.back().seconds;
  TRenderOptions options;
  options.Format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  options.Mix.MaxVoices = c.maxVoices;
  options.Mix.ChokeFadeMs = options.Mix.StealFadeMs = kFadeMs;
  options.Mix.KitGainDb = c.kitGainDb;
  const auto out = folder_ / "render.wav";
  const TRenderResult result = RenderSongToFile(song, player, out.string(), options);
  ASSERT_TRUE(result.Written) << result.Error;

  const std::vector<float> rendered = ReadMono(out);
  const std::vector<float> expected = Reference(c);
  ASSERT_GE(rendered.size(), expected.size()) << "the render ended before the last sound did";
  double worst = 0;
  std::size_t worstAt = 0;
  for (std::size_t i = 0; i < rendered.size(); ++i) {
    const double error = std::fabs(rendered[i] - (i < expected.size() ? expected[i] : 0.0f));
    if (error > worst) {
      worst = error;
      worstAt = i / 2;
    }
  }
  EXPECT_LT(worst, 1e-5) << "at frame " << worstAt << " (" << worstAt * 1000.0 / kRate << " ms)";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MixerRenderTest,
    testing::Values(
        MixCase{"ZoneByVelocity", FourZoneEdgeHits()},
        // Two zones: 127-100, 99-0.
        MixCase{"OverlappingHitsAddUp",
                {{0.00, 38, 100, 3, 1, {}}, {0.05, 38, 99, 3, 2, {}}, {0.07, 35, 127, 1, 1, {}},
                 {0.08, 38, 110, 3, 1, {}}}},
        MixCase{"ClosedHiHatChokesTheOpenOne",
                {{0.00, 46, 100, 9, 1, 0.30}, {0.30, 42, 100, 7, 1, {}}, {0.35, 35, 127, 1, 1, {}}}},
        MixCase{"PedalChokesEveryOpenHitButThePadDoesNotChokeItself",
                {{0.00, 46, 100, 9, 1, 0.20}, {0.10, 46, 100, 9, 1, 0.20}, {0.20, 44, 100, 8, 1, {}}}},
        MixCase{"ZoneLevelInDecibels", {{0.00, 38, 127, 3, 1, {}}, {0.10, 38, 50, 3, 2, {}}}, 32, -6.0},
        MixCase{"KitLevelWithAZoneLevel", {{0.00, 38, 127, 3, 1, {}}, {0.10, 35, 127, 1, 1, {}}}, 32, 4.5, -6.0},
        // The curve within one zone (pad 1's zone 4 takes 1-65) and across zones, at full
        // sensitivity and at half, where the curve is half flat.
        MixCase{"VelocityCurveAtFullSensitivity",
                {{0.00, 35, 127, 1, 1, {}, 0.0}, {0.30, 35, 96, 1, 2, {}, -4.861300},
                 {0.60, 35, 64, 1, 4, {}, -11.904950}, {0.90, 35, 32, 1, 4, {}, -23.946150},
                 {1.20, 35, 8, 1, 4, {}, -48.028549}, {1.50, 38, 100, 3, 1, {}, -4.152149}},
                32, -6.0, 0.0, 100},
        MixCase{"VelocityCurveAtHalfSensitivity",
                {{0.00, 35, 64, 1, 4, {}, -4.054978}, {0.30, 35, 8, 1, 4, {}, -5.986202},
                 {0.60, 38, 50, 3, 2, {}, -4.768958}},
                32, 0.0, 0.0, 50},
        // Two voices at most: the third hit fades out the oldest, the fourth the next oldest.
        MixCase{"VoiceLimitStealsTheOldest",
                {{0.00, 38, 127, 3, 1, 0.10}, {0.05, 35, 127, 1, 1, 0.15}, {0.10, 38, 50, 3, 2, {}},
                 {0.15, 35, 1, 1, 4, {}}},
                2}),
    [](const testing::TestParamInfo<MixCase>& row) { return row.param.name; });

// The default kit with a half-second hit on the first pad (key 35).
TKit OneSampleKit(const test::TempFolder& folder) {
  TKit kit;
  kit.DefaultFill();
  EXPECT_EQ(WriteHit(folder / "hit.wav", 300, 0.5, 0.5), "");
  kit.Sounds[kit.SoundSlot(1, 1)].Path = (folder / "hit.wav").string();
  kit.Sounds[kit.SoundSlot(1, 1)].FileName = "hit.wav";
  return kit;
}

TEST(SongRenderTest, CancelledRenderLeavesTheFileThatWasThere) {
  test::TempFolder folder;
  const TKit kit = OneSampleKit(folder);
  SampleCache cache(kRate, 2);
  TMidiSong song;
  for (int i = 0; i < 40; ++i) song.Notes.push_back({i * 0.25, 0, 0, 9, 35, 127});
  song.LengthSeconds = 10;
  const auto out = folder / "groove.wav";
  { std::ofstream(out) << "before"; }

  TRenderOptions options;
  int reports = 0;
  options.Progress = [&](double) { return ++reports < 3; };
  const TRenderResult result = RenderSongToFile(song, MakePlayerKit(kit, cache), out.string(), options);
  EXPECT_TRUE(result.Cancelled);
  EXPECT_FALSE(result.Written);
  EXPECT_EQ(reports, 3);
  std::ifstream in(out);
  std::string text;
  in >> text;
  EXPECT_EQ(text, "before");
  EXPECT_FALSE(std::filesystem::exists(out.string() + ".part"));
}

TEST(SongRenderTest, ProgressRisesToOneAndTheFileHoldsTheSongAndItsTail) {
  test::TempFolder folder;
  const TKit kit = OneSampleKit(folder);
  SampleCache cache(kRate, 2);
  TMidiSong song;
  song.Notes = {{0.0, 0, 0, 9, 35, 127}, {1.0, 0, 0, 9, 35, 127}};
  song.LengthSeconds = 1.2;
  std::vector<double> seen;
  TRenderOptions options;
  options.Progress = [&](double share) {
    seen.push_back(share);
    return true;
  };
  const auto out = folder / "song.wav";
  const TRenderResult result = RenderSongToFile(song, MakePlayerKit(kit, cache), out.string(), options);
  ASSERT_TRUE(result.Written) << result.Error;
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), 1.0);
  SF_INFO info{};
  SNDFILE* file = sf_open(out.c_str(), SFM_READ, &info);
  ASSERT_NE(file, nullptr);
  sf_close(file);
  EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
  // The second hit rings its 0.5 s past the song's last event, and not much more.
  EXPECT_GE(info.frames, static_cast<sf_count_t>(1.5 * kRate));
  EXPECT_LT(info.frames, static_cast<sf_count_t>(1.5 * kRate) + 512);
}

// A one-track MIDI file: a hit on key 35, a delta of `ticks`, another hit, the end of track.
std::vector<std::uint8_t> TwoHitsApart(std::uint32_t ticks) {
  std::vector<std::uint8_t> track = {0x00, 0x99, 35, 100};
  std::vector<std::uint8_t> delta;
  for (std::uint32_t rest = ticks >> 7; rest != 0; rest >>= 7) delta.insert(delta.begin(), 0x80 | (rest & 0x7F));
  delta.push_back(ticks & 0x7F);
  track.insert(track.end(), delta.begin(), delta.end());
  track.insert(track.end(), {0x99, 35, 100, 0x00, 0xFF, 0x2F, 0x00});
  std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
                                    'M', 'T', 'r', 'k', 0, 0, 0, static_cast<std::uint8_t>(track.size())};
  file.insert(file.end(), track.begin(), track.end());
  return file;
}

struct RefusedRender {
  const char* name;
  std::uint32_t ticksApart;
  std::uintmax_t freeBytes;
  const char* reason;
};

class RefusedRenderTest : public testing::TestWithParam<RefusedRender> {};

// A render too long or too large for its folder is refused before any file is made.
TEST_P(RefusedRenderTest, NothingIsWritten) {
  const RefusedRender& c = GetParam();
  test::TempFolder folder;
  const TKit kit = OneSampleKit(folder);
  SampleCache cache(kRate, 2);
  const TMidiReadResult song = ParseMidiFile(TwoHitsApart(c.ticksApart));
  ASSERT_TRUE(song.Song) << song.Error;
  TRenderOptions options;
  options.FreeBytes = [&](const std::string&) { return c.freeBytes; };
  const auto out = folder / "song.wav";
  const TRenderResult result = RenderSongToFile(*song.Song, MakePlayerKit(kit, cache), out.string(), options);
  EXPECT_FALSE(result.Written);
  EXPECT_NE(result.Error.find(c.reason), std::string::npos) << result.Error;
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    if (entry.path().filename() != "hit.wav") left.push_back(entry.path().filename().string());
  EXPECT_TRUE(left.empty()) << left.front();
}

// 96 ticks are half a second at the default tempo.
INSTANTIATE_TEST_SUITE_P(
    SongRender, RefusedRenderTest,
    testing::Values(
        // A 40-byte file whose one delta of 0x0FFFFFFF ticks makes a song of 16 days.
        RefusedRender{"SixteenDaysOfSilence", 0x0FFFFFFF, UINTMAX_MAX,
                      "the song lasts 16 days, longer than the 60 minutes a render may last"},
        RefusedRender{"JustOverAnHour", 96 * 2 * 3601, UINTMAX_MAX, "longer than the 60 minutes"},
        // Ten and a half seconds of 24-bit stereo are 2.8 MB, and a megabyte is kept spare.
        RefusedRender{"LargerThanTheFreeSpace", 96 * 2 * 10, 2'000'000,
                      "the render needs 3.8 MB but only 2.0 MB are free in "}),
    [](const testing::TestParamInfo<RefusedRender>& row) { return row.param.name; });

TEST(SongRenderTest, EndsAtTheLastNotesTailAndReportsALongGap) {
  test::TempFolder folder;
  const TKit kit = OneSampleKit(folder);
  SampleCache cache(kRate, 2);
  TMidiSong song;
  song.Notes = {{0.0, 0, 0, 9, 35, 127}, {200.0, 0, 0, 9, 35, 127}};
  song.LengthSeconds = 3000;  // an end-of-track long after the last note
  TRenderOptions options;
  options.Format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  const auto out = folder / "song.wav";
  const TRenderResult result = RenderSongToFile(song, MakePlayerKit(kit, cache), out.string(), options);
  ASSERT_TRUE(result.Written) << result.Error;
  EXPECT_GE(result.Frames, static_cast<std::uint64_t>(200.5 * kRate));
  EXPECT_LT(result.Frames, static_cast<std::uint64_t>(200.5 * kRate) + 512);
  ASSERT_EQ(result.LongGaps.size(), 1u);
  EXPECT_EQ(DescribeSongGap(result.LongGaps[0]), "the song is silent for 3 minutes from 0:00 to 3:20");
}

// A link planted where the render writes its temporary file is not followed: the file it
// points to keeps its bytes, and no visible half file is ever made beside the target.
TEST(SongRenderTest, APlantedLinkIsNotFollowed) {
  test::TempFolder folder;
  const TKit kit = OneSampleKit(folder);
  SampleCache cache(kRate, 2);
  TMidiSong song;
  song.Notes = {{0.0, 0, 0, 9, 35, 127}};
  const auto out = folder / "song.wav";
  const auto victim = folder / "victim.txt";
  { std::ofstream(victim) << "keep me"; }
  std::filesystem::create_symlink(victim, out.string() + ".part");
  const TRenderResult result = RenderSongToFile(song, MakePlayerKit(kit, cache), out.string());
  ASSERT_TRUE(result.Written) << result.Error;
  std::ifstream in(victim);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "keep me");
  EXPECT_FALSE(std::filesystem::is_symlink(out));
  EXPECT_GT(std::filesystem::file_size(out), 44u);
}

}  // namespace
}  // namespace zb6
