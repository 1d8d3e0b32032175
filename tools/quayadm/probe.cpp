/*
 * Checks by doing: each check makes small files in a directory, performs the file operations it
 * asks about and turns the outcome into a Finding. ProbeDirectory creates the scratch directory,
 * runs the checks one after another and removes it at the end, so a check has to clear away its
 * own files. With a peer path, three more checks act through one path and observe through the
 * other. PrintFindings turns the list into text and a verdict.
 */
#include "tools/quayadm/probe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace quayadm {
namespace {

// Closes its descriptor when the scope ends, which also drops a lock LockByte took through it. A
// failed open stays -1 and is not closed.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
};

bool MakeFile(const std::string& path, const char* bytes = "") {
  Fd f(::open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0660));
  const std::size_t n = std::strlen(bytes);
  return f.fd >= 0 && ::write(f.fd, bytes, n) == static_cast<ssize_t>(n) && ::fsync(f.fd) == 0;
}

// Takes or drops a one-byte lock without waiting: a conflict makes it return false at once. The
// lock belongs to the open file description, not the process, so two opens inside this one process
// conflict as two programs would.
bool LockByte(int fd, short type) {
  // The braces zero l_pid, which the F_OFD commands demand; otherwise they fail with EINVAL.
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0x7FFFFFFF00000000LL;
  fl.l_len = 1;
  return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// Whether fd sees another open's write lock on the byte LockByte takes.
bool SeesLock(int fd) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0x7FFFFFFF00000000LL;
  fl.l_len = 1;
  // The kernel overwrites l_type with F_UNLCK when the lock could be had, so a type left at
  // something else means a conflict.
  return ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

Finding Locks(const std::string& a, const std::string& b, const char* property) {
  Finding f;
  f.property = property;
  Fd one(::open(a.c_str(), O_RDWR | O_CLOEXEC)), two(::open(b.c_str(), O_RDWR | O_CLOEXEC));
  if (one.fd < 0 || two.fd < 0) {
    f.note = "cannot open the test file: " + std::string(std::strerror(errno));
    return f;
  }
  if (!LockByte(one.fd, F_WRLCK)) {
    f.note = "byte-range locks are refused (" + std::string(std::strerror(errno)) +
             "): nothing keeps two senders off one queue number; no fallback";
    return f;
  }
  // Both the query and a real attempt must report the conflict, while the first opener still holds
  // its lock.
  f.ok = SeesLock(two.fd) && !LockByte(two.fd, F_WRLCK);
  if (!f.ok) f.note = "a lock taken by one opener is not seen by the other (local-only locks): no fallback";
  return f;
}

Finding RenameNoReplace(const std::string& dir) {
  Finding f;
  f.property = "rename without replace";
  const std::string a = dir + "/r1", b = dir + "/r2", c = dir + "/r3";
  if (!MakeFile(a) || !MakeFile(b)) {
    f.note = "cannot create test files";
    return f;
  }
  // Onto a free name first: the kernel refuses an existing name that it
  // has cached before the file system is asked, so only a free one shows
  // whether the file system can do it (a FUSE client may not).
  if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, c.c_str(), RENAME_NOREPLACE) == 0) {
    // r3 now holds the file that was r1, and r2 is taken. Only a refusal with EEXIST passes;
    // success would mean that r2 was overwritten.
    if (::renameat2(AT_FDCWD, c.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE) == 0)
      f.note = "an existing name was replaced: two messages could take one number";
    else if (errno == EEXIST) f.ok = true;
    else f.note = std::string("rename failed: ") + std::strerror(errno);
  } else if (errno == EINVAL || errno == ENOSYS) {
    // The dispatcher links and unlinks instead; link must refuse a name.
    f.ok = ::link(a.c_str(), b.c_str()) != 0 && errno == EEXIST;
    f.needed = true;
    f.note = f.ok ? "refused by the file system: the dispatcher links the new name and drops the old (safe)"
                  : "neither rename without replace nor a link that refuses an existing name";
  } else {
    f.note = std::string("rename failed: ") + std::strerror(errno);
  }
  ::unlink(a.c_str());
  ::unlink(b.c_str());
  ::unlink(c.c_str());
  return f;
}

