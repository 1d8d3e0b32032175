/*
 * Drives the real pool and a Model with the same random operations and compares them after each
 * step. RandomRun picks a step, the step calls the pool, works out from the model what should have
 * happened, checks that and then brings the model up to date. Both sides must change together, so
 * the run ends at the first failure, since later differences would only be echoes of it. One
 * generator seeded from the config supplies choices, sizes and contents, so a seed repeats a run.
 */
#include "tests/ui/mem/pool_model.h"

#include <gtest/gtest.h>

#include <cstring>

namespace pool_model {
namespace {

// Empty for a dead handle, so comparing it with the model's optional place catches a missing block
// as well as a misplaced one.
std::optional<Place> RealPlace(MemHandle h) {
  MemPlace place{};
  if (!MemDebugPlace(h, &place)) return std::nullopt;
  return Place{place.segment, place.offset};
}

// Writes the same random bytes to the pool and to the model, from the given index to the end. The
// vector must already have the block's new size, because it sets the bound for writing into the
// pool.
void Fill(std::mt19937& random, MemHandle h, Block& block, std::uint32_t from) {
  auto* bytes = static_cast<std::uint8_t*>(MemLock(h));
  for (std::uint32_t i = from; i < block.bytes.size(); ++i) {
    block.bytes[i] = static_cast<std::uint8_t>(random());
    bytes[i] = block.bytes[i];
  }
  MemUnlock(h);
}

// A fatal assertion leaves only this function. The callers go on, and the loop in RandomRun stops
// by looking at HasFailure.
void ExpectBlock(const Model& model, MemHandle h, const Block& block) {
  ASSERT_EQ(MemSize(h), block.bytes.size()) << "handle " << h;
  MemPlace place{};
  ASSERT_TRUE(MemDebugPlace(h, &place)) << "handle " << h;
  EXPECT_EQ(place.segment, block.place.segment) << "handle " << h;
  EXPECT_EQ(place.offset, block.place.offset) << "handle " << h;
  EXPECT_EQ(place.storedSize, block.stored) << "handle " << h;
  EXPECT_LT(place.segment, model.SegmentCount());
  EXPECT_LE(place.offset + std::uint32_t{place.storedSize}, model.SegmentBytes(place.segment))
      << "block " << h << " crosses the end of segment " << place.segment;
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(MemLock(h)) % kMemBlockGranularity, 0u);
  const auto* bytes = static_cast<const std::uint8_t*>(MemLock(h));
  // An empty vector may return a null data pointer, so memcmp is skipped for it.
  EXPECT_TRUE(block.bytes.empty() || std::memcmp(bytes, block.bytes.data(), block.bytes.size()) == 0)
      << "contents of handle " << h << " changed";
}

void ExpectAll(const Model& model) {
  EXPECT_EQ(MemUsed(), model.used());
  for (const auto& [h, block] : model.blocks()) ExpectBlock(model, h, block);
}

// Normally 55 percent are 0 to 64 bytes, 30 percent 65 to 4096, 11 percent 4097 to 65534, and the
// rest too large. With small blocks 98 percent stay below 64, so that cells run out before data.
std::uint32_t RandomSize(std::mt19937& random, bool smallBlocks) {
  const unsigned kind = random() % 100;
  if (smallBlocks) return kind < 98 ? random() % 64 : 65535 + random() % 5000;
  if (kind < 55) return random() % 65;
  if (kind < 85) return 65 + random() % 4032;
  if (kind < 96) return 4097 + random() % (65534 - 4097 + 1);
  return 65535 + random() % 5000;  // always refused
}

void StepAlloc(std::mt19937& random, Model& model, RunStats& stats, bool smallBlocks) {
  const std::uint32_t size = RandomSize(random, smallBlocks);
  const std::uint32_t usedBefore = MemUsed();
  const MemHandle h = MemAlloc(size);
  // The limit is tested apart because FirstFit knows only about space: for size 65535 it would
  // look for 65536 bytes and could find a whole empty segment.
  std::optional<Place> place = size < 65535 ? model.FirstFit(size + 1) : std::nullopt;
  std::optional<MemHandle> cell = model.FirstCell();
  if (!place || !cell) {
    ++stats.allocFailures;
    // Space was found but no cell, so this failure is down to the handles alone.
    if (place && !cell) ++stats.handleExhaustions;
    EXPECT_EQ(h, 0) << "MemAlloc(" << size << ") should have failed";
    EXPECT_EQ(MemUsed(), usedBefore);
    return;
  }
  ++stats.allocs;
  ASSERT_EQ(h, *cell) << "MemAlloc(" << size << ")";
  ASSERT_EQ(RealPlace(h), place) << "MemAlloc(" << size << ") not first fit";
  Block block{*place, size + 1, std::vector<std::uint8_t>(size)};
  Fill(random, h, block, 0);
  model.Add(h, std::move(block));
  ExpectBlock(model, h, model.blocks().at(h));
}

// There must be at least one live block, or the remainder would divide by zero. RandomRun
// allocates whenever the model is empty.
MemHandle PickLive(std::mt19937& random, const Model& model) {
  auto it = model.blocks().begin();
  std::advance(it, random() % model.blocks().size());
  return it->first;
}

void StepResize(std::mt19937& random, Model& model, RunStats& stats, bool smallBlocks) {
  const MemHandle h = PickLive(random, model);
  // A copy, because the model's entry is removed below while the old contents are still needed for
  // comparison.
  Block old = model.blocks().at(h);
  // Same size now and then, to see it stay put.
  const std::uint32_t size = random() % 8 == 0 ? old.stored - 1 : RandomSize(random, smallBlocks);
  const MemHandle result = MemResize(h, size);
  if (size >= 65535) {
    ++stats.resizeFailures;
    EXPECT_EQ(result, 0);
    ExpectBlock(model, h, old);
    return;
  }
  const std::uint32_t stored = size + 1;
  if (stored == old.stored) {
    EXPECT_EQ(result, h);
    ExpectBlock(model, h, old);
    return;
  }
  // The new place is found while the old block still holds its own.
  std::optional<Place> place = model.FirstFit(stored);
  if (!place && stored < old.stored) place = old.place;  // shrinks where it is
  if (!place) {
    ++stats.resizeFailures;
    EXPECT_EQ(result, 0) << "MemResize(" << h << ", " << size << ") should have failed";
    ExpectBlock(model, h, old);
    return;
  }
  ++stats.resizes;
  ASSERT_EQ(result, h) << "MemResize(" << h << ", " << size << ")";
  ASSERT_EQ(RealPlace(h), place) << "MemResize(" << h << ", " << size << ") placement";
  // The order matters: FirstFit has already run with the old extent in place, and that extent must
  // go before the new one is entered.
  model.Remove(h);
  Block block{*place, stored, old.bytes};
  block.bytes.resize(size);
  const std::uint32_t kept = static_cast<std::uint32_t>(old.bytes.size() < size ? old.bytes.size() : size);
  model.Add(h, block);
  // The kept bytes must have come along; then the new tail gets a pattern.
  const auto* bytes = static_cast<const std::uint8_t*>(MemLock(h));
  ASSERT_TRUE(kept == 0 || std::memcmp(bytes, old.bytes.data(), kept) == 0) << "resize lost contents of " << h;
  // Only the grown part gets new bytes. After shrinking, kept equals the size and nothing is
  // written.
  Fill(random, h, model.blocks().at(h), kept);
}

void StepFree(std::mt19937& random, Model& model, RunStats& stats) {
  const MemHandle h = PickLive(random, model);
  ASSERT_EQ(MemFree(h), 0);
  model.Remove(h);
  ++stats.frees;
  // These checks have to come before the next allocation, which may hand out the same cell again.
  EXPECT_EQ(MemSize(h), 0u);
  EXPECT_EQ(MemLock(h), nullptr);
  EXPECT_EQ(MemFree(h), -590) << "second free of " << h;
}

}  // namespace

