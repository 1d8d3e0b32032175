/* Preloaded into every program the end-to-end harness starts: a call that
 * would create, change or remove a file outside the allowed places is
 * refused with EACCES and noted in a report the harness reads when the
 * program ends.  Reads are never refused.
 *
 * ORVEL_WRITE_GUARD_ALLOW  colon-separated prefixes; one ending in '/'
 *                          also allows the directory itself
 * ORVEL_WRITE_GUARD_REPORT file the refused calls are appended to
 *
 * Paths are judged as written (made absolute against the working
 * directory or the directory descriptor, "." and ".." taken out), not
 * through symbolic links. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

/* The dynamic linker must see the wrappers to pick them before libc's functions of the same name,
   even if the library is built with hidden symbols by default. */
#define EXPORT __attribute__((visibility("default")))

/* Adds s at position `at` and returns the new length, so that calls can be chained. It stops at
   PATH_MAX - 1 characters, which leaves room for the terminator. */
static size_t Append(char* out, size_t at, const char* s) {
  while (*s && at + 1 < PATH_MAX) out[at++] = *s++;
  out[at] = '\0';
  return at;
}

/* The absolute, lexically normal form of `path` seen from `dirfd`;
 * 0 when it cannot be made. */
static int Absolute(int dirfd, const char* path, char* out) {
  char joined[PATH_MAX];
  size_t n = 0;
  joined[0] = '\0';
  /* A relative path is put behind the directory it starts from. With "/t/inside" as working
     directory, "../outside/new" becomes "/t/inside/../outside/new", which the loop below reduces
     to "/t/outside/new". */
  if (path[0] != '/') {
    if (dirfd == AT_FDCWD) {
      if (!getcwd(joined, sizeof joined)) return 0;
    } else {
      char link[64];
      snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
      /* readlink writes no terminator, so one byte is held back for it. */
      const ssize_t len = readlink(link, joined, sizeof joined - 1);
      if (len <= 0) return 0;
      joined[len] = '\0';
    }
    n = strlen(joined);
    n = Append(joined, n, "/");
  }
  Append(joined, n, path);

  size_t o = 0;
  const char* p = joined;
  while (*p) {
    while (*p == '/') ++p;
    /* Closing slashes end here without adding anything, so "/a/b/" comes out as "/a/b". */
    if (!*p) break;
    const char* end = strchr(p, '/');
    const size_t len = end ? (size_t)(end - p) : strlen(p);
    if (len == 1 && p[0] == '.') {
    } else if (len == 2 && p[0] == '.' && p[1] == '.') {
      while (o > 0 && out[o - 1] != '/') --o;
      /* The loop above stops just behind the last slash and this drops the slash too: "/a/b"
         becomes "/a". At the root o is already 0, and ".." stays there, as it does in the kernel. */
      if (o > 0) --o;
    } else if (o + len + 2 < PATH_MAX) {
      out[o++] = '/';
      memcpy(out + o, p, len);
      o += len;
    }
    p += len;
  }
  /* Nothing was left, as for "/" or "/a/..", so the result is the root itself. */
  if (o == 0) out[o++] = '/';
  out[o] = '\0';
  return 1;
}

/* Expects the form Absolute gives: no closing slash, no "." or "..". Without the variable there is
   no limit at all; with an empty list everything is refused. */
static int Allowed(const char* abs) {
  const char* list = getenv("ORVEL_WRITE_GUARD_ALLOW");
  if (!list) return 1;
  const size_t absLen = strlen(abs);
  while (*list) {
    const char* end = strchr(list, ':');
    const size_t len = end ? (size_t)(end - list) : strlen(list);
    /* An empty entry, as from "a::b", would be a prefix of every path, so it is passed over. */
    if (len > 0) {
      /* The closing slash of a directory entry matters here: "/tmp/x/" matches "/tmp/x/f" but not
         "/tmp/xy/f". */
      if (absLen >= len && strncmp(abs, list, len) == 0) return 1;
      /* The directory itself, which has no closing slash after Absolute: for the entry "/tmp/x/"
         len is 7, and "/tmp/x" matches with its 6 characters. */
      if (list[len - 1] == '/' && absLen == len - 1 && strncmp(abs, list, len - 1) == 0) return 1;
    }
    if (!end) break;
    list = end + 1;
  }
  return 0;
}

