#include "overview/CellText.h"

#include <cmath>
#include <cstdio>

namespace zb6 {

namespace {

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// 44100 gives "44.1", 22050 "22.05", 48000 "48".
std::string KiloText(int value) {
  std::string text = Fixed(value / 1000.0, 3);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

}  // namespace

std::string DurationText(double seconds) {
  // A click of a few milliseconds would read "0.00 s".
  if (seconds < 0.1) return std::to_string(std::lround(seconds * 1000)) + " ms";
  return Fixed(seconds, seconds < 10 ? 2 : 1) + " s";
}

std::string FormatText(const TSampleFacts& facts) {
  std::string text = KiloText(facts.SampleRate) + " kHz, ";
  if (facts.BitDepth == 0)
    text += "compressed";
  else
    text += std::to_string(facts.BitDepth) + "-bit" + (facts.Float ? " float" : "");
  text += ", " + ChannelsText(facts.Channels);
  return text;
}

std::string LevelText(double value, const std::string& unit) {
  if (std::isnan(value)) return "n/a";
  if (std::isinf(value) && value < 0) return "silent";
  // -0.04 would read "-0.0".
  std::string number = Fixed(value, 1);
  if (number == "-0.0") number = "0.0";
  return unit.empty() ? number : number + " " + unit;
}

std::string VelocityRangeText(int low, int high) {
  return std::to_string(low) + "-" + std::to_string(high);
}

std::vector<std::string> AnalysisLines(const TSampleAnalysis& analysis) {
  std::vector<std::string> lines{DurationText(analysis.Seconds) + ", " +
                                 FormatText(analysis.Facts)};
  if (std::isinf(analysis.PeakDbfs) && analysis.PeakDbfs < 0) {
    lines.push_back("silent");
  } else {
    // I and M as loudness meters label integrated and momentary loudness.
    lines.push_back("peak " + LevelText(analysis.PeakDbfs, "dBFS") + ", I " +
                    LevelText(analysis.IntegratedLufs, "") + " M " +
                    LevelText(analysis.MaxMomentaryLufs, "") + " LUFS");
  }
  return lines;
}

}  // namespace zb6
