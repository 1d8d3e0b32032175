#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

#include "platform/fs/devices.h"
#include "platform/fs/dosfs.h"
#include "platform/fs/fileinfo.h"
#include "platform/fs/handles.h"
#include "platform/fs/resolve.h"
#include "platform/fs/shared_flush.h"
#include "platform/fs/shared_fs.h"
#include "platform/fs/sharing.h"

namespace plat {
namespace {

using detail::OnSharedFs;
using detail::OpenFile;
using detail::RevalidateName;
using detail::Resolved;
using detail::ShareRequest;

// Splits the OS/2 open mode into access (bits 0 to 2) and sharing (bits 4 to 6). Mode 0x12, for
// instance, gives access 2 and share 1, and the share is shifted back to 0x10 to compare it with
// the mode constants. Other bits are ignored.
int DecodeMode(unsigned openMode, ShareRequest& req) {
  unsigned access = openMode & 7, share = (openMode >> 4) & 7;
  if (access > mode::kReadWrite || share > 4) return os2::kInvalidParameter;
  req.read = access != mode::kWrite;
  req.write = access != mode::kRead;
  switch (share << 4) {
    case mode::kDenyAll: req.denyRead = req.denyWrite = true; break;
    case mode::kDenyRead: req.denyRead = true; break;
    case mode::kDenyNone: break;
    default: req.denyWrite = true; break;  // deny write, and compatibility mode
  }
  return os2::kOk;
}

// Looks at the owner's write bit alone, not at what this process may do, so a file marked
// read-only counts as such even for a privileged user.
bool NoWritePermission(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }

// Must be called before anything else that can change errno, such as a close.
int Errno() { return OsErrorFromErrno(errno); }

// Opens without blocking on a FIFO or device node, and refuses anything
// that is not a regular file: a mailbox name must never hang the client.
int OpenRegular(const std::string& host, int flags, mode_t perm, int& fd, struct stat& st) {
  fd = open(host.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, perm);
  if (fd < 0 && errno == ESTALE) {
    // A network client's old view of the name: the file it led to is gone.
    // Asked afresh, the name leads to what is there now, or to nothing.
    RevalidateName(host);
    fd = open(host.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, perm);
    if (fd < 0 && errno == ESTALE) return os2::kFileNotFound;
  }
  // A symbolic link where no link belongs (see OpenDescriptors) is no file.
  if (fd < 0 && errno == ELOOP && (flags & O_NOFOLLOW)) return os2::kAccessDenied;
  if (fd < 0) return Errno();
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    fd = -1;
    return os2::kAccessDenied;
  }
  // Reads and writes of a regular file never block, flag or not: it stays.
  return os2::kOk;
}

// A second, readable descriptor of the same open file for the markers of a
// write-only open (shared locks need read access).
int ReopenReadable(int fd, const std::string& host) {
  // Going through the descriptor reaches the same file even if its name has since moved. The host
  // path is the fallback for when /proc cannot be used or refuses the open.
  std::string self = "/proc/self/fd/" + std::to_string(fd);
  int r = open(self.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (r < 0) r = open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  return r;
}

// Reads the mask from /proc because umask() can only report it by setting a new one, which would
// briefly affect files created by other threads. The value is octal, and stoul skips the white
// space after the colon; 022 stands in when the line is not found.
mode_t ProcessUmask() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  }
  return 022;
}

// Holds a file deny-all for the length of a delete or rename, so that the
// operation fails while anyone has it open and no open slips in meanwhile.
class ExclusiveGuard {
 public:
  // The guard lasts as long as its scope, so callers declare it in the function that does the
  // unlink or rename, and it is released after that call has finished.
  ~ExclusiveGuard() {
    if (fd_ >= 0) close(fd_);
  }
  int Take(const std::string& host) {
    struct stat st;
    // Write access is tried first because ShareAcquire is also given a writable descriptor when
    // there is one; a read-only file still gets its guard through the second open, with -1 in that
    // place.
    int rc = OpenRegular(host, O_RDWR, 0, fd_, st);
    bool writable = rc == os2::kOk;
    if (!writable) rc = OpenRegular(host, O_RDONLY, 0, fd_, st);
    // A file we may not even read cannot be held open by us either; the
    // host's permissions decide.
    if (rc == os2::kAccessDenied) return os2::kOk;
    if (rc != os2::kOk) return rc;
    ShareRequest req;
    // Only reading is claimed as access, while both kinds of access are denied to others.
    req.read = req.denyRead = req.denyWrite = true;
    rc = detail::ShareAcquire(fd_, writable ? fd_ : -1, req);
    return rc;
  }