RunStats RandomRun(const RunConfig& config) {
  SCOPED_TRACE(testing::Message() << "pool " << config.poolSize << " seed " << config.seed);
  RunStats stats;
  std::mt19937 random(config.seed);
  Model model(config.poolSize);
  EXPECT_EQ(MemInit(config.poolSize), 0);
  EXPECT_EQ(MemDebugSegmentCount(), model.SegmentCount());
  // With 50 percent allocations the limit is 50 + 50 * 3 / 5 = 80, so draws of 50 to 79 resize and
  // 80 to 99 free.
  const unsigned resizeBelow = config.allocPercent + (100 - config.allocPercent) * 3 / 5;
  for (unsigned step = 0; step < config.steps && !testing::Test::HasFailure(); ++step) {
    SCOPED_TRACE(testing::Message() << "step " << step);
    const unsigned choice = random() % 100;
    if (model.blocks().empty() || choice < config.allocPercent) {
      StepAlloc(random, model, stats, config.smallBlocks);
    } else if (choice < resizeBelow) {
      StepResize(random, model, stats, config.smallBlocks);
    } else {
      StepFree(random, model, stats);
    }
    EXPECT_EQ(MemUsed(), model.used());
    if (model.blocks().size() > stats.maxLive) stats.maxLive = static_cast<unsigned>(model.blocks().size());
    // Comparing the contents of every block is costly, so it is done on every 64th step, and once
    // more after the loop.
    if (step % 64 == 0) ExpectAll(model);
  }
  ExpectAll(model);
  while (!model.blocks().empty() && !testing::Test::HasFailure()) {
    // Takes the first block afresh each time, since Remove erases the entry an iterator would
    // stand on.
    const MemHandle h = model.blocks().begin()->first;
    EXPECT_EQ(MemFree(h), 0);
    model.Remove(h);
  }
  EXPECT_EQ(MemUsed(), 0u);
  MemDone();
  return stats;
}

}  // namespace pool_model
