// The MIDI file reader on arbitrary bytes: it must return a song or a reason, never both and
// never neither; a song's notes are in time order with keys and velocities in MIDI's range, and
// a file written back from them reads as the same notes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "player/MidiFile.h"
#include "player/MidiFileWriter.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const zb6::TMidiReadResult read = zb6::ParseMidiFile(std::span(data, size));
  Require(read.Song.has_value() != !read.Error.empty());
  if (!read.Song) return 0;
  const zb6::TMidiSong& song = *read.Song;
  std::vector<zb6::TMidiEventOut> events;
  double last = 0;
  for (const zb6::TMidiNote& note : song.Notes) {
    Require(note.Key >= 0 && note.Key <= 127 && note.Velocity >= 1 && note.Velocity <= 127);
    Require(note.Channel >= 0 && note.Channel <= 15);
    Require(std::isfinite(note.Seconds) && note.Seconds >= last && note.Seconds <= song.LengthSeconds + 1e-9);
    last = note.Seconds;
    events.push_back(zb6::NoteOnEvent(note.Tick, note.Channel, note.Key, note.Velocity));
  }
  // Ticks only (no tempo): the same keys and velocities in the same order.
  const auto again = zb6::ParseMidiFile(zb6::WriteMidiFile(0, 96, {events}));
  Require(again.Song && again.Song->Notes.size() == song.Notes.size());
  for (std::size_t i = 0; i < song.Notes.size(); ++i)
    Require(again.Song->Notes[i].Key == song.Notes[i].Key &&
            again.Song->Notes[i].Velocity == song.Notes[i].Velocity);
  return 0;
}
