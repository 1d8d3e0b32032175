// A throw-away installation: a mailroom made by quayadm, ORVELSYS.INI and
// per-user settings, under a fresh host directory.
#pragma once
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/harness/test_dir.h"

class Installation {
 public:
  Installation() : root_(e2e::MakeTestDir("install")) {}
  ~Installation() { std::filesystem::remove_all(root_); }
  Installation(const Installation&) = delete;
  Installation& operator=(const Installation&) = delete;

  const std::string& Root() const { return root_; }
  std::string Path(const std::string& rel) const { return root_ + "/" + rel; }
  // A link in the installation to a file of the build (the dispatcher
  // library), whose own path may be too long for a settings value.
  std::string Link(const std::string& target) const {
    return e2e::ShortLink(root_, target, std::filesystem::path(target).filename().string());
  }

  // Creates the mailroom and registers the users (no passwords).
  bool MakeMailroom(std::initializer_list<const char*> users) {
    if (!Run(std::string(QUAYADM_PATH) + " init " + Path("mailroom"))) return false;
    for (const char* u : users)
      if (!Run(std::string(QUAYADM_PATH) + " -m " + Path("mailroom") + " add " + u + " </dev/null"))
        return false;
    return true;
  }
  // Writes a file with CR LF line ends from lines separated by '\n'.
  void WriteIni(const std::string& rel, const std::string& lines) {
    std::string crlf;
    for (char c : lines) {
      if (c == '\n') crlf += '\r';
      crlf += c;
    }
    Write(rel, crlf);
  }
  void Write(const std::string& rel, const std::string& bytes) {
    const std::filesystem::path p = Path(rel);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }

 private:
  static bool Run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
  }
  std::string root_;
};
