// A shell command's exit status and its output, standard error included.
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>

struct AdmRun {
  int code = -1;
  std::string out;
};

inline AdmRun RunShell(const std::string& command) {
  AdmRun r;
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
  const int status = ::pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}
