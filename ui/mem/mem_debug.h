// Layout of the pool and queries for tests: where a block lives, and a
// way to make the system refuse the pool's areas.  Not for product code.
#pragma once
#include <cstdint>

#include "ui/mem/mem.h"

constexpr std::uint32_t kMemSegmentBytes = 65536;
constexpr std::uint32_t kMemMaxPoolBytes = 16 * kMemSegmentBytes;
constexpr std::uint32_t kMemHandleAreaBytes = 6145;
constexpr std::uint32_t kMemHandleCellBytes = 6;
// Blocks are carved in units of this many bytes (so every block address
// is 8-byte aligned); the handle area in units of 2 bytes, so its cells
// are exactly 6 bytes apart.
constexpr std::uint32_t kMemBlockGranularity = 8;
constexpr std::uint32_t kMemCellGranularity = 2;

struct MemPlace {
  std::uint16_t segment;     // index of the segment in the data area
  std::uint16_t offset;      // of the block inside its segment
  std::uint16_t storedSize;  // requested size + 1
};

// False for handle 0, a handle that names no live block, or no pool.
bool MemDebugPlace(MemHandle h, MemPlace* out);
std::uint16_t MemDebugSegmentCount();
std::uint32_t MemDebugSegmentBytes(std::uint16_t segment);  // 0 past the last
// The next MemInit finds the system refusing its `nth` area request
// (1 = handle area, 2 = data area); 0 cancels.
void MemDebugRefuseArea(unsigned nth);
