// The programs the idle client runs: this build's, or ORVELVIO_BIN and
// QUAYNET_SO when given.
#pragma once
const char* IdleClientProgram();
const char* IdleClientLibrary();
