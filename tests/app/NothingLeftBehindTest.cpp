// Nothing of ours is left after a kill: each operation that writes beside the user's files (a
// plain save, a save with samples, a Hydrogen export, a song render) runs in a child process that
// is killed (SIGKILL) at a moment picked at random among its writes and steps, and so does the
// editor's own folder in the temporary folder. Then the next start sweeps, a kit is opened and
// saved in that folder, and no temporary, copy, journal, lock or half file may remain.

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "kit/DiskWriter.h"
#include "kit/Kit.h"
#include "kit/KitFileSave.h"
#include "kit/TempFile.h"
#include "kit/collect/CollectJournal.h"
#include "kit/collect/CollectPlan.h"
#include "kit/collect/CollectRun.h"
#include "kit/formats/HydrogenKitWriter.h"
#include "player/PlayerKit.h"
#include "player/SampleCache.h"
#include "player/SongRender.h"

namespace zb6 {
namespace {

namespace fs = std::filesystem;

// Writes a byte at a time, so that a kill can land inside a file's bytes; each call is a moment.
class TTickingDisk final : public TDiskWriter {
 public:
  explicit TTickingDisk(std::function<void()> tick) : tick_(std::move(tick)) {}
  ssize_t Write(int fd, const void* data, std::size_t size) override {
    tick_();
    return disk_.Write(fd, data, std::min<std::size_t>(size, 4096));
  }
  int Sync(int fd) override {
    tick_();
    return disk_.Sync(fd);
  }

 private:
  std::function<void()> tick_;
  TPosixDiskWriter disk_;
};

void WriteTone(const fs::path& path, int frames) {
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  std::vector<short> samples(static_cast<std::size_t>(frames));
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<short>((i * 37) % 20000);
  sf_writef_short(file, samples.data(), frames);
  sf_close(file);
}

class NothingLeftBehindTest : public testing::Test {
 protected:
  NothingLeftBehindTest() {
    root_ = fs::temp_directory_path() / ("zb6-litter-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "tmp");
    fs::create_directories(root_ / "kits");
    fs::create_directories(root_ / "samples");
    // The editor's temporary folder is this test's own, so that no other run is swept.
    if (const char* before = std::getenv("TMPDIR")) oldTmp_ = before;
    ::setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
    kit_.DefaultFill();
    for (int pad = 1; pad <= 6; ++pad) {
      const fs::path sample = root_ / "samples" / ("hit" + std::to_string(pad) + ".wav");
      WriteTone(sample, 44100 / 4);
      TSound& sound = kit_.Sounds[kit_.SoundSlot(pad, 1)];
      sound.Path = sample.string();
      sound.FileName = sample.filename().string();
    }
  }
  ~NothingLeftBehindTest() override {
    if (oldTmp_)
      ::setenv("TMPDIR", oldTmp_->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
    fs::remove_all(root_);
  }

  // Runs `work` in a child killed at its `killAt`-th moment (or ending on its own before it),
  // holding an editor's folder in the temporary folder as a running editor does.
  void RunKilled(const std::function<void(const std::function<void()>& tick)>& work, int killAt) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::string folder = OwnTempFolderTemplate();
      if (::mkdtemp(folder.data()) == nullptr) ::_exit(3);
      int moments = 0;
      const auto tick = [&] {
        if (++moments == killAt) ::raise(SIGKILL);
      };
      try {
        work(tick);
      } catch (...) {
        ::_exit(2);
      }
      ::raise(SIGKILL);  // an editor that runs on is killed too
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended with " << WEXITSTATUS(status);
  }

  // Every name under the test's folders that is none of the user's files.
  std::vector<std::string> Litter() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      const std::string name = entry.path().filename().string();
      if (name.front() == '.' || name.ends_with(".part") || name.starts_with("ZB6edit-"))
        found.push_back(fs::relative(entry.path(), root_).string());
    }
    return found;
  }

