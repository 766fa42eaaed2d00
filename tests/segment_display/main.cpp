#include <gtest/gtest.h>

#include <QApplication>

// Controls are Qt widgets: the application object must exist before the first one is made. Test
// discovery runs this binary outside the tests' environment, so it picks the offscreen platform
// itself when none is set.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
