/*
 * Lists a directory by DOS wildcard. First splits the pattern, resolves the directory part, reads
 * the whole directory into a sorted list and hands out its first entry through Next. Later calls
 * to Next only walk that list, so changes on disk after First are not seen. The DirSearch owns the
 * list until Close, the destructor or another First.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/fs/dosfs.h"
#include "platform/fs/fileinfo.h"
#include "platform/fs/resolve.h"

namespace plat {
namespace {

char Fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// On a mismatch the last '*' takes one more character and matching resumes after it. With "*ab"
// and "aab", 'b' fails on the second 'a', so the star takes the first 'a' and "ab" then matches.
// Earlier stars need no retry.
bool Glob(const char* p, const char* n) {
  // Iterative matcher with one backtrack point: '*' any run, '?' one character.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*n) {
    if (*p == '?' || (*p != '*' && *p && Fold(*p) == Fold(*n))) {
      ++p;
      ++n;
    } else if (*p == '*') {
      star = p++;
      resume = n;
    } else if (star) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  return *p == 0;
}

}  // namespace

bool WildcardMatch(const std::string& pattern, const std::string& name) {
  if (Glob(pattern.c_str(), name.c_str())) return true;
  // OS/2 lets a pattern's ".*" also match a name without any extension, so
  // "*.*" lists every name and "LETTER.*" finds LETTER; a trailing "." asks
  // for names without one.
  if (name.find('.') != std::string::npos) return false;
  if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0)
    return Glob(pattern.substr(0, pattern.size() - 2).c_str(), name.c_str());
  // "*." becomes "*" here and matches README, while A.TXT was already turned away for its dot.
  if (pattern.size() >= 1 && pattern.back() == '.')
    return Glob(pattern.substr(0, pattern.size() - 1).c_str(), name.c_str());
  return false;
}

struct DirSearch::State {
  std::vector<FindEntry> entries;
  std::size_t next = 0;
};

DirSearch::~DirSearch() { Close(); }

void DirSearch::Close() {
  delete state_;
  state_ = nullptr;
}

bool DirSearch::open() const { return state_ != nullptr; }

int DirSearch::First(const std::string& dosPattern, unsigned includeAttributes, FindEntry& out) {
  // Earlier results go first, so a First that fails leaves the search closed.
  Close();
  std::size_t cut = dosPattern.find_last_of("\\/");
  std::string dirPart, wild;
  if (cut != std::string::npos) {
    // The separator stays with the directory: "C:\*.TXT" searches the root, while "C:*.TXT"
    // searches the drive's current directory.
    dirPart = dosPattern.substr(0, cut + 1);
    wild = dosPattern.substr(cut + 1);
  } else if (dosPattern.size() >= 2 && dosPattern[1] == ':') {
    dirPart = dosPattern.substr(0, 2);
    wild = dosPattern.substr(2);
  } else {
    wild = dosPattern;
  }
  if (wild.empty()) return os2::kNoMoreFiles;
  for (char c : wild)
    if (c != '*' && c != '?' && IsRefusedName(std::string(1, c))) return os2::kInvalidName;
  detail::Resolved r;
  if (int rc = detail::Resolve(dirPart, r)) return rc;
  if (!r.lastExists) return os2::kPathNotFound;
  const std::string host = r.host();
  std::unique_ptr<DIR, int (*)(DIR*)> d(opendir(host.c_str()), closedir);
  if (!d) return errno == ENOTDIR ? os2::kPathNotFound : OsErrorFromErrno(errno);
  const unsigned selective = attr::kHidden | attr::kSystem | attr::kDirectory;
  auto state = std::make_unique<State>();
  while (dirent* e = readdir(d.get())) {
    const std::string hostName = e->d_name;
    // ParseDosPath would refuse such a name, so a caller could not open it.
    if (hostName == "." || hostName == ".." || IsRefusedName(hostName)) continue;
    const std::string name = detail::DosNameOf(hostName);
    if (!WildcardMatch(wild, name)) continue;
    struct stat st;
    if (fstatat(dirfd(d.get()), e->d_name, &st, 0) != 0) continue;  // a dangling link
    FindEntry entry;
    entry.name = name;
    entry.attributes = detail::AttributesOf(name, st);
    // Each hidden, system or directory bit an entry has must be asked for, so a hidden directory
    // needs both; other attributes never exclude an entry.
    if ((entry.attributes & selective & ~includeAttributes) != 0) continue;
    entry.size = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
    detail::PackStamp(st.st_mtim, entry.date, entry.time);
    state->entries.push_back(std::move(entry));
  }
  // Host directories come in hash order; a stable order keeps listings and
  // their tests predictable.
  std::sort(state->entries.begin(), state->entries.end(),
            [](const FindEntry& a, const FindEntry& b) { return a.name < b.name; });
  // With no match the search is still open, and Next reports kNoMoreFiles.
  state_ = state.release();
  return Next(out);
}

int DirSearch::Next(FindEntry& out) {
  if (!state_ || state_->next >= state_->entries.size()) return os2::kNoMoreFiles;
  out = state_->entries[state_->next++];
  return os2::kOk;
}

}  // namespace plat
