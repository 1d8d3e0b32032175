// Environment, the program's own directory and loadable modules.
#pragma once
#include <string>

namespace plat {
// Value of an environment variable, or null when it is not set.
const char* EnvLookup(const char* name);
// Directory of the running program in the DOS form, with a trailing "\".
std::string ProgramDirDos();
// The same as a host path, without a trailing "/" ("" when unknown).
std::string ProgramDirHost();

// Modules: a thin layer over dlopen so callers keep OS/2-style results.
using ModuleHandle = void*;
// 0 on success, otherwise an OS/2 error number (2 when the file is missing).
int ModuleLoad(const char* hostPath, ModuleHandle* out);
void* ModuleResolve(ModuleHandle module, const char* name);
void ModuleFree(ModuleHandle module);
}  // namespace plat
