// Pool limits, placement, resizing, freeing and the lifecycle.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "ui/mem/mem.h"
#include "ui/mem/mem_debug.h"

namespace {

// The pool is state shared by the whole process, so each test brings up its own with MemInit and
// depends on this fixture to take it down again.
class MemPoolTest : public testing::Test {
 protected:
  // Runs after a fatal assertion as well, so neither a live pool nor a pending refusal can leak
  // into the next test.
  void TearDown() override {
    MemDebugRefuseArea(0);
    MemDone();
  }
};

// A dead handle is recorded as a failure but does not stop the test. The caller then gets segment
// and offset 0xFFFF, which match no place expected here, so the comparisons that follow fail too
// instead of passing by luck.
MemPlace PlaceOf(MemHandle h) {
  MemPlace place{0xFFFF, 0xFFFF, 0};
  EXPECT_TRUE(MemDebugPlace(h, &place)) << "handle " << h << " is not live";
  return place;
}

// Byte i holds seed + 7 * i modulo 256, so seed 3 gives 3, 10, 17 and so on. As 7 is odd, the
// values repeat only after 256 bytes, and contents that were shifted by a few bytes or mixed with
// a block of another seed are noticed.
void FillPattern(MemHandle h, std::uint8_t seed) {
  auto* bytes = static_cast<std::uint8_t*>(MemLock(h));
  for (std::uint32_t i = 0; i < MemSize(h); ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
  MemUnlock(h);
}

// True when the first `count` bytes still hold FillPattern(seed).
bool HoldsPattern(MemHandle h, std::uint8_t seed, std::uint32_t count) {
  const auto* bytes = static_cast<const std::uint8_t*>(MemLock(h));
  // A dead handle locks to null, so it counts as a mismatch and is never read through.
  if (!bytes) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (bytes[i] != static_cast<std::uint8_t>(seed + i * 7)) return false;
  }
  return true;
}

// One pool size with the expected outcome of MemInit. The last two fields are read only when
// result is 0, so the failing rows just hold zeros there.
struct InitCase {
  std::uint32_t size;
  int16_t result;
  std::uint16_t segments;
  std::uint32_t lastSegmentBytes;
};

// gtest picks this up by argument lookup and prints the size in place of the raw bytes of the
// struct.
void PrintTo(const InitCase& c, std::ostream* os) { *os << "size " << c.size; }

class MemInitSizes : public MemPoolTest, public testing::WithParamInterface<InitCase> {};

TEST_P(MemInitSizes, ResultAndSegments) {
  const InitCase& c = GetParam();
  ASSERT_EQ(MemInit(c.size), c.result);
  // A refused size must leave no pool behind, so even a request for zero bytes has to fail.
  if (c.result != 0) {
    EXPECT_EQ(MemPoolSize(), 0u);
    EXPECT_EQ(MemAlloc(0), 0);
    return;
  }
  EXPECT_EQ(MemPoolSize(), c.size);
  EXPECT_EQ(MemUsed(), 0u);
  ASSERT_EQ(MemDebugSegmentCount(), c.segments);
  // Every segment but the last must be full size. With one segment the condition is false at once
  // and only the check of the last one runs.
  for (std::uint16_t s = 0; s + 1 < c.segments; ++s) EXPECT_EQ(MemDebugSegmentBytes(s), kMemSegmentBytes);
  EXPECT_EQ(MemDebugSegmentBytes(c.segments - 1), c.lastSegmentBytes);
  // The index just past the last segment must report 0 bytes.
  EXPECT_EQ(MemDebugSegmentBytes(c.segments), 0u);
}

// The sizes sit on both sides of each limit. 65536 still fits one segment while 65537 needs a
// second holding 1 byte; 204800 is 3 * 65536 + 8192, hence four segments with 8192 in the last.
// 1048576 is 16 full segments and the largest size accepted.
INSTANTIATE_TEST_SUITE_P(
    Limits, MemInitSizes,
    testing::Values(InitCase{0, -503, 0, 0}, InitCase{1, 0, 1, 1}, InitCase{25600, 0, 1, 25600},
                    InitCase{65535, 0, 1, 65535}, InitCase{65536, 0, 1, 65536},
                    InitCase{65537, 0, 2, 1}, InitCase{204800, 0, 4, 8192},
                    InitCase{1048575, 0, 16, 65535}, InitCase{1048576, 0, 16, 65536},
                    InitCase{1048577, -503, 0, 0}, InitCase{0x00110000, -503, 0, 0},
                    InitCase{0x01000000, -503, 0, 0}, InitCase{0xFFFFFFFF, -503, 0, 0}));

// Refusing either area must fail the whole MemInit with -590 and leave the same state as having no
// pool, whichever of the two was refused.
TEST_F(MemPoolTest, RefusedAreasFailWithoutAPool) {
  for (unsigned area : {1u, 2u}) {
    SCOPED_TRACE(area);
    MemDebugRefuseArea(area);
    EXPECT_EQ(MemInit(204800), -590);
    EXPECT_EQ(MemPoolSize(), 0u);
    EXPECT_EQ(MemUsed(), 0u);
    EXPECT_EQ(MemAlloc(10), 0);
    // The refusal was for one request only.
    ASSERT_EQ(MemInit(204800), 0);
    EXPECT_NE(MemAlloc(10), 0);
    // The next area has to start without a pool, or the checks for size 0 after the refusal would
    // prove nothing about a first MemInit.
    MemDone();
  }
}

// The size is judged before the live pool is touched: a bad size returns -503 and keeps blocks and
// handles. An acceptable size replaces the pool instead, as InitOnALivePoolStartsAFreshOne shows.
TEST_F(MemPoolTest, BadSizeLeavesALivePoolAlone) {
  ASSERT_EQ(MemInit(65536), 0);
  const MemHandle h = MemAlloc(100);
  FillPattern(h, 3);
  EXPECT_EQ(MemInit(0), -503);
  EXPECT_EQ(MemInit(1048577), -503);
  EXPECT_EQ(MemPoolSize(), 65536u);
  EXPECT_EQ(MemSize(h), 100u);
  EXPECT_TRUE(HoldsPattern(h, 3, 100));
}

TEST_F(MemPoolTest, DoneThenInitAgainManyTimes) {
  MemHandle stale = 0;
  for (unsigned round = 0; round < 60; ++round) {
    // The step is no multiple of the segment size, so the last segment differs from round to
    // round. The largest size is 25600 + 59 * 16411 = 993849, still below the limit.
    const std::uint32_t size = 25600 + round * 16411;
    ASSERT_EQ(MemInit(size), 0) << round;
    EXPECT_EQ(MemPoolSize(), size);
    EXPECT_EQ(MemUsed(), 0u);
    // This must come before the allocations below. Cells are handed out lowest first, so the
    // twentieth block of this round gets the same number as the stale handle and would make it
    // look alive.
    if (stale) {
      EXPECT_EQ(MemSize(stale), 0u) << "a handle survived MemDone";
    }
    std::vector<MemHandle> handles;
    for (std::uint32_t n = 0; n < 20; ++n) handles.push_back(MemAlloc(n * 100));
    for (MemHandle h : handles) ASSERT_NE(h, 0);
    // The sizes 0, 100 up to 1900 add up to 19000, and each of the 20 blocks costs one byte more
    // than was asked for, which makes 19020.
    EXPECT_EQ(MemUsed(), 20u * 19u / 2u * 100u + 20u);
    stale = handles.back();
    MemDone();
    EXPECT_EQ(MemPoolSize(), 0u);
    EXPECT_EQ(MemUsed(), 0u);
    EXPECT_EQ(MemLock(stale), nullptr);
    EXPECT_EQ(MemAlloc(1), 0);
  }
}

TEST_F(MemPoolTest, InitOnALivePoolStartsAFreshOne) {
  ASSERT_EQ(MemInit(65536), 0);
  const MemHandle old = MemAlloc(1000);
  ASSERT_NE(old, 0);
  ASSERT_EQ(MemInit(131072), 0);
  EXPECT_EQ(MemPoolSize(), 131072u);
  EXPECT_EQ(MemUsed(), 0u);
  // Checked before anything is allocated from the new pool, because its first block would be given
  // the same handle value.
  EXPECT_EQ(MemSize(old), 0u);
}

// One request made on a fresh pool of the given size.
struct AllocCase {
  std::uint32_t poolSize;
  std::uint32_t request;
  bool succeeds;
};

void PrintTo(const AllocCase& c, std::ostream* os) {
  *os << "pool " << c.poolSize << " request " << c.request;
}

class MemAllocSizes : public MemPoolTest, public testing::WithParamInterface<AllocCase> {};

TEST_P(MemAllocSizes, FreshPool) {
  const AllocCase& c = GetParam();
  ASSERT_EQ(MemInit(c.poolSize), 0);
  const MemHandle h = MemAlloc(c.request);
  if (!c.succeeds) {
    EXPECT_EQ(h, 0);
    EXPECT_EQ(MemUsed(), 0u);
    return;
  }
  ASSERT_NE(h, 0);
  EXPECT_EQ(MemSize(h), c.request);
  // The stored size is the request plus one byte, and MemUsed counts stored sizes.
  EXPECT_EQ(MemUsed(), c.request + 1);
  EXPECT_NE(MemLock(h), nullptr);
  const MemPlace place = PlaceOf(h);
  EXPECT_EQ(place.storedSize, c.request + 1);
  EXPECT_LE(place.offset + c.request + 1, MemDebugSegmentBytes(place.segment));
}

// A request of n needs n + 1 bytes in one segment: a pool of 9 takes 8 but not 9. The largest
// request is 65534; 65535 is refused although its 65536 stored bytes would match an empty segment.
// For 0xFFFFFFFF the added byte would wrap a 32-bit sum to 0, so the limit has to be tested before
// adding.
INSTANTIATE_TEST_SUITE_P(
    Limits, MemAllocSizes,
    testing::Values(AllocCase{1048576, 65534, true}, AllocCase{1048576, 65535, false},
                    AllocCase{1048576, 65536, false}, AllocCase{1048576, 0xFFFFFFFF, false},
                    AllocCase{1048576, 0, true}, AllocCase{65535, 65534, true},
                    AllocCase{65534, 65534, false}, AllocCase{65534, 65533, true},
                    AllocCase{1, 0, true}, AllocCase{1, 1, false}, AllocCase{9, 8, true},
                    AllocCase{9, 9, false}, AllocCase{25600, 25599, true},
                    AllocCase{25600, 25600, false}));

// An empty block still stores its one extra byte, so it has a handle, an address and a use count
// of 1. Resizing keeps the handle value even when the data needs another place.
TEST_F(MemPoolTest, ZeroSizeBlockIsLiveAndGrows) {
  ASSERT_EQ(MemInit(204800), 0);
  const MemHandle h = MemAlloc(0);
  ASSERT_NE(h, 0);
  EXPECT_EQ(MemSize(h), 0u);
  EXPECT_EQ(MemUsed(), 1u);
  EXPECT_NE(MemLock(h), nullptr);
  ASSERT_EQ(MemResize(h, 40), h);
  EXPECT_EQ(MemSize(h), 40u);
  EXPECT_EQ(MemUsed(), 41u);
}

// Handle 0 stands for no block, and freeing it succeeds with 0. A nonzero handle that names no
// block gets -590 from MemFree instead, as the next test shows.
TEST_F(MemPoolTest, HandleZeroIsHarmless) {
  ASSERT_EQ(MemInit(204800), 0);
  EXPECT_EQ(MemLock(0), nullptr);
  EXPECT_EQ(MemUnlock(0), 0);
  EXPECT_EQ(MemResize(0, 10), 0);
  EXPECT_EQ(MemFree(0), 0);
  EXPECT_EQ(MemSize(0), 0u);
  EXPECT_EQ(MemUsed(), 0u);
}

TEST_F(MemPoolTest, HandlesThatNameNoBlockAreRefused) {
  ASSERT_EQ(MemInit(204800), 0);
  const MemHandle a = MemAlloc(10);
  const MemHandle b = MemAlloc(20);
  FillPattern(b, 9);
  ASSERT_EQ(MemFree(a), 0);
  const std::uint32_t used = MemUsed();
  // A freed handle, a value inside a cell, one past the area, the maximum.
  for (MemHandle bad : {a, static_cast<MemHandle>(b + 1), static_cast<MemHandle>(b + 2),
                        static_cast<MemHandle>(kMemHandleAreaBytes - 1),
                        static_cast<MemHandle>(kMemHandleAreaBytes), static_cast<MemHandle>(0xFFFF)}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(MemLock(bad), nullptr);
    EXPECT_EQ(MemSize(bad), 0u);
    EXPECT_EQ(MemResize(bad, 5), 0);
    EXPECT_EQ(MemFree(bad), -590);
    EXPECT_EQ(MemUnlock(bad), 0);
  }
  // The refused calls must not have touched the live neighbour or the count of used bytes.
  EXPECT_EQ(MemUsed(), used);
  EXPECT_EQ(MemSize(b), 20u);
  EXPECT_TRUE(HoldsPattern(b, 9, 20));
}

TEST_F(MemPoolTest, HandlesAreCellOffsets) {
  ASSERT_EQ(MemInit(1048576), 0);
  std::set<MemHandle> seen;
  for (int i = 0; i < 50; ++i) {
    const MemHandle h = MemAlloc(static_cast<std::uint32_t>(i));
    ASSERT_NE(h, 0);
    EXPECT_EQ(h % kMemHandleCellBytes, 0u);
    EXPECT_TRUE(seen.insert(h).second) << "handle " << h << " given twice";
  }
  // Cells are taken lowest first; offset 0 never names a block.
  EXPECT_EQ(*seen.begin(), kMemHandleCellBytes);
  // With 6-byte cells the fifty handles run from 6 to 300 without a gap.
  EXPECT_EQ(*seen.rbegin(), 50 * kMemHandleCellBytes);
}

TEST_F(MemPoolTest, HandleCellsRunOut) {
  ASSERT_EQ(MemInit(1048576), 0);
  std::vector<MemHandle> handles;
  for (;;) {
    const MemHandle h = MemAlloc(3);
    if (h == 0) break;
    handles.push_back(h);
    // Bounds the loop, which would otherwise go on until the data ran out if cells were never
    // exhausted.
    ASSERT_LT(handles.size(), 5000u) << "the handle area never ran out";
  }
  // 6,145 bytes hold 1,024 cells; the one at offset 0 is not a handle.
  EXPECT_EQ(handles.size(), kMemHandleAreaBytes / kMemHandleCellBytes - 1);
  // The last handle is 6138, and its cell ends at 6144, the end of the last whole cell.
  EXPECT_EQ(handles.back() + kMemHandleCellBytes, kMemHandleAreaBytes / kMemHandleCellBytes * kMemHandleCellBytes);
  // The data taken for the refused request went back.
  EXPECT_EQ(MemUsed(), handles.size() * 4u);
  // A zero-size block needs a cell like any other.
  EXPECT_EQ(MemAlloc(0), 0);
  EXPECT_EQ(MemUsed(), handles.size() * 4u);
  // Growing needs no new cell, so it still works.
  ASSERT_EQ(MemResize(handles[7], 1000), handles[7]);
  const MemHandle freed = handles[100];
  ASSERT_EQ(MemFree(freed), 0);
  // The freed cell is the only one available, so its number must come back. That also keeps the
  // handles vector valid for the loop that frees everything.
  EXPECT_EQ(MemAlloc(8), freed);
  for (MemHandle h : handles) ASSERT_EQ(MemFree(h), 0);
  EXPECT_EQ(MemUsed(), 0u);
}

// Each large block stores 40001 bytes and leaves 25535 in its segment. The 20001 bytes of c
// therefore still fit in segment 0, while e finds at most 25535 bytes free in any of the three.
TEST_F(MemPoolTest, LowestSegmentFillsFirst) {
  ASSERT_EQ(MemInit(3 * kMemSegmentBytes), 0);
  const MemHandle a = MemAlloc(40000);
  const MemHandle b = MemAlloc(40000);
  const MemHandle c = MemAlloc(20000);
  const MemHandle d = MemAlloc(40000);
  const MemHandle e = MemAlloc(40000);
  ASSERT_TRUE(a && b && c && d);
  EXPECT_EQ(e, 0) << "three segments cannot hold four 40,000-byte blocks";
  EXPECT_EQ(PlaceOf(a).segment, 0);
  EXPECT_EQ(PlaceOf(b).segment, 1);
  EXPECT_EQ(PlaceOf(c).segment, 0) << "the lower segment still had room";
  EXPECT_EQ(PlaceOf(d).segment, 2);
  // Freed room in a low segment is used again before the higher ones.
  ASSERT_EQ(MemFree(a), 0);
  const MemHandle f = MemAlloc(100);
  EXPECT_EQ(PlaceOf(f).segment, 0);
  EXPECT_EQ(PlaceOf(f).offset, 0);
}

TEST_F(MemPoolTest, BlockNeverCrossesASegment) {
  ASSERT_EQ(MemInit(2 * kMemSegmentBytes), 0);
  const MemHandle a = MemAlloc(60000);
  // 5,535 bytes are left in segment 0 and the whole of segment 1: the
  // block must not start in the first and run into the second.
  const MemHandle b = MemAlloc(10000);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(PlaceOf(b).segment, 1);
  EXPECT_EQ(PlaceOf(b).offset, 0);
  // The room that b skipped in segment 0 stays available: 5001 stored bytes fit in the 5535 left
  // there.
  const MemHandle c = MemAlloc(5000);
  EXPECT_EQ(PlaceOf(c).segment, 0);
}

TEST_F(MemPoolTest, PartialLastSegmentHoldsExactlyItsBytes) {
  ASSERT_EQ(MemInit(kMemSegmentBytes + 100), 0);
  const MemHandle big = MemAlloc(65534);
  ASSERT_NE(big, 0);
  EXPECT_EQ(PlaceOf(big).segment, 0);
  EXPECT_EQ(MemAlloc(100), 0) << "stored size 101 does not fit in 100 bytes";
  const MemHandle tail = MemAlloc(99);
  ASSERT_NE(tail, 0);
  EXPECT_EQ(PlaceOf(tail).segment, 1);
  // One byte of segment 0 is not counted as used, yet blocks take whole units, so the big block
  // occupies it and even a stored size of 1 finds no room.
  EXPECT_EQ(MemAlloc(0), 0);
  EXPECT_EQ(MemUsed(), 65535u + 100u);
  // The last byte of the pool is writable and belongs to the tail block.
  auto* bytes = static_cast<std::uint8_t*>(MemLock(tail));
  std::memset(bytes, 0xA5, 99);
  EXPECT_EQ(MemSize(big), 65534u);
}

TEST_F(MemPoolTest, ResizeToSameSizeDoesNotMove) {
  ASSERT_EQ(MemInit(204800), 0);
  const MemHandle h = MemAlloc(500);
  FillPattern(h, 1);
  // Resizing to another size looks for a new place first, so an unchanged address shows that an
  // equal size is treated separately.
  void* before = MemLock(h);
  const std::uint32_t used = MemUsed();
  EXPECT_EQ(MemResize(h, 500), h);
  EXPECT_EQ(MemLock(h), before);
  EXPECT_EQ(MemUsed(), used);
  EXPECT_TRUE(HoldsPattern(h, 1, 500));
}

TEST_F(MemPoolTest, ResizeKeepsContentsBothWays) {
  ASSERT_EQ(MemInit(204800), 0);
  const MemHandle other = MemAlloc(64);  // keeps the block from sitting alone
  const MemHandle h = MemAlloc(300);
  FillPattern(h, 40);
  FillPattern(other, 80);
  ASSERT_EQ(MemResize(h, 30000), h);
  EXPECT_EQ(MemSize(h), 30000u);
  EXPECT_TRUE(HoldsPattern(h, 40, 300));
  EXPECT_EQ(MemUsed(), 65u + 30001u);
  // Filling all 30000 bytes with a new seed makes sure the check after shrinking cannot pass on
  // bytes left from the first pattern.
  FillPattern(h, 41);
  ASSERT_EQ(MemResize(h, 17), h);
  EXPECT_EQ(MemSize(h), 17u);
  EXPECT_TRUE(HoldsPattern(h, 41, 17));
  EXPECT_EQ(MemUsed(), 65u + 18u);
  EXPECT_TRUE(HoldsPattern(other, 80, 64));
}

TEST_F(MemPoolTest, ResizeThatCannotFitLeavesTheBlock) {
  ASSERT_EQ(MemInit(kMemSegmentBytes), 0);
  const MemHandle h = MemAlloc(40000);
  FillPattern(h, 5);
  void* before = MemLock(h);
  const MemPlace place = PlaceOf(h);
  // The new place is looked for while the old block still holds its own.
  for (std::uint32_t size : {50000u, 65534u, 65535u, 100000u}) {
    SCOPED_TRACE(size);
    EXPECT_EQ(MemResize(h, size), 0);
    EXPECT_EQ(MemSize(h), 40000u);
    EXPECT_EQ(MemUsed(), 40001u);
    EXPECT_EQ(MemLock(h), before);
    EXPECT_EQ(PlaceOf(h).offset, place.offset);
    EXPECT_TRUE(HoldsPattern(h, 5, 40000));
  }
  ASSERT_EQ(MemResize(h, 25000), h);  // fits beside the old place
  EXPECT_TRUE(HoldsPattern(h, 5, 25000));
}

TEST_F(MemPoolTest, ShrinkSucceedsInAFullPool) {
  ASSERT_EQ(MemInit(kMemSegmentBytes), 0);
  const MemHandle h = MemAlloc(65534);
  ASSERT_NE(h, 0);
  FillPattern(h, 77);
  void* before = MemLock(h);
  ASSERT_EQ(MemResize(h, 1000), h);
  EXPECT_EQ(MemLock(h), before) << "no room elsewhere, so it shrinks in place";
  EXPECT_EQ(MemSize(h), 1000u);
  EXPECT_EQ(MemUsed(), 1001u);
  EXPECT_TRUE(HoldsPattern(h, 77, 1000));
  // The tail went back to the pool.
  EXPECT_NE(MemAlloc(60000), 0);
}

TEST_F(MemPoolTest, FullPoolRefusesAndHarmsNothing) {
  ASSERT_EQ(MemInit(204800), 0);
  std::vector<MemHandle> handles;
  // 204800 / 3001 allows at most 68 blocks, so the 8-bit seed does not wrap and equals the index
  // of the block in the vector, which the check below relies on.
  for (std::uint8_t seed = 0;; ++seed) {
    const MemHandle h = MemAlloc(3000);
    if (h == 0) break;
    FillPattern(h, seed);
    handles.push_back(h);
  }
  const std::uint32_t used = MemUsed();
  EXPECT_EQ(used, handles.size() * 3001u);
  EXPECT_LE(used, 204800u);
  EXPECT_EQ(MemAlloc(3000), 0);
  EXPECT_EQ(MemResize(handles[0], 6000), 0);
  EXPECT_EQ(MemUsed(), used);
  for (std::size_t i = 0; i < handles.size(); ++i) {
    EXPECT_EQ(MemSize(handles[i]), 3000u);
    EXPECT_TRUE(HoldsPattern(handles[i], static_cast<std::uint8_t>(i), 3000)) << i;
  }
  for (MemHandle h : handles) ASSERT_EQ(MemFree(h), 0);
  EXPECT_EQ(MemUsed(), 0u);
}

// Sixteen stored sizes of 4096 fill the 65536-byte segment exactly, so a block of 65534 fits again
// only when all sixteen gaps have become one.
TEST_F(MemPoolTest, FreedNeighboursMergeForALargeBlock) {
  ASSERT_EQ(MemInit(kMemSegmentBytes), 0);
  std::vector<MemHandle> handles;
  for (int i = 0; i < 16; ++i) handles.push_back(MemAlloc(4095));  // 16 x 4,096 bytes
  for (MemHandle h : handles) ASSERT_NE(h, 0);
  EXPECT_EQ(MemAlloc(0), 0);
  // Free in an order that makes every kind of merge happen.
  for (int i : {3, 5, 4, 0, 15, 1, 2, 14, 7, 9, 8, 6, 10, 12, 11, 13}) ASSERT_EQ(MemFree(handles[i]), 0);
  EXPECT_EQ(MemUsed(), 0u);
  const MemHandle whole = MemAlloc(65534);
  ASSERT_NE(whole, 0) << "freed neighbours did not merge back into one run";
  EXPECT_EQ(PlaceOf(whole).offset, 0);
}

TEST_F(MemPoolTest, MemGuardFreesOnUnwind) {
  ASSERT_EQ(MemInit(204800), 0);
  MemHandle kept = 0;
  {
    MemGuard dropped(MemAlloc(100));
    MemGuard released(MemAlloc(200));
    ASSERT_NE(dropped.get(), 0);
    EXPECT_EQ(MemUsed(), 302u);
    // After release the guard owns nothing, so leaving the scope frees only the 101 bytes of
    // dropped and 201 remain.
    kept = released.release();
    EXPECT_EQ(released.get(), 0);
  }
  EXPECT_EQ(MemUsed(), 201u);
  EXPECT_EQ(MemSize(kept), 200u);
  {
    MemGuard guard(kept);
    // The argument is evaluated while kept is still alive, so the new block gets a different cell.
    // A size of 0 for kept then proves that reset freed it.
    guard.reset(MemAlloc(10));
    EXPECT_EQ(MemSize(kept), 0u);
    EXPECT_EQ(MemUsed(), 11u);
  }
  EXPECT_EQ(MemUsed(), 0u);
}

}  // namespace
