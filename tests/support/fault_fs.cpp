// Preloaded into the client to make its mailbox directory fail as a real
// disk does.  While the file named by ORVEL_FAULT_FLAG exists, files under
// the host directory ORVEL_FAULT_DIR behave as its content says:
//   "readonly"  opening for writing or creating fails with EROFS;
//   "full"      every write fails with ENOSPC;
//   "slow"      every write takes a quarter of a second;
//   "nosync"    every fsync fails with EIO;
//   "nosync:P"  the fsync of a file whose name matches the shell pattern P
//               fails with EIO, the others flush;
//   "killclose" deleting a taken queue file (a name whose extension is a
//               letter and two digits), or renaming it out of the queue,
//               kills the process first.
//   "killjournal" deleting a receive journal (a name ending in .RCV)
//               kills the process first.
// Removing the flag file mends the disk at once.
#include <dlfcn.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string Fault() {
  const char* flag = std::getenv("ORVEL_FAULT_FLAG");
  if (!flag) return "";
  using ReadFn = ssize_t (*)(int, void*, size_t);
  using OpenFn = int (*)(const char*, int, ...);
  static auto realOpen = reinterpret_cast<OpenFn>(dlsym(RTLD_NEXT, "open"));
  static auto realRead = reinterpret_cast<ReadFn>(dlsym(RTLD_NEXT, "read"));
  const int saved = errno;
  const int fd = realOpen(flag, O_RDONLY | O_CLOEXEC);
  std::string out;
  if (fd >= 0) {
    char buf[32] = {};
    const ssize_t n = realRead(fd, buf, sizeof buf - 1);
    if (n > 0) out.assign(buf, static_cast<size_t>(n));
    close(fd);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  }
  errno = saved;
  return out;
}

bool Under(const char* path) {
  const char* dir = std::getenv("ORVEL_FAULT_DIR");
  return dir && path && std::strncmp(path, dir, std::strlen(dir)) == 0;
}

// The host path `fd` was opened under, or "".
std::string FdPath(int fd) {
  char link[64], target[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

bool FdUnder(int fd) {
  const std::string path = FdPath(fd);
  return !path.empty() && Under(path.c_str());
}

bool RefuseSync(int fd) {
  const std::string path = FdPath(fd);
  if (path.empty() || !Under(path.c_str())) return false;
  const std::string fault = Fault();
  if (fault == "nosync") return true;
  constexpr char kOne[] = "nosync:";
  if (fault.rfind(kOne, 0) != 0) return false;
  const std::string name = path.substr(path.rfind('/') + 1);
  return fnmatch(fault.c_str() + sizeof kOne - 1, name.c_str(), 0) == 0;
}

bool RefuseOpen(const char* path, int flags) {
  const bool writes = (flags & (O_WRONLY | O_RDWR | O_CREAT)) != 0;
  return writes && Under(path) && Fault() == "readonly";
}

// Answers whether the write must fail; a slow disk just takes its time.
bool RefuseWrite(int fd) {
  if (!FdUnder(fd)) return false;
  const std::string fault = Fault();
  if (fault == "slow") usleep(250000);
  return fault == "full";
}

bool TakenName(const char* path) {
  const char* dot = std::strrchr(path, '.');
  return dot && std::strlen(dot) == 4 && dot[1] >= 'A' && dot[1] <= 'J' && dot[2] >= '0' && dot[2] <= '9' &&
         dot[3] >= '0' && dot[3] <= '9';
}

bool QueueName(const char* path) {
  const char* dot = std::strrchr(path, '.');
  const bool numbered = dot && std::strlen(dot) == 4 && dot[1] >= '0' && dot[1] <= '9' && dot[2] >= '0' &&
                        dot[2] <= '9' && dot[3] >= '0' && dot[3] <= '9';
  return numbered || TakenName(path);
}

}  // namespace

extern "C" {

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
  if (Under(from) && TakenName(from) && !QueueName(to) && Fault() == "killclose") raise(SIGKILL);
  using Fn = int (*)(int, const char*, int, const char*, unsigned);
  static auto real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "renameat2"));
  return real(fromDir, from, toDir, to, flags);
}

int unlink(const char* path) {
  if (Under(path) && TakenName(path) && Fault() == "killclose") raise(SIGKILL);
  const std::size_t n = std::strlen(path);
  if (Under(path) && n > 4 && std::strcmp(path + n - 4, ".RCV") == 0 && Fault() == "killjournal") raise(SIGKILL);
  using Fn = int (*)(const char*);
  static auto real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "unlink"));
  return real(path);
}

int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & O_CREAT) {
    va_list ap;
    va_start(ap, flags);
    mode = static_cast<mode_t>(va_arg(ap, int));
    va_end(ap);
  }
  if (RefuseOpen(path, flags)) {
    errno = EROFS;
    return -1;
  }
  using Fn = int (*)(const char*, int, ...);
  static auto real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "open"));
  return real(path, flags, mode);
}

int fsync(int fd) {
  if (RefuseSync(fd)) {
    errno = EIO;
    return -1;
  }
  using Fn = int (*)(int);
  static auto real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "fsync"));
  return real(fd);
}

ssize_t write(int fd, const void* buf, size_t n) {
  if (RefuseWrite(fd)) {
    errno = ENOSPC;
    return -1;
  }
  using Fn = ssize_t (*)(int, const void*, size_t);
  static auto real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "write"));
  return real(fd, buf, n);
}

}  // extern "C"
