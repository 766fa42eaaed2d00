#pragma once
// The text of an SFZ instrument, without its meaning: what a file and its includes say, as a
// series of headers and opcodes, each with the file and line it was written on. What they mean
// for a kit is the listener's business (SfzMapper.h).
//
// Text: headers <name>, lowered to lower case; opcodes name=value, a value running to the end of
// the line or to the next name= or header, so sample paths may hold spaces; comments // and
// /* */; "#define $NAME value" replacing $NAME in the lines after it; "#include "file"" read in
// place, its path relative to the main file's folder.
//
// Refused with EKitImportError naming file and line: malformed headers, opcodes and directives,
// text that is not UTF-8 outside comments, includes nested deeper than 16, looping or more than
// 1024, more than 10000 #define, files beyond 8 MiB or 32 MiB of text in all.

#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "kit/formats/ImportFiles.h"

namespace zb6 {

// The largest SFZ file (each, before #include and #define) the parser reads.
inline constexpr std::size_t kMaxSfzFileBytes = 8u << 20;

struct TSfzLocation {
  // Owned by the parser that found it, which never moves its file names.
  const std::string* File = nullptr;
  int Line = 0;
};

// Throws EKitImportError: "Cannot import FILE, line N: why".
[[noreturn]] void RefuseSfz(const TSfzLocation& at, const std::string& why);

class ISfzParserListener {
 public:
  virtual ~ISfzParserListener() = default;
  // A header, its name in lower case and made of letters, digits and "_".
  virtual void OnHeader(const std::string& name, const TSfzLocation& at) = 0;
  // An opcode, its value without the blanks around it, every $NAME in it replaced.
  virtual void OnOpcode(const std::string& name, std::string value, const TSfzLocation& at) = 0;
};

class TSfzParser {
 public:
  TSfzParser(TImportFiles& files, ISfzParserListener& listener)
      : FFiles(files), FListener(listener) {}
  TSfzParser(const TSfzParser&) = delete;
  TSfzParser& operator=(const TSfzParser&) = delete;

  // Reads the file at `path` (absolute) with its includes. The locations handed to the listener
  // stay valid as long as the parser lives.
  void ParseFile(const std::string& path);

 private:
  void ParseFile(const std::string& path, const TSfzLocation& includedAt, int depth);
  void AddToTotal(const TSfzLocation& at, std::size_t bytes);
  void ParseLine(std::string_view line, const TSfzLocation& at, int depth);
  void Define(std::string_view rest, const TSfzLocation& at);
  void Include(std::string_view rest, const TSfzLocation& at, int depth);
  std::string Expand(std::string_view text, const TSfzLocation& at);
  void Tokenize(const std::string& line, const TSfzLocation& at);

  TImportFiles& FFiles;
  ISfzParserListener& FListener;
  std::string FRootFolder;
  // Names of the files read; locations point into it, so it never moves its elements.
  std::deque<std::string> FFileNames;
  std::vector<std::string> FIncludeStack;
  std::map<std::string, std::string> FDefines;
  std::size_t FTotalBytes = 0;
  int FIncludes = 0;
};

}  // namespace zb6