 private:
  int fd_ = -1;
};

// A file rename where the file system has no rename that refuses to
// replace: link refuses an existing name, so nothing is ever replaced.
int LinkThenUnlink(const std::string& srcHost, const std::string& dstHost) {
  if (link(srcHost.c_str(), dstHost.c_str()) != 0) return Errno();
  // For a moment both names exist. If the old one cannot be removed, the new one is taken away
  // again so that a failed rename leaves the directory as it was. The error is saved first, since
  // the second unlink may overwrite errno.
  if (unlink(srcHost.c_str()) != 0) {
    int rc = Errno();
    unlink(dstHost.c_str());
    return rc;
  }
  return os2::kOk;
}

// A handle whose share is still to take is good for nothing else.
int LookupOpen(FileHandle h, OpenFile& f) {
  // HandleLookup fills a copy, so changes to f do not reach the table unless HandleUpdate writes
  // them back.
  if (!detail::HandleLookup(h, f)) return os2::kInvalidHandle;
  return f.unshared ? os2::kAccessDenied : os2::kOk;
}

}  // namespace

namespace {

// Once nobody else may write, what this host has cached of the file may be
// older than the server's copy: another host may have written it before
// our share was taken.
void FreshUnderShare(int fd, const ShareRequest& req) {
  if (req.denyWrite && OnSharedFs(fd)) detail::DropCachedData(fd);
}

// The descriptors of an open whose share is not taken yet; kOk or an error.
int OpenDescriptors(const std::string& dosPath, const ShareRequest& req, Disposition disposition, OpenFile& file,
                    bool& created, mode_t& mode) {
  Resolved r;
  if (int rc = detail::Resolve(dosPath, r)) return rc;
  if (r.components.empty()) return os2::kAccessDenied;  // the root directory itself
  const std::string host = r.host();
  const bool truncating = disposition == Disposition::CreateOrTruncate;
  if (r.lastExists) {
    if (disposition == Disposition::CreateNew) return os2::kFileExists;
  } else if (disposition == Disposition::OpenExisting) {
    return os2::kFileNotFound;
  }
  int access = req.read && req.write ? O_RDWR : req.write ? O_WRONLY : truncating ? O_RDWR : O_RDONLY;
  // The files of an exact directory (the mailroom) are made by the programs
  // alone: a symbolic link there is never followed, so nobody can have a
  // mailroom operation read or change the file it points to.
  std::string exactHost;
  const int noFollow = detail::ExactHostPath(dosPath, exactHost) ? O_NOFOLLOW : 0;
  int fd = -1;
  struct stat st {};
  created = false;
  int rc = os2::kOk;
  if (disposition == Disposition::OpenExisting) {
    rc = OpenRegular(host, access | noFollow, 0, fd, st);
  } else {
    rc = OpenRegular(host, access | noFollow | O_CREAT | O_EXCL, 0666, fd, st);
    created = rc == os2::kOk;
    if (rc == os2::kFileExists && disposition != Disposition::CreateNew)
      rc = OpenRegular(host, access | noFollow, 0, fd, st);
  }
  if (rc != os2::kOk) return rc;
  // Read-only files refuse writers and replacement, whoever asks.
  if (!created && (req.write || truncating) && NoWritePermission(st)) {
    close(fd);
    return os2::kAccessDenied;
  }
  file.fd = fd;
  file.canRead = req.read;
  file.canWrite = req.write;
  file.lockFd = access == O_WRONLY ? ReopenReadable(fd, host) : fd;
  if (file.lockFd < 0) {
    close(fd);
    return os2::kAccessDenied;
  }
  mode = st.st_mode;
  return os2::kOk;
}

void CloseDescriptors(const OpenFile& file) {
  // Closing the same number twice could hit a descriptor that another thread has just been given.
  if (file.lockFd != file.fd) close(file.lockFd);
  close(file.fd);
}

}  // namespace

