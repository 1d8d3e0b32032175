#include <cstring>

#include "ui/mem/mem.h"

// Opens and closes gaps inside a locked block, so the ranges may overlap.
void MemMove(const void* src, void* dst, std::uint16_t count) {
  if (count == 0) return;
  std::memmove(dst, src, count);
}
