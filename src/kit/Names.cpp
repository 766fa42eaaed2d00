/*
 * Stateless text helpers; HasExtension builds on FileNameOf and LowerCase, so a dot in a folder
 * name does not count.
 */
#include "kit/Names.h"

namespace zb6 {

std::string FileNameOf(std::string_view path) {
  // A path ending in "/" gives an empty name: in "kits/" the slash is at 4 and substr(5) is empty.
  const std::size_t slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool HasExtension(std::string_view path, std::string_view extension) {
  const std::string name = FileNameOf(path);
  // A name that is only the extension (".txt") has none, as for std::filesystem.
  return name.size() > extension.size() &&
         LowerCase(name.substr(name.size() - extension.size())) == LowerCase(std::string(extension));
}

std::string LowerCase(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string ZoneWords(int pad, int zone) {
  return "pad " + std::to_string(pad) + ", zone " + std::to_string(zone);
}

std::string Sentence(std::string text) {
  // The empty test comes first because back() on an empty string is undefined.
  if (text.empty() || (text.back() != '.' && text.back() != '!' && text.back() != '?')) text += '.';
  return text;
}

}  // namespace zb6