int FileOpenHost(const std::string& dosPath, unsigned openMode, Disposition disposition, unsigned attributes,
                 FileHandle& out) {
  out = 0;
  OpenFile file;
  if (IsDeviceName(dosPath)) {
    if (int rc = detail::DeviceOpen(dosPath, openMode, file)) return rc;
    if (int rc = detail::HandleInsert(file, out)) {
      detail::DeviceClose(file);
      return rc;
    }
    return os2::kOk;
  }
  ShareRequest req;
  if (int rc = DecodeMode(openMode, req)) return rc;
  bool created = false;
  mode_t mode = 0;
  const bool truncating = disposition == Disposition::CreateOrTruncate;
  int rc = os2::kOk;
  for (int attempt = 0;; ++attempt) {
    if ((rc = OpenDescriptors(dosPath, req, disposition, file, created, mode))) return rc;
    rc = detail::ShareAcquire(file.lockFd, req.write || truncating ? file.fd : -1, req);
    if (rc == os2::kOk) break;
    // A stale handle at the lock: this host's cached name led to a file
    // that another host has deleted, and would lead there again at every
    // open until the cache expires.  Asked afresh, it leads to what is
    // there now.
    const bool stale = rc == os2::kFileNotFound && attempt == 0 && OnSharedFs(file.fd);
    CloseDescriptors(file);
    std::string host;
    if (!stale || ResolvePath(dosPath, host) != os2::kOk) return rc;
    RevalidateName(host);
  }
  FreshUnderShare(file.fd, req);
  if (truncating && !created && ftruncate(file.fd, 0) != 0) {
    rc = Errno();
    CloseDescriptors(file);
    return rc;
  }
  if ((created || truncating) && (attributes & attr::kReadOnly)) fchmod(file.fd, mode & 07555);
  file.openMode = openMode;
  if ((rc = detail::HandleInsert(file, out))) {
    CloseDescriptors(file);
    return rc;
  }
  return os2::kOk;
}

// Opens an existing file without claiming its share, so nothing is created or truncated. The open
// mode is kept in the entry because FileShareTryHost decodes it again to learn which share to
// take.
int FileOpenUnsharedHost(const std::string& dosPath, unsigned openMode, FileHandle& out) {
  out = 0;
  if (IsDeviceName(dosPath)) return os2::kAccessDenied;
  ShareRequest req;
  if (int rc = DecodeMode(openMode, req)) return rc;
  OpenFile file;
  bool created = false;
  mode_t mode = 0;
  if (int rc = OpenDescriptors(dosPath, req, Disposition::OpenExisting, file, created, mode)) return rc;
  file.openMode = openMode;
  file.unshared = true;
  if (int rc = detail::HandleInsert(file, out)) {
    CloseDescriptors(file);
    return rc;
  }
  return os2::kOk;
}

namespace {

// The open behind a handle whose share is still to take, and the share it
// asks for; `pending` false when the share is taken already.
int PendingShare(FileHandle h, OpenFile& f, ShareRequest& req, bool& pending) {
  pending = false;
  // Uses HandleLookup directly, since LookupOpen would refuse exactly the waiting handles this is
  // meant for.
  if (!detail::HandleLookup(h, f) || f.isDevice || f.isSocket) return os2::kInvalidHandle;
  if (!f.unshared) return os2::kOk;
  pending = true;
  return DecodeMode(f.openMode, req);
}

}  // namespace

int FileShareTryHost(FileHandle h) {
  OpenFile f;
  ShareRequest req;
  bool pending = false;
  if (int rc = PendingShare(h, f, req, pending); rc || !pending) return rc;
  if (int rc = detail::ShareAcquire(f.lockFd, req.write ? f.fd : -1, req)) return rc;
  FreshUnderShare(f.fd, req);
  f.unshared = false;
  detail::HandleUpdate(h, f);
  return os2::kOk;
}

// Only asks whether the share would conflict; the handle's state stays as it is, so a `wait` of
// false is no reservation and FileShareTryHost can still fail.
int FileShareWouldWaitHost(FileHandle h, bool& wait) {
  wait = false;
  OpenFile f;
  ShareRequest req;
  bool pending = false;
  if (int rc = PendingShare(h, f, req, pending); rc || !pending) return rc;
  return detail::ShareWouldConflict(f.lockFd, req, wait);
}

