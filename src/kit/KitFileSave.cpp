#include "kit/KitFileSave.h"

#include <stdexcept>

#include "kit/FileReplacer.h"
#include "kit/KitFileFields.h"
#include "kit/KitFileName.h"
#include "kit/KitFileText.h"
#include "kit/KitSaveError.h"

namespace zb6 {

std::string SaveKitFile(const TKit& kit, std::string_view fileName,
                        std::string_view sampleDirectory, std::string_view copyright) {
  TPosixDiskWriter disk;
  return SaveKitFile(kit, fileName, sampleDirectory, copyright, disk);
}

std::string SaveKitFile(const TKit& kit, std::string_view fileName,
                        std::string_view sampleDirectory, std::string_view copyright,
                        TDiskWriter& disk) {
  // "kits/" or ".txt" alone would save a hidden ".txt" with an empty kit name.
  if (KitName(fileName).empty())
    throw EKitSaveError(std::string(SaveRefusalPrefix) + "the file name \"" +
                        std::string(fileName) + "\" names no file");
  const std::string path = KitOutputPath(fileName);
  std::string bytes;
  try {
    bytes = KitFileText(kit, fileName, sampleDirectory, copyright);
  } catch (const std::out_of_range& error) {
    // Only a kit whose first slots were never set can point outside Sounds.
    throw EKitSaveError(std::string(SaveRefusalPrefix) + error.what());
  }
  ReplaceFile(path, bytes, disk);
  return path;
}

}  // namespace zb6
