// The exports as the other samplers play them: a Hydrogen kit rendered by Hydrogen's own
// command-line player, an SFZ instrument converted to SoundFont by Polyphone and rendered by
// fluidsynth. Each pad and zone is a tone of its own pitch, and the recordings are judged by
// which pitch sounds when and how loud, never by reading the exports back.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "FormatTestFolder.h"
#include "kit/formats/HydrogenKitWriter.h"
#include "kit/formats/SfzWriter.h"

#ifndef ZB6_H2CLI
#error "ZB6_H2CLI, ZB6_POLYPHONE and ZB6_FLUIDSYNTH must come from the build"
#endif

namespace zb6 {
namespace {

using test::ReadFile;
using test::TFormatTestFolder;

std::string Quote(const std::string& text) {
  return "'" + text + "'";
}

// The end of a tool's log, where its complaint is.
std::string Tail(const std::string& log) {
  const std::string text = ReadFile(log);
  return text.size() > 3000 ? text.substr(text.size() - 3000) : text;
}

// Runs `command` bounded in time, its output to `log`; the log's text when it failed.
std::string RunTool(const std::string& command, const std::string& log) {
  const int status = std::system(("timeout 120 " + command + " > " + Quote(log) + " 2>&1").c_str());
  return status == 0 ? std::string() : "exit status " + std::to_string(status) + ":\n" + Tail(log);
}

// The tones of the kit below: pad 1 has two zones, pads 2 and 3 one each. Pad 2 plays at a
// level of its own, not applied to its sample: the export's level field must carry it.
constexpr double Pad1Loud = 330;
constexpr double Pad1Soft = 520;
constexpr double Pad2 = 760;
constexpr double Pad3 = 1110;
constexpr double Tones[] = {Pad1Loud, Pad1Soft, Pad2, Pad3};
constexpr double SampleSeconds = 0.4;
constexpr double Pad2LevelDb = -6;

// Samples in a folder of their own, away from where the exports go.
TKit ToneKit(const TFormatTestFolder& folder) {
  TKit kit;
  kit.DefaultFill();
  const auto put = [&](int pad, int zone, const std::string& name, double hertz) {
    folder.WriteWav("samples/" + name, hertz, SampleSeconds);
    TSound& sound = kit.Sounds[kit.SoundSlot(pad, zone)];
    sound.FileName = name;
    sound.Path = folder.Path("samples/" + name);
  };
  kit.Pads[1].Zones = 2;
  put(1, 1, "kick hard.wav", Pad1Loud);
  put(1, 2, "kick soft.wav", Pad1Soft);
  put(2, 1, "snare.wav", Pad2);
  put(3, 1, "hat.wav", Pad3);
  kit.Sounds[kit.SoundSlot(2, 1)].LevelDb = Pad2LevelDb;
  return kit;
}

// The first channel of a recording.
struct TRecording {
  std::vector<double> Samples;
  double Rate = 0;

  // The amplitude (full scale 1) of the sine at `hertz` in the 50 ms from `seconds`.
  double Level(double seconds, double hertz) const {
    const auto first = static_cast<std::size_t>(seconds * Rate);
    const auto count = static_cast<std::size_t>(0.05 * Rate);
    if (first + count > Samples.size()) return 0;
    // Goertzel's single-bin transform through a Hann window, which keeps a loud tone from
    // leaking into the bins of the others.
    const double coefficient = 2 * std::cos(2 * M_PI * hertz / Rate);
    double previous = 0;
    double before = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const double window = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) /
                                                 static_cast<double>(count - 1));
      const double next = window * Samples[first + i] + coefficient * previous - before;
      before = previous;
      previous = next;
    }
    const double power = previous * previous + before * before - coefficient * previous * before;
    return 4 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(count);
  }
};

