#include "platform/fs/resolve.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <unistd.h>

#include <cerrno>
#include <cctype>
#include <memory>
#include <vector>

#include "platform/fs/dosfs.h"

namespace plat {
namespace {

constexpr std::size_t kMaxComponent = 255;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Looks a component up in a host directory: the exact name when it exists,
// otherwise the one entry that is equal in upper case.  Two or more such
// entries make the name ambiguous and it counts as missing.
int LookupEntry(const std::string& dir, const std::string& name, std::string& found, bool& exists) {
  std::string exact = detail::JoinHost(dir, {name});
  struct stat st;
  if (fstatat(AT_FDCWD, exact.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    found = name;
    exists = true;
    return os2::kOk;
  }
  if (errno != ENOENT) {
    if (errno == ENOTDIR) return os2::kPathNotFound;
    return OsErrorFromErrno(errno);
  }
  exists = false;
  found = name;
  std::unique_ptr<DIR, int (*)(DIR*)> d(opendir(dir.c_str()), closedir);
  if (!d) return os2::kOk;
  std::string want = detail::UpperAscii(name);
  int matches = 0;
  std::string match;
  while (dirent* e = readdir(d.get())) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    if (detail::UpperAscii(n) == want) {
      ++matches;
      match = n;
    }
  }
  if (matches == 1) {
    found = match;
    exists = true;
  }
  return os2::kOk;
}

}  // namespace

namespace detail {

std::string UpperAscii(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

int ParseDosPath(const std::string& text, DosPath& out) {
  out = DosPath{};
  std::size_t pos = 0;
  if (text.size() >= 2 && text[1] == ':' && std::isalpha(static_cast<unsigned char>(text[0]))) {
    out.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    pos = 2;
  } else if (std::string dos; !text.empty() && text[0] == '/' && HostToDos(text, dos)) {
    // A host path (a leading '/', not '\'): the drive whose directory
    // holds it, so /tmp/x is /tmp/x whatever drive is current.
    return ParseDosPath(dos, out);
  } else {
    out.drive = CurrentDrive();
  }
  out.absolute = pos < text.size() && IsSeparator(text[pos]);
  std::string piece;
  for (std::size_t i = pos; i <= text.size(); ++i) {
    if (i == text.size() || IsSeparator(text[i])) {
      if (!piece.empty()) {
        if (IsRefusedName(piece)) return os2::kInvalidName;
        out.parts.push_back(piece);
      }
      piece.clear();
    } else {
      piece += text[i];
    }
  }
  return os2::kOk;
}

namespace {

// Drive, root and components of a path without "." and "..".
int Lexical(const std::string& dosPath, char& drive, std::string& root, Components& lexical) {
  DosPath p;
  if (int rc = ParseDosPath(dosPath, p)) return rc;
  drive = p.drive;
  root = DriveRoot(p.drive);
  if (root.empty()) return os2::kInvalidDrive;
  lexical.clear();
  if (!p.absolute && !DriveCwd(p.drive, lexical)) return os2::kInvalidDrive;
  for (const std::string& part : p.parts) {
    if (part == ".") continue;
    if (part == "..") {
      if (lexical.empty()) return os2::kPathNotFound;
      lexical.pop_back();
      continue;
    }
    if (part.size() > kMaxComponent) return os2::kFilenameExceedRange;
    lexical.push_back(part);
  }
  return os2::kOk;
}

struct ExactDirectory {
  char drive = 0;
  std::string root;            // the drive's host root when it was set
  Components upper;            // its components, upper case
  Components spelled;          // as the host spells them
  int fd = -1;                 // opened when first flushed
};
// A program's own directory and the one its files are written in first.
std::vector<ExactDirectory> gExact;

ExactDirectory* InExactDirectory(char drive, const std::string& root, const Components& lexical) {
  for (ExactDirectory& d : gExact) {
    if (drive != d.drive || root != d.root || lexical.size() != d.upper.size() + 1) continue;
    bool same = true;
    for (std::size_t i = 0; same && i < d.upper.size(); ++i) same = UpperAscii(lexical[i]) == d.upper[i];
    if (same) return &d;
  }
  return nullptr;
}

}  // namespace

bool ExactHostPath(const std::string& dosPath, std::string& host) {
  if (gExact.empty()) return false;
  Components lexical;
  char drive = 0;
  std::string root;
  if (Lexical(dosPath, drive, root, lexical) != os2::kOk) return false;
  const ExactDirectory* d = InExactDirectory(drive, root, lexical);
  if (!d) return false;
  Components spelled = d->spelled;
  spelled.push_back(lexical.back());
  host = JoinHost(root, spelled);
  return true;
}

int ExactDirectoryFd(const std::string& dosDir) {
  if (gExact.empty()) return -1;
  Components lexical;
  char drive = 0;
  std::string root;
  if (Lexical(dosDir, drive, root, lexical) != os2::kOk) return -1;
  lexical.push_back("");   // InExactDirectory compares the parent of a name
  ExactDirectory* d = InExactDirectory(drive, root, lexical);
  if (!d) return -1;
  if (d->fd < 0) d->fd = open(JoinHost(root, d->spelled).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return d->fd;
}

int Resolve(const std::string& dosPath, Resolved& out) {
  out = Resolved{};
  Components lexical;
  if (int rc = Lexical(dosPath, out.drive, out.root, lexical)) return rc;
  if (const ExactDirectory* d = InExactDirectory(out.drive, out.root, lexical)) {
    out.components = d->spelled;
    out.components.push_back(lexical.back());
    if (fstatat(AT_FDCWD, out.host().c_str(), &out.st, AT_SYMLINK_NOFOLLOW) == 0) {
      out.haveStat = true;
      return os2::kOk;
    }
    if (errno != ENOENT) return errno == ENOTDIR ? os2::kPathNotFound : OsErrorFromErrno(errno);
    out.lastExists = false;
    return os2::kOk;
  }
  std::string dir = out.root;
  for (std::size_t i = 0; i < lexical.size(); ++i) {
    bool last = i + 1 == lexical.size();
    std::string found;
    bool exists = false;
    if (int rc = LookupEntry(dir, lexical[i], found, exists)) return rc;
    out.components.push_back(found);
    dir = JoinHost(dir, {found});
    if (last) {
      out.lastExists = exists;
    } else {
      struct stat st;
      if (!exists || stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return os2::kPathNotFound;
    }
  }
  return os2::kOk;
}

}  // namespace detail

bool IsRefusedName(const std::string& component) {
  for (unsigned char c : component) {
    if (c < 0x20) return true;
    switch (c) {
      case '"': case '*': case '/': case ':': case '<': case '>': case '?': case '\\': case '|':
        return true;
      default: break;
    }
  }
  return false;
}

void SetExactDirectory(const std::string& dosDir) {
  for (const detail::ExactDirectory& d : detail::gExact)
    if (d.fd >= 0) close(d.fd);
  detail::gExact.clear();
  AddExactDirectory(dosDir);
}

void AddExactDirectory(const std::string& dosDir) {
  if (dosDir.empty()) return;
  detail::Resolved r;
  detail::Components lexical;
  char drive = 0;
  std::string root;
  if (detail::Lexical(dosDir, drive, root, lexical) != os2::kOk) return;
  if (detail::Resolve(dosDir, r) != os2::kOk || !r.lastExists) return;
  detail::ExactDirectory d;
  d.drive = drive;
  d.root = root;
  for (const std::string& c : lexical) d.upper.push_back(detail::UpperAscii(c));
  d.spelled = r.components;
  detail::gExact.push_back(std::move(d));
}

int ResolvePath(const std::string& dosPath, std::string& hostPath) {
  detail::Resolved r;
  if (int rc = detail::Resolve(dosPath, r)) return rc;
  hostPath = r.host();
  return os2::kOk;
}

}  // namespace plat
