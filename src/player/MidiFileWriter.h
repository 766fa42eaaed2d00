#pragma once
// Writes a Standard MIDI File (the layout MidiFile.h sketches): for the demo grooves the build
// makes, and for tests. Events are given per track with absolute ticks; each track gets its
// end-of-track. Channel events share a status byte with the one before (running status) when
// `runningStatus` is set.

#include <cstdint>
#include <vector>

namespace zb6 {

struct TMidiEventOut {
  std::uint32_t Tick = 0;
  std::vector<std::uint8_t> Bytes;  // status and data, or FF type length data for a meta event
};

std::vector<std::uint8_t> WriteMidiFile(int format, int division,
                                        const std::vector<std::vector<TMidiEventOut>>& tracks,
                                        bool runningStatus = true);

// A tempo meta event in beats per minute.
TMidiEventOut TempoEvent(std::uint32_t tick, double bpm);
// A note-on on `channel` (0..15).
TMidiEventOut NoteOnEvent(std::uint32_t tick, int channel, int key, int velocity);

}  // namespace zb6
