#include "kit/KitFileFields.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "kit/KitFileText.h"
#include "kit/KitSaveError.h"

namespace zb6 {
namespace {

struct TFieldCase {
  const char* Label;
  bool FileName;  // otherwise the pad name
  std::string Text;
  std::string Problem;  // empty: the file can hold it
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TFieldCase& c, std::ostream* out) {
  *out << c.Label;
}

// Pad 3 with two zones; the case's text goes into its name or its zone 2.
class KitFileFields : public testing::TestWithParam<TFieldCase> {
 protected:
  KitFileFields() {
    Kit.DefaultFill();
    Kit.Pads[3].Zones = 2;
    Kit.Sounds[9].FileName = "sn_hard.wav";
    Kit.Sounds[10].FileName = "sn_soft.wav";
  }

  TKit Kit;
};

// What the window shows as the text is typed or transferred is what the save then says.
TEST_P(KitFileFields, WindowAndSaveGiveTheSameWording) {
  const TFieldCase& c = GetParam();
  if (c.FileName) {
    EXPECT_EQ(SampleFileNameProblem(3, 2, c.Text), c.Problem);
    Kit.Sounds[10].FileName = c.Text;
  } else {
    EXPECT_EQ(PadNameProblem(3, c.Text), c.Problem);
    Kit.Pads[3].Name = c.Text;
  }
  if (c.Problem.empty()) {
    EXPECT_NO_THROW(KitFileText(Kit, "rock", "", ""));
    return;
  }
  try {
    KitFileText(Kit, "rock", "", "");
    ADD_FAILURE() << "the save took it";
  } catch (const EKitSaveError& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot save the kit: " + c.Problem);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KitFileFields,
    testing::Values(
        TFieldCase{"PlainName", false, "my snare", ""},
        TFieldCase{"Latin1Name", false, "Gro\xC3\x9F", ""}, TFieldCase{"EmptyName", false, "", ""},
        TFieldCase{"CommaInName", false, "sn,are", "pad 3: the pad name contains a comma"},
        TFieldCase{"CjkName", false, "\xE5\xA4\xAA",
                   "pad 3: the pad name contains the character U+592A, which Windows-1252 "
                   "cannot represent"},
        TFieldCase{"PlainFile", true, "caf\xC3\xA9.wav", ""},
        TFieldCase{"CommaInFile", true, "a,b.wav",
                   "pad 3, zone 2: the sample file name contains a comma"},
        TFieldCase{"CarriageReturnInFile", true, "a\r.wav",
                   "pad 3, zone 2: the sample file name contains a carriage return"},
        TFieldCase{"LineFeedInFile", true, "a\n.wav",
                   "pad 3, zone 2: the sample file name contains a line feed"},
        TFieldCase{"InvalidUtf8File", true, "x\xFF",
                   "pad 3, zone 2: the sample file name is not valid UTF-8 (byte 0xFF at offset "
                   "1)"}),
    [](const testing::TestParamInfo<TFieldCase>& row) { return std::string(row.param.Label); });

}  // namespace
}  // namespace zb6
