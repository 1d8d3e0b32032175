/*
 * Looks up environment variables, treating a null or empty name as unset.
 */
#include <cstdlib>

#include "platform/sys/env.h"

namespace plat {

const char* EnvLookup(const char* name) {
  if (!name || !*name) return nullptr;
  return std::getenv(name);
}

}  // namespace plat
