/*
 * Keeps one process-wide table that maps the letters A to Z to host directories, with a current
 * directory for each drive and one current drive, and turns host paths into drive paths. Load
 * fills the table from ORVEL_DRIVES on first use, or again through DrivesReload, and picks the
 * starting drive from the process's own working directory. Functions that touch the table hold its
 * mutex, which is not recursive, so none of them calls another locking one while holding it. The
 * helpers that are given the table rely on their caller for the lock.
 */
#include "platform/fs/drives.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <mutex>

#include "platform/fs/dosfs.h"
#include "platform/fs/resolve.h"

namespace plat {
namespace {

struct Drive {
  bool mapped = false;
  std::string root;      // as configured, made absolute and tidied
  std::string realRoot;  // with symbolic links resolved, for prefix matches
  detail::Components cwd;
};

struct DriveTable {
  std::mutex lock;
  bool loaded = false;
  std::array<Drive, 26> drives;
  char current = 'C';
};

DriveTable& Table() {
  static DriveTable table;
  return table;
}

// Folds case, so 'c' and 'C' both give 2. Anything outside A to Z gives -1, which must be tested
// before indexing the drives.
int Index(char letter) {
  unsigned char c = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(letter)));
  if (c < 'A' || c > 'Z') return -1;
  return c - 'A';
}

// Splits a host path into components, dropping "." and empty pieces.
detail::Components SplitHost(const std::string& path) {
  detail::Components parts;
  std::string piece;
  // Runs one step past the end so that the last piece is stored even without a trailing slash.
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (!piece.empty() && piece != ".") {
        if (piece == "..") {
          // Resolved by text alone, without looking at symbolic links. At the top there is nothing
          // to remove, so "/a/../../b" gives just "b".
          if (!parts.empty()) parts.pop_back();
        } else {
          parts.push_back(piece);
        }
      }
      piece.clear();
    } else {
      piece += path[i];
    }
  }
  return parts;
}

std::string CurrentHostDir() {
  char buf[PATH_MAX];
  // getcwd can fail, for instance when the directory has been removed.
  if (getcwd(buf, sizeof buf) == nullptr) return "/";
  return buf;
}

std::string Tidy(const std::string& hostDir) {
  std::string abs = hostDir;
  if (abs.empty() || abs[0] != '/') abs = CurrentHostDir() + "/" + abs;
  return detail::JoinHost("/", SplitHost(abs));
}

std::string RealOf(const std::string& path) {
  char buf[PATH_MAX];
  // A root that cannot be resolved, such as one that does not exist, stands for itself, so
  // matching still works by its text.
  if (realpath(path.c_str(), buf) == nullptr) return path;
  return buf;
}

// Components of `path` below `root` when root is a prefix of it at a
// component boundary.
bool Below(const std::string& root, const std::string& path, detail::Components& rest) {
  // Whole components are compared, so "/srv/ab" is not below "/srv/a". Equal paths match and leave
  // `rest` empty.
  detail::Components r = SplitHost(root), p = SplitHost(path);
  if (r.size() > p.size()) return false;
  for (std::size_t i = 0; i < r.size(); ++i)
    if (r[i] != p[i]) return false;
  rest.assign(p.begin() + static_cast<long>(r.size()), p.end());
  return true;
}

// Finds the drive whose root is the longest prefix of a host path.
int LongestMatch(const DriveTable& t, const std::string& hostPath, detail::Components& rest) {
  int best = -1;
  std::size_t bestLen = 0;
  for (int i = 0; i < 26; ++i) {
    const Drive& d = t.drives[i];
    if (!d.mapped) continue;
    for (const std::string* root : {&d.root, &d.realRoot}) {
      detail::Components r;
      std::size_t len = SplitHost(*root).size();
      // A root of "/" has length 0, so the first match must get in through best < 0. With C=/ and
      // D=/srv, "/srv/x" gives D and "x"; at equal length the lower letter stays.
      if (Below(*root, hostPath, r) && (best < 0 || len > bestLen)) {
        best = i;
        bestLen = len;
        rest = r;
      }
    }
  }
  return best;
}

void Load(DriveTable& t) {
  // Starting from blank drives makes a reload forget old mappings and current directories.
  for (Drive& d : t.drives) d = Drive{};
  const char* env = std::getenv("ORVEL_DRIVES");
  std::string spec = env ? env : "";
  // Unset, or without any '=', the setting means a single drive C on the host root.
  if (spec.find('=') == std::string::npos) spec = "C=/";
  for (std::string item : detail::SplitAtCommas(spec)) {
    std::size_t b = item.find_first_not_of(" \t");
    if (b == std::string::npos) continue;
    item = item.substr(b);
    // Malformed items are skipped without an error. When a letter appears twice, the later item
    // wins.
    if (item.size() < 3 || item[1] != '=') continue;
    int idx = Index(item[0]);
    if (idx < 0) continue;
    Drive& d = t.drives[idx];
    d.mapped = true;
    d.root = Tidy(item.substr(2));
    d.realRoot = RealOf(d.root);
  }
  detail::Components rest;
  std::string cwd = CurrentHostDir();
  int idx = LongestMatch(t, cwd, rest);
  if (idx >= 0) {
    t.current = static_cast<char>('A' + idx);
    t.drives[idx].cwd = rest;
  } else {
    // The working directory lies under no drive, so the lowest mapped letter is taken; with none
    // mapped, 'C' stays although it leads nowhere.
    t.current = 'C';
    for (int i = 0; i < 26; ++i) {
      if (t.drives[i].mapped) {
        t.current = static_cast<char>('A' + i);
        break;
      }
    }
  }
  t.loaded = true;
}

