#pragma once
// The kit file of the worked example: kit "rock", sample directory C:\samples\rock, copyright
// left at "jorin vasko"; pad 1 one zone bd01.wav, pad 3 two zones sn_hard.wav / sn_soft.wav,
// pad 7 one zone hh_closed.wav. With the lines around the records that every kit file has, for
// tests that write kit files of their own. Needs ZB6_CONTACT_ADDRESS from the build.

#include <string>
#include <string_view>

namespace zb6::test {

// The five lines before the records of a kit file named "rock" with the worked example's sample
// directory and copyright; the records begin at line 6.
inline const std::string kRockKitFileHeader =
    "vst samples,\r\n"
    "rock,\r\n"
    "C:\\samples\\rock,\r\n"
    "jorin vasko,\r\n"
    "\r\n";

// What every kit file ends with after its last record.
inline const std::string kKitFileTrailer =
    "\r\n"
    "-1\r\n"
    "\r\n"
    "ZB6edit by Weldrin\r\n"
    "register to receive free updates\r\n"
    "mail to: " ZB6_CONTACT_ADDRESS "\r\n";

// The kit file "rock" with these records, each with its line end.
inline std::string RockKitFile(std::string_view records) {
  std::string file = kRockKitFileHeader;
  file += records;
  file += kKitFileTrailer;
  return file;
}

inline const std::string kWorkedExampleKitFile =
    RockKitFile("1,0,0,35,kick1,bd01.wav,0,127,0,0,0,0,0,0,\r\n"
                "3,0,0,38,snare1,sn_hard.wav,100,127,0,0,0,0,0,0,\r\n"
                "3,0,0,38,snare1,sn_soft.wav,0,99,0,0,0,0,0,0,\r\n"
                "7,0,0,42,closeHH,hh_closed.wav,0,127,0,0,0,0,0,1,\r\n");

}  // namespace zb6::test
