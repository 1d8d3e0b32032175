// The short directories the tests work in, whatever the clone's path.
#pragma once
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace e2e {

// Where test directories are made: TMPDIR when it is short enough for the
// paths the programs take (they hold 127 characters, a settings value
// 71), otherwise /tmp.
inline std::string TestTempBase() {
  constexpr std::size_t kLongest = 32;  // room for "/orvel-<tag>-XXXXXX/..."
  const char* dir = std::getenv("TMPDIR");
  std::error_code ec;
  if (dir && dir[0] == '/' && std::strlen(dir) <= kLongest && std::filesystem::is_directory(dir, ec)) {
    std::string base = dir;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base;
  }
  return "/tmp";
}

// A fresh directory "<base>/orvel-<tag>-XXXXXX".
inline std::string MakeTestDir(const std::string& tag) {
  std::string pattern = TestTempBase() + "/orvel-" + tag + "-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    std::perror(pattern.c_str());
    std::abort();
  }
  return pattern;
}

// A symbolic link "<dir>/<name>" to target, for a settings value that must
// name a file of the build whose own path may be too long to hold.
inline std::string ShortLink(const std::string& dir, const std::string& target, const std::string& name) {
  const std::string link = dir + "/" + name;
  std::error_code ec;
  std::filesystem::remove(link, ec);
  std::filesystem::create_symlink(target, link, ec);
  if (ec) std::fprintf(stderr, "cannot link %s to %s: %s\n", link.c_str(), target.c_str(), ec.message().c_str());
  return link;
}

}  // namespace e2e
