// The recovery copy reader on arbitrary bytes: a kit the editor can hold, or a refusal with its
// reason; never a throw. The zone count is kept as it was typed, whatever it is; keys and groups
// stay in the controls' ranges. What it reads is written again and reads back the same.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "document/KitRecovery.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const zb6::TRecoveryRead read = zb6::ReadRecoveryText(text);
  if (!read.Kit) {
    Require(!read.Refusal.empty());
    return 0;
  }
  for (int pad = 1; pad <= zb6::PadCount; ++pad) {
    const zb6::TPad& record = read.Kit->Kit.Pads[pad];
    Require(record.RootKey >= 0 && record.RootKey <= 127);
    Require(record.Group >= 0 && record.Group <= 127);
  }
  const zb6::TRecoveryRead again = zb6::ReadRecoveryText(zb6::RecoveryText(*read.Kit));
  Require(again.Kit.has_value());
  Require(zb6::RecoveryText(*again.Kit) == zb6::RecoveryText(*read.Kit));
  return 0;
}
