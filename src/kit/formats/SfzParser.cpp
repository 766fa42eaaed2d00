/*
 * Turns an SFZ file into listener calls in a single pass, in the order the text is met. Each file
 * is read whole, has its comments blanked and is split into lines; a line is either a directive or
 * is expanded and then cut into headers and opcodes. An include recurses at the point where it
 * stands, so definitions made in the included file hold for the lines after it. Includes and
 * expansions share one running total of bytes. A refusal is thrown midway, when the listener may
 * already have heard the earlier part.
 */
#include "kit/formats/SfzParser.h"

#include <algorithm>
#include <filesystem>

#include "kit/formats/ImportedKit.h"
#include "kit/formats/KitImportError.h"
#include "kit/formats/Utf8.h"

namespace zb6 {

namespace {

constexpr std::size_t MaxFileBytes = kMaxSfzFileBytes;
// Text after every #include and #define, so that neither can multiply a small file into a huge one.
constexpr std::size_t MaxTotalBytes = 32u << 20;
// The main file is depth 0, so a chain of 16 includes passes and the 17th level is refused.
constexpr int MaxIncludeDepth = 16;
constexpr int MaxIncludes = 1024;
constexpr std::size_t MaxDefines = 10000;

// The carriage return counts as blank, so files with CRLF line ends read like those with LF; the
// line feed is absent because lines are already split at it.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Replaces the comments of `text` by spaces, keeping line breaks, so that lines keep their
// numbers. A block comment may span lines.
std::string WithoutComments(std::string text) {
  bool inBlock = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (inBlock) {
      if (text[i] == '*' && i + 1 < text.size() && text[i + 1] == '/') {
        text[i] = text[i + 1] = ' ';
        ++i;
        inBlock = false;
      } else if (text[i] != '\n') {
        // Blanking byte for byte keeps the length, so byte positions in messages match the file. A
        // block comment left open blanks everything to the end of the file.
        text[i] = ' ';
      }
    } else if (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      text[i] = text[i + 1] = ' ';
      ++i;
      inBlock = true;
    } else if (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') text[i++] = ' ';
    }
  }
  return text;
}

}  // namespace

void RefuseSfz(const TSfzLocation& at, const std::string& why) {
  throw EKitImportError("Cannot import " + *at.File + ", line " + std::to_string(at.Line) + ": " +
                        why);
}

void TSfzParser::ParseFile(const std::string& path) {
  FRootFolder = std::filesystem::path(path).parent_path().string();
  ParseFile(path, {&FFileNames.emplace_back(path), 0}, 0);
}

void TSfzParser::ParseFile(const std::string& path, const TSfzLocation& includedAt, int depth) {
  // The stack holds only the files still being read: including one file twice in a row is allowed,
  // including it from within itself is not.
  if (std::find(FIncludeStack.begin(), FIncludeStack.end(), path) != FIncludeStack.end())
    RefuseSfz(includedAt, "\"" + path + "\" includes itself (through #include)");
  if (depth > MaxIncludeDepth)
    RefuseSfz(includedAt, "#include nested deeper than " + std::to_string(MaxIncludeDepth));
  std::string bytes;
  try {
    bytes = FFiles.ReadText(path, MaxFileBytes);
  } catch (const EKitImportError& error) {
    // The main file's read error goes out unchanged; an included file's is reworded to name the
    // line of its #include.
    if (depth == 0) throw;
    RefuseSfz(includedAt, std::string("#include: ") + error.what());
  }
  // A byte order mark, as editors on Windows write, is blanked to keep the offsets.
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.replace(0, 3, "   ");
  const std::string text = WithoutComments(std::move(bytes));
  AddToTotal(includedAt, text.size());
  FIncludeStack.push_back(path);
  TSfzLocation at{&FFileNames.emplace_back(path), 0};
  std::size_t begin = 0;
  // With <=, the empty rest after a final line feed is still parsed, as one harmless blank line;
  // begin then becomes size + 1 and ends the loop.
  while (begin <= text.size()) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    ++at.Line;
    const std::string_view line(text.data() + begin, end - begin);
    // Checked after the comments are blanked, so bytes of another encoding inside a comment do no
    // harm.
    const std::size_t bad = FirstInvalidUtf8(line);
    if (bad != std::string_view::npos)
      RefuseSfz(at, "the text is not UTF-8 (byte " + std::to_string(bad + 1) + " of the line)");
    ParseLine(line, at, depth);
    begin = end + 1;
  }
  FIncludeStack.pop_back();
}

void TSfzParser::AddToTotal(const TSfzLocation& at, std::size_t bytes) {
  FTotalBytes += bytes;
  if (FTotalBytes > MaxTotalBytes)
    RefuseSfz(at, "more than " + std::to_string(MaxTotalBytes >> 20) +
                      " MiB of text after #include and #define, far beyond any instrument");
}

void TSfzParser::ParseLine(std::string_view line, const TSfzLocation& at, int depth) {
  const std::string_view trimmed = Trim(line);
  if (trimmed.starts_with("#define")) return Define(trimmed.substr(7), at);
  if (trimmed.starts_with("#include")) return Include(trimmed.substr(8), at, depth);
  if (trimmed.starts_with("#"))
    RefuseSfz(at, "unknown directive \"" + std::string(trimmed) + "\"");
  // Expansion comes before tokenizing, so a $NAME can supply a header, an opcode name or several
  // opcodes at once. Directives were recognised before it, so expanded text cannot become one.
  Tokenize(Expand(line, at), at);
}

