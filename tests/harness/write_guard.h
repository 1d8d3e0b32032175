// The harness's guard against programs that write outside the test's own
// directories (write_guard_shim.c, preloaded into each program), and the
// short directories the tests work in.
#pragma once
#include <string>
#include <vector>

namespace e2e {

// A fresh directory for a test, "<base>/orvel-<tag>-XXXXXX": base is
// TMPDIR when it is short enough for the paths the programs take (they
// hold 127 characters, a settings value 71), otherwise /tmp.
std::string MakeTestDir(const std::string& tag);

// A symbolic link "<dir>/<name>" to target, for a settings value that
// must name a file at a path too long to hold; the link's path.
std::string ShortLink(const std::string& dir, const std::string& target, const std::string& name);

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
