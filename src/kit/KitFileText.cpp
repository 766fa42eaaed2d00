#include "kit/KitFileText.h"

#include <string>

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

[[noreturn]] void Refuse(const std::string& holder, std::string_view problem) {
  throw EKitSaveError("Cannot save the kit: " + holder + " " + std::string(problem));
}

// Appends `utf8` converted to Windows-1252. `holder` names the text for the message
// ("pad 3: the pad name").
void AppendText(std::string& out, std::string_view utf8, const std::string& holder) {
  const TWindows1252Result encoded = Utf8ToWindows1252(utf8);
  if (!encoded.Ok()) Refuse(holder, encoded.Problem);
  out += encoded.Bytes;
}

// A field of a comma-separated line: its own comma or line break would shift every later field.
void AppendField(std::string& out, std::string_view utf8, const std::string& holder) {
  if (utf8.find(',') != std::string_view::npos) Refuse(holder, "contains a comma");
  if (utf8.find('\r') != std::string_view::npos) Refuse(holder, "contains a carriage return");
  if (utf8.find('\n') != std::string_view::npos) Refuse(holder, "contains a line feed");
  AppendText(out, utf8, holder);
  out += ',';
}

void AppendNumber(std::string& out, std::int32_t value) {
  out += std::to_string(value);
  out += ',';
}

void AppendRecords(std::string& out, const TKit& kit, int pad) {
  const TPad& record = kit.Pads[pad];
  const std::string padHolder = "pad " + std::to_string(pad);
  const TVelocityZones velocities = VelocityZonesFor(record.Zones);
  for (int zone = 1; zone <= record.Zones; ++zone) {
    AppendNumber(out, pad);
    out += "0,0,";
    AppendNumber(out, record.RootKey);
    AppendField(out, record.Name, padHolder + ": the pad name");
    AppendField(out, kit.Sounds[kit.SoundSlot(pad, zone)].FileName,
                padHolder + ", zone " + std::to_string(zone) + ": the sample file name");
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
  AppendField(out, KitName(fileName), "the kit name");
  out += LineEnd;
  AppendField(out, sampleDirectory, "the sample directory");
  out += LineEnd;
  AppendField(out, copyright, "the copyright text");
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
  AppendText(out, ZB6_CONTACT_ADDRESS, "the contact address");
  out += LineEnd;
  return out;
}

}  // namespace zb6
