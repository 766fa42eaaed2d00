#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

#include "platform/toolkit/Application.h"

// The widgets need the application object, and the exception tests need its handler.
int main(int argc, char** argv) {
  // Also when the build lists the tests, where no display may be reachable.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
  zb6::TApplication application(argc, argv);
  application.Initialize();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
