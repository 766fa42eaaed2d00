/*
 * Two structures change together: entries_ finds a sample by path and uses_ orders the paths by
 * last use, each entry holding its place in that list; bytes_ is the sum over the entries. Get
 * looks up under the mutex, decodes without it, then locks again to store, so a slow file holds up
 * no other caller.
 */
#include "player/SampleCache.h"

#include <system_error>

#include "platform/sound/SoundSource.h"

namespace zb6 {

std::string DescribeRefusal(int refusal) {
  switch (static_cast<TSoundRefusal>(refusal)) {
    case TSoundRefusal::None: return {};
    case TSoundRefusal::Missing: return "the file is missing";
    case TSoundRefusal::NotAFile: return "it is not a file";
    case TSoundRefusal::Unreadable: return "the file may not be read";
    case TSoundRefusal::NotAudio: return "the file is not a sound this program reads";
    case TSoundRefusal::Truncated: return "the file is cut short";
    case TSoundRefusal::NoFrames: return "the sound holds no frames";
  }
  return "the file cannot be read";
}

SampleCache::SampleCache(int rate, int channels, std::size_t limitBytes)
    : rate_(rate), channels_(channels), limit_(limitBytes) {}

std::shared_ptr<const TSample> SampleCache::Get(const std::string& path, std::string& error) {
  std::error_code ec;
  // Size and time are read before decoding, so a file rewritten meanwhile is stored under its old
  // stamp and decoded again at the next call.
  const auto size = std::filesystem::file_size(path, ec);
  const auto time = ec ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(path, ec);
  {
    std::lock_guard lock(mutex_);
    if (auto found = entries_.find(path); found != entries_.end()) {
      if (!ec && found->second.size == size && found->second.time == time) {
        // Splicing moves the node without invalidating the iterator kept in the entry.
        uses_.splice(uses_.begin(), uses_, found->second.use);
        return found->second.sample;
      }
      // The stale entry goes now, or the check after decoding would take it for another thread's.
      bytes_ -= found->second.sample->Bytes();
      uses_.erase(found->second.use);
      entries_.erase(found);
    }
  }
  TSoundRefusal refusal = TSoundRefusal::None;
  auto source = SoundSource::OpenFile(path, refusal);
  if (!source) {
    error = DescribeRefusal(static_cast<int>(refusal));
    return nullptr;
  }
  auto sample = DecodeSample(*source, rate_, channels_, error);
  if (!sample) return nullptr;
  std::lock_guard lock(mutex_);
  if (entries_.count(path) != 0) return sample;  // another thread decoded it meanwhile
  EvictFor(sample->Bytes());
  if (sample->Bytes() > limit_) return sample;  // played, but never kept
  uses_.push_front(path);
  entries_[path] = Entry{sample, size, time, uses_.begin()};
  bytes_ += sample->Bytes();
  return sample;
}

// The caller holds the mutex. With a limit of 100, 90 bytes kept and 30 to come, the oldest go
// until at most 70 remain.
void SampleCache::EvictFor(std::size_t bytes) {
  while (!uses_.empty() && bytes_ + bytes > limit_) {
    auto found = entries_.find(uses_.back());
    bytes_ -= found->second.sample->Bytes();
    entries_.erase(found);
    uses_.pop_back();
  }
}

std::size_t SampleCache::Bytes() const {
  std::lock_guard lock(mutex_);
  return bytes_;
}

std::size_t SampleCache::Count() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

}  // namespace zb6
