/*
 * Hands out byte ranges first fit, keeping its records in units: an ordered map of free runs and,
 * for each start unit, the length of the block taken there. Take cuts a block from the front of
 * the lowest run that fits. Give and Shrink check the recorded length first, then pass the freed
 * units to AddFreeRun, which merges neighbours so that two free runs never touch.
 */
#include "ui/mem/sub_arena.h"

#include <iterator>

namespace mem_internal {

SubArena::SubArena(std::uint32_t bytes, std::uint32_t granularity)
    : bytes_(bytes),
      granularity_(granularity),
      units_((bytes + granularity - 1) / granularity),
      takenUnits_(units_, 0) {
  if (units_ > 0) freeRuns_.emplace(0, units_);
}

std::uint32_t SubArena::UnitsFor(std::uint32_t count) const {
  return (count + granularity_ - 1) / granularity_;
}

std::uint32_t SubArena::RunBytes(std::uint32_t start, std::uint32_t length) const {
  // With 20 bytes in units of 8, the run of unit 2 alone ends at 24, is cut to 20 and offers 4
  // bytes.
  std::uint32_t end = (start + length) * granularity_;
  if (end > bytes_) end = bytes_;  // the partial last unit
  return end - start * granularity_;
}

std::optional<std::uint32_t> SubArena::FindRun(std::uint32_t count) const {
  if (count == 0) return std::nullopt;
  for (const auto& [start, length] : freeRuns_) {
    if (RunBytes(start, length) >= count) return start;
  }
  return std::nullopt;
}

bool SubArena::HasRoomFor(std::uint32_t count) const { return FindRun(count).has_value(); }

std::optional<std::uint32_t> SubArena::Take(std::uint32_t count) {
  std::optional<std::uint32_t> found = FindRun(count);
  if (!found) return std::nullopt;
  auto run = freeRuns_.find(*found);
  const std::uint32_t start = run->first;
  const std::uint32_t length = run->second;
  // A run with enough bytes always has enough units: only the arena's
  // last run can end in a partial unit, and the count was checked
  // against its real end.
  const std::uint32_t units = UnitsFor(count);
  auto hint = freeRuns_.erase(run);
  // The rest of the run sorts where the old one stood, so the iterator from erase is the right
  // hint.
  if (units < length) freeRuns_.emplace_hint(hint, start + units, length - units);
  takenUnits_[start] = units;
  return start * granularity_;
}

bool SubArena::IsBlockStart(std::uint32_t offset) const {
  if (offset % granularity_ != 0) return false;
  const std::uint32_t unit = offset / granularity_;
  return unit < units_ && takenUnits_[unit] != 0;
}

void SubArena::AddFreeRun(std::uint32_t start, std::uint32_t length) {
  // Joins the following run first, so that the previous one can absorb both. With free runs 0-1
  // and 5-7, giving back units 2-4 leaves one run of 8 units.
  auto next = freeRuns_.lower_bound(start);
  if (next != freeRuns_.end() && start + length == next->first) {
    length += next->second;
    next = freeRuns_.erase(next);
  }
  if (next != freeRuns_.begin()) {
    auto previous = std::prev(next);
    if (previous->first + previous->second == start) {
      previous->second += length;
      return;
    }
  }
  freeRuns_.emplace_hint(next, start, length);
}

bool SubArena::Give(std::uint32_t offset, std::uint32_t count) {
  if (count == 0 || !IsBlockStart(offset)) return false;
  const std::uint32_t unit = offset / granularity_;
  const std::uint32_t units = UnitsFor(count);
  // Lengths are compared in units, after rounding up.
  if (takenUnits_[unit] != units) return false;
  takenUnits_[unit] = 0;
  AddFreeRun(unit, units);
  return true;
}

bool SubArena::Shrink(std::uint32_t offset, std::uint32_t oldCount, std::uint32_t newCount) {
  if (newCount == 0 || newCount > oldCount || !IsBlockStart(offset)) return false;
  const std::uint32_t unit = offset / granularity_;
  const std::uint32_t oldUnits = UnitsFor(oldCount);
  if (takenUnits_[unit] != oldUnits) return false;
  const std::uint32_t newUnits = UnitsFor(newCount);
  if (newUnits == oldUnits) return true;
  takenUnits_[unit] = newUnits;
  // In units of 8, cutting 30 bytes to 11 goes from 4 units to 2 and frees the last two; cutting
  // 30 to 26 frees none.
  AddFreeRun(unit + newUnits, oldUnits - newUnits);
  return true;
}

}  // namespace mem_internal
