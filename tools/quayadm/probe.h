// What a mailroom relies on in a directory, tried from this host: one
// finding per property, with what the dispatcher does where it is missing.
#pragma once
#include <string>
#include <vector>

namespace quayadm {

struct Finding {
  std::string property;
  bool ok = false;
  bool needed = true;      // without it the directory is unsafe
  std::string note;        // what is missing, and the fallback
};

// Tries DIR (and, when `peer` is not empty, the same directory through
// another mount or host) in a scratch directory it removes again.  false
// with `error` when nothing could be tried there.
bool ProbeDirectory(const std::string& dir, const std::string& peer, std::vector<Finding>& out, std::string& error);

// Prints one line per finding and the verdict; true when safe.
bool PrintFindings(const std::vector<Finding>& findings, bool quietWhenSafe);

}  // namespace quayadm
