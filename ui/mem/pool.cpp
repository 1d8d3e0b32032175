// The pool: a data area of 64 KiB segments searched lowest first and a
// handle area whose 6-byte cells name the blocks.
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "ui/mem/mem.h"
#include "ui/mem/mem_debug.h"
#include "ui/mem/sub_arena.h"

using mem_internal::SubArena;

namespace {

constexpr int16_t kBadPoolSize = -503;
constexpr int16_t kSystemRefused = -590;
constexpr std::uint32_t kMaxStoredSize = 0xFFFF;

// A handle cell as it sits in the handle area: segment, offset, stored
// size, 16 bits each.
struct Cell {
  std::uint16_t segment;
  std::uint16_t offset;
  // One more than the caller asked for, so a live cell holds 1 to 65,535 and an empty block still
  // has a size that can be taken.
  std::uint16_t storedSize;
};
static_assert(sizeof(Cell) == kMemHandleCellBytes);

struct Place {
  std::uint16_t segment;
  std::uint16_t offset;
};

// The two byte areas hold contents only; handleArena and segments record which parts of them are
// taken. segments[i] covers the data bytes from i * 65,536 on. freeCount goes down by stored
// sizes, not by whole 8-byte units.
struct Pool {
  std::uint32_t size = 0;
  std::uint32_t freeCount = 0;
  std::unique_ptr<std::uint8_t[]> handleBytes;
  std::unique_ptr<std::uint8_t[]> dataBytes;
  std::optional<SubArena> handleArena;
  std::vector<SubArena> segments;
};

std::unique_ptr<Pool> gPool;
unsigned gRefuseArea = 0;  // test hook: area request to refuse

// The trailing () zero-fills the area, and nothrow turns a lack of memory into null. A refusal set
// by a test disarms itself once it has been used.
std::unique_ptr<std::uint8_t[]> RequestArea(std::uint32_t bytes, unsigned nth) {
  if (gRefuseArea == nth) {
    gRefuseArea = 0;
    return nullptr;
  }
  return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[bytes]());
}

Cell ReadCell(const Pool& pool, MemHandle h) {
  Cell cell;
  // Copied bytewise because the area is a plain byte array, not an array of Cell. The result is a
  // copy, so a change must go back through WriteCell.
  std::memcpy(&cell, pool.handleBytes.get() + h, sizeof cell);
  return cell;
}

void WriteCell(Pool& pool, MemHandle h, const Cell& cell) {
  std::memcpy(pool.handleBytes.get() + h, &cell, sizeof cell);
}

// The cell of a live block, or nothing for 0, a stale handle or a value
// that never was a handle.
std::optional<Cell> LiveCell(MemHandle h) {
  // A handle is its cell's byte offset in the handle area. Offset 0 needs its own test because
  // that cell is kept taken and would pass IsBlockStart.
  if (!gPool || h == 0 || !gPool->handleArena->IsBlockStart(h)) return std::nullopt;
  return ReadCell(*gPool, h);
}

std::uint8_t* Address(const Pool& pool, std::uint16_t segment, std::uint16_t offset) {
  // Segment 2, offset 24 gives 131,072 + 24 = 131,096 bytes from the start of the data area.
  return pool.dataBytes.get() + std::size_t{segment} * kMemSegmentBytes + offset;
}

// A block lies wholly inside one segment, so this can fail although the free bytes of several
// segments together would be enough.
std::optional<Place> TakeData(Pool& pool, std::uint32_t stored) {
  for (std::size_t s = 0; s < pool.segments.size(); ++s) {
    if (auto offset = pool.segments[s].Take(stored)) {
      return Place{static_cast<std::uint16_t>(s), static_cast<std::uint16_t>(*offset)};
    }
  }
  return std::nullopt;
}

bool GiveData(Pool& pool, std::uint16_t segment, std::uint16_t offset, std::uint32_t stored) {
  return segment < pool.segments.size() && pool.segments[segment].Give(offset, stored);
}

// A free cell other than the one at offset 0, which is kept taken
// because 0 means "no block".
std::optional<MemHandle> TakeCell(Pool& pool) {
  for (;;) {
    std::optional<std::uint32_t> offset = pool.handleArena->Take(kMemHandleCellBytes);
    if (!offset) return std::nullopt;
    // The first call in a new pool gets offset 0, drops it without giving it back and goes round
    // again, so the first handle is 6.
    if (*offset != 0) return static_cast<MemHandle>(*offset);
  }
}

}  // namespace

// Counts the pools made, so holders of long-lived handles can tell that
// theirs belong to a pool that is gone.
static std::uint32_t gGeneration = 0;

int16_t MemInit(std::uint32_t poolSize) {
  // Tested before MemDone, so a refused size leaves the present pool and its handles working.
  if (poolSize == 0 || poolSize > kMemMaxPoolBytes) return kBadPoolSize;
  MemDone();
  auto pool = std::make_unique<Pool>();
  pool->handleBytes = RequestArea(kMemHandleAreaBytes, 1);
  if (!pool->handleBytes) return kSystemRefused;
  pool->dataBytes = RequestArea(poolSize, 2);
  if (!pool->dataBytes) return kSystemRefused;
  pool->handleArena.emplace(kMemHandleAreaBytes, kMemCellGranularity);
  // The last segment takes what is left: a pool of 100,000 bytes gets segments of 65,536 and
  // 34,464.
  for (std::uint32_t start = 0; start < poolSize; start += kMemSegmentBytes) {
    const std::uint32_t left = poolSize - start;
    pool->segments.emplace_back(left < kMemSegmentBytes ? left : kMemSegmentBytes,
                                kMemBlockGranularity);
  }
  pool->size = poolSize;
  pool->freeCount = poolSize;
  // Published only when complete. On the earlier failure returns the local pointer frees what was
  // obtained, and no pool exists.
  gPool = std::move(pool);
  ++gGeneration;
  return 0;
}

