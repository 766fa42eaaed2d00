/*
 * Reads a kit file into a kit filled with defaults, refusing what can't be understood and noting
 * as warnings what was altered. ReadKitFile fetches the bytes within a size limit and passes them
 * to ReadKitFileText, which reads the header, then gathers the records by pad until the end
 * marker. Only after that does TakePad lay each pad's records over the defaults, so velocity order
 * and disagreements are judged with all records of a pad at hand. Refusals are exceptions that
 * leave no partial result; warnings are sorted by pad and line at the end.
 */
#include "kit/KitFileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include "kit/KitFileFields.h"
#include "kit/KitReadError.h"
#include "kit/VelocityZones.h"
#include "kit/Windows1252.h"

namespace zb6 {

namespace {

// A record's fields, counted from 1 as the messages count them:
//   <pad>,0,0,<key>,<name>,<file>,<low>,<high>,0,0,0,0,0,<group>,
constexpr int FieldCount = 14;
// These numbers count from 1, while the array in ReadRecord counts from 0; its field lambda makes
// the step.
constexpr int PadField = 1;
constexpr int KeyField = 4;
constexpr int NameField = 5;
constexpr int FileField = 6;
constexpr int LowField = 7;
constexpr int HighField = 8;
constexpr int GroupField = 14;
// They must still be whole numbers, but a value other than 0 is dropped with a warning instead of
// refusing the file.
constexpr int ZeroFields[] = {2, 3, 9, 10, 11, 12, 13};

constexpr std::string_view EndMarker = "-1";

// noreturn lets callers use a value right after the check that refuses its absence, such as the
// header's optional lines.
[[noreturn]] void Refuse(int line, const std::string& problem) {
  throw EKitReadError("line " + std::to_string(line) + ": " + problem, line);
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Leading blanks stay, because in a header line they are part of the text.
std::string_view TrimmedRight(std::string_view text) {
  const std::size_t last = text.find_last_not_of(" \t");
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

// "a", "a and b", "a, b and c"
std::string JoinedWithAnd(const std::vector<std::string>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += i + 1 == items.size() ? " and " : ", ";
    out += items[i];
  }
  return out;
}

// A piece of the file for a message: in quotes, shortened, and left out when it is no text.
std::string Quoted(std::string_view bytes) {
  // Windows-1252 has one byte per character, so cutting before decoding can't split one.
  constexpr std::size_t Longest = 24;
  const bool shortened = bytes.size() > Longest;
  const TWindows1252Result text = Windows1252ToUtf8(bytes.substr(0, Longest));
  if (!text.Ok()) return {};
  // The leading space belongs to the quote, so a message that leaves the quote out has no double
  // space.
  return " \"" + text.Bytes + (shortened ? "...\"" : "\"");
}

// The file's lines one by one, each without its CR LF or LF. A last line without a line end is
// a line too.
class TLines {
 public:
  // Holds a view only: the bytes must outlive this object and the lines it returns.
  explicit TLines(std::string_view bytes) : FRest(bytes) {}

  // The next line as it is, or nothing at the end of the file.
  std::optional<std::string_view> NextAsIs() {
    // A line feed at the very end starts no further line, so "a\n" is one line.
    if (FRest.empty()) return std::nullopt;
    const std::size_t lineFeed = FRest.find('\n');
    std::string_view line = FRest.substr(0, lineFeed);
    // Without a line feed the position is npos, and npos + 1 wraps to 0: nothing would be removed
    // and the same line would come back for ever.
    FRest.remove_prefix(lineFeed == std::string_view::npos ? FRest.size() : lineFeed + 1);
    // One CR is taken off; a second one stays and makes Next refuse the line.
    if (line.ends_with('\r')) line.remove_suffix(1);
    ++FNumber;
    return line;
  }

  // The same, refusing a CR that ends no line: a field holding it could not be written back.
  std::optional<std::string_view> Next() {
    const std::optional<std::string_view> line = NextAsIs();
    if (line && line->find('\r') != std::string_view::npos)
      Refuse(FNumber, "a carriage return inside the line; lines end in CR LF or LF");
    return line;
  }

  // The number of the line returned last, counted from 1.
  int Number() const { return FNumber; }

 private:
  std::string_view FRest;
  int FNumber = 0;
};

std::string Decoded(std::string_view bytes, int line, std::string_view holder) {
  TWindows1252Result text = Windows1252ToUtf8(bytes);
  if (!text.Ok()) Refuse(line, std::string(holder) + " " + text.Problem);
  return std::move(text.Bytes);
}

void ReadHeader(TLines& lines, TKitFileContents& result) {
  // Read as it is, so that a file with CR line ends gets its own message below instead of the
  // general one from Next.
  const std::optional<std::string_view> first = lines.NextAsIs();
  if (!first) Refuse(1, "the file is empty");
  if (first->starts_with("\xEF\xBB\xBF"))
    Refuse(1, "the file starts with a UTF-8 byte order mark; a kit file is Windows-1252 text");
  const std::string_view head = TrimmedRight(*first);
  if (head != "vst samples," && head != "vst samples") {
    // Lines that end in CR alone make the whole file one line.
    if (head.starts_with("vst samples,\r"))
      Refuse(1, "the lines end in CR alone; a kit file's lines end in CR LF or LF");
    Refuse(1, "a kit file starts with the line \"vst samples,\"");
  }

  struct THeaderText {
    std::string_view Holder;
    std::string* Text;
    bool Kept;  // written back by a save, so a comma in it is worth a warning
  };
  const THeaderText texts[] = {
      {KitNameHolder, &result.KitName, false},
      {SampleDirectoryHolder, &result.SampleDirectory, true},
      {CopyrightHolder, &result.Copyright, true},
  };
  for (const THeaderText& header : texts) {
    const std::optional<std::string_view> line = lines.Next();
    const int number = lines.Number() + (line ? 0 : 1);
    const std::string where = std::string(header.Holder) + " belongs";
    if (!line) Refuse(number, "the file ends where " + where);
    // Asked before the comma test, which "-1" would fail too with a less exact message.
    if (Trimmed(*line) == EndMarker)
      Refuse(number, "the end marker \"-1\" where " + where + "; a header line is missing");
    const std::string_view text = TrimmedRight(*line);
    // Only this last comma is the line's own. From "a,b," the text "a,b" is kept, and in a kept
    // header the comma left inside it gives the warning below.
    if (!text.ends_with(','))
      Refuse(number, "the line where " + where + " has no final comma; a header line is missing");
    *header.Text = Decoded(text.substr(0, text.size() - 1), number, header.Holder);
    if (!header.Kept) continue;
    if (const std::string problem = KitFieldProblem(header.Holder, *header.Text); !problem.empty())
      result.Warnings.push_back({0, number,
                                 "line " + std::to_string(number) + ": " + problem +
                                     ", which the kit file cannot hold; change it before saving"});
  }
}

// One record line as read, before it joins its pad.
struct TRecord {
  int Line = 0;
  // Among all records of the file, counted from 0.
  int Index = 0;
  int Pad = 0;
  std::int32_t Key = 0;
  std::int32_t Low = 0;
  std::int32_t High = 0;
  std::int32_t Group = 0;
  std::string Name;
  std::string File;
  // Fields that should hold 0 and do not: field number and value.
  std::vector<std::pair<int, std::int32_t>> NonZero;
};

std::string FieldName(int field) {
  std::string name = "field " + std::to_string(field);
  switch (field) {
    case PadField: return name + " (the pad number)";
    case KeyField: return name + " (the key)";
    case LowField: return name + " (the lowest velocity)";
    case HighField: return name + " (the highest velocity)";
    case GroupField: return name + " (the group)";
    default: return name;
  }
}

std::int32_t Number(std::string_view field, int line, int index) {
  // from_chars accepts neither leading blanks nor a plus sign, so the field is trimmed first and
  // "+5" is refused.
  const std::string_view text = Trimmed(field);
  if (text.empty()) Refuse(line, FieldName(index) + " is empty; it holds a number");
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Out of range is told apart first, since the next test would call such a number not whole.
  if (error == std::errc::result_out_of_range)
    Refuse(line, FieldName(index) + Quoted(text) + " is too large a number");
  // from_chars stops at the first character that doesn't fit: "36x" gives 36 without an error, and
  // only the end position shows the rest.
  if (error != std::errc() || end != text.data() + text.size())
    Refuse(line, FieldName(index) + Quoted(text) + " is not a whole number");
  return value;
}

TRecord ReadRecord(std::string_view line, int number, int index) {
  std::array<std::string_view, FieldCount> fields;
  int count = 0;
  std::string_view last;
  for (std::size_t start = 0;;) {
    const std::size_t comma = line.find(',', start);
    last = line.substr(start,
                       comma == std::string_view::npos ? std::string_view::npos : comma - start);
    // Pieces past the fourteenth are counted but not stored, which keeps the array in bounds and
    // the count in the message right.
    if (count < FieldCount) fields[static_cast<std::size_t>(count)] = last;
    ++count;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  // The comma after the last field leaves an empty piece; a record without it is taken too.
  if (count > 1 && Trimmed(last).empty()) --count;
  // A record with its closing comma splits into 15 pieces, the last one empty, and has been
  // counted back to 14 here.
  if (count != FieldCount)
    Refuse(number, "the record has " + std::to_string(count) + (count == 1 ? " field" : " fields") +
                       "; a record has 14");
  const auto field = [&](int at) { return fields[static_cast<std::size_t>(at - 1)]; };

  TRecord record;
  record.Line = number;
  record.Index = index;
  // The pad number is checked before the other fields are read, and the caller uses it as an
  // index.
  const std::int32_t pad = Number(field(PadField), number, PadField);
  if (pad < 1 || pad > PadCount)
    Refuse(number, "the pad number " + std::to_string(pad) + " is outside 1 to 18");
  record.Pad = pad;
  for (const int zero : ZeroFields)
    if (const std::int32_t value = Number(field(zero), number, zero); value != 0)
      record.NonZero.emplace_back(zero, value);
  record.Key = Number(field(KeyField), number, KeyField);
  record.Low = Number(field(LowField), number, LowField);
  record.High = Number(field(HighField), number, HighField);
  record.Group = Number(field(GroupField), number, GroupField);
  record.Name = Decoded(field(NameField), number, "the pad name");
  record.File = Decoded(field(FileField), number, "the sample file name");
  return record;
}

std::string Range(std::int32_t low, std::int32_t high) {
  return std::to_string(low) + "-" + std::to_string(high);
}

std::string LineWord(int line) {
  return "line " + std::to_string(line);
}

// Brings a value the window's control cannot show to the nearest end of its range.
std::int32_t Clamped(std::int32_t value, std::int32_t low, std::int32_t high, std::string_view what,
                     int line, std::vector<std::string>& notes) {
  // A key of 200 with the range 1 to 127 becomes 127 and leaves a note; a value in range leaves
  // none.
  const std::int32_t kept = std::clamp(value, low, high);
  if (kept != value)
    notes.push_back(LineWord(line) + " gives " + std::string(what) + " " + std::to_string(value) +
                    ", outside " + std::to_string(low) + " to " + std::to_string(high) + "; " +
                    std::to_string(kept) + " is kept");
  return kept;
}

// Lays the records of one pad (in file order, 1 to 4 of them) over the default pad.
void TakePad(int pad, const std::vector<TRecord>& records, TKitFileContents& result) {
  const auto warn = [&](int line, const std::string& text) {
    result.Warnings.push_back({pad, line, "pad " + std::to_string(pad) + ": " + text});
  };
  // The pad has one name, key and group, and its first record in the file decides them. The caller
  // passes only pads with at least one record.
  const TRecord& first = records.front();

  for (std::size_t i = 1; i < records.size(); ++i) {
    // Index counts records, so blank lines between them don't matter. Indexes 4, 5 and 9 mean
    // other pads' records stand between the last two.
    if (records[i].Index == records[i - 1].Index + 1) continue;
    std::vector<std::string> lines;
    for (const TRecord& record : records) lines.push_back(std::to_string(record.Line));
    warn(records[i].Line, "its records are spread over the file (lines " + JoinedWithAnd(lines) +
                              "); they are kept together");
    break;
  }

  // Each later record is compared with the first, not with its neighbour, as the first is what is
  // kept. Both lists grow in step, so their items pair up in the message.
  for (std::size_t i = 1; i < records.size(); ++i) {
    const TRecord& record = records[i];
    std::vector<std::string> given;
    std::vector<std::string> firstGiven;
    if (record.Name != first.Name) {
      given.push_back("the name \"" + record.Name + "\"");
      firstGiven.push_back("\"" + first.Name + "\"");
    }
    if (record.Key != first.Key) {
      given.push_back("the key " + std::to_string(record.Key));
      firstGiven.push_back(std::to_string(first.Key));
    }
    if (record.Group != first.Group) {
      given.push_back("the group " + std::to_string(record.Group));
      firstGiven.push_back(std::to_string(first.Group));
    }
    if (!given.empty())
      warn(record.Line, LineWord(record.Line) + " gives " + JoinedWithAnd(given) + " where " +
                            LineWord(first.Line) + " gives " + JoinedWithAnd(firstGiven) + "; " +
                            LineWord(first.Line) + "'s are kept");
  }

  for (const TRecord& record : records) {
    if (record.NonZero.empty()) continue;
    std::vector<std::string> held;
    for (const auto& [field, value] : record.NonZero)
      held.push_back(std::to_string(value) + " in field " + std::to_string(field));
    warn(record.Line, LineWord(record.Line) + " holds " + JoinedWithAnd(held) +
                          " where a kit file holds 0; dropped");
  }

  std::vector<std::string> clamped;
  // What isn't assigned below keeps its default, such as the pad's first slot, which SoundSlot
  // needs.
  TPad& target = result.Kit.Pads[pad];
  target.Name = first.Name;
  target.RootKey = Clamped(first.Key, 1, 127, "the key", first.Line, clamped);
  target.Group = Clamped(first.Group, 0, 127, "the group", first.Line, clamped);
  for (const std::string& note : clamped) warn(first.Line, note);

  // Zone 1 is the loudest: the highest range first; equal ranges keep their file order.
  std::vector<const TRecord*> zones;
  // Sorting pointers leaves the records in file order, which the test for moved records relies on.
  for (const TRecord& record : records) zones.push_back(&record);
  std::stable_sort(zones.begin(), zones.end(), [](const TRecord* a, const TRecord* b) {
    // Records of 1-63 and 64-127 in that order become zone 2 and zone 1.
    return a->High != b->High ? a->High > b->High : a->Low > b->Low;
  });
  const int count = static_cast<int>(zones.size());
  bool moved = false;
  std::vector<std::string> froms;
  std::vector<std::string> ranges;
  for (int zone = 1; zone <= count; ++zone) {
    const TRecord& record = *zones[static_cast<std::size_t>(zone - 1)];
    // Compares addresses: a zone whose pointer isn't to the record at the same position has moved.
    moved = moved || &record != &records[static_cast<std::size_t>(zone - 1)];
    froms.push_back("zone " + std::to_string(zone) + " from " + LineWord(record.Line));
    ranges.push_back(Range(record.Low, record.High));
  }
  if (moved)
    warn(first.Line, "its records are not in velocity order; sorted with zone 1 the loudest: " +
                         JoinedWithAnd(froms));

  const TVelocityZones table = VelocityZonesFor(count);
  std::vector<std::string> tableRanges;
  bool matches = true;
  for (int zone = 1; zone <= count; ++zone) {
    const TRecord& record = *zones[static_cast<std::size_t>(zone - 1)];
    // The file's velocities serve only the sorting, this comparison and the messages; the kit
    // keeps just the number of zones.
    matches = matches && record.Low == table.ZoneLow[zone] && record.High == table.ZoneHigh[zone];
    tableRanges.push_back(Range(table.ZoneLow[zone], table.ZoneHigh[zone]));
  }
  if (!matches)
    warn(first.Line, count == 1
                         ? "the velocity range " + ranges[0] + " is not the one of 1 zone (" +
                               tableRanges[0] + "), which will be written"
                         : "the velocity ranges " + JoinedWithAnd(ranges) + " are not those of " +
                               std::to_string(count) + " zones (" + JoinedWithAnd(tableRanges) +
                               "), which will be written");

  target.Zones = count;
  for (int zone = 1; zone <= count; ++zone) {
    const TRecord& record = *zones[static_cast<std::size_t>(zone - 1)];
    // Only the file name is set here, for zones 1 to count; the slot's path is left as it was.
    result.Kit.Sounds[result.Kit.SoundSlot(pad, zone)].FileName = record.File;
    if (record.File.empty())
      warn(record.Line, LineWord(record.Line) + " names no sample file for zone " +
                            std::to_string(zone) + "; a save leaves the pad out until it has one");
  }
}

// Closes the descriptor however the read ends.
class TReadFile {
 public:
  explicit TReadFile(const std::string& path)
      : FFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
  // A copy would close the same descriptor a second time.
  TReadFile(const TReadFile&) = delete;
  TReadFile& operator=(const TReadFile&) = delete;
  ~TReadFile() {
    if (FFd >= 0) ::close(FFd);
  }
  int Fd() const { return FFd; }

 private:
  int FFd;
};

std::string TooLargeText(std::uintmax_t size) {
  return "the file has " + std::to_string(size) + " bytes; a kit file has at most " +
         std::to_string(KitFileSizeLimit) + " (1 MiB)";
}

}  // namespace

TKitFileContents ReadKitFileText(std::string_view bytes) {
  if (bytes.size() > KitFileSizeLimit) throw EKitReadError(TooLargeText(bytes.size()));
  TKitFileContents result;
  // Must come before any record is laid in: it would overwrite names, keys and groups read from
  // the file.
  result.Kit.DefaultFill();
  TLines lines(bytes);
  ReadHeader(lines, result);

  TOneBasedArray<std::vector<TRecord>, PadCount> pads;
  // Counts records alone, not lines, for the spread test in TakePad.
  int index = 0;
  bool ended = false;
  while (const std::optional<std::string_view> line = lines.Next()) {
    const std::string_view text = Trimmed(*line);
    if (text == EndMarker) {
      ended = true;
      break;
    }
    if (text.empty()) continue;
    TRecord record = ReadRecord(*line, lines.Number(), index++);
    std::vector<TRecord>& records = pads[record.Pad];
    // Tested before adding, so TakePad gets at most four records and VelocityZonesFor a count from
    // 1 to 4.
    if (records.size() == ZonesPerPad)
      Refuse(lines.Number(),
             "a fifth record of pad " + std::to_string(record.Pad) + "; a pad has at most 4 zones");
    records.push_back(std::move(record));
  }
  if (!ended)
    Refuse(lines.Number(),
           "the file ends here without the end marker \"-1\"; it may have been cut short");

  for (int pad = 1; pad <= PadCount; ++pad)
    if (!pads[pad].empty()) TakePad(pad, pads[pad], result);
  // Header warnings have pad 0 and come first. The sort is needed within a pad, where TakePad
  // warns by subject and not by line; warnings of the same line keep their order.
  std::stable_sort(result.Warnings.begin(), result.Warnings.end(),
                   [](const TKitReadWarning& a, const TKitReadWarning& b) {
                     return a.Pad != b.Pad ? a.Pad < b.Pad : a.Line < b.Line;
                   });
  return result;
}

TKitFileContents ReadKitFile(const std::string& path) {
  const std::string prefix = "Cannot open the kit file \"" + path + "\": ";
  const auto fail = [&](const std::string& problem) { throw EKitReadError(prefix + problem); };
  // Non-blocking, so that a named pipe cannot hold the window; it is refused below.
  TReadFile file(path);
  if (file.Fd() < 0) fail(std::strerror(errno));
  struct stat status {};
  // Asks about the open descriptor, not the path, so the answer is for the file that will be read
  // even if the path is replaced meanwhile.
  if (::fstat(file.Fd(), &status) != 0) fail(std::strerror(errno));
  // Opening a directory for reading succeeds, so the error is given here in the system's own
  // words.
  if (S_ISDIR(status.st_mode)) fail(std::strerror(EISDIR));
  if (!S_ISREG(status.st_mode)) fail("it is not a regular file");
  // Reading stops one block past the limit, so only the header knows a large file's size.
  if (status.st_size > static_cast<off_t>(KitFileSizeLimit))
    fail(TooLargeText(static_cast<std::uintmax_t>(status.st_size)));

  std::string bytes;
  char buffer[65536];
  // One byte past the limit is enough to refuse the file.
  while (bytes.size() <= KitFileSizeLimit) {
    const ssize_t got = ::read(file.Fd(), buffer, sizeof buffer);
    if (got < 0) {
      // A signal interrupted the call before any data came, so it is simply repeated.
      if (errno == EINTR) continue;
      fail(std::string("reading failed: ") + std::strerror(errno));
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  // Grown since the header was read: what was read is not its size.
  if (bytes.size() > KitFileSizeLimit)
    fail("the file has more than " + std::to_string(KitFileSizeLimit) +
         " bytes; a kit file has at most " + std::to_string(KitFileSizeLimit) + " (1 MiB)");
  try {
    return ReadKitFileText(bytes);
  } catch (const EKitReadError& error) {
    // The text's refusals don't know the path; it goes in front here, and the line number is
    // passed on.
    throw EKitReadError(prefix + error.what(), error.Line());
  }
}

std::string KitReadWarningText(const std::vector<TKitReadWarning>& warnings) {
  if (warnings.empty()) return {};
  std::string text = "The kit was opened with these changes:";
  for (const TKitReadWarning& warning : warnings) text += "\n" + warning.Text;
  return text;
}

}  // namespace zb6
