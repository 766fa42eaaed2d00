#pragma once
// The editing layer on the default kit, as the editing tests of every room start it: a folder of
// tiny samples, and what the sound call played, the status line said and the selection moved to.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "common/TinyWave.h"
#include "editing/Editing.h"

namespace zb6::test {

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class KitEditingTest : public ::testing::Test {
 protected:
  KitEditingTest() {
    root_ = temp_.path().toStdString();
    for (const char* name : {"bd01.wav", "sn_hard.wav", "sn_soft.wav", "hh_closed.wav", "crash.wav"})
      WriteTinyWave(Path(name));
    editing_.Rules().StartWithDefaultKit({"C:\\samples", "jorin vasko"});
    editing_.Sound().SetOutput({[this](const std::string& path) {
                               plays_.push_back(path);
                               return !path.empty();
                             },
                             [this] { ++stops_; },
                             {}});
    editing_.Sound().SetHitOutput([this](int pad, int velocity) {
      hits_.push_back({pad, velocity});
      return true;
    });
    editing_.StatusLine().AddListener([this](const std::string& text) { status_.push_back(text); });
    editing_.Selection().AddListener(
        [this](int pad, int zone) { selections_.push_back({pad, zone}); });
  }

  std::string Path(const std::string& name) const { return root_ + "/" + name; }
  const TSound& Zone(int pad, int zone) const { return kit_.Sounds[kit_.SoundSlot(pad, zone)]; }
  int Steps() { return editing_.Document().UndoStack().count(); }

  QTemporaryDir temp_;
  std::string root_;
  TKit kit_;
  TEditing editing_{kit_};
  std::vector<std::string> plays_;
  int stops_ = 0;
  std::vector<std::pair<int, int>> hits_;  // pad, velocity
  std::vector<std::string> status_;
  std::vector<std::pair<int, int>> selections_;
};

}  // namespace zb6::test