/* Best effort: when there is no report or it cannot be opened, the call is still refused by Check,
   only without a note. */
static void Report(const char* op, const char* abs) {
  const char* report = getenv("ORVEL_WRITE_GUARD_REPORT");
  if (!report || !*report) return;
  char line[PATH_MAX + 64];
  int n = snprintf(line, sizeof line, "%s %s (pid %ld)\n", op, abs, (long)getpid());
  if (n < 0) return;
  /* snprintf returns the length it wanted, which may exceed the buffer; the write below must not
     read past what is really there. */
  if ((size_t)n >= sizeof line) n = (int)sizeof line - 1;
  /* Straight to the kernel: the report must not pass through the guard. */
  const int fd = (int)syscall(SYS_openat, AT_FDCWD, report, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  /* The line goes out in one write on an O_APPEND descriptor, so that lines from several processes
     follow each other instead of overwriting. */
  ssize_t w = syscall(SYS_write, fd, line, (size_t)n);
  (void)w;
  syscall(SYS_close, fd);
}

/* 1 when the call may go on; otherwise errno is EACCES and it was noted. */
static int Check(const char* op, int dirfd, const char* path) {
  if (!path || !*path) return 1;  /* the descriptor itself (AT_EMPTY_PATH) */
  char abs[PATH_MAX];
  if (!Absolute(dirfd, path, abs)) return 1;
  if (Allowed(abs)) return 1;
  Report(op, abs);
  /* Set after Report, whose own system calls may change errno. */
  errno = EACCES;
  return 0;
}

/* Making what is already there changes nothing and fails with EEXIST
 * ("mkdir -p" counts on it), so it is let through. */
static int Makes(const char* op, int dirfd, const char* path) {
  struct stat st;
  /* The last component is not followed, so a dangling symbolic link counts as present, just as
     mkdir would fail on it with EEXIST. A null path goes on to Check, which leaves it to the real
     call. */
  if (path && fstatat(dirfd, path, &st, AT_SYMLINK_NOFOLLOW) == 0) return 1;
  return Check(op, dirfd, path);
}

/* O_RDONLY is 0 and has no bit to test, so the flags that change something are listed. O_CREAT and
   O_TRUNC count even without write access, since they can make or empty a file. */
static int Writes(int flags) {
  return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND)) != 0;
}

/* The '+' catches "r+", which writes though it has neither 'w' nor 'a'; plain "r" and "rb" pass. */
static int ModeWrites(const char* mode) {
  return mode && (strchr(mode, 'w') || strchr(mode, 'a') || strchr(mode, '+'));
}

/* Finds the next definition after this library, normally libc's; calling the plain name would come
   back to the wrapper. Each expansion has its own static pointer, kept after the first lookup. It
   is a declaration followed by a statement, so it must stand in a block, not as the body of an if. */
#define REAL(name) \
  static __typeof__(name)* real_##name; \
  if (!real_##name) real_##name = (__typeof__(name)*)dlsym(RTLD_NEXT, #name)

/* The caller passes a mode only with O_CREAT or O_TMPFILE, and reading an absent argument is
   undefined. O_TMPFILE is made of several bits, one shared with O_DIRECTORY, so all of them must
   be set. */
static mode_t ModeArg(int flags, va_list ap) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(ap, int) : 0;
}

/* The pattern of the wrappers: judge the path, return the failure value with the errno Check set,
   or hand the unchanged arguments to the real function. Reads skip the check. The mode is 0 when
   none was given. */
EXPORT int open(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = ModeArg(flags, ap);
  va_end(ap);
  REAL(open);
  if (Writes(flags) && !Check("open", AT_FDCWD, path)) return -1;
  return real_open(path, flags, mode);
}

/* A symbol of its own, used by programs built for large files, so wrapping open alone would miss
   it. The report still says "open". */
EXPORT int open64(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = ModeArg(flags, ap);
  va_end(ap);
  REAL(open64);
  if (Writes(flags) && !Check("open", AT_FDCWD, path)) return -1;
  return real_open64(path, flags, mode);
}

/* Check gets dirfd so that a relative path is judged from that directory; for an absolute path it
   plays no part. */
