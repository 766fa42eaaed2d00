#pragma once
// Samples decoded once and kept for the next hit, up to a memory limit: when a new sample would
// pass it, the samples used longest ago are let go (a voice that still plays one keeps it alive
// until it ends). A file changed on disk (other size or time) is decoded again. Safe to call from
// any thread; decoding happens on the caller's thread, never on the mixer's.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "player/Sample.h"

namespace zb6 {

class SampleCache {
 public:
  static constexpr std::size_t kDefaultLimitBytes = std::size_t{512} << 20;

  SampleCache(int rate, int channels, std::size_t limitBytes = kDefaultLimitBytes);

  // The decoded sample of the file at `path`; null with `error` (why, for the user) when it
  // cannot be read.
  std::shared_ptr<const TSample> Get(const std::string& path, std::string& error);

  std::size_t Bytes() const;
  std::size_t Count() const;
  int Rate() const { return rate_; }
  int Channels() const { return channels_; }

 private:
  struct Entry {
    std::shared_ptr<const TSample> sample;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time{};
    std::list<std::string>::iterator use;  // its place in uses_
  };
  void EvictFor(std::size_t bytes);

  int rate_;
  int channels_;
  std::size_t limit_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
  std::list<std::string> uses_;  // most recently used first
  std::size_t bytes_ = 0;
};

// Why a sound file was refused, in words for the user.
std::string DescribeRefusal(int refusal);

}  // namespace zb6