Finding LinkCounts(const std::string& dir) {
  Finding f;
  f.property = "link counts";
  const std::string a = dir + "/l1", b = dir + "/l2";
  if (!MakeFile(a)) return f;
  Fd h(::open(a.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  if (::link(a.c_str(), b.c_str()) != 0) {
    f.ok = true;
    f.needed = false;
    f.note = std::string("no hard links (") + std::strerror(errno) +
             "): messages are renamed into their queue instead of linked";
  } else {
    // The count must be 2 while l2 exists and 1 again once it is removed. Asking through the open
    // descriptor keeps the question on the file itself.
    const bool two = ::fstat(h.fd, &st) == 0 && st.st_nlink == 2;
    ::unlink(b.c_str());
    const bool one = ::fstat(h.fd, &st) == 0 && st.st_nlink == 1;
    f.ok = two && one;
    if (!f.ok) f.note = "link counts are wrong: a file with two names cannot be told from one with one";
  }
  ::unlink(a.c_str());
  ::unlink(b.c_str());
  return f;
}

Finding DirectoryFsync(const std::string& dir) {
  Finding f;
  f.property = "fsync of a directory";
  Fd d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  f.ok = d.fd >= 0 && ::fsync(d.fd) == 0;
  if (!f.ok) f.note = std::string("refused (") + std::strerror(errno) + "): every send would fail; no fallback";
  return f;
}

Finding TmpFile(const std::string& dir) {
  Finding f;
  f.property = "O_TMPFILE";
  f.needed = false;
  Fd t(::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0660));
  f.ok = t.fd >= 0;
  if (!f.ok)
    f.note = std::string("not offered (") + std::strerror(errno) +
             "): not needed, messages are written under temporary names in SENDING";
  return f;
}

Finding Xattrs(const std::string& dir) {
  Finding f;
  f.property = "user extended attributes";
  f.needed = false;
  const std::string a = dir + "/x1";
  if (MakeFile(a)) {
    char back[4] = {};
    f.ok = ::setxattr(a.c_str(), "user.orvel.probe", "ok", 2, 0) == 0 &&
           ::getxattr(a.c_str(), "user.orvel.probe", back, sizeof back) == 2 && std::memcmp(back, "ok", 2) == 0;
    if (!f.ok)
      f.note = std::string("not kept (") + std::strerror(errno) +
               "): received files are deleted instead of written over";
  }
  ::unlink(a.c_str());
  return f;
}

// A name changed through one mount, looked up through the other at once,
// after the look-up afresh that the dispatcher makes before it trusts one.
Finding RenamesAcross(const std::string& dir, const std::string& peer) {
  Finding f;
  f.property = "renames seen across mounts";
  const std::string here = dir + "/n1", there = peer + "/n1";
  struct stat seen {}, now {};
  // The stat through the peer shows that the new file is visible there, and gives the peer the
  // chance to cache n1 as the old file.
  if (!MakeFile(here) || ::stat(there.c_str(), &seen) != 0) {
    f.note = "a file made through " + dir + " is not there through " + peer + " (not the same directory?)";
    ::unlink(here.c_str());
    return f;
  }
  ::rename(here.c_str(), (dir + "/n2").c_str());
  // The old file lives on as n2, so its inode number cannot be given to the new n1 and the two
  // stay distinguishable.
  MakeFile(here);
  // Linux does not hard-link directories, so this is bound to fail and changes no name. The stat
  // calls below decide the result.
  [[maybe_unused]] int refused = ::linkat(AT_FDCWD, peer.c_str(), AT_FDCWD, there.c_str(), 0);
  // Say the old file is inode 100 and the new one 101: a peer that still answers 100 for n1 fails.
  // Device numbers are not compared because two mounts of one directory may differ in them.
  f.ok = ::stat(here.c_str(), &now) == 0 && ::stat(there.c_str(), &seen) == 0 && seen.st_ino == now.st_ino;
  if (!f.ok)
    f.note = "the other mount still sees the old file under a renamed name: its look-ups are cached "
             "(GlusterFS: set features.cache-invalidation and performance.cache-invalidation on; NFS: "
             "lookupcache=positive or none)";
  ::unlink(here.c_str());
  ::unlink((dir + "/n2").c_str());
  return f;
}

// Bytes written under a lock through one mount, read under the next lock
// through the other.
Finding ContentsAcross(const std::string& dir, const std::string& peer) {
  Finding f;
  f.property = "contents seen across mounts under a lock";
  const std::string here = dir + "/c1", there = peer + "/c1";
  // One byte longer when rewritten: a reader that trusts an old size
  // reads short.
  if (!MakeFile(here, "old")) return f;
  {
    Fd r(::open(there.c_str(), O_RDONLY | O_CLOEXEC));
    char buf[4];
    [[maybe_unused]] ssize_t n = r.fd >= 0 ? ::pread(r.fd, buf, 4, 0) : 0;   // the peer caches "old"
  }
  {
    Fd w(::open(here.c_str(), O_RDWR | O_CLOEXEC));
    LockByte(w.fd, F_WRLCK);
    [[maybe_unused]] ssize_t n = ::pwrite(w.fd, "new!", 4, 0);
    ::fdatasync(w.fd);   // as the dispatcher does before it lets go there
    LockByte(w.fd, F_UNLCK);
  }
  // Opened for writing although it only reads: a write lock needs a descriptor that is open for
  // writing.
  Fd r(::open(there.c_str(), O_RDWR | O_CLOEXEC));
  char buf[5] = {};
  struct statx sx {};
  // The lock comes first, then cached pages are dropped and the size is fetched afresh, and only
  // then is the file read. With the old size of 3 the read returns 3 instead of 4 and the check
  // fails.
  f.ok = r.fd >= 0 && LockByte(r.fd, F_WRLCK) && posix_fadvise(r.fd, 0, 0, POSIX_FADV_DONTNEED) == 0 &&
         ::statx(r.fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_SIZE, &sx) == 0 &&
         ::pread(r.fd, buf, 4, 0) == 4 && std::memcmp(buf, "new!", 4) == 0;
  if (!f.ok)
    f.note = "the other mount read old bytes under the lock: counters could go back (GlusterFS: set "
             "performance.quick-read off)";
  ::unlink(here.c_str());
  return f;
}

}  // namespace