// Keeps reading until the buffer is full or the file ends, so a short count with kOk normally
// means end of file. An error after some bytes also returns kOk with the bytes counted; the buffer
// must have room for `count` bytes.
int FileReadHost(FileHandle h, void* buffer, std::uint32_t count, std::uint32_t& done) {
  done = 0;
  OpenFile f;
  if (int rc = LookupOpen(h, f)) return rc;
  if (!f.canRead) return os2::kAccessDenied;
  char* p = static_cast<char*>(buffer);
  while (done < count) {
    ssize_t n = read(f.fd, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return done ? os2::kOk : Errno();
    }
    if (n == 0) break;
    done += static_cast<std::uint32_t>(n);
  }
  return os2::kOk;
}

int FileWriteHost(FileHandle h, const void* buffer, std::uint32_t count, std::uint32_t& done) {
  done = 0;
  OpenFile f;
  if (int rc = LookupOpen(h, f)) return rc;
  if (!f.canWrite) return os2::kAccessDenied;
  const char* p = static_cast<const char*>(buffer);
  while (done < count) {
    // A printer command that exits must not take the client with it.
    ssize_t n = f.isSocket ? send(f.fd, p + done, count - done, MSG_NOSIGNAL) : write(f.fd, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Part of the data went out: the count tells, as on OS/2.
      return done ? os2::kOk : Errno();
    }
    done += static_cast<std::uint32_t>(n);
  }
  if (done > 0 && !f.isDevice && !f.isSocket && !f.written) {
    f.written = true;
    detail::HandleUpdate(h, f);
  }
  return os2::kOk;
}

int FileSeekHost(FileHandle h, std::int64_t distance, int origin, std::int64_t& position) {
  OpenFile f;
  if (int rc = LookupOpen(h, f)) return rc;
  // Origins 0, 1 and 2 count from the start, the current position and the end; anything else is
  // refused before the file position can move.
  int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
  if (whence < 0) return os2::kInvalidParameter;
  off_t pos = lseek(f.fd, static_cast<off_t>(distance), whence);
  if (pos < 0) return Errno();
  // Set only on success, so a failed seek leaves the caller's variable alone.
  position = pos;
  return os2::kOk;
}

int FileCloseHost(FileHandle h) {
  OpenFile f;
  if (!detail::HandleRemove(h, f)) return os2::kInvalidHandle;
  if (f.isDevice) return detail::DeviceClose(f);
  // A network client may still be sending our writes when close returns,
  // and our locks (far beyond the data) do not wait for them: they are on
  // the server before the share goes, so whoever takes it next reads them.
  if (!f.isSocket && OnSharedFs(f.fd)) {
    if (f.written) fdatasync(f.fd);
    detail::ShareRelease(f.lockFd);
  }
  if (f.lockFd != f.fd) close(f.lockFd);
  // Close reports late write errors of network file systems.
  return close(f.fd) == 0 ? os2::kOk : Errno();
}

int FileSetSizeHost(FileHandle h, std::uint64_t size) {
  OpenFile f;
  if (int rc = LookupOpen(h, f)) return rc;
  if (!f.canWrite || f.isDevice) return os2::kAccessDenied;
  int r;
  do {
    r = ftruncate(f.fd, static_cast<off_t>(size));
  } while (r != 0 && errno == EINTR);
  if (r == 0 && !f.written) {
    f.written = true;
    detail::HandleUpdate(h, f);
  }
  return r == 0 ? os2::kOk : Errno();
}

int FileSizeHost(FileHandle h, std::uint64_t& size) {
  OpenFile f;
  if (int rc = LookupOpen(h, f)) return rc;
  struct stat st;
  if (fstat(f.fd, &st) != 0) return Errno();
  // A device has no length to report, so it counts as empty.
  size = f.isDevice ? 0 : static_cast<std::uint64_t>(st.st_size);
  return os2::kOk;
}

int FileFlushHost(FileHandle h) {
  OpenFile f;
  if (int rc = LookupOpen(h, f)) return rc;
  if (f.isDevice) return os2::kOk;
  if (fsync(f.fd) != 0) return Errno();
  if (f.written) {
    f.written = false;
    detail::HandleUpdate(h, f);
  }
  return os2::kOk;
}