  fs::path root_;
  std::optional<std::string> oldTmp_;
  TKit kit_;
};

struct TOperation {
  const char* Label;
  // Its moments: enough that a kill may land anywhere from the first write to the last step.
  int Moments;
  std::function<void(const TKit& kit, const fs::path& root, const std::function<void()>& tick)> Run;
};

const TOperation kOperations[] = {
    {"Save", 6,
     [](const TKit& kit, const fs::path& root, const std::function<void()>& tick) {
       TTickingDisk disk(tick);
       SaveKitFile(kit, (root / "kits" / "rock.txt").string(), "samples", "jo", disk);
     }},
    {"SaveWithSamples", 30,
     [](const TKit& kit, const fs::path& root, const std::function<void()>& tick) {
       TTickingDisk disk(tick);
       const TCollectPlan plan = MakeCollectPlan(kit, (root / "kits").string(), "rock.txt");
       RunCollectPlan(plan, "samples", "jo", {}, disk, [&](const std::string&) { tick(); });
     }},
    {"HydrogenExport", 14,
     [](const TKit& kit, const fs::path& root, const std::function<void()>& tick) {
       THydrogenExportOptions options;
       options.Progress = [&](std::int64_t, std::int64_t) {
         tick();
         return true;
       };
       ExportHydrogenKit(kit, (root / "kits" / "hydrogen").string(), options);
     }},
    {"Render", 20,
     [](const TKit& kit, const fs::path& root, const std::function<void()>& tick) {
       SampleCache cache(44100, 2);
       TMidiSong song;
       for (int i = 0; i < 20; ++i) song.Notes.push_back({i * 0.25, 0, 0, 9, 35 + i % 6, 100});
       TRenderOptions options;
       options.Progress = [&](double) {
         tick();
         return true;
       };
       RenderSongToFile(song, MakePlayerKit(kit, cache), (root / "kits" / "song.wav").string(),
                        options);
     }},
};

TEST_F(NothingLeftBehindTest, KillsDuringEveryOperationLeaveNothingAfterAStartAndASave) {
  // The moments differ from run to run; the seed in the failure tells which ones failed.
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  std::vector<std::string> killed;
  for (const TOperation& operation : kOperations)
    for (int kill = 0; kill < 3; ++kill) {
      const int at = std::uniform_int_distribution<int>(1, operation.Moments)(random);
      killed.push_back(std::string(operation.Label) + "@" + std::to_string(at));
      RunKilled([&](const std::function<void()>& tick) { operation.Run(kit_, root_, tick); }, at);
    }
  ASSERT_FALSE(HasFatalFailure());

  // The next start, the open of a kit in that folder, and a save there.
  RemoveStaleTempFolders();
  RemoveLeftovers((root_ / "kits").string());
  RemoveLeftovers((root_ / "kits" / "hydrogen").string());
  SaveKitFile(kit_, (root_ / "kits" / "rock.txt").string(), "samples", "jo");

  std::string kills;
  for (const std::string& k : killed) kills += " " + k;
  const std::vector<std::string> left = Litter();
  EXPECT_TRUE(left.empty()) << "seed " << seed << ", kills" << kills << "; left: " << left.front()
                            << " and " << left.size() - 1 << " more";
}

// A temporary still being written, and the folder of an editor that runs, are never swept; of
// the folders earlier editors named without their pid only the empty ones go.
TEST_F(NothingLeftBehindTest, WhatARunningProcessWritesStays) {
  fs::create_directories(root_ / "tmp" / "ZB6edit-aB3dE6");
  fs::create_directories(root_ / "tmp" / "ZB6edit-fG7hI9");
  { std::ofstream(root_ / "tmp" / "ZB6edit-fG7hI9" / "copy.wav") << "of an editor that may run"; }
  const TTempFile writing((root_ / "kits" / "rock.txt").string());
  std::string folder = OwnTempFolderTemplate();
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  const TCollectLock collecting((root_ / "samples").string());
  EXPECT_FALSE(collecting.Busy());
  const TCollectLock another((root_ / "samples").string());
  EXPECT_TRUE(another.Busy());
  { std::ofstream(root_ / "samples" / ".zb6edit-new.hit1.wav") << "a copy under way"; }

  EXPECT_EQ(RemoveStaleTempFolders(), 1);
  EXPECT_FALSE(fs::exists(root_ / "tmp" / "ZB6edit-aB3dE6"));
  EXPECT_TRUE(fs::exists(root_ / "tmp" / "ZB6edit-fG7hI9" / "copy.wav"));
  EXPECT_EQ(RemoveStaleTemporaries((root_ / "kits").string()), 0);
  RemoveLeftovers((root_ / "samples").string());
  EXPECT_TRUE(fs::exists(writing.Path()));
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(fs::exists(root_ / "samples" / ".zb6edit-new.hit1.wav"));
}

}  // namespace
}  // namespace zb6
