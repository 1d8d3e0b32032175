// Throughput of the pool: allocate/free pairs, a churn of live blocks,
// growing and shrinking, and the keyed text list.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "ui/mem/mem.h"

namespace {

// Declared first in each benchmark, so it is destroyed last, after the handles are freed. Each
// call of a benchmark function thus starts with a new pool.
struct PoolScope {
  explicit PoolScope(std::uint32_t size) { MemInit(size); }
  ~PoolScope() { MemDone(); }
};

void AllocFreePair(benchmark::State& state) {
  PoolScope pool(204800);
  const auto size = static_cast<std::uint32_t>(state.range(0));
  for (auto _ : state) {
    MemHandle h = MemAlloc(size);
    benchmark::DoNotOptimize(h);
    MemFree(h);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(AllocFreePair)->Arg(0)->Arg(64)->Arg(4096)->Arg(65534);

// Random allocations and frees over a pool holding a few hundred blocks,
// so first fit walks a fragmented free list.
void Churn(benchmark::State& state) {
  PoolScope pool(1048576);
  const auto live = static_cast<std::size_t>(state.range(0));
  std::mt19937 random(7);
  std::vector<MemHandle> handles(live, 0);
  // Starting blocks ask for 0 to 511 bytes. The fixed seed repeats the same sequence in each call.
  for (auto& h : handles) h = MemAlloc(random() % 512);
  for (auto _ : state) {
    MemHandle& slot = handles[random() % live];
    // Freeing before allocating keeps the number of handles at live and lets the new block use the
    // space just given up.
    MemFree(slot);
    slot = MemAlloc(random() % 512);
    benchmark::DoNotOptimize(slot);
  }
  for (MemHandle h : handles) MemFree(h);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Churn)->Arg(100)->Arg(1000);

void GrowByStepsThenFree(benchmark::State& state) {
  PoolScope pool(204800);
  const auto step = static_cast<std::uint32_t>(state.range(0));
  std::int64_t resizes = 0;
  for (auto _ : state) {
    MemHandle h = MemAlloc(0);
    // Step 16 asks for 16, 32 and so on to 16368, which is 1023 resizes per pass; step 256 stops
    // at 16128 after 63. The handle is replaced by each result, since a resize may return another
    // one.
    for (std::uint32_t size = step; size < 16384; size += step, ++resizes) h = MemResize(h, size);
    MemFree(h);
  }
  state.SetItemsProcessed(resizes);
}
BENCHMARK(GrowByStepsThenFree)->Arg(16)->Arg(256);

void ResizeUpAndDown(benchmark::State& state) {
  PoolScope pool(204800);
  std::vector<MemHandle> others;
  for (int i = 0; i < 50; ++i) others.push_back(MemAlloc(100));
  MemHandle h = MemAlloc(1000);
  bool big = false;
  for (auto _ : state) {
    // The first pass grows the block from 1000 to 3000 bytes, the second shrinks it back, so the
    // reported rate averages both directions.
    big = !big;
    h = MemResize(h, big ? 3000 : 1000);
    benchmark::DoNotOptimize(h);
  }
  MemFree(h);
  for (MemHandle o : others) MemFree(o);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ResizeUpAndDown);

void TagListAddFindRemove(benchmark::State& state) {
  PoolScope pool(204800);
  const auto entries = static_cast<std::uint16_t>(state.range(0));
  char out[64];
  for (auto _ : state) {
    MemHandle list = TagListCreate();
    for (std::uint16_t key = 0; key < entries; ++key) TagListAdd(list, key, "C:\\MAIL\\USERS\\ALICE\\00000001.MSG");
    // The stored path has 32 characters, so it fits the 64-byte buffer with its terminator.
    for (std::uint16_t key = 0; key < entries; ++key) TagListFind(list, key, out, sizeof out);
    for (std::uint16_t key = 0; key < entries; ++key) TagListRemove(list, key);
    TagListDestroy(list);
  }
  // One item is an add, a find and a remove of one key; creating and destroying the list is timed
  // too.
  state.SetItemsProcessed(state.iterations() * entries);
}
BENCHMARK(TagListAddFindRemove)->Arg(20)->Arg(200);

}  // namespace
