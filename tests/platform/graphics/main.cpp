#include <gtest/gtest.h>

#include <QGuiApplication>

// Text goes through Qt's font engine, which needs the application object. Text is drawn on
// images only, so no display is needed: without a chosen platform (for instance when the
// build lists the tests) the off-screen one serves.
int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
