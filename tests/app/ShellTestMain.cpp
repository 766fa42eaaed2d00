// The shell's tests keep their settings (recent files) and data (where kits' samples were seen) in
// folders of their own, never the user's.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>

int main(int argc, char** argv) {
  QTemporaryDir config;
  if (!config.isValid()) return 1;
  setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
  setenv("XDG_DATA_HOME", (config.path() + "/data").toLocal8Bit().constData(), 1);
#ifdef ZB6_SCREENS_CONFIG
  // A virtual screen of a given size, to place windows on.
  if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" ZB6_SCREENS_CONFIG);
#endif
  QApplication application(argc, argv);
  QCoreApplication::setOrganizationName("ZB6edit-tests");
  QCoreApplication::setApplicationName("ZB6edit-tests");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
