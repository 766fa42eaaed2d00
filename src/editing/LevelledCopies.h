#pragma once
// Copies of samples at a zone's level for the sound call, which plays files as they are: made
// once per file, level and version of the file, in a temporary folder that goes with the object.

#include <QTemporaryDir>
#include <string>

#include "kit/TempFile.h"

namespace zb6 {

class TLevelledCopies {
 public:
  // The file that plays `path` at `levelDb`: `path` itself at 0 dB. Throws std::runtime_error
  // when the copy cannot be made.
  std::string At(const std::string& path, double levelDb);

 private:
  QTemporaryDir folder_{QString::fromStdString(OwnTempFolderTemplate())};
};

}  // namespace zb6
