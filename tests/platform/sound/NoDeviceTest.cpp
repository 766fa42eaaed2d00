// Run with PULSE_SERVER pointing at a socket nobody listens on, so there is no output device:
// the call fails cleanly, does not wait out the sound, and keeps the audio libraries' complaints
// off the terminal.

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "ToneFiles.h"
#include "player/PlaySound.h"

namespace zb6 {
namespace {

using Clock = std::chrono::steady_clock;

// Sends stderr to a file for the object's life, then tells what was written there.
class StderrCapture {
 public:
  explicit StderrCapture(std::filesystem::path path) : path_(std::move(path)) {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    std::FILE* file = std::fopen(path_.c_str(), "w");
    dup2(fileno(file), STDERR_FILENO);
    std::fclose(file);
  }
  std::string Finish() {
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    std::ifstream in(path_);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::filesystem::path path_;
  int saved_ = -1;
};

TEST(NoDeviceTest, PlayReturnsFalseQuietlyWithoutWaitingForTheSound) {
  const char* server = std::getenv("PULSE_SERVER");
  ASSERT_NE(server, nullptr);
  ASSERT_NE(std::string(server).find("nonexistent"), std::string::npos)
      << "this test needs the sound server out of reach (ctest sets PULSE_SERVER for it)";
  test::TempFolder folder;
  ASSERT_EQ(test::WriteTone(folder / "t.wav",
                            {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, {440.0}, 2.0, 0.5}),
            "");

  StderrCapture capture(folder / "stderr.txt");
  const auto start = Clock::now();
  const bool sync = PlaySound((folder / "t.wav").c_str(), nullptr, SND_FILENAME);
  const std::string why = PlaySoundFailure();
  const bool async = PlaySound((folder / "t.wav").c_str(), nullptr, SND_FILENAME | SND_ASYNC);
  const bool resource = PlaySound("CLICK", nullptr, SND_RESOURCE | SND_ASYNC | SND_LOOP);
  const double lasted = std::chrono::duration<double>(Clock::now() - start).count();
  const std::string noise = capture.Finish();

  EXPECT_FALSE(sync);
  // The window shows this after "Cannot play t.wav.": each output tried, and the system's reason.
  EXPECT_EQ(why.rfind("no sound output can be opened (JACK: no JACK server answers; PulseAudio: no sound server answers (", 0), 0u) << why;
  EXPECT_NE(why.find("; ALSA: the sound device \"default\" cannot be opened ("), std::string::npos) << why;
  EXPECT_FALSE(async);
  EXPECT_FALSE(resource);
  EXPECT_LT(lasted, 2.0) << "a failed play waited as if the 2 s sound had played";
  EXPECT_EQ(noise, "") << "the audio libraries wrote to stderr";
}

}  // namespace
}  // namespace zb6