EXPORT int openat(int dirfd, const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = ModeArg(flags, ap);
  va_end(ap);
  REAL(openat);
  if (Writes(flags) && !Check("open", dirfd, path)) return -1;
  return real_openat(dirfd, path, flags, mode);
}

EXPORT int openat64(int dirfd, const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = ModeArg(flags, ap);
  va_end(ap);
  REAL(openat64);
  if (Writes(flags) && !Check("open", dirfd, path)) return -1;
  return real_openat64(dirfd, path, flags, mode);
}

/* What the fortified headers call when the flags are not known when
 * compiling. */
EXPORT int __open_2(const char* path, int flags) {
  /* These entry points stand for calls without a mode argument, so none is passed on. */
  if (Writes(flags) && !Check("open", AT_FDCWD, path)) return -1;
  REAL(open);
  return real_open(path, flags);
}
EXPORT int __open64_2(const char* path, int flags) {
  if (Writes(flags) && !Check("open", AT_FDCWD, path)) return -1;
  REAL(open64);
  return real_open64(path, flags);
}
EXPORT int __openat_2(int dirfd, const char* path, int flags) {
  if (Writes(flags) && !Check("open", dirfd, path)) return -1;
  REAL(openat);
  return real_openat(dirfd, path, flags);
}
EXPORT int __openat64_2(int dirfd, const char* path, int flags) {
  if (Writes(flags) && !Check("open", dirfd, path)) return -1;
  REAL(openat64);
  return real_openat64(dirfd, path, flags);
}

/* creat has no flags to look at: it always opens for writing, so it is always checked. */
EXPORT int creat(const char* path, mode_t mode) {
  if (!Check("creat", AT_FDCWD, path)) return -1;
  REAL(creat);
  return real_creat(path, mode);
}
EXPORT int creat64(const char* path, mode_t mode) {
  if (!Check("creat", AT_FDCWD, path)) return -1;
  REAL(creat64);
  return real_creat64(path, mode);
}

/* Wrapped separately because libc opens the file internally, without passing through the exported
   open. */
EXPORT FILE* fopen(const char* path, const char* mode) {
  if (ModeWrites(mode) && !Check("fopen", AT_FDCWD, path)) return NULL;
  REAL(fopen);
  return real_fopen(path, mode);
}
EXPORT FILE* fopen64(const char* path, const char* mode) {
  if (ModeWrites(mode) && !Check("fopen", AT_FDCWD, path)) return NULL;
  REAL(fopen64);
  return real_fopen64(path, mode);
}
/* path may be null, which asks for a new mode on the same stream; Check lets that through. */
EXPORT FILE* freopen(const char* path, const char* mode, FILE* stream) {
  if (ModeWrites(mode) && !Check("freopen", AT_FDCWD, path)) return NULL;
  REAL(freopen);
  return real_freopen(path, mode, stream);
}
EXPORT FILE* freopen64(const char* path, const char* mode, FILE* stream) {
  if (ModeWrites(mode) && !Check("freopen", AT_FDCWD, path)) return NULL;
  REAL(freopen64);
  return real_freopen64(path, mode, stream);
}

EXPORT int mkdir(const char* path, mode_t mode) {
  if (!Makes("mkdir", AT_FDCWD, path)) return -1;
  REAL(mkdir);
  return real_mkdir(path, mode);
}
EXPORT int mkdirat(int dirfd, const char* path, mode_t mode) {
  if (!Makes("mkdir", dirfd, path)) return -1;
  REAL(mkdirat);
  return real_mkdirat(dirfd, path, mode);
}
/* Removal uses Check, not Makes: here an existing target is exactly what would be changed. */
EXPORT int rmdir(const char* path) {
  if (!Check("rmdir", AT_FDCWD, path)) return -1;
  REAL(rmdir);
  return real_rmdir(path);
}
EXPORT int mknod(const char* path, mode_t mode, dev_t dev) {
  if (!Makes("mknod", AT_FDCWD, path)) return -1;
  REAL(mknod);
  return real_mknod(path, mode, dev);
}
EXPORT int mknodat(int dirfd, const char* path, mode_t mode, dev_t dev) {
  if (!Makes("mknod", dirfd, path)) return -1;
  REAL(mknodat);
  return real_mknodat(dirfd, path, mode, dev);
}