TRecording Record(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return {};
  std::vector<double> frames(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_double(file, frames.data(), info.frames);
  sf_close(file);
  TRecording recording;
  recording.Rate = info.samplerate;
  for (std::size_t i = 0; i < frames.size(); i += static_cast<std::size_t>(info.channels))
    recording.Samples.push_back(frames[i]);
  return recording;
}

// At `seconds` the tone `hertz` sounds and the others of the kit are at least 30 dB below it;
// `hertz` 0: every tone is below -50 dBFS.
void ExpectSounding(const TRecording& recording, double seconds, double hertz) {
  SCOPED_TRACE("at " + std::to_string(seconds) + " s");
  const double expected = hertz > 0 ? recording.Level(seconds, hertz) : 0;
  if (hertz > 0) {
    EXPECT_GT(expected, 0.01) << hertz << " Hz should sound";
  }
  for (const double tone : Tones) {
    if (tone == hertz) continue;
    EXPECT_LT(recording.Level(seconds, tone), std::max(0.03 * expected, 0.003))
        << tone << " Hz should not sound";
  }
}

// Pads 2 and 3 hold sines of one amplitude and are played at one velocity: pad 2 sounds at its
// level against pad 3 (0 dB). Both clients give the level to 0.01 dB at -6 dB (and 1.000 for two
// pads at 0 dB); fluidsynth's attenuation steps part from it by 0.2 dB at -30 dB.
void ExpectPad2AtItsLevel(double pad2, double pad3) {
  ASSERT_GT(pad3, 0.01);
  EXPECT_NEAR(20 * std::log10(pad2 / pad3), Pad2LevelDb, 0.2);
}

TEST(HydrogenPlays, TheExportedKitRenderedByHydrogen) {
  TFormatTestFolder folder;
  // Hydrogen finds a song's kit by name among the user's kits, under $HOME.
  const std::string home = folder.Path("home");
  const std::string kitFolder = home + "/.hydrogen/data/drumkits/Tones";
  TKit kit = ToneKit(folder);
  kit.VelocitySensitivity = kHydrogenVelocitySensitivity;
  const TExportResult exported = ExportHydrogenKit(kit, kitFolder);
  ASSERT_EQ(exported.Report, std::vector<std::string>{});

  // A song whose instruments are the kit's, each naming the kit, and one note a second:
  // pad 1 hard and soft, pad 2, pad 3 (48 ticks a beat, 120 beats a minute).
  const std::string xml = ReadFile(exported.Path);
  std::string instruments =
      xml.substr(xml.find("<instrumentList>"),
                 xml.find("</instrumentList>") + 17 - xml.find("<instrumentList>"));
  for (std::size_t at = instruments.find("<instrument>"); at != std::string::npos;
       at = instruments.find("<instrument>", at + 1))
    instruments.insert(at + 12, "<drumkit>Tones</drumkit><drumkitLookup>1</drumkitLookup>");
  std::string notes;
  const std::pair<int, double> played[] = {{0, 0.9}, {0, 0.3}, {1, 0.8}, {2, 0.8}};
  for (int i = 0; i < 4; ++i)
    notes += "<note><position>" + std::to_string(96 * i) +
             "</position><leadlag>0</leadlag><velocity>" + std::to_string(played[i].second) +
             "</velocity><pan>0</pan><pitch>0</pitch><probability>1</probability><key>C0</key>"
             "<length>-1</length><instrument>" +
             std::to_string(played[i].first) + "</instrument><note_off>false</note_off></note>";
  folder.Write("song.h2song",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<song><version>1.2.0</version>"
               "<bpm>120</bpm><volume>1</volume><metronomeVolume>0</metronomeVolume>"
               "<name>tones</name><loopEnabled>false</loopEnabled><mode>song</mode>"
               "<humanize_time>0</humanize_time><humanize_velocity>0</humanize_velocity>"
               "<swing_factor>0</swing_factor><componentList><drumkitComponent><id>0</id>"
               "<name>Main</name><volume>1</volume></drumkitComponent></componentList>" +
                   instruments +
                   "<patternList><pattern><name>p</name><category></category><size>384</size>"
                   "<denominator>4</denominator><info></info><noteList>" +
                   notes +
                   "</noteList></pattern></patternList><virtualPatternList/><patternSequence>"
                   "<group><patternID>p</patternID></group></patternSequence></song>\n");
  // No sound card is needed: the player falls back to a null driver and renders to the file.
  const std::string failed =
      RunTool("env HOME=" + Quote(home) + " " + ZB6_H2CLI + " -d alsa -s " +
              Quote(folder.Path("song.h2song")) + " -o " + Quote(folder.Path("out.wav")),
          folder.Path("h2cli.txt"));
  ASSERT_EQ(failed, "");
  const TRecording recording = Record(folder.Path("out.wav"));
  // The pattern's four beats of 120 a minute: 4 s.
  ASSERT_GT(recording.Samples.size(), 3u * 44100u) << Tail(folder.Path("h2cli.txt"));
  ExpectSounding(recording, 0.1, Pad1Loud);
  ExpectSounding(recording, 1.1, Pad1Soft);
  ExpectSounding(recording, 2.1, Pad2);
  ExpectSounding(recording, 3.1, Pad3);
  ExpectSounding(recording, 3.6, 0);
  ExpectPad2AtItsLevel(recording.Level(2.1, Pad2), recording.Level(3.1, Pad3));
}

// A standard MIDI file of one track: notes (seconds, key, velocity, seconds held) at 120 beats
// a minute and 480 ticks a beat.
struct TMidiNote {
  double Start;
  int Key;
  int Velocity;
  double Held;
};

std::string MidiFile(const std::vector<TMidiNote>& notes) {
  std::multimap<int, std::string> events;
  for (const TMidiNote& note : notes) {
    const auto tick = [](double seconds) { return static_cast<int>(seconds * 960); };
    events.emplace(tick(note.Start), std::string{'\x90', static_cast<char>(note.Key),
                                                  static_cast<char>(note.Velocity)});
    events.emplace(tick(note.Start + note.Held),
                   std::string{'\x80', static_cast<char>(note.Key), '\0'});
  }
  const auto length = [](int value) {
    std::string bytes(1, static_cast<char>(value & 0x7F));
    while ((value >>= 7) != 0) bytes.insert(0, 1, static_cast<char>((value & 0x7F) | 0x80));
    return bytes;
  };
  std::string track;
  int now = 0;
  for (const auto& [tick, event] : events) {
    track += length(tick - now) + event;
    now = tick;
  }
  track += length(960) + std::string("\xFF\x2F\x00", 3);
  const auto big = [](std::uint32_t value, int size) {
    std::string bytes;
    for (int i = size - 1; i >= 0; --i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
  };
  return "MThd" + big(6, 4) + big(0, 2) + big(1, 2) + big(480, 2) + "MTrk" +
         big(static_cast<std::uint32_t>(track.size()), 4) + track;
}

TEST(SfzPlays, TheExportedInstrumentConvertedByPolyphoneAndRenderedByFluidsynth) {
  TFormatTestFolder folder;
  const TKit kit = ToneKit(folder);
  std::filesystem::create_directories(folder.Path("sfz"));
  std::filesystem::create_directories(folder.Path("sf2"));
  const TExportResult exported = ExportSfz(kit, folder.Path("sfz/tones.sfz"));
  ASSERT_EQ(exported.Report, std::vector<std::string>{});
  // Polyphone's command line needs no display with Qt's offscreen platform.
  std::string failed = RunTool("env QT_QPA_PLATFORM=offscreen " + std::string(ZB6_POLYPHONE) +
                               " -1 -i " + Quote(exported.Path) + " -d " +
                               Quote(folder.Path("sf2")) + " -o tones",
                           folder.Path("polyphone.txt"));
  ASSERT_EQ(failed, "");
  // Pad 1 loud and soft, pad 2 held far beyond its sample (a looping sample would go on), pad 3
  // released at once (a one-shot plays on to its end), and pad 3 again, at pad 2's velocity and
  // held as long as its sample, to compare their levels.
  folder.Write("notes.mid", MidiFile({{0, kit.Pads[1].RootKey, 120, 0.3},
                                      {1, kit.Pads[1].RootKey, 60, 0.3},
                                      {2, kit.Pads[2].RootKey, 100, 1.5},
                                      {4, kit.Pads[3].RootKey, 100, 0.02},
                                      {5, kit.Pads[3].RootKey, 100, 0.4}}));
  failed = RunTool(std::string(ZB6_FLUIDSYNTH) + " -ni -g 1 -r 44100 -F " +
                   Quote(folder.Path("out.wav")) + " " + Quote(folder.Path("sf2/tones.sf2")) +
                   " " + Quote(folder.Path("notes.mid")),
               folder.Path("fluidsynth.txt"));
  ASSERT_EQ(failed, "");
  const TRecording recording = Record(folder.Path("out.wav"));
  ASSERT_GT(recording.Samples.size(), 6u * 44100u) << Tail(folder.Path("fluidsynth.txt"));
  ExpectSounding(recording, 0.1, Pad1Loud);
  ExpectSounding(recording, 1.1, Pad1Soft);
  ExpectSounding(recording, 2.1, Pad2);
  ExpectSounding(recording, 2.8, 0);
  ExpectSounding(recording, 3.3, 0);
  ExpectSounding(recording, 4.2, Pad3);
  ExpectSounding(recording, 4.6, 0);
  ExpectPad2AtItsLevel(recording.Level(2.1, Pad2), recording.Level(5.1, Pad3));
}

}  // namespace
}  // namespace zb6