int FileSetPermissionsHost(FileHandle h, unsigned hostMode) {
  OpenFile f;
  if (int rc = LookupOpen(h, f)) return rc;
  // The mask lets through the permission, set-id and sticky bits and drops any file type bits.
  return fchmod(f.fd, static_cast<mode_t>(hostMode & 07777)) == 0 ? os2::kOk : Errno();
}

int FileSetGroupHost(FileHandle h, unsigned hostGroup) {
  OpenFile f;
  if (int rc = LookupOpen(h, f)) return rc;
  // An owner of -1 tells fchown to leave the owner unchanged.
  return fchown(f.fd, static_cast<uid_t>(-1), static_cast<gid_t>(hostGroup)) == 0 ? os2::kOk : Errno();
}

int FileGetStampHost(FileHandle h, std::uint32_t& date, std::uint32_t& time) {
  OpenFile f;
  if (int rc = LookupOpen(h, f)) return rc;
  struct stat st;
  if (fstat(f.fd, &st) != 0) return Errno();
  detail::PackStamp(st.st_mtim, date, time);
  return os2::kOk;
}

int FileSetStampHost(FileHandle h, std::uint32_t date, std::uint32_t time) {
  OpenFile f;
  if (int rc = LookupOpen(h, f)) return rc;
  struct timespec times[2];
  times[0].tv_sec = 0;
  // The access time is left as it is; only the second entry, the last write, is set.
  times[0].tv_nsec = UTIME_OMIT;
  if (!detail::UnpackStamp(date, time, times[1])) return os2::kInvalidParameter;
  return futimens(f.fd, times) == 0 ? os2::kOk : Errno();
}

int FileDeleteHost(const std::string& dosPath) {
  if (IsDeviceName(dosPath)) return os2::kAccessDenied;
  Resolved r;
  if (int rc = detail::Resolve(dosPath, r)) return rc;
  if (!r.lastExists) return os2::kFileNotFound;
  if (r.components.empty()) return os2::kAccessDenied;
  const std::string host = r.host();
  struct stat st;
  // lstat looks at the entry itself: a symbolic link is neither a directory nor a regular file
  // here, so it skips the guard and the unlink removes the link, not its target.
  if (lstat(host.c_str(), &st) != 0) return Errno();
  if (S_ISDIR(st.st_mode)) return os2::kAccessDenied;
  if (S_ISREG(st.st_mode) && NoWritePermission(st)) return os2::kAccessDenied;
  ExclusiveGuard guard;
  if (S_ISREG(st.st_mode)) {
    if (int rc = guard.Take(host)) return rc;
  }
  return unlink(host.c_str()) == 0 ? os2::kOk : Errno();
}

namespace {
// 0 when the name leads to the very file the handle holds; its host path
// in `host`.
int NameLeadsToHeld(FileHandle h, const std::string& dosPath, std::string& host) {
  detail::OpenFile f;
  if (!detail::HandleLookup(h, f) || f.isDevice || f.isSocket) return os2::kInvalidHandle;
  // A waiting handle holds nothing: the file may be someone else's still.
  if (f.unshared) return os2::kAccessDenied;
  Resolved r;
  if (int rc = detail::Resolve(dosPath, r)) return rc;
  if (!r.lastExists) return os2::kFileNotFound;
  host = r.host();
  struct stat named = r.st, held;
  // On a network file system the name is asked of the server: a cached
  // look-up may still lead to a file that was renamed or deleted since.
  const bool shared = OnSharedFs(f.fd);
  if (shared) RevalidateName(host);
  if ((shared || !r.haveStat) && lstat(host.c_str(), &named) != 0) return errno == ENOENT ? os2::kFileNotFound : Errno();
  if (fstat(f.fd, &held) != 0) return Errno();
  if (named.st_dev != held.st_dev || named.st_ino != held.st_ino) return os2::kFileNotFound;
  return os2::kOk;
}
}  // namespace

// Also answers for a handle still waiting for its share, because it changes nothing. A count of 0
// means that every name is gone while the handle keeps the file alive.
int FileLinkCountHost(FileHandle h, unsigned& links) {
  links = 0;
  detail::OpenFile f;
  if (!detail::HandleLookup(h, f) || f.isDevice || f.isSocket) return os2::kInvalidHandle;
  struct stat held;
  if (fstat(f.fd, &held) != 0) return Errno();
  links = static_cast<unsigned>(held.st_nlink);
  return os2::kOk;
}

