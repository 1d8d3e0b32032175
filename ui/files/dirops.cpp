/*
 * Selects and lists drives, reads and changes the current directory, and searches for directories
 * and files. The quiet functions do the work and turn platform failures into directory error
 * codes; the reporting ones run them through ReportNamed or ReportUnnamed. The drive position and
 * the two search objects are shared by all callers, so one listing of each kind can be under way
 * at a time. Each listing starts with its First function, and Next continues from there.
 */
#include <cctype>
#include <cstring>
#include <string>

#include "platform/fs/dosfs.h"
#include "ui/files/files.h"
#include "ui/files/report.h"

using files_detail::ReportNamed;
using files_detail::ReportUnnamed;

namespace {

int gDrivePosition = 0;  // 0-26: next letter DriveNext looks at
plat::DirSearch gDirSearch;
plat::DirSearch gFileSearch;

// Copies text that is known to fit.
int16_t Put(char* buffer, const std::string& text, std::size_t size, int16_t tooLong) {
  // The size includes the terminator: 127 characters fit a buffer of 128, while 128 return tooLong
  // and leave the buffer untouched.
  if (text.size() >= size) return tooLong;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return 0;
}

std::string DriveText(char letter) { return std::string(1, letter) + ":"; }

// The current directory with a leading backslash.
int16_t CurrentDirText(std::string& out) {
  // The platform's text has no leading backslash, so an empty one becomes "\", the form
  // DirParentQuiet recognizes as the root.
  std::string dir;
  if (plat::CurrentDir(0, dir)) return kDirErrFailed;
  out = "\\" + dir;
  return 0;
}

// Search entries the client can name: longer names do not fit its name
// fields, so they are passed over.
bool Fits(const plat::FindEntry& e) { return e.name.size() < static_cast<std::size_t>(kPathNameSize); }

// Takes the result of First or Next and moves on until an entry is acceptable. The attribute is
// checked for each entry, and a leading '.' rules out "." and ".." along with any other directory
// named that way. Any search error ends the listing as kDirErrNoMoreDirs, with the buffer
// unchanged.
int16_t NextDirectory(int rc, plat::FindEntry& e, char* buffer) {
  while (rc == plat::os2::kOk) {
    if ((e.attributes & plat::attr::kDirectory) && e.name[0] != '.' && Fits(e)) {
      std::memcpy(buffer, e.name.c_str(), e.name.size() + 1);
      return 0;
    }
    rc = gDirSearch.Next(e);
  }
  gDirSearch.Close();
  return kDirErrNoMoreDirs;
}

// Works like NextDirectory on the other search object, but filters by name length alone.
int16_t NextFile(int rc, plat::FindEntry& e, char* buffer) {
  while (rc == plat::os2::kOk) {
    if (Fits(e)) {
      std::memcpy(buffer, e.name.c_str(), e.name.size() + 1);
      return 0;
    }
    rc = gFileSearch.Next(e);
  }
  gFileSearch.Close();
  return kDirErrNoMoreFiles;
}

// Builds the name shown in a report: "c:\x" becomes "C:", text that does not start with a letter
// is kept as it is, and null becomes empty.
std::string DriveNameOf(const char* text) {
  if (text && std::isalpha(static_cast<unsigned char>(text[0])))
    return DriveText(static_cast<char>(std::toupper(static_cast<unsigned char>(text[0]))));
  return text ? text : "";
}

}  // namespace

// Writes three bytes, the letter, the colon and the terminator.
int16_t DriveCurrent(char* buffer) {
  std::string d = DriveText(plat::CurrentDrive());
  std::memcpy(buffer, d.c_str(), d.size() + 1);
  return 0;
}

// Only the first character counts, so a whole path is accepted as well as a bare letter.
int16_t DriveSelectQuiet(const char* text) {
  if (!text || !std::isalpha(static_cast<unsigned char>(text[0]))) return kDirErrDrive;
  return plat::SelectDrive(text[0]) ? kDirErrDrive : 0;
}

int16_t DriveSelect(const char* text) {
  std::string name = DriveNameOf(text);
  return ReportNamed(name.c_str(), [&] { return DriveSelectQuiet(text); });
}

int16_t DriveNextQuiet(char* buffer) {
  while (gDrivePosition < 26) {
    // The position moves past the letter before the test, so the next call goes on after it:
    // returning "C:" leaves 3. Once it reaches 26 every call fails until DriveFirstQuiet resets
    // it.
    char letter = static_cast<char>('A' + gDrivePosition++);
    if (plat::DriveExists(letter)) {
      std::string d = DriveText(letter);
      std::memcpy(buffer, d.c_str(), d.size() + 1);
      return 0;
    }
  }
  return kDirErrNoMoreDrives;
}

