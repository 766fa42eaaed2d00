/*
 * Builds a MIDI file in memory from events with absolute ticks. WriteMidiFile sorts each track,
 * writes it to a separate body as time differences, and only then adds the chunk header, since
 * that needs the body's length. TempoEvent and NoteOnEvent make events to pass in.
 */
#include "player/MidiFileWriter.h"

#include <algorithm>
#include <cmath>

namespace zb6 {
namespace {

void PutNumber(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutVariableLength(std::vector<std::uint8_t>& out, std::uint32_t value) {
  // Filled from the lowest seven bits up and written from the highest down, every byte but the
  // last with its top bit set: 480 becomes 0x83 0x60. Five groups hold any 32-bit value.
  std::uint8_t groups[5];
  int count = 0;
  do {
    groups[count++] = value & 0x7F;
    value >>= 7;
  } while (value != 0);
  while (count > 1) out.push_back(groups[--count] | 0x80);
  out.push_back(groups[0]);
}

}  // namespace

std::vector<std::uint8_t> WriteMidiFile(int format, int division,
                                        const std::vector<std::vector<TMidiEventOut>>& tracks,
                                        bool runningStatus) {
  std::vector<std::uint8_t> out{'M', 'T', 'h', 'd'};
  PutNumber(out, 6, 4);
  PutNumber(out, static_cast<std::uint32_t>(format), 2);
  PutNumber(out, static_cast<std::uint32_t>(tracks.size()), 2);
  PutNumber(out, static_cast<std::uint32_t>(division), 2);
  for (std::vector<TMidiEventOut> events : tracks) {
    // The unsigned time differences below need ascending ticks; the sort is stable, so events at
    // one tick stay in the order given.
    std::stable_sort(events.begin(), events.end(),
                     [](const TMidiEventOut& x, const TMidiEventOut& y) { return x.Tick < y.Tick; });
    std::vector<std::uint8_t> body;
    std::uint32_t tick = 0;
    std::uint8_t running = 0;
    for (const TMidiEventOut& event : events) {
      PutVariableLength(body, event.Tick - tick);
      tick = event.Tick;
      // Each event must have at least its status byte here.
      const std::uint8_t status = event.Bytes.front();
      const bool channel = status >= 0x80 && status < 0xF0;
      const bool skip = runningStatus && channel && status == running;
      body.insert(body.end(), event.Bytes.begin() + (skip ? 1 : 0), event.Bytes.end());
      // A meta or system event clears it, so the next channel event writes its status in full.
      running = channel ? status : 0;
    }
    body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    PutNumber(out, static_cast<std::uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
  }
  return out;
}

TMidiEventOut TempoEvent(std::uint32_t tick, double bpm) {
  // 100 BPM gives 600000 microseconds per quarter note; bpm must be above 0.
  const auto micros = static_cast<std::uint32_t>(std::lround(60e6 / bpm));
  return {tick, {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(micros >> 16),
                 static_cast<std::uint8_t>(micros >> 8), static_cast<std::uint8_t>(micros)}};
}

TMidiEventOut NoteOnEvent(std::uint32_t tick, int channel, int key, int velocity) {
  return {tick, {static_cast<std::uint8_t>(0x90 | (channel & 0x0F)), static_cast<std::uint8_t>(key & 0x7F),
                 static_cast<std::uint8_t>(velocity & 0x7F)}};
}

}  // namespace zb6
