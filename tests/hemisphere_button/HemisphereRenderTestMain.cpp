#include <gtest/gtest.h>

#include <QGuiApplication>

// Captions go through Qt's font engine, which needs the application object.
int main(int argc, char** argv) {
  // Test discovery runs the binary at build time, without the test environment; fonts need
  // no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
