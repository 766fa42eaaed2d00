// Run from a copy outside the build tree (run_outside_build.sh), where no MIDI module lies beside
// it: MIDI input fails with an error naming the module's file, and nothing else does.

#include <gtest/gtest.h>

#include <string>

#include "player/MidiInput.h"

namespace zb6 {
namespace {

TEST(MidiInputWithoutTheModule, ListingAndOpeningNameTheMissingFile) {
  for (const TMidiBackend backend : {TMidiBackend::AlsaSequencer, TMidiBackend::Jack}) {
    SCOPED_TRACE(MidiBackendName(backend));
    std::string error;
    EXPECT_TRUE(MidiInput::ListPorts(backend, error).empty());
    EXPECT_NE(error.find(std::string("lib/zb6edit/") + kMidiModuleFile), std::string::npos) << error;
    EXPECT_EQ(error.rfind(MidiBackendName(backend), 0), 0u) << error;

    MidiInput input(nullptr);
    std::string openError;
    EXPECT_FALSE(input.Open({backend, "any port"}, openError));
    EXPECT_FALSE(input.OpenOwnPort(backend, "ours", openError));
    EXPECT_NE(openError.find(kMidiModuleFile), std::string::npos) << openError;
    EXPECT_FALSE(input.IsOpen());
  }
}

}  // namespace
}  // namespace zb6
