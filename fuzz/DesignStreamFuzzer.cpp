// The stored-design reader on arbitrary text, read into a panel that may hold round buttons: it
// must either build the controls or throw EDesignError, freeing what it made.
#include <QApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "hemisphere_button/Hemibtn.h"
#include "platform/toolkit/ClassRegistry.h"
#include "platform/toolkit/DesignStream.h"
#include "platform/toolkit/Panel.h"

namespace {
// Never destroyed: at exit it would outlive the widget machinery it needs to tear down.
QApplication* application = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  application = new QApplication(*argc, *argv);
  zb6::RegisterComponentClass<zb6::TPanel>("TPanel");
  zb6::RegisterComponentClass<zb6::THemisphereButton>("THemisphereButton");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zb6::TPanel root(nullptr);
  try {
    zb6::ReadDesignText(std::string(reinterpret_cast<const char*>(data), size), root);
  } catch (const zb6::EDesignError&) {
  }
  return 0;
}
