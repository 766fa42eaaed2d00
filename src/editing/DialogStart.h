#pragma once
// Where a file dialog opens: where the user was, not the folder the program was started in.
// No widgets.

#include <string>

namespace zb6 {

class TKitDocument;

// `name` (a file name, or empty for the folder alone) in the folder of the kit's file, else in
// the folder the browser shows; an absolute `name` is where the user was already and is kept.
std::string DialogStart(const TKitDocument& document, const std::string& name);

}  // namespace zb6
