#include "platform/fs/sharing.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <random>

#include "platform/fs/dosfs.h"

namespace plat::detail {
namespace {

constexpr off_t kMarkerBase = static_cast<off_t>(0x7FFFFFFF00000000LL);
constexpr off_t kHasRead = kMarkerBase + 0;
constexpr off_t kHasWrite = kMarkerBase + 1;
constexpr off_t kDeniesRead = kMarkerBase + 2;
constexpr off_t kDeniesWrite = kMarkerBase + 3;
constexpr off_t kSerial = kMarkerBase + 4;
constexpr int kUnserialisedAttempts = 6;

int Lock(int fd, short type, off_t byte, bool wait) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = byte;
  fl.l_len = 1;
  for (;;) {
    if (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return os2::kOk;
    if (errno != EINTR) return OsErrorFromErrno(errno);
  }
}

// True when an open file description other than fd's holds a lock on byte.
int HeldByOthers(int fd, off_t byte, bool& held) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = byte;
  fl.l_len = 1;
  if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return OsErrorFromErrno(errno);
  held = fl.l_type != F_UNLCK;
  return os2::kOk;
}

void Unlock(int fd, off_t start, off_t len) {
  struct flock fl {};
  fl.l_type = F_UNLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = len;
  fcntl(fd, F_OFD_SETLK, &fl);
}

// One set-then-test step.  Setting first matters: two openers that both
// test first could both find nothing and both get in.
int SetAndTest(int lockFd, const ShareRequest& req) {
  const std::pair<bool, off_t> mine[] = {
      {req.read, kHasRead}, {req.write, kHasWrite}, {req.denyRead, kDeniesRead}, {req.denyWrite, kDeniesWrite}};
  for (auto [wanted, byte] : mine) {
    if (!wanted) continue;
    if (int rc = Lock(lockFd, F_RDLCK, byte, false)) {
      ShareRelease(lockFd);
      return rc == os2::kLockViolation ? os2::kSharingViolation : rc;
    }
  }
  const std::pair<bool, off_t> conflicts[] = {
      {req.read, kDeniesRead}, {req.write, kDeniesWrite}, {req.denyRead, kHasRead}, {req.denyWrite, kHasWrite}};
  for (auto [wanted, byte] : conflicts) {
    if (!wanted) continue;
    bool held = false;
    int rc = HeldByOthers(lockFd, byte, held);
    if (rc != os2::kOk || held) {
      ShareRelease(lockFd);
      return rc != os2::kOk ? rc : os2::kSharingViolation;
    }
  }
  return os2::kOk;
}

void ShortRandomPause() {
  thread_local std::minstd_rand rng(static_cast<unsigned>(getpid()) * 2654435761u ^
                                    static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&rng)));
  std::uniform_int_distribution<long> micros(50, 600);
  timespec ts{0, micros(rng) * 1000};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

}  // namespace

int ShareAcquire(int lockFd, int serialFd, const ShareRequest& req) {
  if (serialFd >= 0) {
    if (int rc = Lock(serialFd, F_WRLCK, kSerial, true)) return rc;
    int rc = SetAndTest(lockFd, req);
    Unlock(serialFd, kSerial, 1);
    return rc;
  }
  // A read-only descriptor cannot take the exclusive serialising lock; a
  // shared one still keeps it out of the way of writable openers, and two
  // read-only openers that collide try again after a random pause.
  int rc = os2::kSharingViolation;
  for (int attempt = 0; attempt < kUnserialisedAttempts; ++attempt) {
    if (attempt) ShortRandomPause();
    if (int lrc = Lock(lockFd, F_RDLCK, kSerial, true)) return lrc;
    rc = SetAndTest(lockFd, req);
    Unlock(lockFd, kSerial, 1);
    if (rc != os2::kSharingViolation) break;
  }
  return rc;
}

void ShareRelease(int lockFd) { Unlock(lockFd, kMarkerBase, 5); }

}  // namespace plat::detail