bool ProbeDirectory(const std::string& dir, const std::string& peer, std::vector<Finding>& out, std::string& error) {
  out.clear();
  // The process id keeps probes running at the same time on one host apart.
  const std::string name = "/.quayadm-probe." + std::to_string(::getpid());
  const std::string scratch = dir + name;
  if (::mkdir(scratch.c_str(), 0700) != 0) {
    error = "cannot make a test directory in " + dir + ": " + std::strerror(errno);
    return false;
  }
  const std::string lockFile = scratch + "/k";
  MakeFile(lockFile);
  out.push_back(Locks(lockFile, lockFile, "byte-range locks seen by another opener"));
  out.push_back(RenameNoReplace(scratch));
  out.push_back(LinkCounts(scratch));
  out.push_back(DirectoryFsync(scratch));
  out.push_back(TmpFile(scratch));
  out.push_back(Xattrs(scratch));
  if (!peer.empty()) {
    const std::string other = peer + name;
    out.push_back(Locks(lockFile, other + "/k", "locks seen across mounts"));
    out.push_back(RenamesAcross(scratch, other));
    out.push_back(ContentsAcross(scratch, other));
  }
  ::unlink(lockFile.c_str());
  // rmdir refuses a directory that is not empty, so a file left by a check ends in false here,
  // though out already holds the findings.
  if (::rmdir(scratch.c_str()) != 0) {
    error = "cannot remove " + scratch + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

// The verdict rests only on needed properties: a missing one shows as "NO" and is listed, while a
// missing optional one shows as "no" and leaves the result true. The return value is the same
// whether or not anything is printed.
bool PrintFindings(const std::vector<Finding>& findings, bool quietWhenSafe) {
  std::string missing;
  for (const Finding& f : findings)
    if (!f.ok && f.needed) missing += (missing.empty() ? "" : ", ") + f.property;
  if (quietWhenSafe && missing.empty()) return true;
  for (const Finding& f : findings)
    std::cout << f.property << ": " << (f.ok ? "yes" : f.needed ? "NO" : "no") << (f.note.empty() ? "" : " - ")
              << f.note << "\n";
  if (missing.empty()) std::cout << "safe for a mailroom\n";
  else std::cout << "unsafe for a mailroom: " << missing << "\n";
  return missing.empty();
}

}  // namespace quayadm
