/*
 * Passes both calls straight to the system; a short write is returned unretried.
 */
#include "kit/DiskWriter.h"

#include <unistd.h>

namespace zb6 {

ssize_t TPosixDiskWriter::Write(int fd, const void* data, std::size_t size) {
  return ::write(fd, data, size);
}

int TPosixDiskWriter::Sync(int fd) {
  return ::fsync(fd);
}

}  // namespace zb6
