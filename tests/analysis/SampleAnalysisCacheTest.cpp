/*
 * Checks when the cache answers from what it kept and when it measures a file again. The real
 * probe and analysis run on files in a temporary folder, wrapped in counters that tell a kept
 * answer from a new measurement. Facts and Analysis measure when they have to; Known and
 * StillHolds only judge what is kept against the file as it is now. Most tests measure a file,
 * change one thing about it, such as its time, size, permissions or identity, and ask again.
 */
#include "analysis/SampleAnalysisCache.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <functional>
#include <vector>
#include <thread>

#include "SampleFiles.h"
#include "ToneFiles.h"
#include "analysis/SampleProbe.h"

namespace zb6 {
namespace {

// The real measures, counted.
class SampleAnalysisCacheTest : public testing::Test {
 protected:
  // Both lambdas reach the counters through this fixture. The counters are atomic because the last
  // test measures from several threads.
  TSampleAnalysisCache::TMeasures CountedMeasures() {
    return {.Probe =
                [this](const std::string& path) {
                  ++probes_;
                  return ProbeSample(path);
                },
            .Analyse =
                [this](const std::string& path) {
                  ++analyses_;
                  return AnalyseSample(path, 16);
                }};
  }

  // Writing a name again replaces the file, which the tests use to change a sample under an
  // unchanged path.
  std::string Write(const std::string& name, double peakDbfs, double seconds = 0.5) {
    const auto path = folder_ / name;
    EXPECT_EQ(test::WriteToneAt(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2,
                                {.PeakDbfs = peakDbfs, .Seconds = seconds}),
              "");
    return path.string();
  }

  // Moves the modification time on, as a touch does, without waiting for the clock.
  static void Touch(const std::string& path) {
    // Whole seconds, so the step also shows on a file system that stores times coarsely.
    std::filesystem::last_write_time(
        path, std::filesystem::last_write_time(path) + std::chrono::seconds(2));
  }

