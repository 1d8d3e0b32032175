// For exactly one file of a test program: while gFsyncErrno is set, every
// fsync of the program answers -1 with that errno; otherwise it flushes.
#pragma once
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace testfs {
inline int gFsyncErrno = 0;
}  // namespace testfs

extern "C" int fsync(int fd) {
  if (testfs::gFsyncErrno) {
    errno = testfs::gFsyncErrno;
    return -1;
  }
  return static_cast<int>(syscall(SYS_fsync, fd));
}
