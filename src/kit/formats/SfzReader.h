#pragma once

#include <string>

#include "kit/formats/ImportFiles.h"
#include "kit/formats/ImportResult.h"
#include "kit/formats/ImportedKit.h"

namespace zb6 {

// Imports an SFZ instrument as a kit: its text read by TSfzParser (SfzParser.h), what it says
// mapped to pads, zones and choke sets by TSfzMapper (SfzMapper.h), where what is accepted,
// reported and refused is written. Refusals are EKitImportError naming the file, and the line
// where there is one.
TImportResult ImportSfz(const std::string& path);
TImportResult ImportSfz(const std::string& path, TImportFiles& files);
// What ImportSfz builds the kit from (`path` absolute), for a choice first.
TImportSource ReadSfz(const std::string& path, TImportFiles& files);

}  // namespace zb6
