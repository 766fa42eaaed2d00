// The MIDI file reader on files made here byte by byte (through the writer where the layout is
// ordinary, by hand where it is not): what it reads, when it reads it, and what it refuses.

#include "player/MidiFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "player/MidiFileWriter.h"

namespace zb6 {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds the 14-byte MThd chunk: tag, big-endian length 6, then three 16-bit fields. Format and
// track count fill only their low byte, so both must stay within 0 to 255. The division is split
// over two bytes: 96 becomes 0x00 0x60.
Bytes Header(int format, int tracks, int division) {
  return {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, static_cast<std::uint8_t>(format), 0,
          static_cast<std::uint8_t>(tracks), static_cast<std::uint8_t>(division >> 8),
          static_cast<std::uint8_t>(division)};
}

// Wraps event bytes in an MTrk chunk whose length is taken from the events, so chunk and content
// agree. Only the low two length bytes are filled, which limits the events to 65535 bytes. A case
// that needs a false length has to spell out its chunk by hand.
Bytes Track(const Bytes& events) {
  // Parentheses, not braces: this is a size, leaving 8 bytes for the chunk header ahead of the
  // events.
  Bytes out(8 + events.size());
  const std::uint8_t header[8] = {'M', 'T', 'r', 'k', 0, 0, static_cast<std::uint8_t>(events.size() >> 8),
                                  static_cast<std::uint8_t>(events.size())};
  std::copy(std::begin(header), std::end(header), out.begin());
  std::copy(events.begin(), events.end(), out.begin() + 8);
  return out;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

TEST(MidiFileTest, Format0WithRunningStatusAndNoteOffsAsVelocityZero) {
  // 96 ticks per quarter, 120 BPM by default: a tick is 1/192 s.
  const Bytes file = Join({Header(0, 1, 96), Track({0x00, 0x99, 36, 100,   // note-on kick
                                                     0x00, 42, 80,          // running status
                                                     0x30, 36, 0,           // note-off as velocity 0
                                                     0x18, 0x89, 42, 64,    // a real note-off
                                                     0x18, 0x99, 38, 127,   // snare
                                                     0x00, 0xFF, 0x2F, 0x00})});
  const TMidiReadResult read = ParseMidiFile(file);
  // Stops the test here on a refusal, since the lines below dereference Song.
  ASSERT_TRUE(read.Song) << read.Error;
  const auto& notes = read.Song->Notes;
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0].Key, 36);
  EXPECT_EQ(notes[0].Channel, 9);
  EXPECT_EQ(notes[1].Key, 42);
  EXPECT_EQ(notes[1].Velocity, 80);
  EXPECT_EQ(notes[2].Key, 38);
  // The delta times add up over every event, note-offs included: 0x30 + 0x18 + 0x18 = 48 + 24 + 24
  // = 96 ticks, one quarter.
  EXPECT_EQ(notes[2].Tick, 96u);
  EXPECT_DOUBLE_EQ(notes[2].Seconds, 0.5);
  EXPECT_DOUBLE_EQ(read.Song->LengthSeconds, 0.5);
}

// Format 1: the tempo map in the first track applies to the notes of the second.
TEST(MidiFileTest, Format1TempoMapTimesTheNotesOfEveryTrack) {
  const Bytes file = WriteMidiFile(
      1, 480,
      {{TempoEvent(0, 120), TempoEvent(960, 60)},  // 2 beats at 120, then 60 BPM
       {NoteOnEvent(0, 9, 36, 100), NoteOnEvent(480, 9, 38, 100), NoteOnEvent(960, 9, 36, 100),
        NoteOnEvent(1440, 9, 38, 100)}});
  const TMidiReadResult read = ParseMidiFile(file);
  ASSERT_TRUE(read.Song) << read.Error;
  std::vector<double> seconds;
  for (const TMidiNote& note : read.Song->Notes) seconds.push_back(note.Seconds);
  // Compared exactly, which works because each time is a binary fraction. Ticks 0, 480 and 960
  // fall at 120 BPM, half a second per 480 ticks; the last 480 ticks run at 60 BPM and take a full
  // second, 1.0 + 1.0 = 2.0.
  EXPECT_EQ(seconds, (std::vector<double>{0.0, 0.5, 1.0, 2.0}));
  EXPECT_DOUBLE_EQ(read.Song->FirstTempoBpm, 120.0);
  // The tempo track counts although it holds no notes.
  EXPECT_EQ(read.Song->Tracks, 2);
}

TEST(MidiFileTest, SmpteDivisionCountsTicksPerFrame) {
  // 25 frames per second, 40 ticks per frame: a millisecond a tick.
  const Bytes file = Join({Header(0, 1, (0x100 - 25) << 8 | 40),
                           Track({0x00, 0x99, 36, 100, 0x83, 0x60, 0x99, 38, 90, 0x00, 0xFF, 0x2F, 0x00})});
  const TMidiReadResult read = ParseMidiFile(file);
  ASSERT_TRUE(read.Song) << read.Error;
  ASSERT_EQ(read.Song->Notes.size(), 2u);
  EXPECT_NEAR(read.Song->Notes[1].Seconds, 0.480, 1e-9);  // 0x83 0x60 = 480 ticks
}

