/*
 * Picks a sound output and then stands in for it: Open tries the wanted kind first and the others
 * after it, and the remaining calls are forwarded to the one that opened. The mutex guards the
 * wish, the kind in use, its latency and the notice, so these can be read from other threads;
 * open_ and failure_ are used without it. A new wish takes effect only at an Open that follows a
 * Close.
 */
#include "platform/sound/OutputChoice.h"

#include <strings.h>

#include <algorithm>

#include "platform/sound/AlsaOutput.h"
#include "platform/sound/JackOutput.h"
#include "platform/sound/PulseOutput.h"

namespace zb6 {
namespace {

constexpr double kPulseLatencyMs = 10.0;
constexpr double kAlsaBufferMs = 35.0;

}  // namespace

std::optional<TOutputKind> OutputKindFromText(const char* text) {
  // Null and unknown words give no value, which leaves the choice to the default order; case is
  // ignored, so "Alsa" matches "alsa".
  if (text == nullptr) return std::nullopt;
  for (const TOutputKind kind : {TOutputKind::Jack, TOutputKind::Pulse, TOutputKind::Alsa})
    if (strcasecmp(text, OutputKindKey(kind)) == 0) return kind;
  return std::nullopt;
}

const char* OutputKindKey(TOutputKind kind) {
  switch (kind) {
    case TOutputKind::Jack: return "jack";
    case TOutputKind::Pulse: return "pulse";
    case TOutputKind::Alsa: return "alsa";
  }
  return "";
}

const char* OutputKindLabel(TOutputKind kind) {
  switch (kind) {
    case TOutputKind::Jack: return "JACK";
    case TOutputKind::Pulse: return "PulseAudio";
    case TOutputKind::Alsa: return "ALSA";
  }
  return "";
}

// The order is also the order of preference in which Open tries the kinds.
std::vector<TOutputKind> OutputKinds() {
  return {TOutputKind::Jack, TOutputKind::Pulse, TOutputKind::Alsa};
}

OutputChoice::OutputChoice(std::optional<TOutputKind> wanted, double leadMs)
    : leadMs_(leadMs), wanted_(wanted) {}

OutputChoice::~OutputChoice() {
  Close();
}

void OutputChoice::Want(std::optional<TOutputKind> wanted) {
  std::lock_guard lock(mutex_);
  wanted_ = wanted;
}

std::optional<TOutputKind> OutputChoice::Wanted() const {
  std::lock_guard lock(mutex_);
  return wanted_;
}

std::optional<TOutputKind> OutputChoice::InUse() const {
  std::lock_guard lock(mutex_);
  return inUse_;
}

double OutputChoice::InUseLatencyMs() const {
  std::lock_guard lock(mutex_);
  return latencyMs_;
}

std::string OutputChoice::Notice() const {
  std::lock_guard lock(mutex_);
  return notice_;
}

// A lead of 0 or less selects the kind's own default. JACK gets no lead, since its server sets the
// period.
std::unique_ptr<SoundOutput> OutputChoice::Make(TOutputKind kind) const {
  switch (kind) {
    case TOutputKind::Pulse:
      return std::make_unique<PulseOutput>(leadMs_ > 0 ? leadMs_ : kPulseLatencyMs);
    case TOutputKind::Alsa:
      return std::make_unique<AlsaOutput>("default", leadMs_ > 0 ? leadMs_ : kAlsaBufferMs);
    case TOutputKind::Jack:
      return std::make_unique<JackOutput>();
  }
  return nullptr;
}

bool OutputChoice::Open(SoundRenderer& renderer) {
  if (open_) return true;
  const std::optional<TOutputKind> wanted = Wanted();
  std::vector<TOutputKind> order;
  if (wanted) order.push_back(*wanted);
  // With ALSA wanted, the order becomes ALSA, JACK, PulseAudio; the wanted kind is not tried
  // twice.
  for (const TOutputKind kind : OutputKinds())
    if (!wanted || kind != *wanted) order.push_back(kind);
  failure_.clear();
  {
    std::lock_guard lock(mutex_);
    notice_.clear();
  }
  for (const TOutputKind kind : order) {
    auto output = Make(kind);
    const std::string label = OutputKindLabel(kind);
    std::string why = output ? std::string() : "this build has no " + label + " output";
    if (output && output->Open(renderer)) {
      open_ = std::move(output);
      std::lock_guard lock(mutex_);
      inUse_ = kind;
      // For example, 441 frames at 44100 Hz give 10 ms. The lower bound of 1 avoids dividing by a
      // rate of 0.
      latencyMs_ = 1000.0 * static_cast<double>(open_->LatencyFrames()) / std::max(1, open_->Rate());
      // Passing over an output nobody asked for (no JACK server) is the usual way, not news.
      if (wanted && kind != *wanted) notice_ = failure_ + "; playing through " + label + " instead";
      failure_.clear();
      return true;
    }
    if (output) why = output->Failure();
    // The first reason is the one the user asked about; the others follow it.
    failure_ += (failure_.empty() ? "" : "; ") + label + ": " + why;
  }
  failure_ = "no sound output can be opened (" + failure_ + ")";
  return false;
}

void OutputChoice::Close() {
  // The device is closed before the mutex is taken, so readers of the state do not wait for it.
  // The wish and the notice are kept.
  if (open_) open_->Close();
  open_.reset();
  std::lock_guard lock(mutex_);
  inUse_.reset();
  latencyMs_ = 0;
}

void OutputChoice::SetIdle(bool idle) {
  if (open_) open_->SetIdle(idle);
}

int OutputChoice::Channels() const {
  // Gives 0 while nothing is open, as do the three getters below.
  return open_ ? open_->Channels() : 0;
}

int OutputChoice::Rate() const {
  return open_ ? open_->Rate() : 0;
}

std::size_t OutputChoice::LatencyFrames() const {
  return open_ ? open_->LatencyFrames() : 0;
}

std::size_t OutputChoice::Underruns() const {
  return open_ ? open_->Underruns() : 0;
}

}  // namespace zb6
