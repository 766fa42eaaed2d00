/*
 * Turns the figures of a sample analysis into the short texts of a cell, and cuts file names down
 * to the part that tells them apart. Decimals come from Fixed; LevelText settles NaN, silence and
 * negative zero first, so its callers only add signs and labels. NameForms works on names alone,
 * comparing them byte by byte. Nothing here keeps state between calls.
 */
#include "overview/CellText.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <string_view>

namespace zb6 {

namespace {

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// 44100 gives "44.1", 22050 "22.05", 48000 "48".
std::string KiloText(int value) {
  // Three decimals hold whole hertz exactly. The loop stops at the decimal point, so zeros before
  // it stay: "48.000" becomes "48." and then "48".
  std::string text = Fixed(value / 1000.0, 3);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

constexpr const char* kEllipsis = "\u2026";

bool Separator(char c) {
  return std::string_view(" -_.()[]").find(c) != std::string_view::npos;
}

}  // namespace

std::string DurationText(double seconds) {
  // A click of a few milliseconds would read "0.00 s".
  if (seconds < 0.1) return std::to_string(std::lround(seconds * 1000)) + " ms";
  // The form is chosen before rounding, so 0.0996 gives "100 ms" and 9.996 gives "10.00 s".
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

std::string ZoneLevelText(double levelDb) {
  if (std::isinf(levelDb) && levelDb < 0) return "silent";
  const std::string number = LevelText(levelDb, "dB");
  // Compared after rounding, so 0.04 and -0.04 both give an empty text.
  if (number == "0.0 dB") return {};
  return levelDb > 0 ? "+" + number : number;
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

std::vector<std::string> NameForms(const std::vector<std::string>& names, std::size_t index) {
  const std::string& name = names.at(index);
  std::vector<std::string> others;
  for (const std::string& other : names)
    if (!other.empty()) others.push_back(other);
  if (name.empty() || std::all_of(others.begin(), others.end(),
                                  [&](const std::string& other) { return other == name; }))
    return {name};
  // "Snare-Hard1.wav" beside "Snare-Hard2.wav" shares 10 bytes at the start, which fall back to
  // the 6 of "Snare-", and the 4 of ".wav" at the end. The forms are then the whole name,
  // "…Hard1.wav" and "…Hard1…".
  std::size_t shortest = name.size();
  for (const std::string& other : others) shortest = std::min(shortest, other.size());

  std::size_t prefix = 0;
  // Some of every name is left, even of the shortest.
  while (prefix + 1 < shortest && std::all_of(others.begin(), others.end(), [&](const auto& other) {
           return other[prefix] == name[prefix];
         }))
    ++prefix;
  while (prefix > 0 && !Separator(name[prefix - 1])) --prefix;

  std::size_t suffix = 0;
  // Counting the prefix keeps the shared start and end from overlapping in the shortest name, so
  // at least one byte is left between them.
  while (prefix + suffix + 1 < shortest &&
         std::all_of(others.begin(), others.end(), [&](const auto& other) {
           return other[other.size() - 1 - suffix] == name[name.size() - 1 - suffix];
         }))
    ++suffix;
  while (suffix > 0 && !Separator(name[name.size() - suffix])) --suffix;

  std::vector<std::string> forms{name};
  if (prefix > 0 && prefix < name.size()) forms.push_back(std::string(kEllipsis).append(name, prefix));
  const std::string middle = name.substr(prefix, name.size() - prefix - suffix);
  if (suffix > 0 && !middle.empty())
    forms.push_back((prefix > 0 ? kEllipsis : "") + middle + kEllipsis);
  return forms;
}

}  // namespace zb6
