/*
 * Syncs each write to disk at once and keeps a value that fails in one mutex-guarded record shared
 * by the whole process, which reads consult before the settings. The first failure's message waits
 * in that record until it is asked for, and is handed out once.
 */
#include "platform/settings/SettingsStore.h"

#include <QSettings>
#include <QStandardPaths>
#include <map>
#include <mutex>

namespace zb6 {

namespace {

struct TSettingsTrouble {
  std::mutex Mutex;
  std::string Problem;  // set by the first failure
  bool Told = false;
  std::map<QString, QVariant> Unwritten;  // kept for this run only
};

// Built on the first call, by one thread even when several arrive together.
TSettingsTrouble& Trouble() {
  static TSettingsTrouble trouble;
  return trouble;
}

}  // namespace

bool WriteSetting(const QString& key, const QVariant& value) {
  QSettings settings;
  settings.setValue(key, value);
  settings.sync();
  TSettingsTrouble& trouble = Trouble();
  std::lock_guard lock(trouble.Mutex);
  if (settings.status() == QSettings::NoError) {
    // Without this, ReadSetting would go on giving the older value that failed.
    trouble.Unwritten.erase(key);
    return true;
  }
  trouble.Unwritten[key] = value;
  if (trouble.Problem.empty())
    trouble.Problem = "The settings cannot be written to \"" + settings.fileName().toStdString() +
                      "\": recent kits, window places and the MIDI input port are kept only until the "
                      "editor closes.";
  return false;
}

QVariant ReadSetting(const QString& key, const QVariant& fallback) {
  {
    TSettingsTrouble& trouble = Trouble();
    std::lock_guard lock(trouble.Mutex);
    if (const auto kept = trouble.Unwritten.find(key); kept != trouble.Unwritten.end())
      return kept->second;
  }
  return QSettings().value(key, fallback);
}

std::string UntoldSettingsProblem() {
  TSettingsTrouble& trouble = Trouble();
  std::lock_guard lock(trouble.Mutex);
  // Told is set only with a problem in hand, so asking before a failure does not use up the one
  // telling.
  if (trouble.Problem.empty() || trouble.Told) return {};
  trouble.Told = true;
  return trouble.Problem;
}

std::string SampleMemoryFolder() {
  const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (data.isEmpty()) return {};
  return (data + "/kit samples").toStdString();
}

}  // namespace zb6
