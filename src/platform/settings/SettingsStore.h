#pragma once
// The editor's settings (recent kits, window places) written at once, so that a settings file
// that cannot be written is known while the user is still there to be told, and not lost
// silently at exit.

#include <QString>
#include <QVariant>
#include <string>

namespace zb6 {

// Sets `key` to `value` in the application's settings and writes them to disk now. False when
// they could not be written (a read-only or missing home folder, a full disk); ReadSetting then
// still gives the value for the rest of this run.
bool WriteSetting(const QString& key, const QVariant& value);

// The value of `key`: what WriteSetting last could not write, else what the settings hold.
QVariant ReadSetting(const QString& key, const QVariant& fallback = {});

// The words for the user the first time since the start that WriteSetting failed; empty before
// that and every time after, so the user is told once. Thread-safe.
std::string UntoldSettingsProblem();

// The folder of the user's own data where the editor remembers where each kit's samples are
// (see SampleMemory); empty when the system names none.
std::string SampleMemoryFolder();

}  // namespace zb6