int16_t DriveFirstQuiet(char* buffer) {
  gDrivePosition = 0;
  return DriveNextQuiet(buffer);
}

int16_t DriveFirst(char* buffer) { return ReportUnnamed([&] { return DriveFirstQuiet(buffer); }); }
int16_t DriveNext(char* buffer) { return ReportUnnamed([&] { return DriveNextQuiet(buffer); }); }

int16_t DirCurrentQuiet(char* buffer) {
  std::string dir;
  if (int16_t rc = CurrentDirText(dir)) return rc;
  return Put(buffer, dir, kPathSize, kDirErrFailed);
}

int16_t DirCurrent(char* buffer) { return ReportUnnamed([&] { return DirCurrentQuiet(buffer); }); }

// Works on the text alone and does not change the directory.
int16_t DirParentQuiet(char* buffer) {
  std::string dir;
  if (int16_t rc = CurrentDirText(dir)) return rc;
  if (dir == "\\") return kDirErrAtRoot;
  std::size_t cut = dir.find_last_of('\\');
  // "\A\B" is cut at 2 and gives "\A"; "\A" is cut at 0, where the substring would be empty, so
  // the root is given instead.
  return Put(buffer, cut == 0 ? "\\" : dir.substr(0, cut), kPathSize, kDirErrFailed);
}

int16_t DirParent(char* buffer) { return ReportUnnamed([&] { return DirParentQuiet(buffer); }); }

int16_t DirChangeQuiet(const char* path) {
  if (!path) return kDirErrChange;
  return plat::ChangeDir(path) ? kDirErrChange : 0;
}

int16_t DirChange(const char* path) {
  return ReportNamed(path, [&] { return DirChangeQuiet(path); });
}

// Every failure gives kDirErrFailed; the root has no code of its own here, unlike in
// DirParentQuiet.
int16_t DirUpQuiet() { return plat::ChangeDir("..") ? kDirErrFailed : 0; }
int16_t DirUp() { return ReportUnnamed([] { return DirUpQuiet(); }); }

int16_t DirMakeQuiet(const char* path) {
  if (!path) return kDirErrCreate;
  return plat::MakeDir(path) ? kDirErrCreate : 0;
}

int16_t DirMake(const char* path) {
  return ReportNamed(path, [&] { return DirMakeQuiet(path); });
}

int16_t DirRemoveQuiet(const char* path) {
  if (!path) return kDirErrRemove;
  return plat::RemoveDir(path) ? kDirErrRemove : 0;
}

int16_t DirRemove(const char* path) {
  return ReportNamed(path, [&] { return DirRemoveQuiet(path); });
}

int16_t DirFirstQuiet(const char* pattern, char* buffer) {
  plat::FindEntry e;
  int rc = gDirSearch.First(pattern ? pattern : "", plat::attr::kDirectory, e);
  return NextDirectory(rc, e, buffer);
}

// The pattern is ignored, because the search keeps the one given to DirFirstQuiet.
int16_t DirNextQuiet(const char*, char* buffer) {
  plat::FindEntry e;
  return NextDirectory(gDirSearch.Next(e), e, buffer);
}

int16_t DirFirst(const char* pattern, char* buffer) {
  return ReportUnnamed([&] { return DirFirstQuiet(pattern, buffer); });
}

int16_t DirNext(const char* pattern, char* buffer) {
  return ReportUnnamed([&] { return DirNextQuiet(pattern, buffer); });
}

int16_t FileFirstQuiet(const char* pattern, char* buffer) {
  plat::FindEntry e;
  int rc = gFileSearch.First(pattern ? pattern : "", plat::attr::kNormal, e);
  return NextFile(rc, e, buffer);
}

int16_t FileNextQuiet(const char*, char* buffer) {
  plat::FindEntry e;
  return NextFile(gFileSearch.Next(e), e, buffer);
}

int16_t FileFirst(const char* pattern, char* buffer) {
  return ReportUnnamed([&] { return FileFirstQuiet(pattern, buffer); });
}

int16_t FileNext(const char* pattern, char* buffer) {
  return ReportUnnamed([&] { return FileNextQuiet(pattern, buffer); });
}

// Needed when a listing is abandoned early, since the Next functions close a search only when it
// runs out.
void SearchClose() {
  gDirSearch.Close();
  gFileSearch.Close();
}
