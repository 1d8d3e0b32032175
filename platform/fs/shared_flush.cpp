#include "platform/fs/shared_flush.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/fs/lock_wait.h"

namespace plat::detail {
namespace {

constexpr std::uint64_t kMagic = 0x31485355'4C464E51ULL;   // "QNFLUSH1" in the file
constexpr std::size_t kRecordSize = 4096;
constexpr const char kPrefix[] = "orvel-flush-";

struct Record {
  std::uint64_t magic;
  std::atomic<std::uint64_t> begun;
  std::atomic<std::uint64_t> done;
  char path[kRecordSize - 3 * sizeof(std::uint64_t)];   // the directory's host path
};
constexpr off_t kPathAt = 3 * sizeof(std::uint64_t);
static_assert(sizeof(Record) == kRecordSize);
static_assert(std::atomic<std::uint64_t>::is_always_lock_free, "the record is shared between processes");

// Device and inode, and the birth time where the file system keeps one:
// a record never answers for a directory made later with a reused inode.
struct Identity {
  std::uint64_t dev = 0, ino = 0;
  std::int64_t bornSec = 0;
  std::uint32_t bornNsec = 0;
  bool operator==(const Identity&) const = default;
};

bool IdentityOf(int dirFd, const char* path, Identity& out) {
  struct statx sx {};
  const int flags = *path ? AT_SYMLINK_NOFOLLOW : AT_EMPTY_PATH;
  if (statx(dirFd, path, flags, STATX_INO | STATX_BTIME, &sx) != 0) return false;
  out.dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
  out.ino = sx.stx_ino;
  if (sx.stx_mask & STATX_BTIME) {
    out.bornSec = sx.stx_btime.tv_sec;
    out.bornNsec = sx.stx_btime.tv_nsec;
  }
  return true;
}

std::string RecordName(const Identity& id) {
  char text[96];
  std::snprintf(text, sizeof text, "%s%" PRIx64 "-%" PRIx64 "-%" PRIx64 ".%08" PRIx32, kPrefix, id.dev, id.ino,
                static_cast<std::uint64_t>(id.bornSec), id.bornNsec);
  return text;
}

bool ParseRecordName(const char* name, Identity& id) {
  std::uint64_t born = 0;
  int used = 0;
  if (std::strncmp(name, kPrefix, sizeof kPrefix - 1) != 0) return false;
  if (std::sscanf(name + sizeof kPrefix - 1, "%" SCNx64 "-%" SCNx64 "-%" SCNx64 ".%" SCNx32 "%n", &id.dev, &id.ino,
                  &born, &id.bornNsec, &used) != 4)
    return false;
  id.bornSec = static_cast<std::int64_t>(born);
  return name[sizeof kPrefix - 1 + used] == '\0';
}

int OwnFlush(int dirFd) { return fsync(dirFd) == 0 ? 0 : errno; }

// Whether the user belongs to the group, as its primary group or listed.
bool MemberOf(uid_t uid, gid_t gid) {
  if (uid == 0 || uid == geteuid()) return true;
  passwd pw {};
  passwd* found = nullptr;
  std::vector<char> buf(16384);
  if (getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) != 0 || !found) return false;
  if (pw.pw_gid == gid) return true;
  int n = 64;
  std::vector<gid_t> groups(static_cast<std::size_t>(n));
  if (getgrouplist(pw.pw_name, pw.pw_gid, groups.data(), &n) < 0) {
    groups.resize(static_cast<std::size_t>(n));
    if (getgrouplist(pw.pw_name, pw.pw_gid, groups.data(), &n) < 0) return false;
  }
  groups.resize(static_cast<std::size_t>(n));
  return std::find(groups.begin(), groups.end(), gid) != groups.end();
}

// Only a record that the directory's group alone can change is trusted:
// a wrong one could answer for a flush that never happened.  Why not, or
// empty when it is.
std::string Distrust(int fd, const struct stat& dir) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return "not a regular file";
  if (st.st_nlink != 1) return "has other names";
  if (static_cast<std::size_t>(st.st_size) != kRecordSize) return "is " + std::to_string(st.st_size) + " bytes";
  if ((st.st_mode & 07777) != 0660) return "mode is not 0660";
  if (st.st_gid != dir.st_gid) return "not of the directory's group";
  if (!MemberOf(st.st_uid, dir.st_gid)) return "owned by a user outside the directory's group";
  return "";
}

// No flush is quicker than a microsecond: more than this many since the
// host booted were never made.
std::uint64_t MostFlushesThisBoot() {
  timespec up {};
  clock_gettime(CLOCK_BOOTTIME, &up);
  return static_cast<std::uint64_t>(up.tv_sec) * 1'000'000 + static_cast<std::uint64_t>(up.tv_nsec) / 1000 + 1;
}

// Counts no flushes can have made.
std::string ImpossibleCounts(std::uint64_t begun, std::uint64_t done) {
  if (done > begun) return "done " + std::to_string(done) + " beyond begun " + std::to_string(begun);
  if (begun > MostFlushesThisBoot())
    return "begun " + std::to_string(begun) + " beyond what this boot can have reached";
  return "";
}

