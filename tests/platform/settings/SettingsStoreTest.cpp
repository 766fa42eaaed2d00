#include "platform/settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace zb6 {
namespace {

// One sequence, since being told once holds for the whole run: a home whose settings folder can
// be made keeps what is written; one where a plain file stands in the way (which stops root
// too) is told once, however often the writing fails.
TEST(SettingsStore, SettingsThatCannotBeWrittenAreToldOnce) {
  QCoreApplication::setOrganizationName("zb6test");
  QCoreApplication::setApplicationName("settings");
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());

  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.filePath("config"));
  EXPECT_TRUE(WriteSetting("recentKits", QStringList{"/kits/rock.txt"}));
  EXPECT_EQ(QSettings().value("recentKits").toStringList(), QStringList{"/kits/rock.txt"});
  EXPECT_EQ(ReadSetting("recentKits").toStringList(), QStringList{"/kits/rock.txt"});
  EXPECT_TRUE(QFile::exists(QSettings().fileName()));
  EXPECT_EQ(UntoldSettingsProblem(), "");

  QFile blocker(home.filePath("blocked"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.filePath("blocked"));
  const std::string file = QSettings().fileName().toStdString();
  EXPECT_FALSE(WriteSetting("recentKits", QStringList{"/kits/jazz.txt"}));
  EXPECT_EQ(UntoldSettingsProblem(),
            "The settings cannot be written to \"" + file +
                "\": recent kits, window places and the MIDI input port are kept only until the "
                "editor closes.");
  EXPECT_EQ(UntoldSettingsProblem(), "");
  EXPECT_FALSE(WriteSetting("recentKits", QStringList{"/kits/funk.txt"}));
  EXPECT_EQ(UntoldSettingsProblem(), "");
  // Kept for this run all the same.
  EXPECT_EQ(ReadSetting("recentKits").toStringList(), QStringList{"/kits/funk.txt"});
  EXPECT_EQ(ReadSetting("never", 7).toInt(), 7);
}

}  // namespace
}  // namespace zb6
