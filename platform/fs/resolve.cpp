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
#include "platform/text/charset.h"

namespace plat {
namespace {

constexpr std::size_t kMaxComponent = 255;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Looks a component up in a host directory: the exact name when it exists,
// otherwise the one entry that is equal in upper case.  Two or more such
// entries make the name ambiguous and it counts as missing.
int LookupEntry(const std::string& dir, const std::string& name, std::string& found, bool& exists) {
  // The bytes as given first (a name written as code page 437 long ago),
  // then as the host writes them.
  const std::string host = detail::HostNameOf(name);
  for (const std::string* spelled : {&name, &host}) {
    if (spelled == &host && host == name) break;
    std::string exact = detail::JoinHost(dir, {*spelled});
    struct stat st;
    if (fstatat(AT_FDCWD, exact.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      found = *spelled;
      exists = true;
      return os2::kOk;
    }
    if (errno != ENOENT) {
      if (errno == ENOTDIR) return os2::kPathNotFound;
      return OsErrorFromErrno(errno);
    }
  }
  exists = false;
  found = host;  // a new name is created as the host writes it
  std::unique_ptr<DIR, int (*)(DIR*)> d(opendir(dir.c_str()), closedir);
  if (!d) return os2::kOk;
  std::string want = detail::UpperAscii(name);
  int matches = 0;
  std::string match;
  while (dirent* e = readdir(d.get())) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    if (detail::UpperAscii(n) == want || detail::UpperAscii(detail::DosNameOf(n)) == want) {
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

namespace {
// Nearly every name the mail system uses: no conversion to pay for.
bool IsAscii(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}
}  // namespace

std::string DosNameOf(const std::string& hostName) {
  return IsAscii(hostName) ? hostName : HostToCp437(hostName, LocaleCharset()).text;
}

std::string HostNameOf(const std::string& dosName) {
  return IsAscii(dosName) ? dosName : Cp437ToHost(dosName, LocaleCharset()).text;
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
  // A relative path starts from the drive's current components, so with A\B current, "..\C"
  // becomes A, C.
  if (!p.absolute && !DriveCwd(p.drive, lexical)) return os2::kInvalidDrive;
  for (const std::string& part : p.parts) {
    if (part == ".") continue;
    if (part == "..") {
      // Climbing above the root is an error, not a stay at the root. The folding is textual: in
      // "X\..\Y" the disk is never asked about X.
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
// Those held for a while (a mailbox open), each with its count of holds.
std::vector<std::pair<ExactDirectory, int>> gHeld;

bool Contains(const ExactDirectory& d, char drive, const std::string& root, const Components& lexical) {
  if (drive != d.drive || root != d.root || lexical.size() != d.upper.size() + 1) return false;
  for (std::size_t i = 0; i < d.upper.size(); ++i)
    if (UpperAscii(lexical[i]) != d.upper[i]) return false;
  return true;
}

ExactDirectory* InExactDirectory(char drive, const std::string& root, const Components& lexical) {
  for (ExactDirectory& d : gExact)
    if (Contains(d, drive, root, lexical)) return &d;
  for (auto& held : gHeld)
    if (Contains(held.first, drive, root, lexical)) return &held.first;
  return nullptr;
}

}  // namespace

bool ExactHostPath(const std::string& dosPath, std::string& host) {
  if (gExact.empty() && gHeld.empty()) return false;
  Components lexical;
  char drive = 0;
  std::string root;
  if (Lexical(dosPath, drive, root, lexical) != os2::kOk) return false;
  const ExactDirectory* d = InExactDirectory(drive, root, lexical);
  if (!d) return false;
  Components spelled = d->spelled;
  spelled.push_back(HostNameOf(lexical.back()));
  host = JoinHost(root, spelled);
  return true;
}

int ExactDirectoryFd(const std::string& dosDir, bool reopen) {
  if (gExact.empty() && gHeld.empty()) return -1;
  Components lexical;
  char drive = 0;
  std::string root;
  if (Lexical(dosDir, drive, root, lexical) != os2::kOk) return -1;
  lexical.push_back("");   // InExactDirectory compares the parent of a name
  ExactDirectory* d = InExactDirectory(drive, root, lexical);
  if (!d) return -1;
  if (reopen && d->fd >= 0) {
    close(d->fd);
    d->fd = -1;
  }
  if (d->fd < 0) d->fd = open(JoinHost(root, d->spelled).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return d->fd;
}

int Resolve(const std::string& dosPath, Resolved& out) {
  out = Resolved{};
  Components lexical;
  if (int rc = Lexical(dosPath, out.drive, out.root, lexical)) return rc;
  if (const ExactDirectory* d = InExactDirectory(out.drive, out.root, lexical)) {
    out.components = d->spelled;
    out.components.push_back(HostNameOf(lexical.back()));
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
  // Reading the bytes as unsigned keeps those from 0x80 up from looking negative and being refused
  // as control characters.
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

// Replaces the whole list; an empty dosDir just clears it, as AddExactDirectory then returns at
// once.
void SetExactDirectory(const std::string& dosDir) {
  for (const detail::ExactDirectory& d : detail::gExact)
    if (d.fd >= 0) close(d.fd);
  detail::gExact.clear();
  AddExactDirectory(dosDir);
}

namespace {

// The directory as an exact one, resolved now; false when it is not there.
bool MakeExact(const std::string& dosDir, detail::ExactDirectory& d) {
  if (dosDir.empty()) return false;
  detail::Resolved r;
  detail::Components lexical;
  if (detail::Lexical(dosDir, d.drive, d.root, lexical) != os2::kOk) return false;
  if (detail::Resolve(dosDir, r) != os2::kOk || !r.lastExists) return false;
  for (const std::string& c : lexical) d.upper.push_back(detail::UpperAscii(c));
  d.spelled = r.components;
  return true;
}

// The held entry for the directory, or the end.
std::vector<std::pair<detail::ExactDirectory, int>>::iterator FindHeld(const std::string& dosDir) {
  detail::Components lexical;
  char drive = 0;
  std::string root;
  if (detail::Lexical(dosDir, drive, root, lexical) != os2::kOk) return detail::gHeld.end();
  lexical.push_back("");  // Contains compares the parent of a name
  for (auto it = detail::gHeld.begin(); it != detail::gHeld.end(); ++it)
    if (detail::Contains(it->first, drive, root, lexical)) return it;
  return detail::gHeld.end();
}

}  // namespace

void AddExactDirectory(const std::string& dosDir) {
  detail::ExactDirectory d;
  if (MakeExact(dosDir, d)) detail::gExact.push_back(std::move(d));
}

void HoldExactDirectory(const std::string& dosDir) {
  auto it = FindHeld(dosDir);
  if (it != detail::gHeld.end()) {
    ++it->second;
    return;
  }
  detail::ExactDirectory d;
  if (MakeExact(dosDir, d)) detail::gHeld.emplace_back(std::move(d), 1);
}

void ReleaseExactDirectory(const std::string& dosDir) {
  auto it = FindHeld(dosDir);
  if (it == detail::gHeld.end() || --it->second > 0) return;
  if (it->first.fd >= 0) close(it->first.fd);
  detail::gHeld.erase(it);
}

// A missing last component still gives kOk, with a path usable for creating it; on an error
// hostPath is left unchanged.
int ResolvePath(const std::string& dosPath, std::string& hostPath) {
  detail::Resolved r;
  if (int rc = detail::Resolve(dosPath, r)) return rc;
  hostPath = r.host();
  return os2::kOk;
}

}  // namespace plat
