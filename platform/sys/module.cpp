// Loadable modules over the dynamic loader, answering OS/2 error numbers.
#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/fs/dosfs.h"  // the OS/2 error numbers
#include "platform/sys/env.h"

namespace plat {
namespace {

using os2::kAccessDenied;
using os2::kBadExeFormat;
using os2::kFileNotFound;
using os2::kInvalidParameter;
using os2::kPathNotFound;

int ErrorOfMissingFile(const char* path) {
  struct stat info{};
  if (stat(path, &info) == 0) return S_ISDIR(info.st_mode) ? kAccessDenied : 0;
  switch (errno) {
    case ENOENT: {
      // A missing directory on the way is "path not found", as OS/2 says.
      const char* slash = std::strrchr(path, '/');
      if (!slash || slash == path) return kFileNotFound;
      std::string dir(path, static_cast<std::size_t>(slash - path));
      struct stat dirInfo{};
      return stat(dir.c_str(), &dirInfo) == 0 ? kFileNotFound : kPathNotFound;
    }
    case ENOTDIR: return kPathNotFound;
    case EACCES: return kAccessDenied;
    default: return kFileNotFound;
  }
}

}  // namespace

int ModuleLoad(const char* hostPath, ModuleHandle* out) {
  if (out) *out = nullptr;
  if (!hostPath || !*hostPath || !out) return kInvalidParameter;
  // A bare name goes through the loader's search path; a path is checked
  // first so a missing file is told apart from a file that is no module.
  const bool isPath = std::strchr(hostPath, '/') != nullptr;
  if (isPath) {
    if (int error = ErrorOfMissingFile(hostPath)) return error;
  }
  void* module = dlopen(hostPath, RTLD_NOW | RTLD_LOCAL);
  if (!module) return isPath ? kBadExeFormat : kFileNotFound;
  *out = module;
  return 0;
}

void* ModuleResolve(ModuleHandle module, const char* name) {
  if (!module || !name) return nullptr;
  return dlsym(module, name);
}

void ModuleFree(ModuleHandle module) {
  if (module) dlclose(module);
}

}  // namespace plat
