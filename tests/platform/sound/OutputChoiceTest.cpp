// The choice of output against the test sound server: the one put first is used when it opens,
// and one that cannot be opened is passed over for the next, with the reason kept.

#include "platform/sound/OutputChoice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace zb6 {
namespace {

class CountingRenderer final : public SoundRenderer {
 public:
  void Start(int, int) override {}
  void Render(float* out, std::size_t frames, const TOutputNote*, std::size_t) noexcept override {
    std::fill_n(out, frames * 2, 0.0f);
    rendered += frames;
  }
  void OutputFailed() noexcept override { failed = true; }
  std::atomic<std::size_t> rendered{0};
  std::atomic<bool> failed{false};
};

TEST(OutputChoiceTest, TheWantedOutputIsUsedOrPassedOverWithTheReason) {
  const struct {
    const char* Name;
    std::optional<TOutputKind> Wanted;
    TOutputKind Used;
    const char* Notice;  // the start of it; empty when the wanted one was taken
  } cases[] = {
      {"nothing asked", std::nullopt, TOutputKind::Pulse, ""},
      {"pulse asked", TOutputKind::Pulse, TOutputKind::Pulse, ""},
      {"alsa asked", TOutputKind::Alsa, TOutputKind::Alsa, ""},
      {"jack asked, no server", TOutputKind::Jack, TOutputKind::Pulse,
       "JACK: no JACK server answers; playing through PulseAudio instead"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    OutputChoice output(c.Wanted, 0.0);
    CountingRenderer renderer;
    ASSERT_TRUE(output.Open(renderer)) << output.Failure();
    EXPECT_EQ(output.InUse(), c.Used);
    EXPECT_EQ(output.Notice(), c.Notice);
    EXPECT_GT(output.LatencyFrames(), 0u);
    // The device's clock asks for frames (bounded poll, no figure judged).
    for (int i = 0; i < 2000 && renderer.rendered.load() < 4410; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GE(renderer.rendered.load(), 4410u) << "the output did not ask for frames";
    output.Close();
    EXPECT_FALSE(output.InUse().has_value());
    EXPECT_FALSE(renderer.failed.load());
  }
}

TEST(OutputChoiceTest, TheSettingNamesAnOutputInAnyCaseAndAnythingElseNone) {
  EXPECT_EQ(OutputKindFromText("jack"), TOutputKind::Jack);
  EXPECT_EQ(OutputKindFromText("Pulse"), TOutputKind::Pulse);
  EXPECT_EQ(OutputKindFromText("ALSA"), TOutputKind::Alsa);
  for (const char* text : {static_cast<const char*>(nullptr), "", "pipewire", "alsa "})
    EXPECT_EQ(OutputKindFromText(text), std::nullopt) << (text ? text : "(none)");
}

}  // namespace
}  // namespace zb6
