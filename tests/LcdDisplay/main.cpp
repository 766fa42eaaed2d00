#include <gtest/gtest.h>

#include <QApplication>

// Controls are Qt widgets: the application object must exist before the first one is made.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
