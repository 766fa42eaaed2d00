#pragma once
// Which output the sound goes to: JACK when a server answers, else the sound server through
// PulseAudio's protocol, else ALSA's default device. ZB6_SOUND_OUTPUT ("jack", "pulse" or
// "alsa") or a remembered choice puts one first; one that cannot be opened is passed over for
// the next, and Notice() says why.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/sound/SoundOutput.h"

namespace zb6 {

enum class TOutputKind { Jack, Pulse, Alsa };

// "jack", "pulse", "alsa" (any case); empty for anything else.
std::optional<TOutputKind> OutputKindFromText(const char* text);
const char* OutputKindKey(TOutputKind kind);    // "jack"
const char* OutputKindLabel(TOutputKind kind);  // "JACK"
// The kinds this build can open, in the order they are tried.
std::vector<TOutputKind> OutputKinds();

class OutputChoice final : public SoundOutput {
 public:
  // `leadMs`: the latency asked of PulseAudio and ALSA; 0 for each one's own default.
  OutputChoice(std::optional<TOutputKind> wanted, double leadMs);
  ~OutputChoice() override;

  // For the next Open: the output put first (any thread).
  void Want(std::optional<TOutputKind> wanted);
  std::optional<TOutputKind> Wanted() const;

  bool Open(SoundRenderer& renderer) override;
  void Close() override;
  void SetIdle(bool idle) override;
  int Channels() const override;
  int Rate() const override;
  std::size_t LatencyFrames() const override;
  std::size_t Underruns() const override;
  std::string Failure() const override { return failure_; }

  // The output in use, empty while closed, and its latency (any thread).
  std::optional<TOutputKind> InUse() const;
  double InUseLatencyMs() const;
  // Why the wanted output was passed over at the last Open; empty when it was taken.
  std::string Notice() const;

 private:
  std::unique_ptr<SoundOutput> Make(TOutputKind kind) const;

  double leadMs_;
  std::unique_ptr<SoundOutput> open_;  // the opening thread's
  std::string failure_;                // the opening thread's
  mutable std::mutex mutex_;           // guards the four below
  std::optional<TOutputKind> wanted_;
  std::optional<TOutputKind> inUse_;
  double latencyMs_ = 0;
  std::string notice_;
};

}  // namespace zb6
