#include "shell/startup/install_dirs.h"

#include "platform/fs/dosfs.h"
#include "platform/sys/env.h"
#include "ui/files/files.h"

#if !defined(ORVEL_REL_DATA_DIR) || !defined(ORVEL_REL_LIB_DIR) || \
    !defined(ORVEL_INSTALLED_DATA_DIR) || !defined(ORVEL_INSTALLED_LIB_DIR) || \
    !defined(ORVEL_REL_CONF_DIR) || !defined(ORVEL_INSTALLED_CONF_DIR)
#error "the install directories come from the top-level CMakeLists.txt"
#endif

namespace {

// "a/bin/../share/orvel" -> "a/share/orvel", so the path shown in the DOS
// form names the directory rather than a way through bin.
std::string Normalise(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i <= path.size()) {
    const std::size_t slash = path.find('/', i);
    const std::string part = path.substr(i, slash == std::string::npos ? std::string::npos : slash - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    if (slash == std::string::npos) break;
    i = slash + 1;
  }
  std::string out;
  for (const std::string& part : parts) out += "/" + part;
  return out.empty() ? "/" : out;
}

}  // namespace

std::vector<std::string> OrvelDirCandidates(OrvelDir dir) {
  const char* relative = dir == OrvelDir::kData ? ORVEL_REL_DATA_DIR
                         : dir == OrvelDir::kLibrary ? ORVEL_REL_LIB_DIR
                                                      : ORVEL_REL_CONF_DIR;
  const char* installedDir = dir == OrvelDir::kData ? ORVEL_INSTALLED_DATA_DIR
                             : dir == OrvelDir::kLibrary ? ORVEL_INSTALLED_LIB_DIR
                                                          : ORVEL_INSTALLED_CONF_DIR;
  std::vector<std::string> out;
  const std::string programDir = plat::ProgramDirHost();
  if (!programDir.empty()) out.push_back(Normalise(programDir + "/" + relative));
  // ORVEL_NO_BUILTIN_DIRS (set by the test harness, for nothing else):
  // no fallback on the configured install prefix, so a test's program
  // never finds files of an installation on the machine.
  const char* noBuiltin = plat::EnvLookup("ORVEL_NO_BUILTIN_DIRS");
  if (noBuiltin && *noBuiltin) return out;
  auto add = [&out](const std::string& host) {
    for (const std::string& have : out)
      if (have == host) return;
    out.push_back(host);
  };
  add(Normalise(installedDir));
  // Whatever the prefix, the system's own configuration directory.
  if (dir == OrvelDir::kConfig) add("/etc/orvel");
  return out;
}

std::string FindOrvelFile(OrvelDir dir, const char* name) {
  for (const std::string& host : OrvelDirCandidates(dir)) {
    std::string dos;
    if (!plat::HostToDos(host, dos) || dos.empty()) continue;
    if (dos.back() != '\\') dos += '\\';
    dos += name;
    if (FileExists(dos.c_str())) return dos;
  }
  return std::string();
}
