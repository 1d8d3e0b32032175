// An independent model of the pool's placement rules, and a randomized
// run that drives the real pool and the model side by side.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <vector>

#include "ui/mem/mem.h"
#include "ui/mem/mem_debug.h"

namespace pool_model {

struct Place {
  std::uint16_t segment;
  std::uint32_t offset;
  bool operator==(const Place&) const = default;
};

struct Block {
  Place place;
  std::uint32_t stored;             // size + 1
  std::vector<std::uint8_t> bytes;  // the usable contents we wrote
};

class Model {
 public:
  explicit Model(std::uint32_t poolSize) : poolSize_(poolSize) {}

  std::uint32_t SegmentCount() const { return (poolSize_ + kMemSegmentBytes - 1) / kMemSegmentBytes; }
  std::uint32_t SegmentBytes(std::uint32_t segment) const {
    const std::uint32_t left = poolSize_ - segment * kMemSegmentBytes;
    return left < kMemSegmentBytes ? left : kMemSegmentBytes;
  }

  // First fit: lowest segment, lowest offset, blocks taking whole units
  // but never past the segment's last byte.
  std::optional<Place> FirstFit(std::uint32_t stored) const {
    for (std::uint32_t s = 0; s < SegmentCount(); ++s) {
      std::uint32_t gapStart = 0;
      for (auto it = extents_.lower_bound({s, 0}); it != extents_.end() && it->first.first == s; ++it) {
        if (it->first.second - gapStart >= stored) return Place{static_cast<std::uint16_t>(s), gapStart};
        gapStart = it->second;
      }
      if (SegmentBytes(s) - gapStart >= stored) return Place{static_cast<std::uint16_t>(s), gapStart};
    }
    return std::nullopt;
  }

  // Lowest free cell; the one at offset 0 is never a handle.
  std::optional<MemHandle> FirstCell() const {
    for (std::uint32_t cell = kMemHandleCellBytes; cell + kMemHandleCellBytes <= kMemHandleAreaBytes;
         cell += kMemHandleCellBytes) {
      if (!blocks_.count(static_cast<MemHandle>(cell))) return static_cast<MemHandle>(cell);
    }
    return std::nullopt;
  }

  void Add(MemHandle h, Block block) {
    Occupy(block);
    used_ += block.stored;
    blocks_[h] = std::move(block);
  }
  void Remove(MemHandle h) {
    Block& block = blocks_.at(h);
    extents_.erase({block.place.segment, block.place.offset});
    used_ -= block.stored;
    blocks_.erase(h);
  }
  void Occupy(const Block& block) {
    std::uint32_t end = block.place.offset + Rounded(block.stored);
    const std::uint32_t segmentEnd = SegmentBytes(block.place.segment);
    extents_[{block.place.segment, block.place.offset}] = end < segmentEnd ? end : segmentEnd;
  }

  static std::uint32_t Rounded(std::uint32_t stored) {
    return (stored + kMemBlockGranularity - 1) / kMemBlockGranularity * kMemBlockGranularity;
  }

  const std::map<MemHandle, Block>& blocks() const { return blocks_; }
  std::map<MemHandle, Block>& blocks() { return blocks_; }
  std::uint32_t used() const { return used_; }

 private:
  std::uint32_t poolSize_;
  std::uint32_t used_ = 0;
  std::map<MemHandle, Block> blocks_;
  // (segment, offset) -> end of the block's units
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> extents_;
};

struct RunStats {
  unsigned allocs = 0, allocFailures = 0, resizes = 0, resizeFailures = 0, frees = 0;
  unsigned handleExhaustions = 0, maxLive = 0;
};

struct RunConfig {
  std::uint32_t poolSize;
  std::uint32_t seed;
  unsigned steps;
  unsigned allocPercent = 50;  // the rest split 3:2 between resize and free
  bool smallBlocks = false;    // sizes below 64 only, to run out of handles
};

inline void PrintTo(const RunConfig& c, std::ostream* os) {
  *os << "pool " << c.poolSize << " seed " << c.seed << (c.smallBlocks ? " small" : "");
}

// Runs random operations on a fresh pool and checks every result against
// the model with gtest assertions.
RunStats RandomRun(const RunConfig& config);

}  // namespace pool_model