DriveTable& Loaded() {
  DriveTable& t = Table();
  // The flag is read and set without locking here, so the caller must already hold the table's
  // lock.
  if (!t.loaded) Load(t);
  return t;
}

bool IsDirectory(const std::string& host) {
  struct stat st;
  // For a directory, X_OK asks for permission to enter it, not to list it.
  return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(host.c_str(), X_OK) == 0;
}

}  // namespace

namespace detail {

std::vector<std::string> SplitOn(const std::string& spec, char separator) {
  std::vector<std::string> items;
  std::size_t start = 0;
  // The <= keeps a final empty item: "a," gives "a" and "", and an empty list gives one empty
  // item.
  while (start <= spec.size()) {
    std::size_t cut = spec.find(separator, start);
    if (cut == std::string::npos) cut = spec.size();
    items.push_back(spec.substr(start, cut - start));
    start = cut + 1;
  }
  return items;
}

std::vector<std::string> SplitAtCommas(const std::string& spec) { return SplitOn(spec, ','); }

std::string JoinHost(const std::string& root, const Components& parts) {
  std::string out = root;
  for (const std::string& p : parts) {
    // A root of "/" already ends in a slash, so "/" and "a" give "/a", not "//a".
    if (out.empty() || out.back() != '/') out += '/';
    out += p;
  }
  return out.empty() ? "/" : out;
}

std::string DriveRoot(char letter) {
  DriveTable& t = Table();
  std::lock_guard<std::mutex> g(t.lock);
  if (!t.loaded) Load(t);
  int idx = Index(letter);
  if (idx < 0 || !t.drives[idx].mapped) return "";
  return t.drives[idx].root;
}

bool DriveCwd(char letter, Components& out) {
  DriveTable& t = Table();
  std::lock_guard<std::mutex> g(t.lock);
  if (!t.loaded) Load(t);
  int idx = Index(letter);
  if (idx < 0 || !t.drives[idx].mapped) return false;
  out = t.drives[idx].cwd;
  return true;
}

void SetDriveCwd(char letter, const Components& cwd) {
  DriveTable& t = Table();
  std::lock_guard<std::mutex> g(t.lock);
  if (!t.loaded) Load(t);
  int idx = Index(letter);
  if (idx >= 0 && t.drives[idx].mapped) t.drives[idx].cwd = cwd;
}

bool IsSomeDriveCwd(char letter, const Components& dir) {
  DriveTable& t = Table();
  std::lock_guard<std::mutex> g(t.lock);
  if (!t.loaded) Load(t);
  int idx = Index(letter);
  if (idx < 0 || !t.drives[idx].mapped) return false;
  // Host paths are compared because drives may overlap: with C=/ and D=/srv, C's "srv/a" is D's
  // "a".
  std::string host = JoinHost(t.drives[idx].root, dir);
  for (const Drive& d : t.drives)
    if (d.mapped && JoinHost(d.root, d.cwd) == host) return true;
  return false;
}

}  // namespace detail

void DrivesReload() {
  DriveTable& t = Table();
  std::lock_guard<std::mutex> g(t.lock);
  Load(t);
}

bool DriveExists(char letter) {
  DriveTable& t = Table();
  std::lock_guard<std::mutex> g(t.lock);
  if (!t.loaded) Load(t);
  int idx = Index(letter);
  return idx >= 0 && t.drives[idx].mapped;
}

char CurrentDrive() {
  DriveTable& t = Table();
  std::lock_guard<std::mutex> g(t.lock);
  return Loaded().current;
}

int SelectDrive(char letter) {
  // DriveRoot takes the lock itself, so it has to return before the guard below is made. A
  // non-empty root also proves that the letter is valid.
  std::string root = detail::DriveRoot(letter);
  // A mapped drive whose directory cannot be entered is a volume that
  // cannot be accessed, like an empty floppy drive.
  if (root.empty() || !IsDirectory(root)) return os2::kInvalidDrive;
  DriveTable& t = Table();
  std::lock_guard<std::mutex> g(t.lock);
  t.current = static_cast<char>('A' + Index(letter));
  return os2::kOk;
}

int CurrentDir(char drive, std::string& out) {
  char letter = drive == 0 ? CurrentDrive() : drive;
  detail::Components cwd;
  if (!detail::DriveCwd(letter, cwd)) return os2::kInvalidDrive;
  out.clear();
  // No leading backslash is written, so a drive at its root gives an empty string.
  for (std::size_t i = 0; i < cwd.size(); ++i) {
    if (i) out += '\\';
    out += detail::DosNameOf(cwd[i]);
  }
  return os2::kOk;
}

bool HostToDos(const std::string& hostPath, std::string& dosPath) {
  DriveTable& t = Table();
  std::lock_guard<std::mutex> g(t.lock);
  // Called only to fill the table on first use; `t` is the same object.
  Loaded();
  std::string abs = hostPath;
  if (abs.empty() || abs[0] != '/') abs = CurrentHostDir() + "/" + abs;
  detail::Components rest;
  int idx = LongestMatch(t, abs, rest);
  if (idx < 0) return false;
  dosPath = std::string(1, static_cast<char>('A' + idx)) + ":\\";
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (i) dosPath += '\\';
    dosPath += detail::DosNameOf(rest[i]);
  }
  return true;
}

}  // namespace plat

