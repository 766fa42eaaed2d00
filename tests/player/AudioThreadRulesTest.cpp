// The audio thread's rules, judged from inside it: while a song plays, with previews, hits and
// kit swaps coming from another thread, the thread that renders allocates nothing, frees
// nothing and takes no mutex. This executable replaces the C library's allocation calls and
// pthread_mutex_lock with versions that count the calls made while the output's thread is
// inside a Render, and pass every call on.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <pthread.h>
#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "RecordingOutput.h"
#include "ToneFiles.h"
#include "player/PlayerKit.h"
#include "player/SoundEngine.h"

namespace {

thread_local bool tInRender = false;
std::atomic<int> gAllocations{0};
std::atomic<int> gFrees{0};
std::atomic<int> gLocks{0};

void CountAllocation() {
  if (tInRender) gAllocations.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);

void* malloc(std::size_t size) {
  CountAllocation();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  CountAllocation();
  return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) {
  CountAllocation();
  return __libc_realloc(block, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
  CountAllocation();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
  CountAllocation();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  CountAllocation();
  *out = __libc_memalign(alignment, size);
  return *out != nullptr ? 0 : ENOMEM;
}
void free(void* block) {
  if (tInRender && block != nullptr) gFrees.fetch_add(1, std::memory_order_relaxed);
  __libc_free(block);
}
int pthread_mutex_lock(pthread_mutex_t* mutex) {
  using TLock = int (*)(pthread_mutex_t*);
  static const auto real = reinterpret_cast<TLock>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
  if (tInRender) gLocks.fetch_add(1, std::memory_order_relaxed);
  return real(mutex);
}
}

namespace zb6 {
namespace {

using namespace std::chrono_literals;

std::shared_ptr<const TSample> Tone(int channels, std::size_t frames, float level) {
  auto sample = std::make_shared<TSample>();
  sample->Channels = channels;
  sample->Frames.resize(frames * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < sample->Frames.size(); ++i)
    sample->Frames[i] = level * static_cast<float>((i / 7) % 2 ? 1 : -1);
  return sample;
}

// A kit of freshly made samples, held by nothing else once handed over: swapping it out and
// ending its voices lets go of the last references.
std::shared_ptr<const TPlayerKit> FreshKit(int round) {
  auto kit = std::make_shared<TPlayerKit>();
  for (int pad = 1; pad <= PadCount; ++pad) {
    TPlayerPad& entry = kit->Pads[static_cast<std::size_t>(pad - 1)];
    entry.RootKey = 35 + pad;
    entry.Group = pad <= 3 ? 1 : 0;  // choke fades on the first three
    entry.Zones = 2;
    for (int zone = 0; zone < 2; ++zone)
      entry.Zone[static_cast<std::size_t>(zone)].Sample =
          Tone(zone + 1, 300 + static_cast<std::size_t>((pad * 37 + round * 11) % 900), 0.1f);
  }
  return kit;
}

std::shared_ptr<const TMidiSong> Groove() {
  auto song = std::make_shared<TMidiSong>();
  for (int step = 0; step < 64; ++step) {
    TMidiNote note;
    note.Seconds = step * 0.0125;
    note.Key = 36 + step % PadCount;
    note.Velocity = 30 + step % 90;
    song->Notes.push_back(note);
  }
  song->LengthSeconds = 0.8;
  return song;
}

TEST(AudioThreadRulesTest, RenderingAllocatesFreesAndLocksNothingWhileEverythingChanges) {
  test::TempFolder folder;
  ASSERT_EQ(test::WriteTone(folder / "p.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, {880.0}, 0.02, 0.3}), "");
  auto log = std::make_shared<test::OutputLog>();
  std::atomic<int> renders{0};
  log->aroundRender = [&renders](bool entering) {
    tInRender = entering;
    if (entering) renders.fetch_add(1, std::memory_order_relaxed);
  };
  SoundEngine engine(std::make_unique<test::RecordingOutput>(log));
  ASSERT_TRUE(engine.EnsureOpen());
  engine.Player().SetKit(FreshKit(0));
  engine.Song().Load(Groove());
  engine.Song().Play(true);

  // Each round changes everything the audio thread takes: a preview cutting the last, hits (one
  // stamped as MIDI input stamps them), a new kit, the song stopped, reloaded and restarted;
  // every wait is for rendered blocks.
  const auto waitForBlocks = [&](int blocks) {
    const int until = renders.load() + blocks;
    for (int i = 0; i < 2000 && renders.load() < until; ++i) std::this_thread::sleep_for(1ms);
  };
  for (int round = 1; round <= 60; ++round) {
    ASSERT_TRUE(engine.Play(SoundSource::OpenFile((folder / "p.wav").string()), round % 7 == 0, false));
    for (int pad = 1; pad <= PadCount; pad += 3) engine.Player().Hit(pad, 20 + round);
    engine.Player().HitKey(36 + round % PadCount, 127);
    engine.Player().HitKeyAt(37 + round % PadCount, 90, std::chrono::steady_clock::now());
    engine.Player().SetKit(FreshKit(round));
    if (round % 10 == 0) {
      engine.Song().Stop();
      engine.Song().Load(Groove());
      engine.Song().Play(round % 20 == 0);
    }
    if (round % 9 == 0) engine.Stop(false);
    waitForBlocks(1 + round % 3);
  }
  ASSERT_TRUE(engine.Play(SoundSource::OpenFile((folder / "p.wav").string()), false, true));
  waitForBlocks(4);

  EXPECT_GT(renders.load(), 60);
  const std::vector<float> taken = log->Read(&test::OutputLog::frames);
  EXPECT_TRUE(std::any_of(taken.begin(), taken.end(), [](float s) { return s != 0.0f; }));
  EXPECT_EQ(gAllocations.load(), 0) << "allocations on the audio thread";
  EXPECT_EQ(gFrees.load(), 0) << "frees on the audio thread";
  EXPECT_EQ(gLocks.load(), 0) << "mutexes locked on the audio thread";
}

}  // namespace
}  // namespace zb6
