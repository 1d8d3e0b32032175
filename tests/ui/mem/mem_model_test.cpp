// The pool against an independent model: first-fit placement, handle
// choice, contents kept through resizes, MemUsed exact, full pools.
#include <gtest/gtest.h>

#include "tests/ui/mem/pool_model.h"

namespace {

using pool_model::RandomRun;
using pool_model::RunConfig;
using pool_model::RunStats;

void RecordStats(const RunStats& stats) {
  testing::Test::RecordProperty("allocs", static_cast<int>(stats.allocs));
  testing::Test::RecordProperty("allocFailures", static_cast<int>(stats.allocFailures));
  testing::Test::RecordProperty("resizes", static_cast<int>(stats.resizes));
  testing::Test::RecordProperty("resizeFailures", static_cast<int>(stats.resizeFailures));
  testing::Test::RecordProperty("frees", static_cast<int>(stats.frees));
  testing::Test::RecordProperty("handleExhaustions", static_cast<int>(stats.handleExhaustions));
  testing::Test::RecordProperty("maxLive", static_cast<int>(stats.maxLive));
}

class MemModelTest : public testing::TestWithParam<RunConfig> {
 protected:
  void TearDown() override { MemDone(); }
};

TEST_P(MemModelTest, MatchesModel) {
  const RunStats stats = RandomRun(GetParam());
  RecordStats(stats);
  // The run is only worth something when it reached the interesting
  // states: moves, failures for lack of room, frees.
  EXPECT_GT(stats.allocs, 0u);
  EXPECT_GT(stats.resizes, 0u);
  EXPECT_GT(stats.frees, 0u);
  EXPECT_GT(stats.allocFailures, 0u);
  EXPECT_GT(stats.resizeFailures, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Pools, MemModelTest,
    testing::Values(RunConfig{25600, 1, 3000},                      // one partial segment
                    RunConfig{65536 + 100, 2, 3000},                // a tiny last segment
                    RunConfig{3 * 65536 + 1234, 3, 3000},           // several segments
                    RunConfig{204800, 4, 3000, 65},                 // the default size, filling up
                    RunConfig{1048576, 5, 3000, 75, true}));        // runs out of handles

TEST(MemModelHandles, RunOutOfHandlesAndRecover) {
  const RunStats stats = RandomRun(RunConfig{1048576, 11, 4000, 80, true});
  RecordStats(stats);
  EXPECT_GT(stats.handleExhaustions, 0u);
  EXPECT_EQ(stats.maxLive, kMemHandleAreaBytes / kMemHandleCellBytes - 1);
  MemDone();
}

}  // namespace
