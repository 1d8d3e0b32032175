#include <cctype>
#include <cstring>
#include <string>

#include "platform/fs/dosfs.h"
#include "ui/files/files.h"

namespace {

bool IsSep(char c) { return c == '\\' || c == '/'; }

// Upper case, and the one separator the client shows.
std::string Shown(std::string s) {
  for (char& c : s) {
    if (c == '/') c = '\\';
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return s;
}

std::string WithBackslashes(std::string s) {
  for (char& c : s)
    if (c == '/') c = '\\';
  return s;
}

// The size must be at least 1: one byte is kept for the closing zero, and size - 1 would wrap at
// 0.
void CopyCut(char* out, const std::string& text, std::size_t size) {
  std::size_t n = text.size() < size ? text.size() : size - 1;
  std::memcpy(out, text.data(), n);
  out[n] = 0;
}

struct Pieces {
  std::string drive, dir, name;
};

// Drive up to a ':' found within `driveReach` characters, directory up to
// the last separator, the rest the name.
Pieces Split(const std::string& path, std::size_t driveReach) {
  Pieces p;
  std::size_t colon = path.find(':');
  std::size_t rest = 0;
  if (colon != std::string::npos && colon < driveReach) {
    p.drive = path.substr(0, colon + 1);
    rest = colon + 1;
  }
  std::size_t lastSep = path.find_last_of("\\/");
  // A separator before the colon belongs to the drive part and must not end the directory.
  // "C:\DIR\A.TXT" gives "C:", "\DIR\" and "A.TXT".
  if (lastSep != std::string::npos && lastSep >= rest) {
    p.dir = path.substr(rest, lastSep + 1 - rest);
    p.name = path.substr(lastSep + 1);
  } else {
    p.name = path.substr(rest);
  }
  return p;
}

std::string SkipBlanks(const char* path) {
  while (*path == ' ') ++path;
  return path;
}

}  // namespace

void PathSplit(const char* path, char* drive, char* dir, char* name) {
  Pieces p = Split(SkipBlanks(path ? path : ""), 3);
  CopyCut(drive, Shown(p.drive), kPathDriveSize);
  CopyCut(dir, Shown(p.dir), kPathDirSize);
  CopyCut(name, Shown(p.name), kPathNameSize);
}

void PathJoin(char* buffer, const char* drive, const char* dir, const char* name) {
  std::string out;
  if (drive && drive[0]) out += std::string(1, drive[0]) + ":";
  out += '\\';
  std::string d = dir ? dir : "";
  // The root backslash is already in place, so leading separators go; an empty directory means the
  // root, as in "C:\A.TXT".
  std::size_t lead = 0;
  while (lead < d.size() && IsSep(d[lead])) ++lead;
  d = d.substr(lead);
  out += d;
  if (!d.empty() && !IsSep(d.back())) out += '\\';
  out += name ? name : "";
  CopyCut(buffer, Shown(out), kPathSize);
}

int16_t PathCurrent(char* buffer) {
  std::string dir;
  if (plat::CurrentDir(0, dir)) return kDirErrFailed;
  std::string out = std::string(1, plat::CurrentDrive()) + ":\\" + dir;
  if (!dir.empty()) out += '\\';
  // A path that does not fit fails instead of being cut, since a cut one would name another
  // directory.
  if (out.size() >= static_cast<std::size_t>(kPathSize)) return kDirErrFailed;
  CopyCut(buffer, out, kPathSize);
  return 0;
}

int16_t PathFull(char* path) {
  // The drive part may be a longer name here; a ';' ends the file name
  // (attachment lists carry more after it).
  std::string text = SkipBlanks(path);
  std::size_t semi = text.find(';');
  if (semi != std::string::npos) text.resize(semi);
  // A host path ("/tmp/x") goes through the drive whose directory holds it.
  if (std::string dos; !text.empty() && text[0] == '/' && plat::HostToDos(text, dos)) text = dos;
  Pieces p = Split(text, kPathDriveSize);
  if (p.drive.empty()) p.drive = std::string(1, plat::CurrentDrive()) + ":";
  if (p.dir.empty() || !IsSep(p.dir[0])) {
    std::string cwd;
    char letter = p.drive.size() == 2 ? p.drive[0] : 0;
    if (!letter || plat::CurrentDir(letter, cwd)) return kDirErrDrive;
    p.dir = "\\" + cwd + (cwd.empty() ? "" : "\\") + p.dir;
  }
  std::string full = WithBackslashes(p.drive + p.dir + p.name);
  if (full.size() >= static_cast<std::size_t>(kPathSize)) return kFileErrNoPath;
  CopyCut(path, full, kPathSize);
  return 0;
}

void PathShorten(const char* path, int width, char* buffer) {
  std::string p = path ? path : "";
  if (width <= 0) {
    buffer[0] = 0;
    return;
  }
  if (p.size() <= static_cast<std::size_t>(width)) {
    CopyCut(buffer, p, p.size() + 1);
    return;
  }
  std::string rest = p.size() > 3 ? p.substr(3) : "";
  // Leading directories go until the rest fits beside the four characters of "...\". At width 14,
  // "C:\AAAA\BBBB\F.TXT" counts 18, 14, 10 and ends as "C:\...\F.TXT".
  long count = static_cast<long>(p.size());
  while (count > width - 4) {
    std::size_t sep = rest.find('\\');
    if (sep == std::string::npos) break;  // only the name is left
    count -= static_cast<long>(sep);
    rest = rest.substr(sep + 1);
  }
  // Never wider than asked, so a buffer of width + 1 bytes always holds it.
  std::string out = p.substr(0, 3) + "...\\" + rest;
  CopyCut(buffer, out, static_cast<std::size_t>(width) + 1);
}

void PathDefaultExt(char* path, const char* ext) {
  Pieces p = Split(SkipBlanks(path), 3);
  if (p.name.find('.') != std::string::npos) return;
  // Only the name part is rebuilt: a relative path stays relative.  The
  // name keeps its case; the extension follows a name typed in lower case.
  std::string added = ext ? ext : "";
  bool lower = false;
  for (char c : p.name) lower = lower || (c >= 'a' && c <= 'z');
  if (lower)
    for (char& c : added) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string rebuilt = WithBackslashes(p.drive + p.dir + p.name.substr(0, 8) + added);
  CopyCut(path, rebuilt, kPathSize);
}
