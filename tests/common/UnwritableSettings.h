#pragma once
// Points the user's settings at a file that cannot be written (a plain file where their folder
// should be, which stops root too) while the object lives, and back to the usual place after,
// also when a test stops at a failed assertion.

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <string>

namespace zb6::test {

class TUnwritableSettings {
 public:
  TUnwritableSettings() {
    QFile blocker(home_.filePath("blocked"));
    ready_ = home_.isValid() && blocker.open(QIODevice::WriteOnly);
    blocker.close();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home_.filePath("blocked"));
  }
  ~TUnwritableSettings() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
  }
  TUnwritableSettings(const TUnwritableSettings&) = delete;
  TUnwritableSettings& operator=(const TUnwritableSettings&) = delete;

  bool Ready() const { return ready_; }
  // The settings file that cannot be written.
  static std::string FileName() { return QSettings().fileName().toStdString(); }

 private:
  QTemporaryDir home_;
  bool ready_ = false;
};

}  // namespace zb6::test
