#include <gtest/gtest.h>

#include <QGuiApplication>

// Captions go through Qt's font engine, which needs the application object.
int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