// Tells whether the file has a name left anywhere; FileHeldIsNamed checks one particular name.
int FileHeldIsLinked(FileHandle h) {
  unsigned links = 0;
  if (int rc = FileLinkCountHost(h, links)) return rc;
  return links > 0 ? os2::kOk : os2::kFileNotFound;
}

bool FileExistsHost(const std::string& dosPath) {
  if (IsDeviceName(dosPath)) return detail::DeviceMapped(dosPath);
  Resolved r;
  if (detail::Resolve(dosPath, r) != os2::kOk || !r.lastExists || r.components.empty()) return false;
  // A name another host removed may still be cached here; the server tells.
  return !detail::OnSharedFsPath(r.host()) || detail::ExistsNow(r.host());
}

int FileHeldIsNamed(FileHandle h, const std::string& dosPath) {
  std::string host;
  return NameLeadsToHeld(h, dosPath, host);
}

int FileLetGoKeepingHost(FileHandle h) {
  detail::OpenFile f;
  // A waiting handle is refused because it has no share to let go.
  if (!detail::HandleLookup(h, f) || f.isDevice || f.isSocket || f.unshared) return os2::kInvalidHandle;
  return detail::ShareLetGoKeeping(f.lockFd);
}

int FileKeptElsewhereHost(FileHandle h, bool& kept) {
  kept = false;
  detail::OpenFile f;
  // Waiting handles are accepted, unlike in FileLetGoKeepingHost.
  if (!detail::HandleLookup(h, f) || f.isDevice || f.isSocket) return os2::kInvalidHandle;
  return detail::ShareKeptElsewhere(f.lockFd, kept);
}

int FileMarkPresentHost(FileHandle h, std::uint64_t key, bool on) {
  detail::OpenFile f;
  if (!detail::HandleLookup(h, f) || f.isDevice || f.isSocket) return os2::kInvalidHandle;
  return detail::ShareMarkPresent(f.lockFd, key, on);
}

int FilePresentElsewhereHost(FileHandle h, std::uint64_t key, bool& present) {
  present = false;
  detail::OpenFile f;
  if (!detail::HandleLookup(h, f) || f.isDevice || f.isSocket) return os2::kInvalidHandle;
  return detail::SharePresentElsewhere(f.lockFd, key, present);
}

int FileDeleteHeldHost(FileHandle h, const std::string& dosPath) {
  std::string host;
  // Only the very file this handle holds goes: a name that now leads to
  // another file is left alone.
  if (int rc = NameLeadsToHeld(h, dosPath, host)) return rc;
  return unlink(host.c_str()) == 0 ? os2::kOk : Errno();
}

int FileLinkHeldHost(FileHandle h, const std::string& from, const std::string& to) {
  OpenFile f;
  if (!detail::HandleLookup(h, f) || f.isDevice || f.isSocket || f.unshared) return os2::kInvalidHandle;
  std::string srcHost, dstHost;
  if (int rc = NameLeadsToHeld(h, from, srcHost)) return rc;
  if (!detail::ExactHostPath(to, dstHost)) {
    Resolved dst;
    if (int rc = detail::Resolve(to, dst)) return rc;
    if (dst.components.empty()) return os2::kAccessDenied;
    dstHost = dst.host();
    if (dst.lastExists && detail::ExistsNow(dstHost)) return os2::kFileExists;
  }
  if (linkat(AT_FDCWD, srcHost.c_str(), AT_FDCWD, dstHost.c_str(), 0) == 0) return os2::kOk;
  if (errno == EPERM || errno == EOPNOTSUPP || errno == EXDEV || errno == EMLINK) return os2::kNotSameDevice;
  return Errno();
}

