// The kit file reader on arbitrary bytes: it must either return a kit or throw EKitReadError.
// What it returns must be a kit the editor can hold (pads 1..4 zones, keys and groups in the
// controls' ranges), and the file a save then writes must open again without a warning and be
// written again byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "kit/KitCheck.h"
#include "kit/KitFileRead.h"
#include "kit/KitFileText.h"
#include "kit/KitReadError.h"
#include "kit/KitSaveError.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zb6::TKitFileContents contents;
  try {
    contents = zb6::ReadKitFileText(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const zb6::EKitReadError&) {
    return 0;
  }
  Require(contents.Kit.CurrentPad == 1);
  for (const zb6::TPad& pad : contents.Kit.Pads) {
    Require(pad.Zones >= 1 && pad.Zones <= zb6::ZonesPerPad);
    Require(pad.RootKey >= 1 && pad.RootKey <= 127);
    Require(pad.Group >= 0 && pad.Group <= 127);
  }
  zb6::CheckKit(contents.Kit, contents.SampleDirectory, contents.Copyright,
                [](const std::string&) { return zb6::TSampleFacts{"missing"}; });

  std::string written;
  try {
    written = zb6::KitFileText(contents.Kit, "fuzz", contents.SampleDirectory, contents.Copyright);
  } catch (const zb6::EKitSaveError&) {
    // Only a header text the reader warned about may stop the save.
    Require(!contents.Warnings.empty() && contents.Warnings.front().Pad == 0);
    return 0;
  }
  const zb6::TKitFileContents again = zb6::ReadKitFileText(written);
  Require(again.Warnings.empty());
  Require(zb6::KitFileText(again.Kit, "fuzz", again.SampleDirectory, again.Copyright) == written);
  return 0;
}