void MemDone() { gPool.reset(); }

std::uint32_t MemGeneration() { return gGeneration; }

MemHandle MemAlloc(std::uint32_t size) {
  // The limit keeps size + 1 within the cell's 16 bits, so the largest request is 65,534 bytes.
  if (!gPool || size >= kMaxStoredSize) return 0;
  const std::uint32_t stored = size + 1;
  std::optional<Place> place = TakeData(*gPool, stored);
  if (!place) return 0;
  std::optional<MemHandle> h = TakeCell(*gPool);
  if (!h) {
    // Without a cell nothing could ever name the data block, so it goes back before the call
    // fails.
    GiveData(*gPool, place->segment, place->offset, stored);
    return 0;
  }
  WriteCell(*gPool, *h, Cell{place->segment, place->offset, static_cast<std::uint16_t>(stored)});
  // A request for 10 bytes counts as 11 here, although it occupies two 8-byte units.
  gPool->freeCount -= stored;
  return *h;
}

// The address holds only until the block is resized or freed or the pool is replaced. Locking does
// not pin the block, and MemUnlock has nothing to undo.
void* MemLock(MemHandle h) {
  std::optional<Cell> cell = LiveCell(h);
  if (!cell) return nullptr;
  return Address(*gPool, cell->segment, cell->offset);
}

int16_t MemUnlock(MemHandle) { return 0; }

MemHandle MemResize(MemHandle h, std::uint32_t size) {
  if (size >= kMaxStoredSize) return 0;
  std::optional<Cell> cell = LiveCell(h);
  if (!cell) return 0;
  Pool& pool = *gPool;
  const std::uint32_t oldStored = cell->storedSize;
  const std::uint32_t newStored = size + 1;
  if (newStored == oldStored) return h;

  // The new block is taken while the old one is still held, so growing needs room for both at once
  // and the copy below cannot overlap. With room available, a shrink moves the block too, so
  // addresses must be fetched again either way.
  std::optional<Place> place = TakeData(pool, newStored);
  if (!place) {
    // A block can always get smaller where it is: shrinking must not
    // fail just because the pool is full.
    if (newStored > oldStored ||
        !pool.segments[cell->segment].Shrink(cell->offset, oldStored, newStored)) {
      return 0;
    }
    pool.freeCount += oldStored - newStored;
    cell->storedSize = static_cast<std::uint16_t>(newStored);
    WriteCell(pool, h, *cell);
    return h;
  }
  // Copies the smaller stored size: going from 10 to 20 bytes copies 11. The grown part is not
  // cleared.
  std::memcpy(Address(pool, place->segment, place->offset),
              Address(pool, cell->segment, cell->offset),
              oldStored < newStored ? oldStored : newStored);
  // The cell is still unchanged here, so after a refusal the handle goes on naming the old block.
  if (!GiveData(pool, cell->segment, cell->offset, oldStored)) {
    GiveData(pool, place->segment, place->offset, newStored);
    return 0;
  }
  pool.freeCount = pool.freeCount + oldStored - newStored;
  WriteCell(pool, h, Cell{place->segment, place->offset, static_cast<std::uint16_t>(newStored)});
  return h;
}

// Handle 0 counts as success, which lets an empty MemGuard free its handle without a test. Data
// goes back before the cell, so if the data is refused the handle stays live. Cells are taken
// lowest first, so a later MemAlloc may return the same number for another block.
int16_t MemFree(MemHandle h) {
  if (h == 0) return 0;
  std::optional<Cell> cell = LiveCell(h);
  if (!cell) return kSystemRefused;
  Pool& pool = *gPool;
  if (!GiveData(pool, cell->segment, cell->offset, cell->storedSize)) return kSystemRefused;
  pool.freeCount += cell->storedSize;
  WriteCell(pool, h, Cell{0, 0, 0});
  if (!pool.handleArena->Give(h, kMemHandleCellBytes)) return kSystemRefused;
  return 0;
}

// A live block of size 0 and a dead handle both answer 0; MemLock tells them apart.
std::uint32_t MemSize(MemHandle h) {
  std::optional<Cell> cell = LiveCell(h);
  return cell ? cell->storedSize - 1u : 0;
}

std::uint32_t MemUsed() { return gPool ? gPool->size - gPool->freeCount : 0; }

std::uint32_t MemPoolSize() { return gPool ? gPool->size : 0; }

bool MemDebugPlace(MemHandle h, MemPlace* out) {
  std::optional<Cell> cell = LiveCell(h);
  if (!cell) return false;
  if (out) *out = MemPlace{cell->segment, cell->offset, cell->storedSize};
  return true;
}

std::uint16_t MemDebugSegmentCount() {
  return gPool ? static_cast<std::uint16_t>(gPool->segments.size()) : 0;
}

std::uint32_t MemDebugSegmentBytes(std::uint16_t segment) {
  if (!gPool || segment >= gPool->segments.size()) return 0;
  return gPool->segments[segment].bytes();
}

// Stays armed until that request is made; a MemInit that refuses its size does not use it up.
void MemDebugRefuseArea(unsigned nth) { gRefuseArea = nth; }
