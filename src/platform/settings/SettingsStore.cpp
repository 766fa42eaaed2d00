#include "platform/settings/SettingsStore.h"

#include <QSettings>
#include <mutex>

namespace zb6 {

namespace {

struct TSettingsTrouble {
  std::mutex Mutex;
  std::string Problem;  // set by the first failure
  bool Told = false;
};

TSettingsTrouble& Trouble() {
  static TSettingsTrouble trouble;
  return trouble;
}

}  // namespace

bool WriteSetting(const QString& key, const QVariant& value) {
  QSettings settings;
  settings.setValue(key, value);
  settings.sync();
  if (settings.status() == QSettings::NoError) return true;
  TSettingsTrouble& trouble = Trouble();
  std::lock_guard lock(trouble.Mutex);
  if (trouble.Problem.empty())
    trouble.Problem = "The settings cannot be written to \"" + settings.fileName().toStdString() +
                      "\": recent kits and window places are kept only until the editor closes.";
  return false;
}

std::string UntoldSettingsProblem() {
  TSettingsTrouble& trouble = Trouble();
  std::lock_guard lock(trouble.Mutex);
  if (trouble.Problem.empty() || trouble.Told) return {};
  trouble.Told = true;
  return trouble.Problem;
}

}  // namespace zb6
