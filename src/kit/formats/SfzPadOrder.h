#pragma once
// The pads' order through an SFZ file. SFZ has no order of instruments (the import orders keys
// ascending), so the export writes the order as a comment, which other samplers skip:
//   // pad order by key: 38 36 42
// and the import of such a file puts the instruments of those keys in that order, any key not
// listed after them as before.

#include <string>
#include <string_view>
#include <vector>

#include "kit/formats/ImportedKit.h"

namespace zb6 {

// The comment line, with its line feed, for pads on `keys` in pad order.
std::string SfzPadOrderLine(const std::vector<int>& keys);

// Reorders `instruments` (by key) as the first such line at the start of a line of `text` says;
// a file without one, or a line that is not a list of keys, leaves them as they are.
void ApplySfzPadOrder(std::string_view text, std::vector<TImportedInstrument>& instruments);

}  // namespace zb6
