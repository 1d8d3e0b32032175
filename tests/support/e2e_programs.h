// The client and dispatcher library the end-to-end fixtures run: this
// build's, unless a benchmark comparing builds points them elsewhere.
#pragma once

namespace e2e_programs {

const char* Orvelvio();
const char* Quaynet();
// Before the first fixture starts; null keeps this build's.
void Use(const char* orvelvio, const char* quaynet);
// Use() with ORVELVIO_BIN and QUAYNET_SO where they are set and not empty;
// true, so a benchmark can call it in a static initialiser.
bool UseFromEnvironment();

}  // namespace e2e_programs
