/*
 * Builds the bytes of a kit file in memory, from the header lines through the records to the
 * closing lines; writing them to disk is the caller's part. KitFileText goes through the pads in
 * number order and hands those that pass IsCompletePad to AppendRecords. A text that cannot be
 * encoded throws EKitSaveError midway and the partial string is lost with it, so a caller gets the
 * whole file or nothing.
 */
#include "kit/KitFileText.h"

#include <string>

#include "kit/KitFileFields.h"
#include "kit/KitFileName.h"
#include "kit/KitSaveError.h"
#include "kit/VelocityZones.h"
#include "kit/Windows1252.h"

#ifndef ZB6_CONTACT_ADDRESS
#error "ZB6_CONTACT_ADDRESS must come from the build"
#endif

namespace zb6 {

namespace {

constexpr std::string_view LineEnd = "\r\n";

[[noreturn]] void Refuse(std::string_view holder, std::string_view problem) {
  throw EKitSaveError(std::string(SaveRefusalPrefix) + std::string(holder) + " " +
                      std::string(problem));
}

// Appends `utf8` as one field of a line, Windows-1252, and its comma. `holder()` names the text
// for the message; it is only built for one.
template <typename THolder>
void AppendField(std::string& out, std::string_view utf8, THolder holder) {
  const TWindows1252Result field = KitFieldBytes(utf8);
  if (!field.Ok()) Refuse(holder(), field.Problem);
  out += field.Bytes;
  out += ',';
}

void AppendNumber(std::string& out, std::int32_t value) {
  out += std::to_string(value);
  out += ',';
}

// Expects a pad that IsCompletePad has passed. Each zone gives one line of 14 fields: pad, two
// zeros, key, name, file name, low, high, five zeros and group. The pad's own values repeat on
// each of its lines.
void AppendRecords(std::string& out, const TKit& kit, int pad) {
  const TPad& record = kit.Pads[pad];
  const TVelocityZones velocities = VelocityZonesFor(record.Zones);
  for (int zone = 1; zone <= record.Zones; ++zone) {
    AppendNumber(out, pad);
    out += "0,0,";
    AppendNumber(out, record.RootKey);
    AppendField(out, record.Name, [pad] { return PadNameHolder(pad); });
    AppendField(out, kit.Sounds[kit.SoundSlot(pad, zone)].FileName,
                [pad, zone] { return SampleFileNameHolder(pad, zone); });
    AppendNumber(out, velocities.ZoneLow[zone]);
    AppendNumber(out, velocities.ZoneHigh[zone]);
    out += "0,0,0,0,0,";
    AppendNumber(out, record.Group);
    out += LineEnd;
  }
}

}  // namespace

bool IsCompletePad(const TKit& kit, int pad) {
  const TPad& record = kit.Pads[pad];
  // Without this test a pad with Zones 0 would skip the loop below and count as complete.
  if (record.Zones < 1 || record.Zones > ZonesPerPad) return false;
  for (int zone = 1; zone <= record.Zones; ++zone)
    if (kit.Sounds[kit.SoundSlot(pad, zone)].FileName.empty()) return false;
  return true;
}

std::string KitFileText(const TKit& kit, std::string_view fileName,
                        std::string_view sampleDirectory, std::string_view copyright) {
  std::string out;
  out += "vst samples,";
  out += LineEnd;
  AppendField(out, KitName(fileName), [] { return KitNameHolder; });
  out += LineEnd;
  AppendField(out, sampleDirectory, [] { return SampleDirectoryHolder; });
  out += LineEnd;
  AppendField(out, copyright, [] { return CopyrightHolder; });
  out += LineEnd;
  out += LineEnd;
  for (int pad = 1; pad <= PadCount; ++pad)
    if (IsCompletePad(kit, pad)) AppendRecords(out, kit, pad);
  out += LineEnd;
  out += "-1";
  out += LineEnd;
  out += LineEnd;
  out += "ZB6edit by Weldrin";
  out += LineEnd;
  out += "register to receive free updates";
  out += LineEnd;
  out += "mail to: ";
  // This line is not split into fields, so the address goes through the plain conversion and gets
  // no comma.
  const TWindows1252Result address = Utf8ToWindows1252(ZB6_CONTACT_ADDRESS);
  if (!address.Ok()) Refuse("the contact address", address.Problem);
  out += address.Bytes;
  out += LineEnd;
  return out;
}

}  // namespace zb6
