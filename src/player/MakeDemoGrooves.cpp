// Writes the demo grooves that ship with the program: short drum patterns of our own, as
// Standard MIDI Files on the drum channel, on the default kit's pad keys.
//   make_demo_grooves <folder>   writes rock.mid, funk.mid and roll.mid there
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "player/MidiFileWriter.h"

namespace {

using zb6::NoteOnEvent;
using zb6::TMidiEventOut;

// The default kit's keys.
constexpr int kKick = 36, kKick1 = 35, kSnare = 38, kSide = 37, kClosed = 42, kPedal = 44,
              kOpen = 46, kCrash = 49, kRide = 51, kTomHi = 50, kTomM1 = 48, kTomM2 = 47,
              kTomLo = 45, kTomFloor = 43;
constexpr int kDivision = 480;  // ticks per quarter note
constexpr int kSixteenth = kDivision / 4;
constexpr int kDrums = 9;  // channel 10

struct Pattern {
  std::vector<TMidiEventOut> events;
  void Hit(int bar, int sixteenth, int key, int velocity) {
    events.push_back(NoteOnEvent(static_cast<std::uint32_t>((bar * 16 + sixteenth) * kSixteenth), kDrums,
                                 key, velocity));
  }
};

bool Write(const std::string& path, double bpm, int bars, const Pattern& pattern) {
  std::vector<TMidiEventOut> events = pattern.events;
  events.push_back(zb6::TempoEvent(0, bpm));
  // The last bar's end: a note-off of the last key, so the file lasts its whole bars.
  events.push_back({static_cast<std::uint32_t>(bars * 16 * kSixteenth), {0x89, kKick, 0}});
  const std::vector<std::uint8_t> bytes = zb6::WriteMidiFile(0, kDivision, {events});
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Four bars at 100 BPM: eighth-note hi-hats, kick on 1 and 3, snare on 2 and 4, a fill into
// the crash.
Pattern Rock() {
  Pattern p;
  for (int bar = 0; bar < 4; ++bar) {
    for (int eighth = 0; eighth < 8; ++eighth) {
      if (bar == 3 && eighth >= 6) break;
      const bool lastOpen = bar == 1 && eighth == 7;
      p.Hit(bar, eighth * 2, lastOpen ? kOpen : kClosed, eighth % 2 == 0 ? 105 : 75);
    }
    p.Hit(bar, 0, kKick, 120);
    p.Hit(bar, 8, kKick, 110);
    if (bar % 2 == 1) p.Hit(bar, 10, kKick, 95);
    p.Hit(bar, 4, kSnare, 115);
    p.Hit(bar, 12, kSnare, 118);
  }
  p.Hit(0, 0, kCrash, 120);
  p.Hit(2, 0, kPedal, 90);
  for (int s = 12; s < 16; ++s) p.Hit(3, s, s < 14 ? kTomHi : kTomLo, 90 + (s - 12) * 8);
  return p;
}

// Two bars at 96 BPM, played twice: sixteenth hi-hats with accents, a syncopated kick, ghost
// notes on the snare (the soft zones) around the backbeat, an open hi-hat that the closed one
// cuts.
Pattern Funk() {
  Pattern p;
  const int hatVelocity[4] = {110, 60, 85, 60};
  const int kick[2][16] = {{1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0},
                           {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1}};
  const int ghost[2][16] = {{0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0},
                            {0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0}};
  for (int bar = 0; bar < 4; ++bar) {
    const int half = bar % 2;
    for (int s = 0; s < 16; ++s) {
      const bool open = half == 1 && s == 14;
      p.Hit(bar, s, open ? kOpen : kClosed, open ? 100 : hatVelocity[s % 4]);
      if (kick[half][s]) p.Hit(bar, s, kKick, s == 0 ? 125 : 100);
      if (ghost[half][s]) p.Hit(bar, s, kSnare, 28 + (s % 3) * 8);
    }
    p.Hit(bar, 4, kSnare, 122);
    p.Hit(bar, 12, kSnare, 124);
  }
  p.Hit(0, 0, kCrash, 110);
  return p;
}

// A snare roll in sixteenths rising through every velocity zone from the softest to the
// loudest over two bars at 90 BPM, then down the toms, a crash and the ride with its cup.
Pattern Roll() {
  Pattern p;
  for (int s = 0; s < 32; ++s) p.Hit(s / 16, s % 16, kSnare, 1 + s * 126 / 31);
  p.Hit(0, 0, kSide, 40);
  const int toms[5] = {kTomHi, kTomM1, kTomM2, kTomLo, kTomFloor};
  for (int s = 0; s < 10; ++s) p.Hit(2, s, toms[s / 2], 127 - s * 6);
  p.Hit(2, 12, kCrash, 127);
  p.Hit(2, 12, kKick1, 127);
  for (int s = 0; s < 16; s += 2) p.Hit(3, s, s % 8 == 4 ? 53 : kRide, s % 4 == 0 ? 100 : 70);
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const bool written = Write(folder + "/rock.mid", 100, 4, Rock()) &&
                       Write(folder + "/funk.mid", 96, 4, Funk()) &&
                       Write(folder + "/roll.mid", 90, 4, Roll());
  if (!written) std::fprintf(stderr, "cannot write the grooves into %s\n", folder.c_str());
  return written ? 0 : 1;
}
