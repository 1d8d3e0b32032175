// Last-write times of host files, in seconds since the epoch.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>

#include <string>

namespace e2e {

// -1 when the file cannot be examined.
inline long FileMTime(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_mtime) : -1;
}

inline bool SetFileMTime(const std::string& path, long when) {
  struct timespec times[2] = {{when, 0}, {when, 0}};
  return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

}  // namespace e2e
