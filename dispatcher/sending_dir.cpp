#include "dispatcher/sending_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "dispatcher/errors.h"
#include "dispatcher/mailfile.h"
#include "dispatcher/state.h"
#include "platform/fs/dosfs.h"

namespace quay {
namespace {

// How long a directory another sender (of this host or another) has just
// made may stay its maker's alone: it makes it private and then gives it
// the mailroom's group and mode, two calls later.
constexpr auto kMakerPatience = std::chrono::seconds(1);

bool IsDirectory(const std::string& host) {
  struct stat st {};
  return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A directory this process may make files in, once its maker has opened
// it to the group; false when it is none, or stays closed to us.
bool WritableDirectory(const std::string& host) {
  const auto until = std::chrono::steady_clock::now() + kMakerPatience;
  for (;;) {
    if (!IsDirectory(host)) return false;
    if (::faccessat(AT_FDCWD, host.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return true;
    if (errno != EACCES || std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// Made, and on the mailroom's file system: a message written elsewhere
// could be neither linked nor renamed into its queue.
bool MadeLikeMailroom(const std::string& roomHost, const std::string& dir) {
  std::string host;
  if (plat::ResolvePath(dir, host) != 0 || !(IsDirectory(host) ? WritableDirectory(host) : MakeLikeMailroom(roomHost, host)))
    return false;
  struct stat room {}, made {};
  if (::stat(roomHost.c_str(), &room) != 0 || ::stat(host.c_str(), &made) != 0 || room.st_dev != made.st_dev)
    return false;
  plat::AddExactDirectory(dir);
  return true;
}

}  // namespace

bool MakeLikeMailroom(const std::string& mailroomHost, const std::string& host) {
  struct stat room {};
  if (::stat(mailroomHost.c_str(), &room) != 0) return false;
  const bool made = ::mkdir(host.c_str(), 0700) == 0;
  if (!made && (errno != EEXIST || !IsDirectory(host))) return false;
  [[maybe_unused]] int ignored = ::chown(host.c_str(), static_cast<uid_t>(-1), room.st_gid);
  ::chmod(host.c_str(), room.st_mode & 07777);
  // Made by another sender meanwhile, on this host or another: as good as
  // made here once its maker has opened it to us.
  return made || WritableDirectory(host);
}

const std::string& SendingPrefix() {
  DispatcherState& s = State();
  // A stored prefix is kept until the field is emptied, so a change of mailroom has to empty it
  // too.
  if (!s.sending_prefix.empty() || s.mailroom.empty()) return s.sending_prefix;
  const std::string dir = s.mailroom + kSendingDirName;
  // Process 4242 gets directory 2, as 4242 % 8 is 2.
  const std::string own = dir + "\\" + std::to_string(::getpid() % kSendingSpread);
  std::string roomHost;
  s.sending_prefix = s.mailroom;
  if (plat::ResolvePath(s.mailroom, roomHost) == 0 && MadeLikeMailroom(roomHost, dir))
    s.sending_prefix = (MadeLikeMailroom(roomHost, own) ? own : dir) + "\\";
  return s.sending_prefix;
}

void ForgetSendingPrefix() { State().sending_prefix.clear(); }

std::vector<std::string> SendingDirs() {
  const std::string dir = std::string(kSendingDirName) + "\\";
  std::vector<std::string> dirs{dir};
  for (int i = 0; i < kSendingSpread; ++i) dirs.push_back(dir + std::to_string(i) + "\\");
  return dirs;
}

std::string SendingDirPath() {
  DispatcherState& s = State();
  // A prefix equal to the mailroom is the mark that no sending directory could be made.
  if (s.mailroom.empty() || SendingPrefix() == s.mailroom) return {};
  return s.mailroom + kSendingDirName + "\\";
}

std::string SpareCounterPath(const std::string& mailroom) {
  if (mailroom.empty() || State().mailroom != mailroom) return {};
  const std::string dir = SendingDirPath();
  return dir.empty() ? dir : dir + kSpareCounterName;
}

}  // namespace quay
