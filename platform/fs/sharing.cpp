#include "platform/fs/sharing.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/fs/dosfs.h"
#include "platform/fs/lock_wait.h"

namespace plat::detail {
namespace {

constexpr off_t kMarkerBase = static_cast<off_t>(0x7FFFFFFF00000000LL);
// Markers from kMarkerBase on: has read, has write, denies read, denies
// write; then the serialising byte.
constexpr off_t kSerial = kMarkerBase + 4;
// Apart from the share markers, so letting go of a share leaves it.
constexpr off_t kKept = kMarkerBase + 8;
constexpr int kUnserialisedAttempts = 6;
// The marks of waits, just below the share markers, the longest next to
// them: an exclusive open tests the marks of longer waits than its own and
// the markers in one query.  A peer of the previous version neither sets
// nor tests them.
constexpr off_t WaitedMark(int step) { return kMarkerBase - (kWaitedLongest + 1 - step); }
// One byte per key, below the share markers.
constexpr off_t kPresenceBase = static_cast<off_t>(0x7E00000000000000LL);
constexpr unsigned long long kPresenceKeys = 1ULL << 56;

// Never waits: a lock another holds answers kLockViolation.
int Lock(int fd, short type, off_t byte, off_t len = 1) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = byte;
  fl.l_len = len;
  for (;;) {
    if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return os2::kOk;
    // A network file system's answer for a file another host deleted
    // between our open and our lock: as good as never found.
    if (errno == ESTALE) return os2::kFileNotFound;
    if (errno != EINTR) return OsErrorFromErrno(errno);
  }
}

// True when an open file description other than fd's holds a lock on any
// byte of the range.
int HeldByOthers(int fd, off_t byte, off_t len, bool& held) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = byte;
  fl.l_len = len;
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

// Calls step(first, length) for each run of adjacent wanted markers, so a
// deny-all open takes and tests its markers in one call each.
template <typename Step>
int EachRun(const bool (&wanted)[4], Step step) {
  for (int i = 0; i < 4;) {
    if (!wanted[i]) {
      ++i;
      continue;
    }
    int j = i;
    while (j < 4 && wanted[j]) ++j;
    if (int rc = step(kMarkerBase + i, static_cast<off_t>(j - i))) return rc;
    i = j;
  }
  return os2::kOk;
}

// Marker order: has read, has write, denies read, denies write.
struct Markers {
  bool mine[4];
  bool conflicts[4];
  explicit Markers(const ShareRequest& req)
      : mine{req.read, req.write, req.denyRead, req.denyWrite},
        conflicts{req.denyRead, req.denyWrite, req.read, req.write} {}
};

// An opener that denies reading (conflicts with "has read") also stands
// back for those that have waited longer than it: the first run then
// starts at their marks.  Each look of every waiter is still one query.
int TestConflicts(int lockFd, const bool (&conflicts)[4]) {
  const off_t longer = conflicts[0] ? kWaitedLongest - WaitedHere() : 0;
  return EachRun(conflicts, [&](off_t first, off_t len) {
    bool held = false;
    const off_t marks = first == kMarkerBase ? longer : 0;
    int r = HeldByOthers(lockFd, first - marks, len + marks, held);
    return r != os2::kOk ? r : held ? os2::kSharingViolation : os2::kOk;
  });
}

// One set-then-test step.  Setting first matters: two openers that both
// test first could both find nothing and both get in.
int SetAndTest(int lockFd, const ShareRequest& req) {
  const Markers m(req);
  int rc = EachRun(m.mine, [&](off_t first, off_t len) {
    int r = Lock(lockFd, F_RDLCK, first, len);
    return r == os2::kLockViolation ? os2::kSharingViolation : r;
  });
  if (rc == os2::kOk) rc = TestConflicts(lockFd, m.conflicts);
  if (rc != os2::kOk) ShareRelease(lockFd);
  return rc;
}

// The serialising byte, waited for by looking again after short pauses,
// never by a lock request left waiting: a holder that never lets go (a
// stopped process, or one that took the byte for no good reason) ends the
// wait when the patience does, as a sharing violation.  On a network file
// system a request left waiting on the server for a holder that was killed
// could stall it for every client.
int LockSerial(int fd, short type) {
  const auto until = LockWaitEnd();
  for (;;) {
    int rc = Lock(fd, type, kSerial);
    if (rc != os2::kLockViolation || std::chrono::steady_clock::now() >= until) return rc;
    LockLookPause();
  }
}

}  // namespace

int ShareAcquire(int lockFd, int serialFd, const ShareRequest& req) {
  if (serialFd >= 0) {
    if (int rc = LockSerial(serialFd, F_WRLCK)) return rc == os2::kLockViolation ? os2::kSharingViolation : rc;
    int rc = SetAndTest(lockFd, req);
    Unlock(serialFd, kSerial, 1);
    return rc;
  }
  // A read-only descriptor cannot take the exclusive serialising lock; a
  // shared one still keeps it out of the way of writable openers, and two
  // read-only openers that collide try again after a random pause.
  int rc = os2::kSharingViolation;
  for (int attempt = 0; attempt < kUnserialisedAttempts; ++attempt) {
    if (attempt) LockLookPause();
    if (int lrc = LockSerial(lockFd, F_RDLCK)) return lrc == os2::kLockViolation ? os2::kSharingViolation : lrc;
    rc = SetAndTest(lockFd, req);
    Unlock(lockFd, kSerial, 1);
    if (rc != os2::kSharingViolation) break;
  }
  return rc;
}

int ShareWouldConflict(int lockFd, const ShareRequest& req, bool& conflict) {
  int rc = TestConflicts(lockFd, Markers(req).conflicts);
  conflict = rc == os2::kSharingViolation;
  return conflict ? os2::kOk : rc;
}

void ShareRelease(int lockFd) { Unlock(lockFd, kMarkerBase, 5); }

int ShareMarkWaited(int lockFd, int step) {
  if (step < 1 || step > kWaitedLongest) return os2::kInvalidParameter;
  if (int rc = Lock(lockFd, F_RDLCK, WaitedMark(step))) return rc;
  if (step > 1) Unlock(lockFd, WaitedMark(1), step - 1);
  return os2::kOk;
}

int ShareLetGoKeeping(int lockFd) {
  // Marked before the share goes, so the file is never without either.
  if (int rc = Lock(lockFd, F_RDLCK, kKept)) return rc;
  ShareRelease(lockFd);
  return os2::kOk;
}

int ShareKeptElsewhere(int lockFd, bool& kept) { return HeldByOthers(lockFd, kKept, 1, kept); }

int ShareMarkPresent(int lockFd, unsigned long long key, bool on) {
  const off_t byte = kPresenceBase + static_cast<off_t>(key % kPresenceKeys);
  if (on) return Lock(lockFd, F_RDLCK, byte);
  Unlock(lockFd, byte, 1);
  return os2::kOk;
}

int SharePresentElsewhere(int lockFd, unsigned long long key, bool& present) {
  return HeldByOthers(lockFd, kPresenceBase + static_cast<off_t>(key % kPresenceKeys), 1, present);
}

}  // namespace plat::detail
