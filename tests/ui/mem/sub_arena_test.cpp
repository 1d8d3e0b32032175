// The arena under every segment: first fit, merging, and refusal of
// anything that is not a live block.
#include <gtest/gtest.h>

#include "ui/mem/sub_arena.h"

namespace {

using mem_internal::SubArena;

TEST(SubArena, FirstFitReusesTheLowestHole) {
  // Sizes round up to units of 8, so Take(9) holds units 1 and 2 and the next block starts at 24.
  SubArena arena(64, 8);
  EXPECT_EQ(arena.Take(8), 0u);
  EXPECT_EQ(arena.Take(9), 8u);   // two units
  EXPECT_EQ(arena.Take(1), 24u);
  ASSERT_TRUE(arena.Give(8, 9));
  EXPECT_EQ(arena.Take(16), 8u) << "the freed two units are the lowest hole";
  EXPECT_EQ(arena.Take(33), std::nullopt) << "only 32 bytes are left";
  EXPECT_EQ(arena.Take(32), 32u);
  EXPECT_FALSE(arena.HasRoomFor(1));
}

TEST(SubArena, PartialLastUnit) {
  SubArena arena(13, 8);
  EXPECT_FALSE(arena.HasRoomFor(14));
  EXPECT_EQ(arena.Take(6), 0u);
  EXPECT_EQ(arena.Take(6), std::nullopt) << "5 bytes remain past the first unit";
  EXPECT_EQ(arena.Take(5), 8u);
  ASSERT_TRUE(arena.Give(0, 6));
  ASSERT_TRUE(arena.Give(8, 5));
  // The 13 bytes fit only if the full unit and the 5-byte one after it have merged again.
  EXPECT_EQ(arena.Take(13), 0u);
}

TEST(SubArena, GiveRefusesWhatIsNotALiveBlock) {
  SubArena arena(256, 8);
  ASSERT_EQ(arena.Take(20), 0u);    // units 0-2
  ASSERT_EQ(arena.Take(8), 24u);
  EXPECT_FALSE(arena.Give(8, 8)) << "inside a block";
  EXPECT_FALSE(arena.Give(4, 8)) << "not on a unit";
  EXPECT_FALSE(arena.Give(0, 8)) << "wrong size";
  EXPECT_FALSE(arena.Give(0, 0));
  EXPECT_FALSE(arena.Give(32, 8)) << "free space";
  EXPECT_FALSE(arena.Give(4096, 8)) << "past the end";
  EXPECT_TRUE(arena.Give(0, 17)) << "same units as 20 bytes";
  EXPECT_FALSE(arena.Give(0, 20)) << "given twice";
  // The block at 24 is still live, so these 24 bytes must come from units 0 to 2 alone.
  EXPECT_EQ(arena.Take(24), 0u);
}

TEST(SubArena, ShrinkGivesTheTailBack) {
  SubArena arena(64, 8);
  ASSERT_EQ(arena.Take(64), 0u);
  EXPECT_FALSE(arena.Shrink(0, 56, 8)) << "wrong old size";
  EXPECT_FALSE(arena.Shrink(0, 64, 65)) << "not a shrink";
  // 20 bytes still need units 0 to 2, so the tail that comes free runs from 24 to 63, 40 bytes.
  ASSERT_TRUE(arena.Shrink(0, 64, 20));
  EXPECT_EQ(arena.Take(40), 24u);
  EXPECT_FALSE(arena.Give(0, 64));
  EXPECT_TRUE(arena.Give(0, 20));
  EXPECT_EQ(arena.Take(24), 0u);
}

TEST(SubArena, MergesBothNeighbours) {
  SubArena arena(32, 8);
  for (std::uint32_t offset : {0u, 8u, 16u, 24u}) ASSERT_EQ(arena.Take(8), offset);
  ASSERT_TRUE(arena.Give(0, 8));
  ASSERT_TRUE(arena.Give(16, 8));
  // The middle block goes last so that it has a free run on each side; the block at 24 stays live,
  // so without both merges no hole would reach 24 bytes.
  ASSERT_TRUE(arena.Give(8, 8));  // joins the runs on both sides
  EXPECT_EQ(arena.Take(24), 0u);
}

}  // namespace
