// Preloaded into a process to make the disk refuse to flush.  Calls to
// fsync and fdatasync are numbered from 1 in the order made; from call
// QUAY_FAIL_FSYNC on, QUAY_FAIL_FSYNC_COUNT calls (all when unset) answer -1
// with EIO.  Without QUAY_FAIL_FSYNC every call goes to the C library.
// QUAY_FAIL_FSYNC_PATH, a shell pattern, narrows that to the flushes of
// what was opened under a matching host path: only they are numbered.
// QUAY_FSYNC_LOG names a file that gets one line per call, "ok" or "fail",
// so a test can tell which flush it broke; QUAY_FSYNC_WHAT_LOG one that
// gets what each call flushed: "directory", or "file" and the number of
// names the file has.
#include <dlfcn.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::atomic<long> g_calls{0};

long EnvNumber(const char* name, long fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  return std::strtol(text, nullptr, 10);
}

bool ShouldFail(long call) {
  const long first = EnvNumber("QUAY_FAIL_FSYNC", 0);
  if (first < 1 || call < first) return false;
  const long count = EnvNumber("QUAY_FAIL_FSYNC_COUNT", -1);
  return count < 0 || call < first + count;
}

bool Counted(int fd) {
  const char* pattern = std::getenv("QUAY_FAIL_FSYNC_PATH");
  if (!pattern || !*pattern) return true;
  char link[64], target[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  if (n <= 0) return false;
  target[n] = 0;
  return ::fnmatch(pattern, target, 0) == 0;
}

void Append(const char* variable, const std::string& line) {
  const char* path = std::getenv(variable);
  if (!path || !*path) return;
  int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  [[maybe_unused]] ssize_t n = ::write(fd, line.data(), line.size());
  ::close(fd);
}

void Log(bool failed, int flushed) {
  Append("QUAY_FSYNC_LOG", failed ? "fail\n" : "ok\n");
  struct stat st {};
  std::string what = "other\n";
  if (::fstat(flushed, &st) == 0 && S_ISDIR(st.st_mode)) what = "directory\n";
  else if (S_ISREG(st.st_mode)) what = "file " + std::to_string(st.st_nlink) + "\n";
  Append("QUAY_FSYNC_WHAT_LOG", what);
}

int Intercept(const char* name, int fd) {
  const bool fail = Counted(fd) && ShouldFail(++g_calls);
  // The log is written before the errno is set: its own calls may change it.
  Log(fail, fd);
  if (fail) {
    errno = EIO;
    return -1;
  }
  using Real = int (*)(int);
  auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, name));
  if (!real) {
    errno = ENOSYS;
    return -1;
  }
  return real(fd);
}

}  // namespace

extern "C" {
int fsync(int fd) { return Intercept("fsync", fd); }
int fdatasync(int fd) { return Intercept("fdatasync", fd); }
}
