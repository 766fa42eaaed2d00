/*
 * Decides which texts a comma-separated Windows-1252 field can hold and words the refusal.
 * KitFieldBytes makes the decision, KitFieldProblem puts the holder's name before its result, and
 * the pad and sample functions only supply that holder.
 */
#include "kit/KitFileFields.h"

namespace zb6 {

std::string PadNameHolder(int pad) {
  return "pad " + std::to_string(pad) + ": the pad name";
}

std::string SampleFileNameHolder(int pad, int zone) {
  return "pad " + std::to_string(pad) + ", zone " + std::to_string(zone) + ": the sample file name";
}

// The first problem found is the one reported: a text with both a comma and a line feed is said to
// contain a comma.
TWindows1252Result KitFieldBytes(std::string_view utf8) {
  if (utf8.find(',') != std::string_view::npos) return {{}, "contains a comma"};
  if (utf8.find('\r') != std::string_view::npos) return {{}, "contains a carriage return"};
  if (utf8.find('\n') != std::string_view::npos) return {{}, "contains a line feed"};
  return Utf8ToWindows1252(utf8);
}

std::string KitFieldProblem(std::string_view holder, std::string_view utf8) {
  const TWindows1252Result field = KitFieldBytes(utf8);
  if (field.Ok()) return {};
  return std::string(holder) + " " + field.Problem;
}

std::string PadNameProblem(int pad, std::string_view name) {
  return KitFieldProblem(PadNameHolder(pad), name);
}

std::string SampleFileNameProblem(int pad, int zone, std::string_view fileName) {
  return KitFieldProblem(SampleFileNameHolder(pad, zone), fileName);
}

}  // namespace zb6
