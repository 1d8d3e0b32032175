// The harness's guard against programs that write outside the test's own
// directories (write_guard_shim.c, preloaded into each program).
#pragma once
#include <string>
#include <vector>

#include "tests/harness/test_dir.h"

namespace e2e {

// Lets the programs started from now on write under dir as well.
void AllowWritesUnder(const std::string& dir);

class WriteGuard {
 public:
  WriteGuard() = default;
  ~WriteGuard();
  WriteGuard(const WriteGuard&) = delete;
  WriteGuard& operator=(const WriteGuard&) = delete;

  // The environment entries that put a program under the guard, to be
  // set after the test's own (an LD_PRELOAD of the test's is kept). It may
  // write under its start directory, under each directory directly below
  // a temporary folder (/tmp, TMPDIR) that its arguments or environment
  // name (the test's own), under the directories given to
  // AllowWritesUnder, and to the terminal, /dev/null and the shared flush
  // records.
  std::vector<std::string> Environment(const std::vector<std::string>& argv,
                                       const std::vector<std::string>& env, const std::string& workDir);
  // The calls refused since the last look ("open /ALICE0/MAILBOX.IDX
  // (pid 42)"), one a line.
  std::vector<std::string> TakeRefused();

 private:
  std::string report_;
};

}  // namespace e2e
