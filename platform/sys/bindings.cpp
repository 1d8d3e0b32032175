/*
 * Reads and rewrites the files that tie Orvel names to Unix users, and decides from them whether a
 * name may log in. ReadBindings checks a file's type, owner, mode, size and folder before Parse
 * sees its text, and reports failure as a state with a problem text. MayLogIn looks for an
 * untrusted file before it looks at a single binding, so one bad file refuses every name.
 * WriteBindings goes the other way and replaces a file in one step. Reader, writer and login check
 * all fold names through BindingName, so names compare as plain strings.
 */
#include "platform/sys/bindings.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace plat {

namespace {

constexpr std::size_t kMaxNameLength = 23;
// Far beyond any site's list; a bigger file is not one of ours.
constexpr off_t kMaxFileSize = 1 << 20;

// "/etc/orvel/bindings" gives "/etc/orvel", "/bindings" gives "/", and a bare "bindings" gives
// ".".
std::string DirOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Others than root could delete the file (and with it every binding) or
// put another in its place.
std::string DirectoryProblem(const std::string& dir) {
  struct stat st {};
  // A missing folder is no problem in itself: ReadBindings then reports the file as absent.
  if (::stat(dir.c_str(), &st) != 0) return "";
  if (st.st_uid != 0) return "its folder " + dir + " is not owned by root";
  // In a folder with the sticky bit, only root and a file's own owner can remove or rename the
  // file, so mode 1777 passes where 0777 is refused.
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) && !(st.st_mode & S_ISVTX))
    return "its folder " + dir + " may be written by others than root";
  return "";
}

std::string FileProblem(const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  if (st.st_uid != 0) return "is not owned by root";
  if (st.st_mode & (S_IWGRP | S_IWOTH)) return "may be written by others than root";
  if (st.st_size > kMaxFileSize) return "is too large";
  return "";
}

bool ValidUnixUser(const std::string& u) {
  if (u.empty() || u[0] == '-') return false;
  // The bytes are taken as unsigned because isalnum is undefined for negative values other than
  // EOF.
  for (unsigned char c : u)
    if (!(std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == '$')) return false;
  return true;
}

bool ValidName(const std::string& n) {
  // The length is in bytes: 23 pass, 24 do not. Spaces and bytes from 0x80 up are accepted.
  if (n.empty() || n.size() > kMaxNameLength) return false;
  for (unsigned char c : n)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

// "" or the problem of the first line that is no binding.
std::string Parse(const std::string& text, std::vector<Binding>& out) {
  std::size_t at = 0;
  for (int line = 1; at < text.size(); ++line) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string row = text.substr(at, end - at);
    // For a last line without a newline this is one past the end, which the loop's test takes as
    // finished. Skipped lines still count, so the number in a problem text matches an editor's.
    at = end + 1;
    if (!row.empty() && row.back() == '\r') row.pop_back();
    if (row.empty() || row[0] == '#') continue;
    const std::size_t space = row.find(' ');
    const std::string where = "line " + std::to_string(line) + " ";
    if (space == std::string::npos) return where + "has no Orvel name";
    // Only the first space separates: "anna Big Ship" gives the user "anna" and the name "BIG
    // SHIP".
    Binding b{row.substr(0, space), BindingName(row.substr(space + 1))};
    if (!ValidUnixUser(b.unixUser)) return where + "has no valid Unix user name";
    if (!ValidName(b.name)) return where + "has no valid Orvel name";
    // Duplicates are looked for within one file only; a name bound in two files is settled by
    // MayLogIn.
    for (const Binding& seen : out)
      if (seen.name == b.name) return where + "binds " + b.name + " a second time";
    out.push_back(std::move(b));
  }
  return "";
}

bool UidOf(const std::string& user, uid_t& uid) {
  struct passwd pw {};
  struct passwd* found = nullptr;
  char buf[4096];
  // An unknown user is reported as result 0 with a null entry, so both are tested.
  if (::getpwnam_r(user.c_str(), &pw, buf, sizeof buf, &found) != 0 || !found) return false;
  uid = found->pw_uid;
  return true;
}

}  // namespace

