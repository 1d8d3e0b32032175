// Why a file or directory the user names cannot be reached: the first
// directory on the way (or the file itself) that refuses this process,
// with the group that owns it, so a message can say "permission denied"
// and which group to join instead of "not found".
#pragma once
#include <string>

namespace plat {

struct AccessRefusal {
  bool refused = false;
  std::string path;        // the host path that refuses, directories end in "/"
  std::string group;       // its group's name (the number when it has none)
  unsigned mode = 0;       // its permission bits
  bool inGroup = false;    // this process is a member of that group
};

// Walks hostPath from the root; `file` (may be empty) is the name of a file
// in it that must be readable and writable.  Nothing refused: refused false.
AccessRefusal FindAccessRefusal(const std::string& hostPath, const std::string& file);

// "/srv/orvel/ belongs to the group orvel (mode 2770); you are not in it",
// or "" when nothing was refused.
std::string AccessRefusalText(const AccessRefusal& r);

}  // namespace plat