void TSfzParser::Define(std::string_view rest, const TSfzLocation& at) {
  rest = Trim(rest);
  std::size_t nameEnd = 1;
  while (nameEnd < rest.size() && IsNameChar(rest[nameEnd])) ++nameEnd;
  if (rest.empty() || rest[0] != '$' || nameEnd == 1 ||
      (nameEnd < rest.size() && !IsBlank(rest[nameEnd])))
    RefuseSfz(at, "#define needs a name starting with $ and a value");
  // Counts the distinct names held, since a redefinition replaces its entry.
  if (FDefines.size() >= MaxDefines)
    RefuseSfz(at, "more than " + std::to_string(MaxDefines) + " #define directives");
  // The value is expanded now, so that a definition can never refer to itself later.
  FDefines[std::string(rest.substr(0, nameEnd))] = Expand(Trim(rest.substr(nameEnd)), at);
}

void TSfzParser::Include(std::string_view rest, const TSfzLocation& at, int depth) {
  rest = Trim(rest);
  // The size check keeps a lone quote, both first and last character, from making size - 2 wrap
  // around.
  if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"')
    RefuseSfz(at, "#include needs a file name in double quotes");
  const std::string written = Expand(rest.substr(1, rest.size() - 2), at);
  if (written.empty()) RefuseSfz(at, "#include names no file");
  // Counted over the whole parse, as the depth limit alone does not bound the work: two includes
  // per file would double the files at each level.
  if (++FIncludes > MaxIncludes)
    RefuseSfz(at, "more than " + std::to_string(MaxIncludes) + " #include directives");
  ParseFile(SamplePathFrom(FRootFolder, written), at, depth + 1);
}

// Replaces each $NAME by the longest defined name that starts there.
std::string TSfzParser::Expand(std::string_view text, const TSfzLocation& at) {
  if (FDefines.empty() || text.find('$') == std::string_view::npos) return std::string(text);
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '$') {
      out += text[i++];
      continue;
    }
    std::size_t end = i + 1;
    while (end < text.size() && IsNameChar(text[end])) ++end;
    bool replaced = false;
    // Tries the longest candidate first and stops before a bare "$". With $A as 1 and $AB as 2,
    // "$ABC" fails at length 4, matches "$AB" at 3 and gives "2C".
    for (std::size_t length = end - i; length > 1; --length) {
      const auto define = FDefines.find(std::string(text.substr(i, length)));
      if (define == FDefines.end()) continue;
      AddToTotal(at, define->second.size());
      out += define->second;
      i += length;
      replaced = true;
      break;
    }
    // An undefined name stays as written: the "$" is copied here, its letters by the following
    // passes.
    if (!replaced) out += text[i++];
  }
  return out;
}

void TSfzParser::Tokenize(const std::string& line, const TSfzLocation& at) {
  std::size_t i = 0;
  for (;;) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i == line.size()) return;
    if (line[i] == '<') {
      const std::size_t close = line.find('>', i);
      if (close == std::string::npos) RefuseSfz(at, "a header without its closing \">\"");
      std::string name = line.substr(i + 1, close - i - 1);
      for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      // The empty name needs its own test, because all_of is true for an empty range.
      if (name.empty() || !std::all_of(name.begin(), name.end(), IsNameChar))
        RefuseSfz(at, "\"<" + name + ">\" is not a header");
      FListener.OnHeader(name, at);
      i = close + 1;
      continue;
    }
    std::size_t nameEnd = i;
    while (nameEnd < line.size() && IsNameChar(line[nameEnd])) ++nameEnd;
    // The "=" must touch the name: "key =36" is refused.
    if (nameEnd == i || nameEnd == line.size() || line[nameEnd] != '=') {
      const std::size_t shown = std::min<std::size_t>(line.size() - i, 40);
      RefuseSfz(at, "expected a header or name=value, found \"" + line.substr(i, shown) + "\"");
    }
    // The value ends before the next header, before the next name= (after blanks), or with
    // the line.
    std::size_t end = nameEnd + 1;
    // "<" ends a value even without a blank before it, as in "key=36<region>".
    while (end < line.size() && line[end] != '<') {
      if (!IsBlank(line[end])) {
        ++end;
        continue;
      }
      std::size_t word = end;
      while (word < line.size() && IsBlank(line[word])) ++word;
      std::size_t wordEnd = word;
      while (wordEnd < line.size() && IsNameChar(line[wordEnd])) ++wordEnd;
      // Only a whole word directly followed by "=" ends the value. In "sample=Kick Hard.wav
      // key=36" the word "Hard" stops at the dot, so the value goes on; "key" meets its "=",
      // leaving "Kick Hard.wav".
      if (wordEnd > word && wordEnd < line.size() && line[wordEnd] == '=') break;
      end = std::max(word, wordEnd);
    }
    FListener.OnOpcode(
        line.substr(i, nameEnd - i),
        std::string(Trim(std::string_view(line).substr(nameEnd + 1, end - nameEnd - 1))), at);
    // Here end is at a blank, a "<" or the line's end, each of which the next pass can start from.
    i = end;
  }
}

}  // namespace zb6