std::string BindingName(const std::string& name) {
  std::string s = name;
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

BindingsFile ReadBindings(const std::string& path) {
  BindingsFile f;
  f.path = path;
  // Also drops the bindings Parse had collected before it met a bad line, so a caller never sees
  // half a file.
  auto untrusted = [&](const std::string& problem) {
    f.state = BindingsState::kUntrusted;
    f.problem = problem;
    f.bindings.clear();
    return f;
  };
  // Opened first and then checked, so what is checked is what is read;
  // O_NONBLOCK keeps a FIFO from holding the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT) {
      // The state stays kAbsent only when the folder passes; where others can delete files,
      // absence proves nothing.
      if (std::string p = DirectoryProblem(DirOf(path)); !p.empty()) return untrusted(p);
      return f;
    }
    if (error == ELOOP) return untrusted("is a symbolic link");
    return untrusted(std::string("cannot be read: ") + std::strerror(error));
  }
  struct stat st {};
  std::string problem = ::fstat(fd, &st) == 0 ? FileProblem(st) : std::string("cannot be examined");
  if (problem.empty()) problem = DirectoryProblem(DirOf(path));
  std::string text;
  if (problem.empty()) {
    char buf[4096];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) problem = std::string("cannot be read: ") + std::strerror(errno);
      if (n <= 0) break;
      text.append(buf, static_cast<std::size_t>(n));
      // The size was checked before reading, but the file can grow meanwhile, so the limit is
      // applied again to what was read.
      if (text.size() > static_cast<std::size_t>(kMaxFileSize)) {
        problem = "is too large";
        break;
      }
    }
  }
  ::close(fd);
  if (problem.empty()) problem = Parse(text, f.bindings);
  if (!problem.empty()) return untrusted(problem);
  f.state = BindingsState::kTrusted;
  return f;
}

std::vector<std::string> BindingsPaths() {
  std::vector<std::string> paths{kBindingsFile};
  // An unset or empty variable adds nothing, and naming the system file again does not make it
  // read twice.
  if (const char* extra = std::getenv(kBindingsEnv); extra && *extra && paths[0] != extra) paths.emplace_back(extra);
  return paths;
}

LoginVerdict MayLogIn(const std::vector<BindingsFile>& files, const std::string& name, uid_t uid) {
  const std::string wanted = BindingName(name);
  for (const BindingsFile& f : files)
    if (f.state == BindingsState::kUntrusted) return LoginVerdict::kUntrustedFile;
  for (const BindingsFile& f : files) {
    for (const Binding& b : f.bindings) {
      if (b.name != wanted) continue;
      uid_t bound = 0;
      // A match does not end the search, since a later file may bind the same name differently.
      // With ANNA bound to uid 1000 in one file and 1001 in the other, neither uid gets in. A user
      // whose uid cannot be looked up refuses the name as well.
      if (!UidOf(b.unixUser, bound) || bound != uid) return LoginVerdict::kOtherAccount;
    }
  }
  return LoginVerdict::kAllowed;
}

LoginVerdict MayLogIn(const std::string& name) {
  std::vector<BindingsFile> files;
  for (const std::string& path : BindingsPaths()) files.push_back(ReadBindings(path));
  return MayLogIn(files, name, ::getuid());
}

std::string WriteBindings(const std::string& path, const std::vector<Binding>& bindings) {
  const std::string dir = DirOf(path);
  // Only the last folder of the path is made; a missing parent is an error.
  if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return "cannot make " + dir + ": " + std::strerror(errno);
  std::string text =
      "# Orvel names bound to Unix accounts (quayadm bind): a bound name logs in\n"
      "# only in a client run by its account.  The Unix user, one space, the name.\n";
  for (const Binding& b : bindings) text += b.unixUser + " " + BindingName(b.name) + "\n";
  // The temporary file sits in the target's folder because rename cannot cross file systems.
  // mkstemp replaces the X's in place, so temp then holds the real name.
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return "cannot write in " + dir + ": " + std::strerror(errno);
  std::string failed;
  // mkstemp makes the file with mode 0600, which clients run by other users could not read.
  if (::fchmod(fd, 0644) != 0) failed = "cannot set the mode of " + temp;
  for (std::size_t done = 0; failed.empty() && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) failed = "cannot write " + temp + ": " + std::strerror(errno);
    else done += static_cast<std::size_t>(n);
  }
  // Flushed before the rename, or a crash could leave the final name on a file whose contents
  // never reached the disk.
  if (failed.empty() && ::fsync(fd) != 0) failed = "cannot flush " + temp + ": " + std::strerror(errno);
  ::close(fd);
  if (failed.empty() && ::rename(temp.c_str(), path.c_str()) != 0)
    failed = "cannot replace " + path + ": " + std::strerror(errno);
  if (!failed.empty()) {
    ::unlink(temp.c_str());
    return failed;
  }
  // The rename is an entry in the folder, so the folder is flushed too. The new file is already in
  // place by now, so a failure here is not reported.
  if (const int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); d >= 0) {
    ::fsync(d);
    ::close(d);
  }
  return "";
}

}  // namespace plat
