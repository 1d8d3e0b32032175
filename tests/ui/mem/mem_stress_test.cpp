// Long randomized runs of the pool against the model.
#include <gtest/gtest.h>

#include "tests/ui/mem/pool_model.h"

namespace {

TEST(MemStress, ManySeedsAndSizes) {
  const std::uint32_t sizes[] = {1, 100, 25600, 65536, 65537, 131072 + 7, 204800, 524288 + 999, 1048576};
  std::uint32_t seed = 1000;
  for (std::uint32_t size : sizes) {
    for (unsigned round = 0; round < 6 && !testing::Test::HasFailure(); ++round, ++seed) {
      pool_model::RandomRun(pool_model::RunConfig{size, seed, 20000, 40 + round * 8, round % 3 == 2});
    }
  }
}

}  // namespace
