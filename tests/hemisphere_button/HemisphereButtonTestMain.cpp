#include <gtest/gtest.h>

#include "ButtonTestWindow.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/ClassRegistry.h"

// Widgets and captions need the application object, and a throwing event handler needs its
// default exception handler.
int main(int argc, char** argv) {
  // Test discovery runs the binary at build time, without the test environment.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef ZB6_SCREENS_CONFIG
  // Several virtual screens of different device pixel ratios, to move windows between.
  if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" ZB6_SCREENS_CONFIG);
#endif
  zb6::TApplication application(argc, argv);
  application.Initialize();
  zb6::RegisterComponentClass<zb6::TButtonTestParent>("TButtonTestParent");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
