// Widget tests need a QApplication before any font or widget is made. What the editor remembers
// (its settings, where kits' samples were seen) goes to folders of the tests' own, never the
// user's.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>

int main(int argc, char** argv) {
  QTemporaryDir data;
  if (!data.isValid()) return 1;
  setenv("XDG_CONFIG_HOME", (data.path() + "/config").toLocal8Bit().constData(), 1);
  setenv("XDG_DATA_HOME", data.path().toLocal8Bit().constData(), 1);
  QApplication application(argc, argv);
  QCoreApplication::setOrganizationName("ZB6edit-tests");
  QCoreApplication::setApplicationName("ZB6edit-tests");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
