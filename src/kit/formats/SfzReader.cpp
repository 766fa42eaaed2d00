#include "kit/formats/SfzReader.h"

#include <filesystem>

#include "kit/formats/SfzMapper.h"
#include "kit/formats/SfzPadOrder.h"
#include "kit/formats/SfzParser.h"

namespace zb6 {

TImportResult ImportSfz(const std::string& path) {
  TDiskImportFiles files;
  return ImportSfz(std::filesystem::absolute(path).lexically_normal().string(), files);
}

// The same `files` supplies the SFZ text here and the sample lookup in the builder.
TImportResult ImportSfz(const std::string& path, TImportFiles& files) {
  return BuildImportedKit(ReadSfz(path, files), files);
}

TImportSource ReadSfz(const std::string& path, TImportFiles& files) {
  TSfzMapper mapper(path);
  // Lives until the mapper has finished: the regions' locations point into it.
  TSfzParser parser(files, mapper);
  parser.ParseFile(path);
  TImportSource source = mapper.Finish();
  // The parser has read the file, within its limit.
  ApplySfzPadOrder(files.ReadText(path, kMaxSfzFileBytes), source.Instruments);
  return source;
}

}  // namespace zb6
