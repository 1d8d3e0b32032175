// Preloaded into a dispatcher process to stop it at a chosen moment while
// it holds a mailroom file, or to make creating one fail.  Acts only on
// files whose name ends in QUAY_SHIM_NAME:
// - QUAY_SHIM_CREATE_ERRNO: exclusive creates fail with that errno;
// - QUAY_SHIM_CREATED: after an exclusive create succeeded, this file is
//   made and the create waits until QUAY_SHIM_RESUME exists;
// - QUAY_SHIM_READING: at the first read of such a file, this file is made
//   and the read waits until QUAY_SHIM_RESUME exists;
// - QUAY_SHIM_CLOSED: after the first close of such a file, this file is
//   made and the close waits until QUAY_SHIM_RESUME exists.
// The waits end after ten seconds whatever happens.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

bool Matches(const char* path) {
  const char* suffix = Env("QUAY_SHIM_NAME");
  if (!suffix || !path) return false;
  std::size_t n = std::strlen(path), m = std::strlen(suffix);
  return n >= m && std::strcmp(path + n - m, suffix) == 0;
}

void SignalAndWait(const char* signalVar) {
  const char* signal = Env(signalVar);
  const char* resume = Env("QUAY_SHIM_RESUME");
  if (!signal || !resume) return;
  const int saved = errno;
  using OpenFn = int (*)(const char*, int, ...);
  auto realOpen = reinterpret_cast<OpenFn>(::dlsym(RTLD_NEXT, "open"));
  int fd = realOpen(signal, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0) ::close(fd);
  struct stat st;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (::stat(resume, &st) != 0 && std::chrono::steady_clock::now() < until) ::usleep(1000);
  errno = saved;
}

template <typename Fn>
Fn Real(const char* name) {
  return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
}

int AfterOpen(const char* path, int flags, int fd) {
  if (fd >= 0 && (flags & O_CREAT) && (flags & O_EXCL) && Matches(path)) SignalAndWait("QUAY_SHIM_CREATED");
  return fd;
}

bool RefusedCreate(const char* path, int flags) {
  const char* err = Env("QUAY_SHIM_CREATE_ERRNO");
  if (!err || !(flags & O_CREAT) || !(flags & O_EXCL) || !Matches(path)) return false;
  errno = std::atoi(err);
  return true;
}

bool gReadPaused = false, gClosePaused = false;

bool OfMatchingFile(int fd) {
  char link[64], target[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = ::readlink(link, target, sizeof target - 1);
  if (n <= 0) return false;
  target[n] = 0;
  return Matches(target);
}

void BeforeRead(int fd) {
  if (gReadPaused || !Env("QUAY_SHIM_READING") || !OfMatchingFile(fd)) return;
  gReadPaused = true;
  SignalAndWait("QUAY_SHIM_READING");
}

mode_t ModeOf(int flags, va_list ap) { return (flags & (O_CREAT | O_TMPFILE)) ? va_arg(ap, mode_t) : 0; }

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = ModeOf(flags, ap);
  va_end(ap);
  if (RefusedCreate(path, flags)) return -1;
  return AfterOpen(path, flags, Real<int (*)(const char*, int, ...)>("open")(path, flags, mode));
}

int open64(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = ModeOf(flags, ap);
  va_end(ap);
  if (RefusedCreate(path, flags)) return -1;
  return AfterOpen(path, flags, Real<int (*)(const char*, int, ...)>("open64")(path, flags, mode));
}

int openat(int dir, const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = ModeOf(flags, ap);
  va_end(ap);
  if (RefusedCreate(path, flags)) return -1;
  return AfterOpen(path, flags, Real<int (*)(int, const char*, int, ...)>("openat")(dir, path, flags, mode));
}

int __open_2(const char* path, int flags) {
  if (RefusedCreate(path, flags)) return -1;
  return AfterOpen(path, flags, Real<int (*)(const char*, int)>("__open_2")(path, flags));
}

int close(int fd) {
  const bool pause = !gClosePaused && Env("QUAY_SHIM_CLOSED") && OfMatchingFile(fd);
  const int rc = Real<int (*)(int)>("close")(fd);
  if (pause) {
    gClosePaused = true;
    SignalAndWait("QUAY_SHIM_CLOSED");
  }
  return rc;
}

ssize_t read(int fd, void* buf, size_t count) {
  BeforeRead(fd);
  return Real<ssize_t (*)(int, void*, size_t)>("read")(fd, buf, count);
}

ssize_t __read_chk(int fd, void* buf, size_t count, size_t size) {
  BeforeRead(fd);
  return Real<ssize_t (*)(int, void*, size_t, size_t)>("__read_chk")(fd, buf, count, size);
}

}  // extern "C"
