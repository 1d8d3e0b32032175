// The program's own directory, for the settings search.  Kept apart from
// the rest of this library because it needs the drive mapping.
#include <limits.h>
#include <unistd.h>

#include <string>

#include "platform/fs/dosfs.h"
#include "platform/sys/env.h"

namespace plat {

std::string ProgramDirHost() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return std::string();
  std::string host(path, static_cast<std::size_t>(length));
  const std::size_t slash = host.rfind('/');
  if (slash == std::string::npos) return std::string();
  host.resize(slash == 0 ? 1 : slash);
  return host;
}

std::string ProgramDirDos() {
  const std::string host = ProgramDirHost();
  if (host.empty()) return std::string();
  // A program outside every mapped drive has no DOS directory: answer
  // nothing rather than a name that would point somewhere else.
  std::string dos;
  if (!HostToDos(host, dos) || dos.empty()) return std::string();
  if (dos.back() != '\\') dos += '\\';
  return dos;
}

}  // namespace plat
