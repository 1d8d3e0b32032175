#include <gtest/gtest.h>

#include "platform/fs/dosfs.h"
#include "tests/platform/fs/race.h"
#include "tests/support/temp_tree.h"

namespace {

class RaceStress : public ::testing::Test {
 protected:
  void SetUp() override { tree.File("race.dat", "x"); }
  fstest::TempTree tree;
  fstest::DriveMap drives{"C=/,T=" + tree.root()};
};

TEST_F(RaceStress, DenyAllReadWriteManyRounds) {
  fstest::RaceResult r = fstest::RaceForOpen("T:\\RACE.DAT", 200000, 0x12);
  EXPECT_TRUE(r.childOk);
  EXPECT_EQ(r.both, 0);
  EXPECT_EQ(r.neither, 0);
}

// Read-only openers cannot take the serialising lock; they retry instead,
// so a round may rarely end with nobody in, but never with both.
TEST_F(RaceStress, DenyAllReadOnlyManyRounds) {
  fstest::RaceResult r = fstest::RaceForOpen("T:\\RACE.DAT", 10000, 0x10);  // each lost round costs its retries
  EXPECT_TRUE(r.childOk);
  EXPECT_EQ(r.both, 0);
  RecordProperty("rounds_without_winner", r.neither);
}

TEST_F(RaceStress, CompatibleReadersAreAlwaysBothLetIn) {
  constexpr int kRounds = 100000;
  fstest::RaceResult r = fstest::RaceForOpen("T:\\RACE.DAT", kRounds, 0x20);
  EXPECT_TRUE(r.childOk);
  EXPECT_EQ(r.both, kRounds);
}

}  // namespace