int FileRenameHeldHost(FileHandle h, const std::string& from, const std::string& to) {
  std::string srcHost, dstHost;
  if (int rc = NameLeadsToHeld(h, from, srcHost)) return rc;
  Resolved dst;
  if (int rc = detail::Resolve(to, dst)) return rc;
  if (dst.components.empty()) return os2::kAccessDenied;
  dstHost = dst.host();
  // A cached look-up may still show a name that another host has renamed
  // away; the server's answer counts.
  if (dst.lastExists && detail::ExistsNow(dstHost)) return os2::kFileExists;
  if (renameat2(AT_FDCWD, srcHost.c_str(), AT_FDCWD, dstHost.c_str(), RENAME_NOREPLACE) == 0) return os2::kOk;
  if (errno != EINVAL && errno != ENOSYS) return Errno();
  return LinkThenUnlink(srcHost, dstHost);
}

int FileStatusAgeHost(FileHandle h, std::int64_t& seconds) {
  OpenFile f;
  if (int rc = LookupOpen(h, f)) return rc;
  struct stat st;
  if (fstat(f.fd, &st) != 0) return Errno();
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // Measured from the inode change time, which futimens cannot set to a chosen value as it can the
  // write time. Only whole seconds are compared, and the result is negative if the clock has been
  // set back.
  seconds = static_cast<std::int64_t>(now.tv_sec - st.st_ctim.tv_sec);
  return os2::kOk;
}

int DirFlushHost(const std::string& dosDir) {
  // The directory a dispatcher works in keeps its descriptor open, and is
  // flushed together with the other processes that work in it.
  int cached = detail::ExactDirectoryFd(dosDir);
  if (cached >= 0) {
    int error = detail::SharedDirFlush(cached);
    // A descriptor kept across a network mount that went away answers so
    // for good, even once the mount is back: the name leads to the new one.
    if (error == ENOTCONN || error == ESTALE) {
      cached = detail::ExactDirectoryFd(dosDir, true);
      error = cached < 0 ? errno : detail::SharedDirFlush(cached);
    }
    return error == 0 ? os2::kOk : OsErrorFromErrno(error);
  }
  std::string host;
  if (int rc = ResolvePath(dosDir, host)) return rc;
  int fd = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Errno();
  int rc = fsync(fd) == 0 ? os2::kOk : Errno();
  close(fd);
  return rc;
}

int DirFlushMarkHost(const std::string& dosDir, FlushMark& mark) {
  static_assert(sizeof(FlushMark) == sizeof(detail::FlushMark));
  const int fd = detail::ExactDirectoryFd(dosDir);
  detail::FlushMark m;
  // None on a file system that other hosts share: what one host cached of a
  // received file (its names, its link count, its bytes) may be old on
  // another, so such files are deleted there rather than written over.
  if (fd < 0 || OnSharedFs(fd) || !detail::TakeFlushMark(fd, m)) return os2::kInvalidParameter;
  std::memcpy(mark.data(), &m, sizeof m);
  return os2::kOk;
}

bool DirFlushedSinceHost(const std::string& dosDir, const FlushMark& mark) {
  const int fd = detail::ExactDirectoryFd(dosDir);
  detail::FlushMark m;
  std::memcpy(&m, mark.data(), sizeof m);
  // False also covers a directory without a cached descriptor, so it means "not known to be
  // flushed".
  return fd >= 0 && detail::FlushedSince(fd, m);
}

namespace {
constexpr const char kLabelName[] = "user.orvel.label";
}

int FileSetLabelHost(FileHandle h, const void* bytes, std::size_t n) {
  OpenFile f;
  if (!detail::HandleLookup(h, f) || f.isDevice || f.isSocket) return os2::kInvalidHandle;
  // An empty label means no label. Removing one that is not there counts as success, so the call
  // can be repeated.
  if (n == 0) return fremovexattr(f.fd, kLabelName) == 0 || errno == ENODATA ? os2::kOk : Errno();
  return fsetxattr(f.fd, kLabelName, bytes, n, 0) == 0 ? os2::kOk : Errno();
}

int FileLabelHost(FileHandle h, void* bytes, std::size_t n) {
  OpenFile f;
  if (!detail::HandleLookup(h, f) || f.isDevice || f.isSocket) return os2::kInvalidHandle;
  const ssize_t got = fgetxattr(f.fd, kLabelName, bytes, n);
  // Only a label of exactly n bytes matches. With 16 bytes stored, n = 8 fails with ERANGE and n =
  // 32 reads 16, and both give kFileNotFound. In the second case the buffer has already been
  // written to.
  if (got < 0) return errno == ENODATA || errno == ERANGE ? os2::kFileNotFound : Errno();
  return static_cast<std::size_t>(got) == n ? os2::kOk : os2::kFileNotFound;
}

