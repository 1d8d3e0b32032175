#include "platform/fs/devices.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/fs/resolve.h"

extern char** environ;

namespace plat {
namespace {

// The device part of a path: its last component, upper case, without a
// trailing ':'.
std::string DeviceOf(const std::string& dosPath) {
  std::size_t cut = dosPath.find_last_of("\\/");
  std::string name = cut == std::string::npos ? dosPath : dosPath.substr(cut + 1);
  if (cut == std::string::npos && name.size() >= 2 && name[1] == ':' && name.size() > 2) name = name.substr(2);
  if (!name.empty() && name.back() == ':') name.pop_back();
  return detail::UpperAscii(name);
}

// ORVEL_DEVICES target of a device: "" when it has none.  PRN is LPT1
// unless it is mapped on its own, as on DOS.
std::string MappedTarget(const std::string& device) {
  const char* env = std::getenv("ORVEL_DEVICES");
  if (!env) return "";
  std::string prnFallback;
  for (const std::string& item : detail::SplitAtCommas(env)) {
    std::size_t eq = item.find('=');
    if (eq == std::string::npos) continue;
    std::string name = item.substr(0, eq);
    std::size_t b = name.find_first_not_of(" \t"), e = name.find_last_not_of(" \t");
    if (b == std::string::npos) continue;
    name = detail::UpperAscii(name.substr(b, e - b + 1));
    std::string target = item.substr(eq + 1);
    if (target.empty()) continue;
    if (name == device) return target;
    if (device == "PRN" && name == "LPT1") prnFallback = target;
  }
  return prnFallback;
}

// The CUPS client on PATH, or "".
std::string FindLp() {
  const char* path = std::getenv("PATH");
  if (!path) return "";
  for (const std::string& dir : detail::SplitOn(path, ':')) {
    const std::string candidate = (dir.empty() ? "." : dir) + "/lp";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

bool IsPrinterPort(const std::string& device) {
  return device == "PRN" || device == "LPT1" || device == "LPT2" || device == "LPT3";
}

// What a device writes to: a mapped target, or for an unmapped printer
// port the default CUPS queue ("" when neither exists).
struct Target {
  std::string mapped;
  std::string lp;
};

Target TargetOf(const std::string& device) {
  Target t;
  t.mapped = MappedTarget(device);
  if (t.mapped.empty() && IsPrinterPort(device)) t.lp = FindLp();
  return t;
}

int Spawn(const char* program, char* const argv[], detail::OpenFile& out) {
  int sv[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) return OsErrorFromErrno(errno);
  // The command only reads: our end is write-only, so it sees end of file
  // when we close.
  shutdown(sv[1], SHUT_WR);
  shutdown(sv[0], SHUT_RD);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, sv[1], 0);
  // Its own messages would land on the full-screen display.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(sv[1]);
  if (rc != 0) {
    close(sv[0]);
    return OsErrorFromErrno(rc);
  }
  out.fd = sv[0];
  out.isSocket = true;
  out.child = pid;
  return os2::kOk;
}

int SpawnCommand(const std::string& command, detail::OpenFile& out) {
  std::string cmd = command;
  char sh[] = "/bin/sh", dashC[] = "-c";
  char* argv[] = {sh, dashC, cmd.data(), nullptr};
  return Spawn("/bin/sh", argv, out);
}

// lp itself, not through a shell: nothing of the environment is parsed.
int SpawnLp(const std::string& lp, detail::OpenFile& out) {
  std::string program = lp;
  char* argv[] = {program.data(), nullptr};
  return Spawn(lp.c_str(), argv, out);
}

}  // namespace

bool IsDeviceName(const std::string& dosPath) {
  std::string d = DeviceOf(dosPath);
  return d == "PRN" || d == "LPT1" || d == "LPT2" || d == "LPT3" || d == "COM1" || d == "COM2";
}

namespace detail {

bool DeviceMapped(const std::string& dosPath) {
  const Target t = TargetOf(DeviceOf(dosPath));
  return !t.mapped.empty() || !t.lp.empty();
}

int DeviceOpen(const std::string& dosPath, unsigned openMode, OpenFile& out) {
  out = OpenFile{};
  unsigned access = openMode & 7;
  if (access != mode::kWrite && access != mode::kReadWrite) return os2::kAccessDenied;
  const Target t = TargetOf(DeviceOf(dosPath));
  const std::string& target = t.mapped;
  if (target.empty()) {
    if (t.lp.empty()) return os2::kFileNotFound;
    if (int rc = SpawnLp(t.lp, out)) return rc;
  } else if (target[0] == '|') {
    if (int rc = SpawnCommand(target.substr(1), out)) return rc;
  } else {
    int fd = open(target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return OsErrorFromErrno(errno);
    out.fd = fd;
  }
  out.isDevice = true;
  out.canWrite = true;
  return os2::kOk;
}

int DeviceClose(const OpenFile& file) {
  int rc = os2::kOk;
  if (close(file.fd) != 0 && !file.isSocket) rc = OsErrorFromErrno(errno);
  if (file.child > 0) {
    int status = 0;
    pid_t w;
    do {
      w = waitpid(file.child, &status, 0);
    } while (w < 0 && errno == EINTR);
    if (w == file.child && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) rc = os2::kOther;
  }
  return rc;
}

}  // namespace detail
}  // namespace plat
