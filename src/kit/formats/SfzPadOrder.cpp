#include "kit/formats/SfzPadOrder.h"

#include <algorithm>
#include <charconv>

namespace zb6 {

namespace {

constexpr std::string_view kPrefix = "// pad order by key:";

// The keys the line lists; empty when anything in it is not a key.
std::vector<int> KeysOf(std::string_view line) {
  std::vector<int> keys;
  std::size_t at = 0;
  while (true) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) ++at;
    if (at == line.size()) return keys;
    int key = -1;
    const auto [end, error] = std::from_chars(line.data() + at, line.data() + line.size(), key);
    if (error != std::errc() || key < 0 || key > 127) return {};
    if (end != line.data() + line.size() && *end != ' ' && *end != '\t' && *end != '\r') return {};
    keys.push_back(key);
    at = static_cast<std::size_t>(end - line.data());
  }
}

}  // namespace

std::string SfzPadOrderLine(const std::vector<int>& keys) {
  // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on a literal before a
  // string.
  std::string line(kPrefix);
  for (int key : keys) {
    line += ' ';
    line += std::to_string(key);
  }
  line += '\n';
  return line;
}

void ApplySfzPadOrder(std::string_view text, std::vector<TImportedInstrument>& instruments) {
  std::size_t at = 0;
  while (at < text.size() && text.substr(at, kPrefix.size()) != kPrefix) {
    at = text.find('\n', at);
    if (at == std::string_view::npos) return;
    ++at;
  }
  if (at >= text.size()) return;
  const std::size_t start = at + kPrefix.size();
  const std::size_t end = std::min(text.find('\n', start), text.size());
  const std::vector<int> keys = KeysOf(text.substr(start, end - start));
  // Listed keys first, as listed; a key listed twice (pads that shared it) counts where first.
  const auto rank = [&keys](const TImportedInstrument& instrument) {
    const auto found = std::find(keys.begin(), keys.end(), instrument.Key);
    return found - keys.begin();
  };
  std::stable_sort(instruments.begin(), instruments.end(),
                   [&rank](const TImportedInstrument& a, const TImportedInstrument& b) {
                     return rank(a) < rank(b);
                   });
}

}  // namespace zb6
