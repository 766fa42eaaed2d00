#pragma once
// Reads a Standard MIDI File for playing through the kit: the note-ons of every track and
// channel with their times in seconds, by the file's tempo map.
//
//   "MThd" <len=6> <format:2> <tracks:2> <division:2>   then per track: "MTrk" <len:4> <events>
//   event: <delta: variable-length> <status> <data>, running status allowed for channel events;
//          FF <type> <len> <data> meta (51 = tempo, 2F = end of track); F0/F7 <len> <data> sysex.
//   division: ticks per quarter note, or (top bit set) SMPTE frames per second and ticks per
//   frame.
//
// Accepted: formats 0 and 1, tempo changes anywhere (in format 1 conventionally in the first
// track), chunks of other types (skipped), a track whose last event is not an end-of-track.
// Refused, with the reason: not a MIDI file, format 2, a format 0 file with more than one
// track, a division of 0, a chunk or event running past the file's end, a data byte where a
// status is due with no running status, a variable-length number of more than four bytes, a
// file over kMaxMidiFileBytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zb6 {

inline constexpr std::size_t kMaxMidiFileBytes = std::size_t{16} << 20;

struct TMidiNote {
  double Seconds = 0;
  std::uint32_t Tick = 0;
  int Track = 0;
  int Channel = 0;  // 0..15 (a drum track is conventionally channel 10, here 9)
  int Key = 0;
  int Velocity = 0;  // 1..127: note-ons of velocity 0 are note-offs and are left out
};

struct TMidiSong {
  int Format = 0;
  int Tracks = 0;
  int Division = 0;  // as in the header
  std::vector<TMidiNote> Notes;  // in time order; simultaneous notes in file order
  double LengthSeconds = 0;      // to the last event of any track (the end-of-track marks)
  double FirstTempoBpm = 120;    // the tempo in force at the start
};

struct TMidiReadResult {
  std::optional<TMidiSong> Song;
  std::string Error;  // why the file was refused, when Song is empty
};

TMidiReadResult ParseMidiFile(std::span<const std::uint8_t> bytes);
TMidiReadResult ReadMidiFile(const std::string& path);

}  // namespace zb6
