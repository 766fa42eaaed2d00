#pragma once

#include <cstdint>
#include <string>

namespace zb6 {

// What the editor saw of a file at one moment, to notice later that it changed on disk: written
// by another program or another window, replaced by a rename, or removed. The status change time
// and the inode catch a file put over the name with the same size and modification time.
struct TFileStamp {
  bool Exists = false;
  std::int64_t Size = 0;
  std::int64_t ModifiedNs = 0;
  std::int64_t ChangedNs = 0;
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;

  friend bool operator==(const TFileStamp&, const TFileStamp&) = default;
};

// The stamp of what `path` names now (a symbolic link followed); one with Exists false when there
// is nothing there or it cannot be looked at.
TFileStamp FileStampOf(const std::string& path);

// Whether what `path` names is no longer what `seen` recorded.
bool ChangedSince(const std::string& path, const TFileStamp& seen);

}  // namespace zb6
