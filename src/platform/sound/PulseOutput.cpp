/*
 * Keeps one playback stream on the sound server, driven by a threaded main loop. Open connects a
 * context, then a stream, sleeping on the loop until the state callbacks wake it; from then on the
 * server's write requests pull frames from the renderer on the loop's thread. The loop's lock
 * guards the state shared between that thread and the callers. A failure before the stream is
 * ready becomes Open's result, a later one reaches the renderer through OutputFailed. Close undoes
 * it all and serves as the cleanup of a half-finished Open too.
 */
#include "platform/sound/PulseOutput.h"

#include <pthread.h>
#include <pulse/pulseaudio.h>
#include <sched.h>

#include <algorithm>
#include <thread>

namespace zb6 {
namespace {

// The header's Rate() and Channels() return these same numbers as literals, so they must change
// together. A frame is 2 floats of 4 bytes, 8 bytes.
constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr std::size_t kFrameBytes = sizeof(float) * kChannels;

}  // namespace

PulseOutput::~PulseOutput() {
  Close();
}

// Runs on the loop's thread with its lock held, like the other callbacks here. The signal wakes
// Open, which reads the state again after each wake.
void PulseOutput::OnContextState(pa_context* context, void* self) {
  auto& output = *static_cast<PulseOutput*>(self);
  const pa_context_state_t state = pa_context_get_state(context);
  // Before the stream runs, Open sees the state itself.
  if ((state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) && output.ready_)
    output.Fail(std::string("the sound server went away (") + pa_strerror(pa_context_errno(context)) + ")");
  pa_threaded_mainloop_signal(output.loop_, 0);
}

void PulseOutput::OnStreamState(pa_stream* stream, void* self) {
  auto& output = *static_cast<PulseOutput*>(self);
  const pa_stream_state_t state = pa_stream_get_state(stream);
  if (state == PA_STREAM_READY) output.ready_ = true;
  if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) {
    const std::string why = std::string("the sound server closed the stream (") +
                            pa_strerror(pa_context_errno(output.context_)) + ")";
    // ready_ decides who hears of it: once set, Fail tells the renderer; before that, Open is
    // still waiting and returns false with this reason.
    if (output.ready_) {
      output.Fail(why);
    } else {
      output.failed_ = true;
      output.failure_ = why;
    }
  }
  pa_threaded_mainloop_signal(output.loop_, 0);
}

