/*
 * Turns the bytes of a MIDI file into notes timed in seconds. ReadMidiFile checks and loads the
 * file, then ParseMidiFile walks its chunks and hands each track to ReadTrack, which adds to one
 * list of notes and one of tempo changes shared by all tracks. Seconds are worked out only after
 * the last track, since a tempo change in any track moves the notes of all. Refused input throws
 * Refusal, which ParseMidiFile turns into the result's Error, so no partly read song gets out.
 */
#include "player/MidiFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

namespace zb6 {
namespace {

constexpr std::uint32_t kDefaultTempo = 500'000;  // microseconds per quarter note: 120 BPM

struct Refusal {
  std::string reason;
};

// A cursor over bytes_ from at_ up to end_, both offsets from the start of the file. at_ never
// passes end_, as each read checks first, so a track's reader cannot run into the next chunk.
class Reader {
 public:
  Reader(std::span<const std::uint8_t> bytes, std::size_t from, std::size_t end)
      : bytes_(bytes), at_(from), end_(end) {}
  bool AtEnd() const { return at_ >= end_; }
  std::size_t Offset() const { return at_; }
  std::uint8_t Byte(const char* what) {
    if (at_ >= end_) throw Refusal{std::string("cut short in ") + what};
    return bytes_[at_++];
  }
  std::uint8_t Peek(const char* what) const {
    if (at_ >= end_) throw Refusal{std::string("cut short in ") + what};
    return bytes_[at_];
  }
  std::uint32_t Number(int count, const char* what) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | Byte(what);
    return value;
  }
  std::uint32_t VariableLength(const char* what) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const std::uint8_t b = Byte(what);
      // Seven bits a byte, the high bit meaning that more follow: 0x81 0x48 gives 1 * 128 + 72 =
      // 200.
      value = (value << 7) | (b & 0x7F);
      if ((b & 0x80) == 0) return value;
    }
    throw Refusal{std::string("a variable-length number of more than four bytes in ") + what};
  }
  void Skip(std::uint32_t count, const char* what) {
    if (count > end_ - at_) throw Refusal{std::string("cut short in ") + what};
    at_ += count;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_;
  std::size_t end_;
};

// order is the note's place in the list shared by all tracks, so it grows from track to track and
// settles ties between equal ticks.
struct RawNote {
  std::uint32_t tick;
  std::size_t order;
  int track, channel, key, velocity;
};

// Reads one track's events; notes and tempo changes go to the lists, the track's last tick back.
std::uint32_t ReadTrack(Reader reader, int track, std::vector<RawNote>& notes,
                        std::multimap<std::uint32_t, std::uint32_t>& tempos) {
  std::uint32_t tick = 0;
  std::uint8_t running = 0;
  while (!reader.AtEnd()) {
    const std::uint32_t delta = reader.VariableLength("an event's time");
    // Tested before the addition, which would wrap and send later notes back in time.
    if (tick > UINT32_MAX - delta) throw Refusal{"a track longer than the tick count can hold"};
    tick += delta;
    // Only peeked at: under running status this byte is already the event's first data byte and
    // must stay unread.
    std::uint8_t status = reader.Peek("an event");
    if (status >= 0x80) {
      reader.Byte("an event");
    } else {
      if (running == 0)
        throw Refusal{"a data byte where an event's status is due (track " + std::to_string(track + 1) +
                      ")"};
      status = running;
    }
    if (status == 0xFF) {
      // Meta and system exclusive events end running status, so a channel event after one needs
      // its own status byte.
      running = 0;
      const std::uint8_t type = reader.Byte("a meta event");
      const std::uint32_t length = reader.VariableLength("a meta event");
      // Bytes left in the chunk after the end of track are ignored; the time of this event counts
      // towards the song's length.
      if (type == 0x2F) return tick;
      if (type == 0x51 && length == 3) {
        const std::uint32_t tempo = reader.Number(3, "a tempo");
        // A tempo of 0 would stop time and make the BPM a division by zero, so it is dropped.
        if (tempo > 0) tempos.emplace(tick, tempo);
        continue;
      }
      reader.Skip(length, "a meta event");
      continue;
    }
    if (status == 0xF0 || status == 0xF7) {
      running = 0;
      reader.Skip(reader.VariableLength("a system exclusive event"), "a system exclusive event");
      continue;
    }
    if (status >= 0xF1) throw Refusal{"a system message that a file may not hold"};
    running = status;
    const int kind = status & 0xF0;
    const int channel = status & 0x0F;
    const std::uint8_t first = reader.Byte("a channel event");
    if (kind == 0xC0 || kind == 0xD0) continue;  // one data byte
    const std::uint8_t second = reader.Byte("a channel event");
    if ((first | second) & 0x80) throw Refusal{"a channel event's data byte above 127"};
    if (kind == 0x90 && second > 0)
      notes.push_back({tick, notes.size(), track, channel, first, second});
  }
  return tick;
}

}  // namespace

