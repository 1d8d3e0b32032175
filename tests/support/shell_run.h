// A shell command run to its end, its output (standard error included)
// and exit status kept: for tests that type what an administrator would.
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>

struct ShellRun {
  int code = -1;
  std::string out;
};

inline ShellRun Shell(const std::string& command) {
  ShellRun r;
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[1024];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
  const int status = ::pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}