int FileRenameHost(const std::string& from, const std::string& to) {
  if (IsDeviceName(from) || IsDeviceName(to)) return os2::kAccessDenied;
  Resolved src, dst;
  if (int rc = detail::Resolve(from, src)) return rc;
  if (!src.lastExists) return os2::kFileNotFound;
  if (src.components.empty()) return os2::kAccessDenied;
  if (int rc = detail::Resolve(to, dst)) return rc;
  if (dst.components.empty()) return os2::kAccessDenied;
  if (src.drive != dst.drive) return os2::kNotSameDevice;
  const std::string srcHost = src.host();
  std::string dstHost = dst.host();
  if (dst.lastExists && dstHost != srcHost && !detail::ExistsNow(dstHost)) dst.lastExists = false;
  if (dst.lastExists) {
    // Only the same entry under another case may be "renamed onto".
    if (dstHost != srcHost) return os2::kFileExists;
    detail::DosPath given;
    detail::ParseDosPath(to, given);
    std::string spelled = given.parts.empty() ? dst.components.back() : detail::HostNameOf(given.parts.back());
    if (spelled == src.components.back()) return os2::kOk;
    dst.components.back() = spelled;
    dstHost = dst.host();
  }
  struct stat st;
  if (lstat(srcHost.c_str(), &st) != 0) return Errno();
  ExclusiveGuard guard;
  if (S_ISREG(st.st_mode)) {
    if (int rc = guard.Take(srcHost)) return rc;
  }
  if (renameat2(AT_FDCWD, srcHost.c_str(), AT_FDCWD, dstHost.c_str(), RENAME_NOREPLACE) == 0) return os2::kOk;
  if (errno != EINVAL && errno != ENOSYS) return Errno();
  if (S_ISDIR(st.st_mode)) {
    struct stat existing;
    if (lstat(dstHost.c_str(), &existing) == 0) return os2::kFileExists;
    return rename(srcHost.c_str(), dstHost.c_str()) == 0 ? os2::kOk : Errno();
  }
  return LinkThenUnlink(srcHost, dstHost);
}

int FileGetAttributes(const std::string& dosPath, unsigned& attributes) {
  attributes = 0;
  if (IsDeviceName(dosPath)) return detail::DeviceMapped(dosPath) ? os2::kOk : os2::kFileNotFound;
  Resolved r;
  if (int rc = detail::Resolve(dosPath, r)) return rc;
  if (!r.lastExists) return os2::kFileNotFound;
  struct stat st;
  // Follows symbolic links, so a link shows its target's attributes, and one whose target is gone
  // counts as not found. The hidden attribute still comes from the entry's own name.
  if (stat(r.host().c_str(), &st) != 0) return errno == ENOENT ? os2::kFileNotFound : Errno();
  attributes = detail::AttributesOf(r.components.empty() ? "" : r.components.back(), st);
  return os2::kOk;
}

int FileSetAttributes(const std::string& dosPath, unsigned attributes) {
  if (IsDeviceName(dosPath)) return os2::kAccessDenied;
  Resolved r;
  if (int rc = detail::Resolve(dosPath, r)) return rc;
  if (!r.lastExists) return os2::kFileNotFound;
  const std::string host = r.host();
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return Errno();
  // Directories have no read-only state of their own here; hidden and
  // system cannot be stored on the host and are ignored.
  if (S_ISDIR(st.st_mode)) return os2::kOk;
  if (!S_ISREG(st.st_mode)) return os2::kAccessDenied;
  mode_t m = st.st_mode & 07777;
  if (attributes & attr::kReadOnly) {
    m &= ~static_cast<mode_t>(0222);
  } else if (m & S_IWUSR) {
    return os2::kOk;
  } else {
    // Shifting the group and other read bits right by one gives the matching write bits, less
    // those the umask forbids. From 0444, a umask of 022 gives 0644 and one of 002 gives 0664.
    m |= S_IWUSR | (((m & 0044) >> 1) & ~ProcessUmask());
  }
  return chmod(host.c_str(), m) == 0 ? os2::kOk : Errno();
}

}  // namespace plat
