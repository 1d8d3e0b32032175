#include "platform/fs/resolve.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cctype>
#include <memory>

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

int Resolve(const std::string& dosPath, Resolved& out) {
  out = Resolved{};
  DosPath p;
  if (int rc = ParseDosPath(dosPath, p)) return rc;
  out.drive = p.drive;
  out.root = DriveRoot(p.drive);
  if (out.root.empty()) return os2::kInvalidDrive;
  Components lexical;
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

int ResolvePath(const std::string& dosPath, std::string& hostPath) {
  detail::Resolved r;
  if (int rc = detail::Resolve(dosPath, r)) return rc;
  hostPath = r.host();
  return os2::kOk;
}

}  // namespace plat
