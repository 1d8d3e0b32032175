// For exactly one file of a test program: the wall clock read through
// clock_gettime runs gShiftSeconds ahead of the host's, so that a file's
// last status change lies that much further back without waiting (no call
// can set a status change time).  The other clocks are the host's.
#pragma once
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

namespace testclock {
inline std::atomic<long> gShiftSeconds{0};
}  // namespace testclock

extern "C" int clock_gettime(clockid_t id, struct timespec* ts) noexcept {
  const int rc = static_cast<int>(syscall(SYS_clock_gettime, id, ts));
  if (rc == 0 && id == CLOCK_REALTIME) ts->tv_sec += testclock::gShiftSeconds.load();
  return rc;
}
