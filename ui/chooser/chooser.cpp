// File chooser operations: filling the list from the current directory,
// the "Dir:" line, turning entries into names and applying typed names.
#include "ui/chooser/chooser.h"

#include <cstdio>
#include <cstring>

#include "ui/controls/controls.h"
#include "ui/files/files.h"

namespace {

// One pattern for the whole process: it outlives a dialog, and the next chooser starts with it
// unless its controls give another.
char gPattern[kChooserPatternSize] = "*.*";
const char kParentEntry[] = "[..]";

bool HasWildcard(const char* name) { return std::strpbrk(name, "*?") != nullptr; }

void CopyCut(char* dst, const char* src, int size) {
  std::strncpy(dst, src, static_cast<size_t>(size - 1));
  // strncpy leaves no NUL when the source fills the space, so the last byte is always set.
  dst[size - 1] = '\0';
}

// Drops every "\..\" together with the component before it.
void FoldParentSteps(char* path) {
  for (;;) {
    // The search restarts from the front because a fold can bring up a new step: "C:\A\..\..\B"
    // becomes "C:\..\B", then "C:\B". A final "\.." has no closing backslash and is left to the
    // directory change.
    char* step = std::strstr(path, "\\..\\");
    if (!step) return;
    char* start = step;
    while (start > path && start[-1] != '\\' && start[-1] != ':') --start;
    if (start == path || start[-1] == ':') {
      // No component before it (root): drop the step only.
      std::memmove(step, step + 3, std::strlen(step + 3) + 1);
      continue;
    }
    // For "C:\A\B\..\D", start is at "B" and step + 4 at "D", which gives "C:\A\D".
    std::memmove(start, step + 4, std::strlen(step + 4) + 1);
  }
}

struct Place {
  char drive[kPathDriveSize];
  char dir[kPathSize];
};

// Taken before any drive or directory change, so that Restore can undo a half-finished one.
Place Remember() {
  Place p{};
  DriveCurrent(p.drive);
  DirCurrentQuiet(p.dir);
  return p;
}

// The drive is selected first, then its directory by full path. Results are ignored, as the
// callers are already returning an error.
void Restore(const Place& p) {
  DriveSelect(p.drive);
  char full[kPathDriveSize + kPathSize];
  std::snprintf(full, sizeof full, "%s%s", p.drive, p.dir);
  DirChange(full);
}

}  // namespace

const char* ChooserPattern() { return gPattern; }

void ChooserSetPattern(const char* pattern) {
  // Null or empty falls back to "*.*"; longer patterns are cut to 13 characters.
  CopyCut(gPattern, pattern && *pattern ? pattern : "*.*", kChooserPatternSize);
}

// Drawing stays off until the last line, so the list is redrawn once. A negative result from the
// First and Next calls ends each loop, and buffer is reused by all of them.
int16_t ChooserFill(uint16_t listId) {
  int16_t r = ListSetRedraw(listId, 0);
  if (r < 0) return r;
  ListClear(listId);
  char buffer[kPathSize];
  // The root has no parent, so "[..]" is left out there.
  if (DirCurrentQuiet(buffer) >= 0 && std::strcmp(buffer, "\\") != 0) ListInsert(listId, -1, kParentEntry);
  for (r = DriveFirstQuiet(buffer); r >= 0; r = DriveNextQuiet(buffer)) {
    char entry[] = "[- -]";
    entry[2] = buffer[0];
    ListInsert(listId, -1, entry);
  }
  // Subdirectories are listed with "*.*" whatever the pattern is; otherwise a pattern such as
  // "*.TXT" would hide the way down.
  for (r = DirFirstQuiet("*.*", buffer); r >= 0; r = DirNextQuiet("*.*", buffer)) {
    char entry[kPathSize + 2];
    std::snprintf(entry, sizeof entry, "[%s]", buffer);
    ListInsert(listId, -1, entry);
  }
  for (r = FileFirstQuiet(gPattern, buffer); r >= 0; r = FileNextQuiet(gPattern, buffer)) {
    ListInsert(listId, -1, buffer);
  }
  return ListSetRedraw(listId, 1);
}