EXPORT int unlink(const char* path) {
  if (!Check("unlink", AT_FDCWD, path)) return -1;
  REAL(unlink);
  return real_unlink(path);
}
/* Also removes directories when flags has AT_REMOVEDIR; the report says "unlink" in both cases. */
EXPORT int unlinkat(int dirfd, const char* path, int flags) {
  if (!Check("unlink", dirfd, path)) return -1;
  REAL(unlinkat);
  return real_unlinkat(dirfd, path, flags);
}
EXPORT int remove(const char* path) {
  if (!Check("remove", AT_FDCWD, path)) return -1;
  REAL(remove);
  return real_remove(path);
}

/* Both names are judged, since one disappears and the other may be replaced. The first refusal
   ends the test, so a move between two places outside is noted once, under its source. */
EXPORT int rename(const char* from, const char* to) {
  if (!Check("rename", AT_FDCWD, from) || !Check("rename", AT_FDCWD, to)) return -1;
  REAL(rename);
  return real_rename(from, to);
}
EXPORT int renameat(int fromfd, const char* from, int tofd, const char* to) {
  if (!Check("rename", fromfd, from) || !Check("rename", tofd, to)) return -1;
  REAL(renameat);
  return real_renameat(fromfd, from, tofd, to);
}
EXPORT int renameat2(int fromfd, const char* from, int tofd, const char* to, unsigned int flags) {
  if (!Check("rename", fromfd, from) || !Check("rename", tofd, to)) return -1;
  REAL(renameat2);
  return real_renameat2(fromfd, from, tofd, to, flags);
}

EXPORT int link(const char* from, const char* to) {
  if (!Makes("link", AT_FDCWD, to)) return -1;
  REAL(link);
  return real_link(from, to);
}
EXPORT int linkat(int fromfd, const char* from, int tofd, const char* to, int flags) {
  if (!Makes("link", tofd, to)) return -1;
  REAL(linkat);
  return real_linkat(fromfd, from, tofd, to, flags);
}
/* Only the place of the new link is judged; target is text stored in the link and need not exist. */
EXPORT int symlink(const char* target, const char* path) {
  if (!Makes("symlink", AT_FDCWD, path)) return -1;
  REAL(symlink);
  return real_symlink(target, path);
}
EXPORT int symlinkat(const char* target, int dirfd, const char* path) {
  if (!Makes("symlink", dirfd, path)) return -1;
  REAL(symlinkat);
  return real_symlinkat(target, dirfd, path);
}

/* Changes a file by name with no open before it, so the open wrappers would not notice. */
EXPORT int truncate(const char* path, off_t length) {
  if (!Check("truncate", AT_FDCWD, path)) return -1;
  REAL(truncate);
  return real_truncate(path, length);
}
EXPORT int truncate64(const char* path, off64_t length) {
  if (!Check("truncate", AT_FDCWD, path)) return -1;
  REAL(truncate64);
  return real_truncate64(path, length);
}

/* A change of mode or owner counts as a change to the file, though its contents stay the same. */
EXPORT int chmod(const char* path, mode_t mode) {
  if (!Check("chmod", AT_FDCWD, path)) return -1;
  REAL(chmod);
  return real_chmod(path, mode);
}
EXPORT int fchmodat(int dirfd, const char* path, mode_t mode, int flags) {
  if (!Check("chmod", dirfd, path)) return -1;
  REAL(fchmodat);
  return real_fchmodat(dirfd, path, mode, flags);
}
EXPORT int chown(const char* path, uid_t owner, gid_t group) {
  if (!Check("chown", AT_FDCWD, path)) return -1;
  REAL(chown);
  return real_chown(path, owner, group);
}
EXPORT int lchown(const char* path, uid_t owner, gid_t group) {
  if (!Check("chown", AT_FDCWD, path)) return -1;
  REAL(lchown);
  return real_lchown(path, owner, group);
}
/* With AT_EMPTY_PATH and an empty path the call acts on dirfd itself, and Check lets it pass. */
EXPORT int fchownat(int dirfd, const char* path, uid_t owner, gid_t group, int flags) {
  if (!Check("chown", dirfd, path)) return -1;
  REAL(fchownat);
  return real_fchownat(dirfd, path, owner, group, flags);
}
