// A temporary host directory mapped as a DOS drive for the length of a test.
#pragma once
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/fs/dosfs.h"

namespace fstest {

// Called by nftw for each entry; a failed remove returns nonzero, which ends the walk there.
inline int RemoveOne(const char* path, const struct stat*, int, struct FTW*) {
  chmod(path, 0700);
  return remove(path);
}

class TempTree {
 public:
  TempTree() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp then replaces the six X's inside root_ itself, so
    // root_ holds the real name afterwards.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/orvelfs.XXXXXX";
    root_ = pattern;
    if (!mkdtemp(root_.data())) std::abort();
  }
  // FTW_DEPTH visits the contents before their directory, which remove needs to find empty.
  // FTW_PHYS does not follow symbolic links, so what a link points to outside the tree stays.
  ~TempTree() { nftw(root_.c_str(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS); }
  // A copy would remove the same directory when it is destroyed, under the other object's feet.
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::string& root() const { return root_; }
  std::string host(const std::string& rel) const { return rel.empty() ? root_ : root_ + "/" + rel; }

  // Makes one level only, so create the parent first.
  void Dir(const std::string& rel) const { mkdir(host(rel).c_str(), 0755); }
  void File(const std::string& rel, const std::string& content) const {
    std::ofstream out(host(rel), std::ios::binary);
    out << content;
  }
  std::string Read(const std::string& rel) const {
    std::ifstream in(host(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // lstat looks at the entry itself, so a dangling symbolic link counts as existing.
  bool Exists(const std::string& rel) const {
    struct stat st;
    return lstat(host(rel).c_str(), &st) == 0;
  }

 private:
  std::string root_;
};

// Maps the drives for one test and restores the environment afterwards.
class DriveMap {
 public:
  explicit DriveMap(const std::string& spec) {
    const char* old = std::getenv("ORVEL_DRIVES");
    // Tells an unset variable from an empty one, so that the destructor restores the right state.
    // The old value is copied before setenv, which may invalidate the pointer from getenv.
    had_ = old != nullptr;
    if (old) old_ = old;
    setenv("ORVEL_DRIVES", spec.c_str(), 1);
    plat::DrivesReload();
  }
  ~DriveMap() {
    if (had_) setenv("ORVEL_DRIVES", old_.c_str(), 1);
    else unsetenv("ORVEL_DRIVES");
    plat::DrivesReload();
  }

 private:
  bool had_ = false;
  std::string old_;
};

// Runs with the host working directory somewhere else, then goes back.
class HostCwd {
 public:
  explicit HostCwd(const std::string& dir) {
    char buf[4096];
    old_ = getcwd(buf, sizeof buf) ? buf : "/";
    if (chdir(dir.c_str()) != 0) std::abort();
  }
  ~HostCwd() {
    if (chdir(old_.c_str()) != 0) std::abort();
  }

 private:
  std::string old_;
};

}  // namespace fstest
