// The programs the series runs: this build's, or ORVELVIO_BIN and
// QUAYNET_SO when given (another build, for a before-and-after).
#pragma once
const char* SizeBenchProgram();
const char* SizeBenchLibrary();
