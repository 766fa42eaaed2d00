#include "kit/collect/SampleFileName.h"

#include <cstring>

#include "kit/Windows1252.h"

namespace zb6 {

namespace {

// The length of the UTF-8 sequence that starts at `at`, or 0 when the bytes there are no
// well-formed sequence (a stray continuation, a bad lead byte, a sequence cut short).
std::size_t SequenceLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  if (lead < 0x80)
    length = 1;
  else if (lead >= 0xC2 && lead <= 0xDF)
    length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4;
  if (length == 0 || at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 0;
  return length;
}

bool Forbidden(unsigned char byte) {
  return byte < 0x20 || byte == 0x7F || std::strchr(",/\\:*?\"<>|", byte) != nullptr;
}

// Where the extension starts (at its "."), or the size of `name` when it has none. A leading "."
// names a hidden file rather than starting an extension.
std::size_t ExtensionStart(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? name.size() : dot;
}

// Cuts `text` to at most `size` bytes, never inside a UTF-8 sequence.
std::string_view CutAt(std::string_view text, std::size_t size) {
  if (text.size() <= size) return text;
  while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) --size;
  return text.substr(0, size);
}

// stem + tail, the stem cut so that the whole fits MaxSampleNameBytes. A tail that does not fit
// on its own is no extension worth keeping: then the whole is cut.
std::string Fitted(std::string_view stem, std::string_view tail) {
  if (tail.size() >= MaxSampleNameBytes)
    return std::string(CutAt(std::string(stem) + std::string(tail), MaxSampleNameBytes));
  return std::string(CutAt(stem, MaxSampleNameBytes - tail.size())) + std::string(tail);
}

unsigned char FoldedByte(unsigned char byte) {
  if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7))
    return byte + 0x20;
  switch (byte) {
    case 0x8A: return 0x9A;  // S caron
    case 0x8C: return 0x9C;  // OE
    case 0x8E: return 0x9E;  // Z caron
    case 0x9F: return 0xFF;  // Y diaeresis
    default: return byte;
  }
}

}  // namespace

std::string SafeSampleName(std::string_view name) {
  if (name == "." || name == "..") return std::string(name.size(), '_');
  std::string safe;
  safe.reserve(name.size());
  std::size_t at = 0;
  while (at < name.size()) {
    const std::size_t length = SequenceLength(name, at);
    if (length == 0) {
      safe += '_';
      ++at;
      continue;
    }
    const std::string_view character = name.substr(at, length);
    const bool keep = length == 1 ? !Forbidden(static_cast<unsigned char>(character[0]))
                                  : Utf8ToWindows1252(character).Ok();
    safe += keep ? character : "_";
    at += length;
  }
  const std::size_t extension = ExtensionStart(safe);
  return Fitted(std::string_view(safe).substr(0, extension),
                std::string_view(safe).substr(extension));
}

std::string WavSampleName(std::string_view name) {
  return Fitted(name.substr(0, ExtensionStart(name)), ".wav");
}

std::string NumberedSampleName(std::string_view name, int number) {
  if (number == 1) return std::string(name);
  std::size_t extension = ExtensionStart(name);
  // The number must survive the cut to MaxSampleNameBytes, or all numbers would give one name.
  if (name.size() - extension > MaxSampleNameBytes / 2) extension = name.size();
  return Fitted(name.substr(0, extension),
                " (" + std::to_string(number) + ")" + std::string(name.substr(extension)));
}

std::optional<std::string> FoldedSampleName(std::string_view name) {
  TWindows1252Result encoded = Utf8ToWindows1252(name);
  if (!encoded.Ok()) return std::nullopt;
  for (char& byte : encoded.Bytes)
    byte = static_cast<char>(FoldedByte(static_cast<unsigned char>(byte)));
  return std::move(encoded.Bytes);
}

}  // namespace zb6
