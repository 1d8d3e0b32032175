/*
 * Builds the environment that puts a program under the preloaded guard, and reads back the calls
 * the guard refused. Environment has to come first: it creates the report file and keeps its name
 * in report_, and until then TakeRefused and the destructor have nothing to work on. The allow
 * list joins fixed device paths, the start directory, test directories found in the arguments and
 * environment, and gAllowed, which all guards in the process share. The shim compares entries as
 * plain prefixes, so directories are given a closing slash here.
 */
#include "tests/harness/write_guard.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

#ifndef ORVEL_WRITE_GUARD_SHIM
#error "the shim's path comes from tests/harness/CMakeLists.txt"
#endif

namespace e2e {
namespace {

std::mutex gAllowedMutex;
std::vector<std::string> gAllowed;

// "/tmp/orvel-x-1/a/b" -> "/tmp/orvel-x-1/" for a base "/tmp": the
// test's own directory, never a whole temporary folder.
void AddTestDirsNamedIn(const std::string& text, const std::vector<std::string>& bases,
                        std::vector<std::string>& out) {
  for (const std::string& base : bases) {
    const std::string lead = base + "/";
    for (std::size_t at = text.find(lead); at != std::string::npos; at = text.find(lead, at + 1)) {
      // The base must begin the text or follow a separator: "NAMED=/tmp/x" counts, but the "/tmp"
      // inside "/var/tmp/x" does not.
      if (at > 0 && std::strchr("=,:;| <>'\"", text[at - 1]) == nullptr) continue;
      const std::size_t start = at + lead.size();
      std::size_t end = start;
      while (end < text.size() && std::strchr("/,:;| <>'\"", text[end]) == nullptr) ++end;
      const std::string name = text.substr(start, end - start);
      if (name.empty() || name == "." || name == "..") continue;
      out.push_back(lead + name + "/");
    }
  }
}

}  // namespace

void AllowWritesUnder(const std::string& dir) {
  std::lock_guard<std::mutex> lock(gAllowedMutex);
  // An empty dir stays empty, since back() needs at least one character; the shim skips empty
  // entries.
  gAllowed.push_back(dir.empty() || dir.back() == '/' ? dir : dir + "/");
}

WriteGuard::~WriteGuard() {
  if (!report_.empty()) ::unlink(report_.c_str());
}

std::vector<std::string> WriteGuard::Environment(const std::vector<std::string>& argv,
                                                 const std::vector<std::string>& env,
                                                 const std::string& workDir) {
  // Made once, so all programs started through this guard append to the same report. If mkstemp
  // fails, report_ stays empty and the shim notes nothing.
  if (report_.empty()) {
    std::string pattern = TestTempBase() + "/orvel-guard-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd >= 0) {
      ::close(fd);
      report_ = pattern;
    }
  }
  std::vector<std::string> allowed = {"/dev/null", "/dev/tty", "/dev/ptmx", "/dev/pts/", "/proc/self/",
                                      "/dev/shm/orvel-flush-"};
  if (!workDir.empty()) allowed.push_back(workDir.back() == '/' ? workDir : workDir + "/");
  std::vector<std::string> bases = {"/tmp"};
  if (TestTempBase() != "/tmp") bases.push_back(TestTempBase());
  for (const std::string& a : argv) AddTestDirsNamedIn(a, bases, allowed);
  for (const std::string& e : env) AddTestDirsNamedIn(e, bases, allowed);
  {
    std::lock_guard<std::mutex> lock(gAllowedMutex);
    allowed.insert(allowed.end(), gAllowed.begin(), gAllowed.end());
  }
  std::string list;
  for (const std::string& a : allowed) list += (list.empty() ? "" : ":") + a;

  // Another preloaded library the test asks for stays, after the guard.
  std::string theirs;
  if (const char* inherited = std::getenv("LD_PRELOAD")) theirs = inherited;
  // An entry in env replaces the inherited value, even with an empty one.
  for (const std::string& e : env)
    if (e.rfind("LD_PRELOAD=", 0) == 0) theirs = e.substr(std::strlen("LD_PRELOAD="));
  std::string preload = ORVEL_WRITE_GUARD_SHIM;
  if (!theirs.empty()) preload += ":" + theirs;
  return {"LD_PRELOAD=" + preload, "ORVEL_WRITE_GUARD_ALLOW=" + list, "ORVEL_WRITE_GUARD_REPORT=" + report_};
}

std::vector<std::string> WriteGuard::TakeRefused() {
  std::vector<std::string> out;
  if (report_.empty()) return out;
  std::ifstream in(report_);
  // A program that tries again is told once.
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && std::find(out.begin(), out.end(), line) == out.end()) out.push_back(line);
  in.close();
  // Emptied so that the next call returns only newer refusals; the shim opens the report with
  // O_APPEND, so later lines start at the new end.
  if (!out.empty()) std::ofstream(report_, std::ios::trunc);
  return out;
}

}  // namespace e2e
