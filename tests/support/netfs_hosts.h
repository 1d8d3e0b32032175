// Hosts on mounts of one shared volume: with ORVEL_NETFS_MOUNTS set (a
// comma-separated list of mount points of one volume), a mailroom test's
// directory lies on the first mount, and every process the test spawns
// becomes the next host in turn: its own mount namespace with a private
// /dev/shm (where senders of one host meet to flush), and drive M: mapped
// onto its own mount's path to the mailroom.  Unset, nothing changes.
#pragma once
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fs/dosfs.h"

namespace quaytest {

inline std::vector<std::string> NetfsMounts() {
  std::vector<std::string> mounts;
  const char* list = std::getenv("ORVEL_NETFS_MOUNTS");
  std::stringstream in(list ? list : "");
  for (std::string m; std::getline(in, m, ',');)
    if (!m.empty()) mounts.push_back(m);
  return mounts;
}

// Where mailroom directories are made: the first mount, or /tmp.
inline std::string MailroomBase() {
  const std::vector<std::string> mounts = NetfsMounts();
  return mounts.empty() ? "/tmp" : mounts.front();
}

// In a freshly forked child: become host number `host` (taken modulo the
// mounts).  A child that cannot is ended: it would share what hosts must not.
inline void EnterNetfsHost(int host) {
  const std::vector<std::string> mounts = NetfsMounts();
  if (mounts.empty()) return;
  const char* drives = std::getenv("ORVEL_DRIVES");
  const std::string d = drives ? drives : "";
  const std::size_t at = d.find("M=" + mounts.front());
  if (at == std::string::npos) return;   // not a mailroom of the volume
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("netfs-host-shm", "/dev/shm", "tmpfs", 0, "mode=1777") != 0) {
    std::perror("netfs host");
    _exit(90);
  }
  const std::string& mine = mounts[static_cast<std::size_t>(host) % mounts.size()];
  std::string mapped = d;
  mapped.replace(at + 2, mounts.front().size(), mine);
  ::setenv("ORVEL_DRIVES", mapped.c_str(), 1);
  plat::DrivesReload();
}

}  // namespace quaytest