TEST(MidiFileTest, SkipsUnknownChunksMetaAndSysexAndAcceptsATrackWithoutEnd) {
  const Bytes unknown{'X', 'F', 'I', 'H', 0, 0, 0, 2, 1, 2};
  // Each skipped item has to be passed by its exact length or the note after it is misread: the
  // unknown chunk by its 2 data bytes, the sysex by 3 including the closing 0xF7, the controller
  // by two data bytes but the program change by only one. The unknown chunk must not count towards
  // the one track announced.
  const Bytes file = Join({Header(0, 1, 96), unknown,
                           Track({0x00, 0xFF, 0x03, 0x04, 'd', 'r', 'u', 'm',  // track name
                                  0x00, 0xF0, 0x03, 0x7E, 0x01, 0xF7,           // sysex
                                  0x00, 0xB9, 7, 100,                           // controller
                                  0x00, 0xC9, 5,                                // program
                                  0x10, 0x99, 49, 120})});
  const TMidiReadResult read = ParseMidiFile(file);
  ASSERT_TRUE(read.Song) << read.Error;
  ASSERT_EQ(read.Song->Notes.size(), 1u);
  EXPECT_EQ(read.Song->Notes[0].Key, 49);
}

// One bad file and the complete error text expected for it. The name becomes part of the test's
// name, so it must be unique and made of letters and digits.
struct RefusalCase {
  const char* name;
  Bytes file;
  const char* reason;
};

// Found by GoogleTest through the argument's namespace; without it a failing case would be printed
// as raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* out) {
  *out << c.name;
}

class MidiFileRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(MidiFileRefusalTest, RefusesWithTheReason) {
  const TMidiReadResult read = ParseMidiFile(GetParam().file);
  EXPECT_FALSE(read.Song);
  EXPECT_EQ(read.Error, GetParam().reason);
}

// Delta time 0, then the end-of-track meta event with length 0.
const Bytes kEnd{0x00, 0xFF, 0x2F, 0x00};

// Each file is meant to break one rule, so the error shows which check refused it. The wave file
// is as long as a MIDI header, 14 bytes, so its tag decides and not its size. ChunkPastTheEnd
// claims 256 bytes and has 3, while EventCutShort has a correct chunk length and ends inside the
// event. In FiveByteDeltaTime the first four bytes all have the continuation bit set, so the
// number would need a fifth.
INSTANTIATE_TEST_SUITE_P(
    BadFiles, MidiFileRefusalTest,
    testing::Values(
        RefusalCase{"Empty", {}, "not a Standard MIDI File (no MThd header)"},
        RefusalCase{"AWaveFile", Join({{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 0, 0}}),
                    "not a Standard MIDI File (no MThd header)"},
        RefusalCase{"Format2", Join({Header(2, 1, 96), Track(kEnd)}),
                    "format 2 (independent patterns) is not played"},
        RefusalCase{"Format0WithTwoTracks", Join({Header(0, 2, 96), Track(kEnd), Track(kEnd)}),
                    "a format 0 file must hold one track"},
        RefusalCase{"DivisionZero", Join({Header(0, 1, 0), Track(kEnd)}), "a time division of 0"},
        RefusalCase{"MissingTrack", Join({Header(1, 2, 96), Track(kEnd)}),
                    "the header announces 2 tracks, the file holds 1"},
        RefusalCase{"ChunkPastTheEnd",
                    Join({Header(0, 1, 96), {'M', 'T', 'r', 'k', 0, 0, 1, 0, 0x00, 0x99, 36}}),
                    "a chunk runs past the end of the file"},
        RefusalCase{"EventCutShort", Join({Header(0, 1, 96), Track({0x00, 0x99, 36})}),
                    "cut short in a channel event"},
        RefusalCase{"DataByteWithoutRunningStatus", Join({Header(0, 1, 96), Track({0x00, 36, 100})}),
                    "a data byte where an event's status is due (track 1)"},
        RefusalCase{"RunningStatusDoesNotOutliveAMetaEvent",
                    Join({Header(0, 1, 96),
                          Track({0x00, 0x99, 36, 100, 0x00, 0xFF, 0x01, 0x00, 0x00, 36, 100})}),
                    "a data byte where an event's status is due (track 1)"},
        RefusalCase{"FiveByteDeltaTime",
                    Join({Header(0, 1, 96), Track({0x81, 0x81, 0x81, 0x81, 0x01, 0x99, 36, 100})}),
                    "a variable-length number of more than four bytes in an event's time"}),
    [](const testing::TestParamInfo<RefusalCase>& row) { return row.param.name; });

// The failure to open comes back in Error like a parse failure, so callers have one place to look.
TEST(MidiFileTest, ReadingAMissingFileSaysSo) {
  EXPECT_EQ(ReadMidiFile("/nonexistent/groove.mid").Error, "the file is missing");
}

}  // namespace
}  // namespace zb6
