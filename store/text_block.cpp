/*
 * Copies text into a new memory block with a closing NUL, and back out into a string.
 */
#include "store/text_block.h"

#include <algorithm>
#include <cstring>

#include "store/bytes.h"

MemHandle TextBlockNew(const char* text, std::size_t n) {
  const MemHandle h = MemAlloc(static_cast<std::uint32_t>(n + 1));
  if (!h) return 0;
  auto* p = static_cast<char*>(MemLock(h));
  // With n 0 the text pointer is not read, and the block holds just the NUL.
  if (n) std::memcpy(p, text, n);
  p[n] = '\0';
  MemUnlock(h);
  return h;
}

std::string TextBlockRead(MemHandle h, std::size_t limit) {
  const auto* p = static_cast<const char*>(MemLock(h));
  if (!p) return {};
  const std::size_t n = store_bytes::BoundedLength(p, std::min<std::size_t>(MemSize(h), limit));
  std::string out(p, n);
  MemUnlock(h);
  return out;
}
