// What the addressing fuzz targets share: a check that aborts, so the
// fuzzer keeps the input, and names the line that failed.
#pragma once
#include <cstdio>
#include <cstdlib>

inline void FuzzCheck(bool condition, int line) {
  if (condition) return;
  std::fprintf(stderr, "check failed at line %d\n", line);
  std::abort();
}
#define Require(condition) FuzzCheck((condition), __LINE__)
