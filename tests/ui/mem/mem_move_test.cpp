// MemMove opens and closes gaps inside one block: overlapping ranges in
// both directions must come out as if copied through a spare buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ui/mem/mem.h"

namespace {

struct MoveCase {
  unsigned from;
  unsigned to;
  unsigned count;
};

void PrintTo(const MoveCase& c, std::ostream* os) {
  *os << c.count << " bytes from " << c.from << " to " << c.to;
}

class MemMoveCases : public testing::TestWithParam<MoveCase> {};

TEST_P(MemMoveCases, MatchesACopyThroughABuffer) {
  const MoveCase& c = GetParam();
  std::vector<std::uint8_t> buffer(80);
  for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<std::uint8_t>(i * 37 + 1);
  std::vector<std::uint8_t> expected = buffer;
  const std::vector<std::uint8_t> spare(buffer.begin() + c.from, buffer.begin() + c.from + c.count);
  for (unsigned i = 0; i < c.count; ++i) expected[c.to + i] = spare[i];

  MemMove(buffer.data() + c.from, buffer.data() + c.to, static_cast<std::uint16_t>(c.count));
  EXPECT_EQ(buffer, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, MemMoveCases,
    testing::Values(MoveCase{10, 11, 20},   // up by one, even count
                    MoveCase{10, 11, 21},   // up by one, odd count
                    MoveCase{10, 13, 1},    // a single byte
                    MoveCase{11, 10, 20},   // down by one
                    MoveCase{11, 10, 21},
                    MoveCase{0, 40, 40},    // touching, no overlap
                    MoveCase{40, 0, 40},
                    MoveCase{5, 30, 7},     // apart
                    MoveCase{30, 5, 7},
                    MoveCase{20, 20, 30},   // onto itself
                    MoveCase{3, 50, 0},     // nothing
                    MoveCase{0, 1, 79},
                    MoveCase{1, 0, 79}));

TEST(MemMoveBlock, ClosesAGapInsideALockedBlock) {
  ASSERT_EQ(MemInit(65536), 0);
  const MemHandle h = MemAlloc(9);
  auto* bytes = static_cast<char*>(MemLock(h));
  std::memcpy(bytes, "ABC__DEFG", 9);
  MemMove(bytes + 5, bytes + 3, 4);
  EXPECT_EQ(std::string(bytes, 7), "ABCDEFG");
  MemMove(bytes + 3, bytes + 5, 4);  // and open it again
  EXPECT_EQ(std::string(bytes + 5, 4), "DEFG");
  EXPECT_EQ(std::string(bytes, 3), "ABC");
  MemDone();
}

}  // namespace
