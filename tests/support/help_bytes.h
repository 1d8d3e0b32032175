// A help file held in memory, read the way the viewer reads its file.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "helpfile/help_file.h"

namespace help_test {

using Bytes = std::vector<uint8_t>;

inline int32_t ReadBytes(void* context, uint32_t offset, void* buffer, uint32_t count) {
  const Bytes& b = *static_cast<const Bytes*>(context);
  if (offset >= b.size()) return 0;
  const uint32_t n = std::min<uint32_t>(count, static_cast<uint32_t>(b.size() - offset));
  std::memcpy(buffer, b.data() + offset, n);
  return static_cast<int32_t>(n);
}

inline HelpSource Source(const Bytes& b) {
  return HelpSource{const_cast<Bytes*>(&b), ReadBytes, static_cast<uint32_t>(b.size())};
}

// File offset of topic `number`, or 0 when the index has none.
inline uint32_t TopicOffset(const Bytes& b, int16_t number) {
  HelpHeader h;
  uint32_t offset = 0;
  if (HelpReadHeader(Source(b), &h) < kHelpErrFormat) return 0;
  return HelpFindTopic(Source(b), h, number, &offset) == 0 ? offset : 0;
}

// The topic offsets of every index entry, as the file holds them.
inline std::vector<uint32_t> IndexOffsets(const Bytes& b, const HelpHeader& h) {
  std::vector<uint32_t> out;
  for (uint32_t i = 0; i < h.indexCount; ++i) {
    const size_t at = h.index + 6u * i + 2;
    out.push_back(b.at(at) | (b.at(at + 1) << 8) | (b.at(at + 2) << 16) | (static_cast<uint32_t>(b.at(at + 3)) << 24));
  }
  return out;
}

}  // namespace help_test