Record* Map(int fd) {
  void* at = mmap(nullptr, kRecordSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (at == MAP_FAILED) return nullptr;
  auto* rec = static_cast<Record*>(at);
  if (rec->magic != kMagic) {
    munmap(at, kRecordSize);
    return nullptr;
  }
  return rec;
}

// Records whose directory is gone (or is another now) are removed when a
// new one is made, so directories made and removed by the thousand do not
// leave theirs behind, and so are records half made by processes that
// died.  Only what this user owns can go.
void ClearRecordsOfGoneDirectories(const std::string& where) {
  DIR* d = opendir(where.c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    int maker = 0;
    if (std::sscanf(e->d_name, "orvel-flush-new-%d-", &maker) == 1) {
      if (maker > 0 && kill(maker, 0) != 0 && errno == ESRCH) unlinkat(dirfd(d), e->d_name, 0);
      continue;
    }
    Identity id;
    if (!ParseRecordName(e->d_name, id)) continue;
    const int fd = openat(dirfd(d), e->d_name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) continue;
    char path[sizeof Record::path] = {};
    const bool read = pread(fd, path, sizeof path - 1, kPathAt) > 0;
    close(fd);
    if (!read || path[0] != '/') continue;
    Identity now;
    const bool found = IdentityOf(AT_FDCWD, path, now);
    if ((!found && (errno == ENOENT || errno == ENOTDIR)) || (found && !(now == id))) unlinkat(dirfd(d), e->d_name, 0);
  }
  closedir(d);
}

// A new record, ready before its name appears; -1 when none can be made.
int CreateRecord(const std::string& where, const std::string& name, int dirFd, const struct stat& dir) {
  static unsigned made = 0;
  const std::string temp = where + "/" + kPrefix + "new-" + std::to_string(getpid()) + "-" + std::to_string(++made);
  int fd = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  Record init{};
  init.magic = kMagic;
  const std::string link = "/proc/self/fd/" + std::to_string(dirFd);
  const ssize_t n = readlink(link.c_str(), init.path, sizeof init.path - 1);
  bool ok = n > 0 && fchmod(fd, 0660) == 0 && (fchown(fd, static_cast<uid_t>(-1), dir.st_gid) == 0) &&
            pwrite(fd, &init, sizeof init, 0) == static_cast<ssize_t>(sizeof init);
  const std::string final = where + "/" + name;
  if (ok && ::link(temp.c_str(), final.c_str()) != 0) {
    ok = false;
    if (errno == EEXIST) {   // another made it first: that one it is
      unlink(temp.c_str());
      close(fd);
      return open(final.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    }
  }
  unlink(temp.c_str());
  if (!ok) {
    close(fd);
    return -1;
  }
  ClearRecordsOfGoneDirectories(where);
  return fd;
}

struct Opened {
  Identity id;
  int fd = -1;              // -1 with no record: flush alone
  Record* rec = nullptr;
  std::uint64_t dev = 0, ino = 0;   // the record file's
  bool forged = false;      // found impossible once: never trusted again
  uid_t uid = 0;            // the owner and group it was trusted with
  gid_t gid = 0;
};

// Whether the record may answer now: any member of the group can write
// it, so its size and counts are looked at at every use, and one found
// impossible is not trusted again by this process.
bool StillTrusted(Opened& o) {
  if (!o.rec || o.forged) return false;
  struct stat st;
  const bool sized = fstat(o.fd, &st) == 0 && static_cast<std::size_t>(st.st_size) == kRecordSize &&
                     st.st_nlink == 1 && (st.st_mode & 07777) == 0660 && st.st_uid == o.uid && st.st_gid == o.gid;
  const std::uint64_t done = o.rec->done.load(std::memory_order_acquire);
  const std::uint64_t begun = o.rec->begun.load(std::memory_order_acquire);
  if (sized && ImpossibleCounts(begun, done).empty()) return true;
  o.forged = true;
  return false;
}
std::vector<Opened> gOpened;
pid_t gOwner = 0;

// A process made by fork shares its parent's descriptors, and with them
// its lock: it opens records of its own.
void ForgetInherited() {
  if (gOwner == getpid()) return;
  for (Opened& o : gOpened) {
    if (o.rec) munmap(o.rec, kRecordSize);
    if (o.fd >= 0) close(o.fd);
  }
  gOpened.clear();
  gOwner = getpid();
}

Opened Open(int dirFd, const Identity& id) {
  Opened o;
  o.id = id;
  struct stat dir;
  if (fstat(dirFd, &dir) != 0) return o;
  const std::string where = FlushRecordDirectory(), name = RecordName(id);
  int fd = open((where + "/" + name).c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0 && errno == ENOENT) fd = CreateRecord(where, name, dirFd, dir);
  if (fd < 0) return o;
  Record* rec = Distrust(fd, dir).empty() ? Map(fd) : nullptr;
  if (!rec) {
    close(fd);
    return o;
  }
  struct stat file;
  if (fstat(fd, &file) == 0) {
    o.dev = file.st_dev;
    o.ino = file.st_ino;
    o.uid = file.st_uid;
    o.gid = file.st_gid;
  }
  o.fd = fd;
  o.rec = rec;
  return o;
}

Opened& RecordOf(int dirFd, const Identity& id) {
  ForgetInherited();
  for (Opened& o : gOpened)
    if (o.id == id) return o;
  gOpened.push_back(Open(dirFd, id));
  return gOpened.back();
}

// The boot id, as its 16 bytes; false where the host does not tell it.
bool BootId(std::uint8_t (&out)[16]) {
  static std::uint8_t id[16];
  static int known = 0;   // 1 read, -1 unreadable
  if (known == 0) {
    known = -1;
    char text[64] = {};
    const int fd = open("/proc/sys/kernel/random/boot_id", O_RDONLY | O_CLOEXEC);
    const ssize_t n = fd >= 0 ? read(fd, text, sizeof text - 1) : -1;
    if (fd >= 0) close(fd);
    int digits = 0;
    for (ssize_t i = 0; i < n && digits < 32; ++i) {
      const char c = text[i];
      const int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (v < 0) continue;
      id[digits / 2] = static_cast<std::uint8_t>(id[digits / 2] << 4 | v);
      ++digits;
    }
    if (digits == 32) known = 1;
  }
  if (known < 0) return false;
  std::memcpy(out, id, sizeof id);
  return true;
}

Opened* UsableRecord(int dirFd) {
  Identity id;
  if (!IdentityOf(dirFd, "", id)) return nullptr;
  Opened& o = RecordOf(dirFd, id);
  return o.ino != 0 && StillTrusted(o) ? &o : nullptr;
}

}  // namespace

bool TakeFlushMark(int dirFd, FlushMark& out) {
  Opened* o = UsableRecord(dirFd);
  if (!o || !BootId(out.boot)) return false;
  out.record_dev = o->dev;
  out.record_ino = o->ino;
  // Read-modify-write, as for a flush's need: a flush numbered past this
  // began after every change made here before the call.
  out.begun = o->rec->begun.fetch_add(0, std::memory_order_acq_rel);
  return true;
}

bool FlushedSince(int dirFd, const FlushMark& mark) {
  FlushMark now;
  Opened* o = UsableRecord(dirFd);
  if (!o || !BootId(now.boot) || std::memcmp(now.boot, mark.boot, sizeof now.boot) != 0) return false;
  if (o->dev != mark.record_dev || o->ino != mark.record_ino) return false;
  return o->rec->done.load(std::memory_order_acquire) > mark.begun;
}

std::string FlushRecordDirectory() {
  const char* where = std::getenv("ORVEL_FLUSH_RECORDS");
  return where && *where ? where : "/dev/shm";
}

int SharedDirFlush(int dirFd) {
  Identity id;
  if (!IdentityOf(dirFd, "", id)) return OwnFlush(dirFd);
  Opened& o = RecordOf(dirFd, id);
  if (!StillTrusted(o)) return OwnFlush(dirFd);
  Record& rec = *o.rec;
  // Read-modify-write, so that whoever begins the flush that answers for
  // this call sees every change made here before it.
  const std::uint64_t need = rec.begun.fetch_add(0, std::memory_order_acq_rel) + 1;
  // Waited for by looking, within the patience: a holder that never lets
  // go (stopped, or holding it for no good reason) leaves us to flush alone.
  const auto until = LockWaitEnd();
  int rc;
  while ((rc = flock(o.fd, LOCK_EX | LOCK_NB)) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= until) return OwnFlush(dirFd);
    // Another's flush that began after our changes and ended well answers.
    if (rec.done.load(std::memory_order_acquire) >= need) return 0;
    LockLookPause();
  }
  if (rec.done.load(std::memory_order_acquire) < need) {
    const std::uint64_t mine = rec.begun.fetch_add(1, std::memory_order_acq_rel) + 1;
    rc = OwnFlush(dirFd);
    // Only a flush that ended well answers for others; a failed one leaves
    // each of them to flush and learn of the failure for itself.
    std::uint64_t seen = rec.done.load(std::memory_order_acquire);
    while (rc == 0 && seen < mine && !rec.done.compare_exchange_weak(seen, mine, std::memory_order_acq_rel)) {
    }
  }
  flock(o.fd, LOCK_UN);
  return rc;
}

bool ReadFlushRecord(int dirFd, std::string& file, FlushRecordView& out) {
  Identity id;
  if (!IdentityOf(dirFd, "", id)) return false;
  file = FlushRecordDirectory() + "/" + RecordName(id);
  const int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  std::uint64_t words[3] = {};
  const bool ok = pread(fd, words, sizeof words, 0) == static_cast<ssize_t>(sizeof words) && words[0] == kMagic;
  struct stat dir;
  out.distrust = fstat(dirFd, &dir) == 0 ? Distrust(fd, dir) : "the directory cannot be looked at";
  close(fd);
  out.begun = words[1];
  out.done = words[2];
  if (out.distrust.empty()) out.distrust = ok ? ImpossibleCounts(out.begun, out.done) : "not a flush record";
  return ok;
}

}  // namespace plat::detail
