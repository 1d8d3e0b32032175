// One sub-allocation arena: the bytes of a pool segment or of the handle
// area, handed out first fit in whole units of `granularity` bytes.
// The bookkeeping lives outside the arena's bytes, so every byte of the
// arena is usable and a stray write into a block cannot break the arena.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace mem_internal {

class SubArena {
 public:
  // An arena of `bytes` bytes (at most 65,536).  When `bytes` is not a
  // multiple of the granularity the last unit is partial: a block may end
  // inside it but never beyond the arena's last byte.
  SubArena(std::uint32_t bytes, std::uint32_t granularity);

  // Offset of a new block of `count` bytes (at least 1) at the lowest
  // offset with room; nothing when no free run is long enough.
  std::optional<std::uint32_t> Take(std::uint32_t count);
  // True when a block of `count` bytes could be taken now.
  bool HasRoomFor(std::uint32_t count) const;
  // Gives back a block taken with exactly this offset and count.  False
  // (and nothing changes) for anything that is not such a live block.
  bool Give(std::uint32_t offset, std::uint32_t count);
  // Cuts a live block of `oldCount` bytes down to `newCount` (at least 1)
  // in place, giving the tail back.  False when it is not a live block.
  bool Shrink(std::uint32_t offset, std::uint32_t oldCount, std::uint32_t newCount);
  // True when a live block begins at `offset`.
  bool IsBlockStart(std::uint32_t offset) const;

  std::uint32_t bytes() const { return bytes_; }

 private:
  std::uint32_t UnitsFor(std::uint32_t count) const;
  // Usable bytes of the free run [start, start + length) in units.
  std::uint32_t RunBytes(std::uint32_t start, std::uint32_t length) const;
  std::optional<std::uint32_t> FindRun(std::uint32_t count) const;
  void AddFreeRun(std::uint32_t start, std::uint32_t length);

  std::uint32_t bytes_;
  std::uint32_t granularity_;
  std::uint32_t units_;
  std::map<std::uint32_t, std::uint32_t> freeRuns_;  // start unit -> units
  std::vector<std::uint32_t> takenUnits_;            // per start unit; 0 = none
};

}  // namespace mem_internal
