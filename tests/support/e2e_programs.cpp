/*
 * Keeps the paths of the client and the dispatcher library in one process-wide struct that starts
 * with this build's; Use swaps either pointer without copying the text, so a string given to it
 * must stay valid.
 */
#include "tests/support/e2e_programs.h"

#include <cstdlib>

namespace e2e_programs {
namespace {
const char* NonEmptyEnv(const char* name) {
  const char* p = std::getenv(name);
  return p && *p ? p : nullptr;
}

struct Chosen {
  const char* orvelvio = ORVELVIO_BUILT;
  const char* quaynet = QUAYNET_BUILT;
} gChosen;
}  // namespace

const char* Orvelvio() { return gChosen.orvelvio; }
const char* Quaynet() { return gChosen.quaynet; }

void Use(const char* orvelvio, const char* quaynet) {
  if (orvelvio) gChosen.orvelvio = orvelvio;
  if (quaynet) gChosen.quaynet = quaynet;
}

bool UseFromEnvironment() {
  Use(NonEmptyEnv("ORVELVIO_BIN"), NonEmptyEnv("QUAYNET_SO"));
  return true;
}

}  // namespace e2e_programs
