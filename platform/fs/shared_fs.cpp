#include "platform/fs/shared_fs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace plat::detail {
namespace {

bool SharedMagic(long magic) {
  switch (static_cast<unsigned long>(magic) & 0xFFFFFFFFUL) {
    case 0x6969UL:        // NFS
    case 0x517BUL:        // SMB (old client)
    case 0xFF534D42UL:    // CIFS
    case 0xFE534D42UL:    // SMB2/3
    case 0x65735546UL:    // FUSE (GlusterFS, sshfs, ...)
    case 0x00C36400UL:    // Ceph
    case 0x01021997UL:    // 9P
    case 0x5346414FUL:    // AFS
    case 0x7461636FUL:    // OCFS2
    case 0x01161970UL:    // GFS2
      return true;
    default:
      return false;
  }
}

int Forced() {
  static const int forced = [] {
    const char* v = std::getenv("ORVEL_SHARED_FS");
    if (!v || !*v) return -1;
    return std::strcmp(v, "0") == 0 ? 0 : 1;
  }();
  return forced;
}

}  // namespace

bool OnSharedFs(int fd) {
  if (int f = Forced(); f >= 0) return f == 1;
  // One device at a time: a process works in one mailroom.
  static dev_t knownDev = 0;
  static bool known = false, shared = false;
  struct stat st {};
  if (fstat(fd, &st) != 0) return false;
  if (!known || st.st_dev != knownDev) {
    struct statfs fs {};
    if (fstatfs(fd, &fs) != 0) return false;
    knownDev = st.st_dev;
    known = true;
    shared = SharedMagic(static_cast<long>(fs.f_type));
  }
  return shared;
}

bool OnSharedFsPath(const std::string& host) {
  if (int f = Forced(); f >= 0) return f == 1;
  const std::size_t slash = host.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : host.substr(0, slash);
  static std::string knownDir;
  static bool shared = false;
  if (dir != knownDir) {
    struct statfs fs {};
    if (statfs(dir.c_str(), &fs) != 0) return false;
    knownDir = dir;
    shared = SharedMagic(static_cast<long>(fs.f_type));
  }
  return shared;
}

bool ExistsNow(const std::string& host) {
  if (OnSharedFsPath(host)) RevalidateName(host);
  struct stat st {};
  return lstat(host.c_str(), &st) == 0;
}

void DropCachedData(int fd) {
  posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  // A read stops at the size this host last heard of: a counter another
  // host has just written would read as empty, and be deleted as dead.
  struct statx sx {};
  [[maybe_unused]] int asked = statx(fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_SIZE, &sx);
}

void RevalidateName(const std::string& host) {
  const std::size_t slash = host.find_last_of('/');
  if (slash == std::string::npos) return;
  const std::string parent = slash == 0 ? "/" : host.substr(0, slash);
  [[maybe_unused]] int refused = linkat(AT_FDCWD, parent.c_str(), AT_FDCWD, host.c_str(), 0);
}

}  // namespace plat::detail