TMidiReadResult ParseMidiFile(std::span<const std::uint8_t> bytes) {
  TMidiReadResult result;
  try {
    if (bytes.size() > kMaxMidiFileBytes) throw Refusal{"the file is too large for a MIDI file"};
    if (bytes.size() < 14 || !std::equal(bytes.begin(), bytes.begin() + 4, "MThd"))
      throw Refusal{"not a Standard MIDI File (no MThd header)"};
    Reader header(bytes, 4, bytes.size());
    const std::uint32_t headerLength = header.Number(4, "the header");
    if (headerLength < 6) throw Refusal{"the header is too short"};
    TMidiSong song;
    song.Format = static_cast<int>(header.Number(2, "the header"));
    const int tracks = static_cast<int>(header.Number(2, "the header"));
    song.Division = static_cast<int>(header.Number(2, "the header"));
    if (song.Format == 2) throw Refusal{"format 2 (independent patterns) is not played"};
    if (song.Format > 2) throw Refusal{"unknown format " + std::to_string(song.Format)};
    if (song.Format == 0 && tracks != 1) throw Refusal{"a format 0 file must hold one track"};
    // Catches 0 ticks per quarter note and, with the top bit set, 0 ticks per frame; either would
    // be a divisor later.
    if (song.Division == 0 || (song.Division & 0x80FF) == 0x8000)
      throw Refusal{"a time division of 0"};
    header.Skip(headerLength - 6, "the header");

    std::vector<RawNote> notes;
    std::multimap<std::uint32_t, std::uint32_t> tempos;
    std::uint32_t lastTick = 0;
    std::size_t at = header.Offset();
    int found = 0;
    // Fewer than 8 bytes cannot hold a chunk's tag and length, so a short tail is ignored, as is
    // whatever follows the last announced track.
    while (at + 8 <= bytes.size() && found < tracks) {
      Reader chunk(bytes, at, bytes.size());
      const bool isTrack = std::equal(bytes.begin() + static_cast<long>(at),
                                      bytes.begin() + static_cast<long>(at) + 4, "MTrk");
      chunk.Skip(4, "a chunk");
      const std::uint32_t length = chunk.Number(4, "a chunk");
      if (length > bytes.size() - chunk.Offset())
        throw Refusal{"a chunk runs past the end of the file"};
      const std::size_t start = chunk.Offset();
      if (isTrack) {
        lastTick = std::max(lastTick, ReadTrack(Reader(bytes, start, start + length), found, notes, tempos));
        ++found;
      }
      at = start + length;
    }
    if (found < tracks)
      throw Refusal{"the header announces " + std::to_string(tracks) + " tracks, the file holds " +
                    std::to_string(found)};
    song.Tracks = tracks;

    // Ticks to seconds through the tempo map (later changes at one tick win).
    std::vector<std::pair<std::uint32_t, std::uint32_t>> map{{0, kDefaultTempo}};
    // The multimap runs by tick and keeps insertion order within one, so a later track's change
    // overrides an earlier one's. A change at tick 0 replaces the default entry, which keeps the
    // map starting at tick 0.
    for (const auto& [tick, tempo] : tempos) {
      if (map.back().first == tick)
        map.back().second = tempo;
      else
        map.emplace_back(tick, tempo);
    }
    std::vector<double> mapSeconds(map.size(), 0.0);
    const bool smpte = (song.Division & 0x8000) != 0;
    double secondsPerTickSmpte = 0;
    if (smpte) {
      // The high byte is a negative frame rate in two's complement: 0xE728 gives 25 frames of 40
      // ticks, so 0.001 s a tick.
      const int fps = -static_cast<std::int8_t>(song.Division >> 8);
      const double frames = fps == 29 ? 29.97 : fps;
      const int perFrame = song.Division & 0xFF;
      if (fps <= 0 || perFrame == 0) throw Refusal{"a time division of 0"};
      secondsPerTickSmpte = 1.0 / (frames * perFrame);
    }
    const auto secondsPerTick = [&](std::uint32_t tempo) {
      return smpte ? secondsPerTickSmpte : tempo / 1e6 / song.Division;
    };
    // mapSeconds[i] is the time at which entry i takes effect. With 480 ticks per quarter note, a
    // tempo of 500000 up to tick 480 and 250000 after it, entry 1 starts at 0.5 s and tick 960
    // falls at 0.75 s.
    for (std::size_t i = 1; i < map.size(); ++i)
      mapSeconds[i] = mapSeconds[i - 1] + (map[i].first - map[i - 1].first) * secondsPerTick(map[i - 1].second);
    const auto toSeconds = [&](std::uint32_t tick) {
      auto it = std::upper_bound(map.begin(), map.end(), tick,
                                 [](std::uint32_t t, const auto& entry) { return t < entry.first; });
      // upper_bound finds the first entry after the tick; the one before it is in force. There is
      // one, since the first entry is at tick 0.
      const std::size_t i = static_cast<std::size_t>(std::distance(map.begin(), it)) - 1;
      return mapSeconds[i] + (tick - map[i].first) * secondsPerTick(map[i].second);
    };
    std::stable_sort(notes.begin(), notes.end(), [](const RawNote& x, const RawNote& y) {
      return x.tick != y.tick ? x.tick < y.tick : x.order < y.order;
    });
    song.Notes.reserve(notes.size());
    for (const RawNote& n : notes)
      song.Notes.push_back({toSeconds(n.tick), n.tick, n.track, n.channel, n.key, n.velocity});
    song.LengthSeconds = toSeconds(lastTick);
    // SMPTE ticks have a fixed length, so tempo changes do not move the notes and the default is
    // reported.
    song.FirstTempoBpm = smpte ? 120.0 : 60e6 / map.front().second;
    result.Song = std::move(song);
  } catch (const Refusal& refusal) {
    result.Error = refusal.reason;
  }
  return result;
}

TMidiReadResult ReadMidiFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    TMidiReadResult result;
    result.Error = std::filesystem::exists(path, ec) ? "not a file" : "the file is missing";
    return result;
  }
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxMidiFileBytes) {
    TMidiReadResult result;
    result.Error = ec ? "the file cannot be read" : "the file is too large for a MIDI file";
    return result;
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) {
    TMidiReadResult result;
    result.Error = "the file cannot be read";
    return result;
  }
  return ParseMidiFile(bytes);
}

}  // namespace zb6
