#pragma once

#include <string>
#include <string_view>

#include "kit/DiskWriter.h"
#include "kit/Kit.h"

namespace zb6 {

// The whole save as the window's SaveAll needs it: checks and encodes the kit, then writes it to
// KitOutputPath(fileName) without ever leaving a half-written or destroyed kit behind. Nothing is
// written when a check fails. Returns the path written; throws EKitSaveError on any failure.
std::string SaveKitFile(const TKit& kit, std::string_view fileName,
                        std::string_view sampleDirectory, std::string_view copyright);

// The same with the disk calls given, so that a test can make them fail.
std::string SaveKitFile(const TKit& kit, std::string_view fileName,
                        std::string_view sampleDirectory, std::string_view copyright,
                        TDiskWriter& disk);

}  // namespace zb6
