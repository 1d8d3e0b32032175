// Entries of the mailroom that can be no message and no counter (a
// directory, a FIFO, a symbolic link, a file its reader may not open) are
// moved out of the way of their queue, into a folder of the mailroom that
// no version lists as its own, so one odd name cannot stop a queue.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quay {

// The folder's name inside the mailroom: seven characters, no extension,
// so neither a queue file nor a temporary file of any version.
inline constexpr const char* kSetAsideDirName = "DAMAGED";

// Whether the entry at `path` (a mailroom file's DOS path) is not a
// regular file, is read-only, or is one this process may not read and
// write.  Looked at without opening or following it; false when missing.
bool IsOddEntry(const std::string& path);
// What makes it odd ("directory", "FIFO", "symbolic link", "read-only
// file", ...); empty when it is not.
std::string OddEntryKind(const std::string& path);

// Moves the entry `name` of `mailroom` (DOS, with its final backslash),
// whatever it is and without following it, into the set-aside folder as
// NAME, or NAME.1, NAME.2 ... where that is taken.  0 or a file error.
std::int16_t SetAside(const std::string& mailroom, const std::string& name);

struct SetAsideEntry {
  std::string name;       // in the folder
  std::string original;   // the mailroom name it had
  std::string kind;       // "directory", "FIFO", "symbolic link", "file" ...
  bool regular = false;
};
// What the folder holds, sorted by name; empty when there is none.
std::vector<SetAsideEntry> ListSetAside(const std::string& mailroom);

}  // namespace quay
