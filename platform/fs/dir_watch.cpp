/*
 * Wraps an inotify descriptor for one directory: open it, drain it whenever it polls readable,
 * then close it. Events are reduced to a single yes or no.
 */
#include "platform/fs/dir_watch.h"

#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace plat {

bool FsReportsChanges(long fsType) {
  // The mask drops any sign extension, so types with the top bit set, such as 0x9123683E, still
  // match.
  switch (static_cast<unsigned long>(fsType) & 0xFFFFFFFFul) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x01021994:  // tmpfs
    case 0x58465342:  // xfs
    case 0x9123683E:  // btrfs
    case 0xF2F52010:  // f2fs
    case 0x2FC12FC1:  // zfs
    case 0x794C7630:  // overlayfs
    case 0x3153464A:  // jfs
    case 0x52654973:  // reiserfs
      return true;
    default:
      return false;
  }
}

int DirWatchOpen(const std::string& hostDir) {
  struct statfs fs {};
  if (statfs(hostDir.c_str(), &fs) != 0 || !FsReportsChanges(static_cast<long>(fs.f_type))) return -1;
  // Non-blocking mode is what ends the read loop in DirWatchDrain once the queue is empty.
  const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) return -1;
  if (inotify_add_watch(fd, hostDir.c_str(), IN_CREATE | IN_MOVED_TO | IN_MODIFY | IN_ONLYDIR) < 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool DirWatchDrain(int fd) {
  if (fd < 0) return false;
  bool changed = false;
  alignas(inotify_event) char buffer[4096];
  while (read(fd, buffer, sizeof buffer) > 0) changed = true;
  return changed;
}

void DirWatchClose(int fd) {
  if (fd >= 0) close(fd);
}

}  // namespace plat
