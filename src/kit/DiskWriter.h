#pragma once

#include <sys/types.h>
#include <cstddef>

namespace zb6 {

// The calls through which a saved file's bytes reach the disk. A test substitutes one that fails
// part-way, as a full disk does.
class TDiskWriter {
 public:
  virtual ~TDiskWriter() = default;
  // As write(2): the number of bytes written, or -1 with errno set.
  virtual ssize_t Write(int fd, const void* data, std::size_t size) = 0;
  // As fsync(2): 0, or -1 with errno set.
  virtual int Sync(int fd) = 0;
};

class TPosixDiskWriter final : public TDiskWriter {
 public:
  ssize_t Write(int fd, const void* data, std::size_t size) override;
  int Sync(int fd) override;
};

}  // namespace zb6
