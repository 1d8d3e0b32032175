/*
 * Moves entries out of the mailroom into a folder inside it, and reports what that folder holds.
 * OddEntryKind judges an entry by lstat and access checks without opening it, and IsOddEntry
 * reduces that to yes or no. SetAside does not repeat the judgement: it moves whatever name it is
 * given, trying numbered names until MoveEntry finds one free. ListSetAside reads the folder back
 * and recovers the earlier names from the numbered ones.
 */
#include "dispatcher/set_aside.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "dispatcher/errors.h"
#include "dispatcher/sending_dir.h"
#include "platform/fs/dosfs.h"

namespace quay {
namespace {

std::int16_t ErrnoCode(int err) { return FileCodeFromOs2(plat::OsErrorFromErrno(err)); }

// Never replaces, and never follows a link: a rename moves the entry
// itself, and so does a link of a symbolic link (linkat follows none).
int MoveEntry(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // These two codes mean that the kernel or file system cannot do a rename that refuses to
  // replace; any other error, EEXIST included, is the answer.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  struct stat st {};
  if (lstat(from.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) {
    // Making a link fails with EEXIST on a taken name, which keeps the no-replace rule. If the
    // unlink then fails, the entry has both names and the error is returned.
    if (linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) != 0) return errno;
    return unlink(from.c_str()) == 0 ? 0 : errno;
  }
  // A directory cannot be hard-linked, so its destination is looked up before a plain rename.
  if (lstat(to.c_str(), &st) == 0) return EEXIST;
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::string KindOf(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return "directory";
  if (S_ISFIFO(st.st_mode)) return "FIFO";
  if (S_ISLNK(st.st_mode)) return "symbolic link";
  if (S_ISSOCK(st.st_mode)) return "socket";
  if (!S_ISREG(st.st_mode)) return "device";
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
  return std::string("file, mode ") + mode;
}

}  // namespace

std::string OddEntryKind(const std::string& path) {
  std::string host;
  if (plat::ResolvePath(path, host) != 0) return "";
  struct stat st {};
  if (lstat(host.c_str(), &st) != 0) return "";
  if (!S_ISREG(st.st_mode)) return KindOf(st);
  // Read-only refuses every writer, whoever asks (see plat::FileOpenHost).
  if ((st.st_mode & S_IWUSR) == 0) return "read-only " + KindOf(st);
  // Judged by the effective user and group; only EACCES makes the file odd, other failures do not.
  if (faccessat(AT_FDCWD, host.c_str(), R_OK | W_OK, AT_EACCESS) != 0 && errno == EACCES)
    return "unreadable " + KindOf(st);
  return "";
}

bool IsOddEntry(const std::string& path) { return !OddEntryKind(path).empty(); }

std::int16_t SetAside(const std::string& mailroom, const std::string& name) {
  std::string roomHost;
  if (int rc = plat::ResolvePath(mailroom, roomHost)) return FileCodeFromOs2(rc);
  if (!roomHost.empty() && roomHost.back() == '/') roomHost.pop_back();
  const std::string dir = roomHost + "/" + kSetAsideDirName;
  // The folder itself is never a link: that would move the entry elsewhere.
  struct stat st {};
  // MakeLikeMailroom accepts a link to a directory because its stat follows links, so lstat has to
  // look again.
  if (!MakeLikeMailroom(roomHost, dir) || lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kFerrAccess;
  const std::string from = roomHost + "/" + name;
  // With Q.537 and Q.537.1 taken, n = 2 gives Q.537.2; only a taken name leads to another try.
  for (int n = 0; n < 1000; ++n) {
    const std::string to = dir + "/" + name + (n ? "." + std::to_string(n) : "");
    const int err = MoveEntry(from, to);
    if (err == 0) return 0;
    if (err != EEXIST) return ErrnoCode(err);
  }
  return kFerrExists;
}

std::vector<SetAsideEntry> ListSetAside(const std::string& mailroom) {
  std::vector<SetAsideEntry> out;
  std::string roomHost;
  if (plat::ResolvePath(mailroom, roomHost) != 0) return out;
  if (!roomHost.empty() && roomHost.back() == '/') roomHost.pop_back();
  const std::string dir = roomHost + "/" + kSetAsideDirName;
  DIR* d = opendir(dir.c_str());
  if (!d) return out;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    // An entry that vanished since readdir returned it is skipped.
    if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    SetAsideEntry entry;
    entry.name = name;
    // NAME.EXT, or NAME.EXT.N for a later one of the same name.
    const std::size_t dot = name.find('.');
    // For Q.537.2 the second dot is at 5, leaving Q.537; without a second dot the whole name is
    // kept.
    const std::size_t second = dot == std::string::npos ? dot : name.find('.', dot + 1);
    entry.original = name.substr(0, second);
    entry.kind = KindOf(st);
    entry.regular = S_ISREG(st.st_mode);
    out.push_back(entry);
  }
  closedir(d);
  std::sort(out.begin(), out.end(), [](const SetAsideEntry& a, const SetAsideEntry& b) { return a.name < b.name; });
  return out;
}

}  // namespace quay