  test::TempFolder folder_;
  std::atomic<int> probes_ = 0;
  std::atomic<int> analyses_ = 0;
  // Declared last: the counters its measures use exist before it and outlive it.
  TSampleAnalysisCache cache_{CountedMeasures()};
};

TEST_F(SampleAnalysisCacheTest, UnchangedFileIsMeasuredOnce) {
  const std::string path = Write("kick.wav", -6);
  const auto first = cache_.Analysis(path);
  const auto second = cache_.Analysis(path);
  EXPECT_EQ(analyses_, 1);
  // The same object, not merely equal values.
  EXPECT_EQ(first, second);
  EXPECT_EQ(cache_.Known(path), first);
}

TEST_F(SampleAnalysisCacheTest, TouchedFileIsMeasuredAgain) {
  const std::string path = Write("kick.wav", -6);
  cache_.Analysis(path);
  Touch(path);
  // Known sees that the file has changed and returns null without measuring, so the count below is
  // 2 and not 3.
  EXPECT_EQ(cache_.Known(path), nullptr);
  cache_.Analysis(path);
  EXPECT_EQ(analyses_, 2);
}

// Same size, same length, other level: only the modification time tells.
TEST_F(SampleAnalysisCacheTest, RewrittenFileIsMeasuredAgainWithItsNewValues) {
  const std::string path = Write("kick.wav", -6);
  EXPECT_NEAR(cache_.Analysis(path)->PeakDbfs, -6.0, 0.01);
  const auto size = std::filesystem::file_size(path);
  Write("kick.wav", -12);
  // Guards the premise: with another size, the test would pass without the time being looked at.
  ASSERT_EQ(std::filesystem::file_size(path), size);
  // The rewrite may fall within the same clock step as the first write, so the time is moved on
  // explicitly.
  Touch(path);
  EXPECT_NEAR(cache_.Analysis(path)->PeakDbfs, -12.0, 0.01);
  EXPECT_EQ(analyses_, 2);
}

TEST_F(SampleAnalysisCacheTest, FileOfAnotherSizeIsMeasuredAgain) {
  const std::string path = Write("kick.wav", -6, 0.5);
  const auto modified = std::filesystem::last_write_time(path);
  cache_.Analysis(path);
  Write("kick.wav", -6, 1.0);
  // Puts the old time back, so the size has to give the change away.
  std::filesystem::last_write_time(path, modified);
  EXPECT_DOUBLE_EQ(cache_.Analysis(path)->Seconds, 1.0);
  EXPECT_EQ(analyses_, 2);
}

// Neither size nor modification time changes when a file's permissions do, or when another
// file of the same size and time is moved onto its name; the kit check must see both.
TEST_F(SampleAnalysisCacheTest, FileWithNewPermissionsOrAnotherFileUnderItsNameIsMeasuredAgain) {
  struct TCase {
    const char* Name;
    std::function<void(const std::string& path)> Change;
  };
  const std::vector<TCase> cases = {
      {"permissions",
       [](const std::string& path) {
         // The file may no longer open, yet its size and modification time read as before.
         std::filesystem::permissions(path, std::filesystem::perms::none);
       }},
      {"another file",
       [this](const std::string& path) {
         const auto modified = std::filesystem::last_write_time(path);
         // Same level and length as the first file, hence the same size. With the time copied too,
         // what differs is which file the name leads to.
         const std::string other = Write("other.wav", -6);
         std::filesystem::last_write_time(other, modified);
         std::filesystem::rename(other, path);
       }},
  };
  for (const TCase& change : cases) {
    SCOPED_TRACE(change.Name);
    const std::string path = Write("kick.wav", -6);
    const auto first = cache_.Analysis(path);
    // The counters run on through both cases, so each case compares with its own starting values.
    const int analyses = analyses_;
    const int probes = probes_;
    change.Change(path);
    EXPECT_EQ(cache_.Known(path), nullptr);
    EXPECT_FALSE(cache_.StillHolds(path, first));
    // The kept analysis no longer counts, so the facts need a new probe. That probe in turn does
    // not spare the analysis below.
    cache_.Facts(path);
    EXPECT_EQ(probes_, probes + 1);
    cache_.Analysis(path);
    EXPECT_EQ(analyses_, analyses + 1);
    // A file without permissions could not be opened for writing when the next case starts.
    std::filesystem::remove(path);
  }
}

TEST_F(SampleAnalysisCacheTest, AnalysedFileNeedsNoProbe) {
  const std::string path = Write("kick.wav", -6);
  cache_.Analysis(path);
  const TSampleFacts facts = cache_.Facts(path);
  // The facts come out of the kept analysis.
  EXPECT_EQ(probes_, 0);
  EXPECT_EQ(facts.SampleRate, 44100);
  EXPECT_EQ(facts.Channels, 2);
  EXPECT_EQ(facts.BitDepth, 16);
}

TEST_F(SampleAnalysisCacheTest, ProbedFileIsProbedOnceAndStillAnalysed) {
  const std::string path = Write("kick.wav", -6);
  cache_.Facts(path);
  cache_.Facts(path);
  EXPECT_EQ(probes_, 1);
  // Probed facts alone do not count as an analysis.
  EXPECT_EQ(cache_.Known(path), nullptr);
  EXPECT_TRUE(cache_.Analysis(path)->Ok());
  EXPECT_EQ(analyses_, 1);
}

TEST_F(SampleAnalysisCacheTest, RefusedFileIsKeptWithItsReasonUntilItChanges) {
  const std::string path = (folder_ / "text.wav").string();
  test::WriteBytes(path, {'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'});
  EXPECT_EQ(cache_.Analysis(path)->Facts.Problem, "not an audio file");
  EXPECT_EQ(cache_.Facts(path).Problem, "not an audio file");
  EXPECT_EQ(analyses_, 1);
  // The refusal is kept like any other analysis, so Facts repeats its reason without probing.
  EXPECT_EQ(probes_, 0);
  Write("text.wav", -6);
  Touch(path);
  EXPECT_TRUE(cache_.Analysis(path)->Ok());
}

TEST_F(SampleAnalysisCacheTest, RemovedFileIsMissingNotRememberedFromBefore) {
  const std::string path = Write("kick.wav", -6);
  cache_.Analysis(path);
  std::filesystem::remove(path);
  EXPECT_EQ(cache_.Known(path), nullptr);
  EXPECT_EQ(cache_.Facts(path).Problem, "missing");
  EXPECT_EQ(cache_.Analysis(path)->Facts.Problem, "missing");
  // Put back as it was: measured again, since nothing of it was kept.
  Write("kick.wav", -6);
  EXPECT_TRUE(cache_.Analysis(path)->Ok());
  // The first file, the missing one and the file put back: asking for a missing file runs the
  // measure too.
  EXPECT_EQ(analyses_, 3);
}

// What a window does with a notice that arrives late: it must not show an older take's values
// for the file as it is now.
TEST_F(SampleAnalysisCacheTest, AnAnalysisHoldsUntilTheFileChangesOrGoes) {
  const std::string path = Write("kick.wav", -6);
  const auto first = cache_.Analysis(path);
  EXPECT_TRUE(cache_.StillHolds(path, first));
  Touch(path);
  EXPECT_FALSE(cache_.StillHolds(path, first)) << "the file changed since";
  const auto second = cache_.Analysis(path);
  EXPECT_TRUE(cache_.StillHolds(path, second));
  // The file has not changed since the second analysis, but the older one was replaced and no
  // longer holds.
  EXPECT_FALSE(cache_.StillHolds(path, first)) << "a later analysis is kept";

  std::filesystem::remove(path);
  EXPECT_FALSE(cache_.StillHolds(path, second)) << "the file is gone";
  const auto missing = cache_.Analysis(path);
  // "Missing" is a result that holds as long as the file stays away.
  EXPECT_TRUE(cache_.StillHolds(path, missing));

  const std::string text = (folder_ / "text.wav").string();
  test::WriteBytes(text, {'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'});
  const auto refused = cache_.Analysis(text);
  EXPECT_TRUE(cache_.StillHolds(text, refused));
  Touch(text);
  EXPECT_FALSE(cache_.StillHolds(text, refused)) << "a refusal holds only for the file it saw";
}

TEST_F(SampleAnalysisCacheTest, ThreadsAskingAtOnceAllGetTheValues) {
  std::vector<std::string> paths;
  // Levels from -6 to -13 dBFS in steps of 1 dB, so values returned for the wrong file miss the
  // 0.01 tolerance by far.
  for (int i = 0; i < 8; ++i) paths.push_back(Write(std::to_string(i) + ".wav", -6 - i, 0.2));
  std::vector<std::thread> threads;
  std::atomic<int> wrong = 0;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int round = 0; round < 3; ++round)
        for (std::size_t i = 0; i < paths.size(); ++i)
          if (std::fabs(cache_.Analysis(paths[i])->PeakDbfs - (-6.0 - static_cast<double>(i))) >
              0.01)
            ++wrong;
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
  // Once every thread is done, everything is known and nothing is measured again.
  const int measured = analyses_;
  for (const std::string& path : paths) EXPECT_NE(cache_.Known(path), nullptr);
  for (const std::string& path : paths) cache_.Analysis(path);
  EXPECT_EQ(analyses_, measured);
}

}  // namespace
}  // namespace zb6
