/*
 * Feeds small SFZ texts to the parser and compares the whole stream of headers and opcodes it
 * sends to its listener. Each row of the table holds the files and the events expected from them.
 * The test puts the files into an in-memory file set, and a log turns each callback into one
 * string with its file and line. A wrong order, a lost event or a shifted line number thus shows
 * up as a plain difference between two lists of strings.
 */
#include "kit/formats/SfzParser.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace zb6 {
namespace {

// Each event as "file:line <header>" or "file:line name=[value]", the file without its folder.
class TEventLog final : public ISfzParserListener {
 public:
  void OnHeader(const std::string& name, const TSfzLocation& at) override {
    Events.push_back(Where(at) + " <" + name + ">");
  }
  void OnOpcode(const std::string& name, std::string value, const TSfzLocation& at) override {
    Events.push_back(Where(at) + " " + name + "=[" + value + "]");
  }
  std::vector<std::string> Events;

 private:
  static std::string Where(const TSfzLocation& at) {
    return at.File->substr(at.File->rfind('/') + 1) + ":" + std::to_string(at.Line);
  }
};

struct TParserCase {
  std::string Name;
  std::map<std::string, std::string> Files;  // under /kits; the instrument is kit.sfz
  std::vector<std::string> Events;
};

void PrintTo(const TParserCase& c, std::ostream* out) {
  *out << c.Name;
}

// In the defines row $KEY stands for $K0, which is 36 followed by 0, so key becomes 360. Were $K
// tried before $KEY, key=$KEY would turn into 36EY.
const TParserCase ParserCases[] = {
    {"HeadersLoweredOpcodesSplitAtTheNextName",
     {{"kit.sfz", "<Region> key=36 sample=Kick Drum.wav  lovel=1\n<GROUP>volume=-3<region>\n"}},
     {"kit.sfz:1 <region>", "kit.sfz:1 key=[36]", "kit.sfz:1 sample=[Kick Drum.wav]",
      "kit.sfz:1 lovel=[1]", "kit.sfz:2 <group>", "kit.sfz:2 volume=[-3]", "kit.sfz:2 <region>"}},
    {"CommentsKeepTheLineNumbers",
     {{"kit.sfz", "// a kit\n/* two\nlines */ <region> key=1 // the kick\n\n<region>/**/key=2\n"}},
     {"kit.sfz:3 <region>", "kit.sfz:3 key=[1]", "kit.sfz:5 <region>", "kit.sfz:5 key=[2]"}},
    {"DefinesReplacedInLaterLinesTheLongestNameFirst",
     {{"kit.sfz", "key=$K\n#define $K 36\n#define $KEY $K0\n<region> key=$KEY lokey=$K\n"}},
     // Before its definition $K stays as written.
     {"kit.sfz:1 key=[$K]", "kit.sfz:4 <region>", "kit.sfz:4 key=[360]", "kit.sfz:4 lokey=[36]"}},
    {"IncludesReadInPlaceWithTheirOwnFileAndLine",
     {{"kit.sfz", "<group> volume=1\n#include \"parts/snare.sfz\"\n<region> key=3\n"},
      {"parts/snare.sfz", "\n<region> key=2 sample=snare.wav\n"}},
     {"kit.sfz:1 <group>", "kit.sfz:1 volume=[1]", "snare.sfz:2 <region>", "snare.sfz:2 key=[2]",
      "snare.sfz:2 sample=[snare.wav]", "kit.sfz:3 <region>", "kit.sfz:3 key=[3]"}},
    {"ByteOrderMarkAndCarriageReturnsIgnored",
     {{"kit.sfz", "\xEF\xBB\xBF<region>\r\nkey=1\r\n"}},
     {"kit.sfz:1 <region>", "kit.sfz:2 key=[1]"}},
};

class SfzParserEvents : public testing::TestWithParam<TParserCase> {};

TEST_P(SfzParserEvents, InTheOrderWrittenWithFileAndLine) {
  const TParserCase& c = GetParam();
  TMemoryImportFiles files;
  // With this prefix, the include of parts/snare.sfz in kit.sfz is found under
  // /kits/parts/snare.sfz.
  for (const auto& [path, text] : c.Files) files.Texts["/kits/" + path] = text;
  TEventLog log;
  TSfzParser parser(files, log);
  parser.ParseFile("/kits/kit.sfz");
  EXPECT_EQ(log.Events, c.Events);
}

INSTANTIATE_TEST_SUITE_P(Texts, SfzParserEvents, testing::ValuesIn(ParserCases),
                         [](const testing::TestParamInfo<TParserCase>& row) {
                           return row.param.Name;
                         });

}  // namespace
}  // namespace zb6
