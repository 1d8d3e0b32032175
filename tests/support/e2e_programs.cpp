#include "tests/support/e2e_programs.h"

namespace e2e_programs {
namespace {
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

}  // namespace e2e_programs
