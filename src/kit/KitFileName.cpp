/*
 * Derives the output path and the kit name from a save dialog's name, sharing one case-blind test
 * for the extension.
 */
#include "kit/KitFileName.h"

#include <algorithm>
#include <cctype>

namespace zb6 {

namespace {

constexpr std::string_view Extension = ".txt";

bool EndsInExtension(std::string_view name) {
  // Without this a shorter name would make the subtraction below wrap around.
  if (name.size() < Extension.size()) return false;
  const std::string_view tail = name.substr(name.size() - Extension.size());
  return std::equal(tail.begin(), tail.end(), Extension.begin(), [](char a, char b) {
    // tolower is undefined for most negative char values, hence the cast; only the name is
    // lowered, so Extension must stay lower case.
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

}  // namespace

std::string KitOutputPath(std::string_view fileName) {
  std::string path(fileName);
  if (!EndsInExtension(fileName)) path += Extension;
  return path;
}

std::string KitName(std::string_view fileName) {
  const std::size_t slash = fileName.rfind('/');
  std::string_view name = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
  if (EndsInExtension(name)) name.remove_suffix(Extension.size());
  return std::string(name);
}

}  // namespace zb6