int16_t ChooserShowDir(uint16_t outputId, int width) {
  char current[kPathSize];
  const int16_t r = PathCurrent(current);
  if (r < 0) return r;
  char text[kPathSize + kChooserPatternSize];
  std::snprintf(text, sizeof text, "%s%s", current, gPattern);
  char shown[sizeof text];
  PathShorten(text, width, shown);
  return OutputSetText(outputId, shown);
}

int16_t ChooserEntryToName(uint16_t listId, uint16_t fieldId) {
  const int32_t current = ListGetCurrent(listId);
  // A negative index, as for an empty list, clears the field.
  if (current < 0) return FieldSetText(fieldId, "");
  char entry[kListMaxText + 1];
  ListGetText(listId, current, entry, sizeof entry);
  const size_t n = std::strlen(entry);
  char name[kListMaxText + 1];
  // The dashes matter as well as the length: "[SRC]" also has five characters but is a directory
  // and must give "SRC", while "[-C-]" gives "C:".
  if (n == 5 && entry[0] == '[' && entry[1] == '-' && entry[3] == '-' && entry[4] == ']') {
    name[0] = entry[2];
    name[1] = ':';
    name[2] = '\0';
  } else if (std::strcmp(entry, kParentEntry) == 0) {
    std::strcpy(name, "..");
  } else if (n >= 2 && entry[0] == '[' && entry[n - 1] == ']') {
    std::memcpy(name, entry + 1, n - 2);
    name[n - 2] = '\0';
  } else {
    std::strcpy(name, entry);
  }
  return FieldSetText(fieldId, name);
}

int16_t ChooserApply(const char* name) {
  const Place before = Remember();
  char drive[kPathDriveSize], dir[kPathSize], part[kPathSize];
  if (!name || std::strlen(name) >= kPathSize) return kFileErrNoPath;
  PathSplit(name, drive, dir, part);
  // A wildcard part becomes the pattern and is emptied, so only the directory in front of it
  // remains to be changed to.
  if (HasWildcard(part)) {
    ChooserSetPattern(part);
    part[0] = '\0';
  }
  char full[kPathSize * 2];
  PathJoin(full, drive, dir, part);
  const size_t n = std::strlen(full);
  // The closing backslash goes, except for the root, where it is the directory itself.
  if (std::strcmp(dir, "\\") != 0 && n > 0 && full[n - 1] == '\\') full[n - 1] = '\0';
  FoldParentSteps(full);
  if (drive[0] != '\0') {
    const int16_t r = DriveSelect(drive);
    if (r < 0) {
      // Already shown ("Unable to access volume"): stay where we were.
      Restore(before);
      return r;
    }
  }
  // A file name fails here too. The caller takes kFileErrNoPath to mean "not a directory, perhaps
  // a file", which is why the quiet call is used and the old place restored.
  if (DirChangeQuiet(full) >= 0) return 0;
  Restore(before);
  return kFileErrNoPath;
}

int16_t ChooserSetDir(const char* path) {
  if (!path || !*path) return 0;
  const Place before = Remember();
  char drive[kPathDriveSize], dir[kPathSize], part[kPathSize];
  PathSplit(path, drive, dir, part);
  // Unlike ChooserApply, this shows no message when the drive cannot be selected.
  if (drive[0] != '\0' && DriveSelectQuiet(drive) < 0) {
    Restore(before);
    return -1;
  }
  // A directory path, or failing that the directory of a file path.
  char target[kPathSize * 2];
  PathJoin(target, drive, dir, part);
  const size_t n = std::strlen(target);
  // More than three characters, so that a root such as "C:\" keeps its backslash.
  if (n > 3 && target[n - 1] == '\\') target[n - 1] = '\0';
  if (DirChangeQuiet(target) >= 0) return 0;
  PathJoin(target, drive, dir, "");
  if (DirChangeQuiet(target) >= 0) return 0;
  Restore(before);
  return -1;
}