// The stream's thread: the audio thread of this output. The frames are rendered into the
// server's own memory block, so nothing is copied or allocated here.
void PulseOutput::OnWrite(pa_stream* stream, std::size_t bytes, void* self) {
  auto& output = *static_cast<PulseOutput*>(self);
  if (!output.prioritised_) {
    // Ahead of the windows and other programs when the system allows it, as the ALSA output.
    output.prioritised_ = true;
    sched_param priority{};
    // On Linux the lowest SCHED_FIFO priority is 1, which gives 11. A refusal is ignored and the
    // thread keeps its normal priority.
    priority.sched_priority = std::max(1, sched_get_priority_min(SCHED_FIFO) + 10);
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority);
  }
  // The server may lend a smaller block than asked for, so this goes round until less than a frame
  // is left: a request of 1004 bytes gives 125 frames, 1000 bytes, and the last 4 are left
  // unwritten.
  while (bytes >= kFrameBytes && !output.failed_) {
    void* data = nullptr;
    std::size_t size = bytes;
    if (pa_stream_begin_write(stream, &data, &size) < 0 || data == nullptr) return;
    const std::size_t frames = std::min(size, bytes) / kFrameBytes;
    if (frames == 0) {
      // A block taken with begin_write has to be written or given back.
      pa_stream_cancel_write(stream);
      return;
    }
    output.renderer_->Render(static_cast<float*>(data), frames);
    if (pa_stream_write(stream, data, frames * kFrameBytes, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
    bytes -= frames * kFrameBytes;
  }
}

void PulseOutput::OnUnderflow(pa_stream*, void* self) {
  static_cast<PulseOutput*>(self)->underruns_.fetch_add(1, std::memory_order_relaxed);
}

// Under the loop's lock, on the stream's thread: the output stops on its own and says so once.
void PulseOutput::Fail(const std::string& why) {
  // The first reason wins: a lost connection can end both context and stream, and the second
  // report stops here, as does one that comes while closing.
  if (failed_ || closing_) return;
  failed_ = true;
  failure_ = why;
  if (ready_ && renderer_ != nullptr) {
    // Told from a thread of its own: the engine may be closing this output meanwhile, which
    // waits for the stream's thread.
    SoundRenderer* renderer = renderer_;
    std::thread([renderer] { renderer->OutputFailed(); }).detach();
  }
}

// Returns true at once while a loop exists, keeping the renderer of the first call.
bool PulseOutput::Open(SoundRenderer& renderer) {
  if (loop_ != nullptr) return true;
  failure_.clear();
  failed_ = ready_ = closing_ = prioritised_ = false;
  renderer_ = &renderer;
  const auto fail = [&](const std::string& why) {
    if (failure_.empty()) failure_ = why;
    // Set before the lock is let go, so that a failure arriving before Close takes it starts no
    // notice. The unlock is needed because Close stops the loop, which waits for a thread that
    // needs this lock.
    closing_ = true;
    if (loop_ != nullptr) pa_threaded_mainloop_unlock(loop_);
    Close();
    return false;
  };
  loop_ = pa_threaded_mainloop_new();
  if (loop_ == nullptr || pa_threaded_mainloop_start(loop_) < 0) {
    // The lock is not held yet, so the fail helper, which unlocks, cannot be used here.
    if (loop_ != nullptr) pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
    failure_ = "the sound server's client cannot be started";
    return false;
  }
  pa_threaded_mainloop_lock(loop_);
  context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "ZB6edit");
  if (context_ == nullptr) return fail("the sound server's client cannot be made");
  pa_context_set_state_callback(context_, &PulseOutput::OnContextState, this);
  // A null server name means the default one, and with no autospawn a missing server is reported
  // instead of started.
  if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
    return fail(std::string("no sound server answers (") + pa_strerror(pa_context_errno(context_)) + ")");
  for (;;) {
    const pa_context_state_t state = pa_context_get_state(context_);
    if (state == PA_CONTEXT_READY) break;
    if (!PA_CONTEXT_IS_GOOD(state))
      return fail(std::string("no sound server answers (") + pa_strerror(pa_context_errno(context_)) + ")");
    // Waiting releases the lock so that the callbacks can run, and takes it again before
    // returning.
    pa_threaded_mainloop_wait(loop_);
  }
  failed_ = false;
  failure_.clear();

  const pa_sample_spec format{PA_SAMPLE_FLOAT32NE, kRate, kChannels};
  stream_ = pa_stream_new(context_, "ZB6edit", &format, nullptr);
  if (stream_ == nullptr) return fail("the sound server refuses the stream");
  pa_stream_set_state_callback(stream_, &PulseOutput::OnStreamState, this);
  pa_stream_set_write_callback(stream_, &PulseOutput::OnWrite, this);
  pa_stream_set_underflow_callback(stream_, &PulseOutput::OnUnderflow, this);
  // Cut to whole frames before the bytes are counted: 10 ms is 441 frames, 3528 bytes.
  const auto target = static_cast<std::uint32_t>(latencyMs_ * kRate / 1000.0) * kFrameBytes;
  pa_buffer_attr attr{};
  attr.maxlength = static_cast<std::uint32_t>(-1);
  attr.tlength = static_cast<std::uint32_t>(target);
  attr.prebuf = static_cast<std::uint32_t>(-1);
  // Small requests: a timed note waits one request behind the frame it came in at, and the
  // target alone keeps the buffer full.
  attr.minreq = static_cast<std::uint32_t>(kFrameBytes * 64);
  attr.fragsize = static_cast<std::uint32_t>(-1);
  // Must come before the connect: the server can ask for frames, and Render run, while Open still
  // waits below.
  renderer.Start(kChannels, kRate);
  // ADJUST_LATENCY makes the target cover the sink's share as well; the timing flags keep the
  // figures behind pa_stream_get_latency up to date.
  const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_AUTO_TIMING_UPDATE |
                                                    PA_STREAM_INTERPOLATE_TIMING);
  if (pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) < 0)
    return fail(std::string("the sound server refuses the stream (") + pa_strerror(pa_context_errno(context_)) + ")");
  while (!ready_ && !failed_) pa_threaded_mainloop_wait(loop_);
  if (failed_) return fail(failure_);
  // What the server holds of ours, and what its sink holds after that.
  const pa_buffer_attr* granted = pa_stream_get_buffer_attr(stream_);
  std::size_t frames = granted != nullptr ? granted->tlength / kFrameBytes : target / kFrameBytes;
  pa_usec_t sink = 0;
  int negative = 0;
  // Fails while no timing has arrived yet, and then the granted buffer stands alone. Otherwise the
  // larger counts: 20000 µs is 882 frames, which replaces a buffer of 441.
  if (pa_stream_get_latency(stream_, &sink, &negative) == 0 && negative == 0)
    frames = std::max<std::size_t>(frames, static_cast<std::size_t>(sink * kRate / 1'000'000));
  latencyFrames_ = frames;
  pa_threaded_mainloop_unlock(loop_);
  return true;
}

// Does nothing while closed or after a failure. The request is sent without waiting for the
// server's answer; the unref only drops our handle to it.
void PulseOutput::SetIdle(bool idle) {
  if (loop_ == nullptr) return;
  pa_threaded_mainloop_lock(loop_);
  if (stream_ != nullptr && !failed_)
    if (pa_operation* operation = pa_stream_cork(stream_, idle ? 1 : 0, nullptr, nullptr))
      pa_operation_unref(operation);
  pa_threaded_mainloop_unlock(loop_);
}

// Harmless when already closed. Must not run on the loop's own thread, since stopping the loop
// waits for that thread to end; after that no Render can run.
void PulseOutput::Close() {
  if (loop_ == nullptr) return;
  pa_threaded_mainloop_lock(loop_);
  closing_ = true;
  if (stream_ != nullptr) {
    // The callbacks go first, so that our own disconnect is not taken for a failure.
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_underflow_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    stream_ = nullptr;
  }
  if (context_ != nullptr) {
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
  }
  // The loop has to be stopped with the lock released, or its thread could never finish.
  pa_threaded_mainloop_unlock(loop_);
  pa_threaded_mainloop_stop(loop_);
  pa_threaded_mainloop_free(loop_);
  loop_ = nullptr;
  latencyFrames_ = 0;
}

}  // namespace zb6
