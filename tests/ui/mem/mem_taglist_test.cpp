// The keyed text list, byte for byte against hand-made blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ui/mem/mem.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Gives each test a fresh pool. The fatal assertion in SetUp keeps the test body from running
// without one.
class TagListTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(MemInit(204800), 0); }
  void TearDown() override { MemDone(); }
};

// Copies the block out, so the result stays valid and comparable after later calls move or shrink
// the list.
Bytes BlockBytes(MemHandle h) {
  const auto* bytes = static_cast<const std::uint8_t*>(MemLock(h));
  Bytes out(bytes, bytes + MemSize(h));
  MemUnlock(h);
  return out;
}

// The buffer starts full of x without a terminator, so an empty result for a missing key shows
// that TagListFind wrote an empty string and did not just leave the buffer alone. This form passes
// no size, so the stored texts must stay below 300 characters.
std::string Find(MemHandle list, std::uint16_t key) {
  char out[300];
  std::memset(out, 'x', sizeof out);
  TagListFind(list, key, out);
  return out;
}

// The first two bytes hold the total length, low byte first, and count themselves, so an empty
// list holds 2. The pool adds its own byte, which makes 3 used.
TEST_F(TagListTest, EmptyListIsTwoBytesHoldingTwo) {
  const MemHandle list = TagListCreate();
  ASSERT_NE(list, 0);
  EXPECT_EQ(BlockBytes(list), (Bytes{0x02, 0x00}));
  EXPECT_EQ(MemUsed(), 3u);
  EXPECT_EQ(Find(list, 0), "");
}

// An entry is a two-byte key, low byte first, then the text and its zero. The length grows from 2
// to 7 with AB, to 10 with the empty text, and by 2 + 13 + 1 to 26.
TEST_F(TagListTest, AddAppendsKeyAndText) {
  MemHandle list = TagListCreate();
  ASSERT_EQ(TagListAdd(list, 0x0005, "AB"), list);
  EXPECT_EQ(BlockBytes(list), (Bytes{0x07, 0x00, 0x05, 0x00, 'A', 'B', 0x00}));
  ASSERT_EQ(TagListAdd(list, 0x1234, ""), list);
  ASSERT_EQ(TagListAdd(list, 0xFFFF, "C:\\MAIL\\X.IDX"), list);
  const Bytes expected = {0x1A, 0x00,                                   // 26 bytes in all
                          0x05, 0x00, 'A', 'B', 0x00,
                          0x34, 0x12, 0x00,
                          0xFF, 0xFF, 'C', ':', '\\', 'M', 'A', 'I', 'L', '\\', 'X', '.', 'I', 'D', 'X', 0x00};
  EXPECT_EQ(BlockBytes(list), expected);
  EXPECT_EQ(Find(list, 0x1234), "");
  EXPECT_EQ(Find(list, 0xFFFF), "C:\\MAIL\\X.IDX");
  EXPECT_EQ(Find(list, 5), "AB");
}

// Equal keys may coexist. Removing takes out only the first match, which brings the later one into
// view.
TEST_F(TagListTest, FindTakesTheFirstOfEqualKeys) {
  MemHandle list = TagListCreate();
  TagListAdd(list, 7, "FIRST");
  TagListAdd(list, 8, "OTHER");
  TagListAdd(list, 7, "SECOND");
  EXPECT_EQ(Find(list, 7), "FIRST");
  EXPECT_EQ(Find(list, 9), "");
  TagListRemove(list, 7);
  EXPECT_EQ(Find(list, 7), "SECOND");
}

// The three entries take 6, 6 and 8 bytes, so the list shrinks from 22 to 16 and THREE moves down
// to close the gap.
TEST_F(TagListTest, RemoveMiddleOfThree) {
  MemHandle list = TagListCreate();
  TagListAdd(list, 1, "ONE");
  TagListAdd(list, 2, "TWO");
  TagListAdd(list, 3, "THREE");
  ASSERT_EQ(TagListRemove(list, 2), list);
  const Bytes expected = {0x10, 0x00, 0x01, 0x00, 'O', 'N', 'E', 0x00,
                          0x03, 0x00, 'T', 'H', 'R', 'E', 'E', 0x00};
  EXPECT_EQ(BlockBytes(list), expected);
  EXPECT_EQ(MemSize(list), 16u);
  EXPECT_EQ(MemUsed(), 17u);
  EXPECT_EQ(Find(list, 1), "ONE");
  EXPECT_EQ(Find(list, 3), "THREE");
  EXPECT_EQ(Find(list, 2), "");
}

// The entries are 4, 5 and 6 bytes long, so the length falls from 17 to 11, then 7, then back to
// the bare 2 of a new list.
TEST_F(TagListTest, RemoveFirstAndLast) {
  MemHandle list = TagListCreate();
  TagListAdd(list, 1, "A");
  TagListAdd(list, 2, "BB");
  TagListAdd(list, 3, "CCC");
  ASSERT_EQ(TagListRemove(list, 3), list);
  EXPECT_EQ(BlockBytes(list), (Bytes{0x0B, 0x00, 0x01, 0x00, 'A', 0x00, 0x02, 0x00, 'B', 'B', 0x00}));
  ASSERT_EQ(TagListRemove(list, 1), list);
  EXPECT_EQ(BlockBytes(list), (Bytes{0x07, 0x00, 0x02, 0x00, 'B', 'B', 0x00}));
  ASSERT_EQ(TagListRemove(list, 2), list);
  EXPECT_EQ(BlockBytes(list), (Bytes{0x02, 0x00}));
}

// A missing key is no failure: the list handle comes back as it does after a real removal.
TEST_F(TagListTest, RemoveOfAMissingKeyChangesNothing) {
  MemHandle list = TagListCreate();
  TagListAdd(list, 1, "ONE");
  const Bytes before = BlockBytes(list);
  EXPECT_EQ(TagListRemove(list, 99), list);
  EXPECT_EQ(BlockBytes(list), before);
}

// With no list the output buffer is left untouched, unlike the search for a missing key in a real
// list, which stores an empty string.
TEST_F(TagListTest, ZeroListHandle) {
  EXPECT_EQ(TagListAdd(0, 1, "X"), 0);
  EXPECT_EQ(TagListRemove(0, 1), 0);
  char out[4] = {'k', 'e', 'p', 0};
  TagListFind(0, 1, out);
  EXPECT_STREQ(out, "kep");
  TagListDestroy(0);
  EXPECT_EQ(MemUsed(), 0u);
}

// The size includes the terminator, so 5 leaves room for four characters and 8 for seven.
TEST_F(TagListTest, SizedFindCutsLongTexts) {
  MemHandle list = TagListCreate();
  TagListAdd(list, 4, "ABCDEFGHIJ");
  char out[8];
  std::memset(out, 'x', sizeof out);
  TagListFind(list, 4, out, 5);
  EXPECT_STREQ(out, "ABCD");
  EXPECT_EQ(out[5], 'x') << "wrote past the given size";
  TagListFind(list, 4, out, sizeof out);
  EXPECT_STREQ(out, "ABCDEFG");
}

TEST_F(TagListTest, AddThatCannotGrowLeavesTheList) {
  // The fixture's pool could hold the 5000-character text, so it is swapped for one of 4096 bytes.
  MemDone();
  ASSERT_EQ(MemInit(4096), 0);
  MemHandle list = TagListCreate();
  TagListAdd(list, 1, "KEEP");
  const Bytes before = BlockBytes(list);
  const std::string big(5000, 'Z');
  // The 0 reports the failure while the list stays alive under its old handle. A caller that
  // assigned the result straight to its only handle would lose the list.
  EXPECT_EQ(TagListAdd(list, 2, big.c_str()), 0);
  EXPECT_EQ(BlockBytes(list), before);
  // Longer than the largest block, so this is refused whatever the size of the pool.
  const std::string tooLong(70000, 'Z');
  EXPECT_EQ(TagListAdd(list, 2, tooLong.c_str()), 0);
  EXPECT_EQ(BlockBytes(list), before);
  EXPECT_EQ(Find(list, 1), "KEEP");
}

// Each entry is 2 + 10 + 1 = 13 bytes, so the list goes from 41 to 28. With no second place free,
// it has to close the gap and shrink where it stands.
TEST_F(TagListTest, RemoveShrinksEvenInAFullPool) {
  MemHandle list = TagListCreate();
  TagListAdd(list, 1, "0123456789");
  TagListAdd(list, 2, "0123456789");
  TagListAdd(list, 3, "0123456789");  // 41 bytes
  // Large fillers first so the data runs out before the handles do.
  std::vector<MemHandle> filler;
  for (std::uint32_t size : {4095u, 255u, 0u}) {
    for (MemHandle h; (h = MemAlloc(size)) != 0;) filler.push_back(h);
  }
  // Far below the 1023 handles there are, which shows that the loops ended for lack of data. The
  // last allocation of the test needs a free cell to succeed.
  ASSERT_LT(filler.size(), 1000u);
  EXPECT_EQ(TagListRemove(list, 1), list);
  EXPECT_EQ(MemSize(list), 28u);
  EXPECT_EQ(Find(list, 3), "0123456789");
  EXPECT_EQ(Find(list, 2), "0123456789");
  EXPECT_NE(MemAlloc(0), 0) << "the shrunk tail went back to the pool";
}

// Text lengths cycle from 0 to 22 and letters from A to Z, so neighbouring entries differ.
// Removing the even keys makes gaps all along the list, and the odd ones must survive every move.
// Key 23 is kept but has an empty text, so it reads the same as a removed one.
TEST_F(TagListTest, ManyEntriesRoundTrip) {
  MemHandle list = TagListCreate();
  for (std::uint16_t key = 0; key < 200; ++key) {
    ASSERT_EQ(TagListAdd(list, key, std::string(key % 23, static_cast<char>('A' + key % 26)).c_str()), list);
  }
  for (std::uint16_t key = 0; key < 200; key += 2) ASSERT_EQ(TagListRemove(list, key), list);
  for (std::uint16_t key = 0; key < 200; ++key) {
    const std::string expected = key % 2 ? std::string(key % 23, static_cast<char>('A' + key % 26)) : "";
    EXPECT_EQ(Find(list, key), expected) << key;
  }
  TagListDestroy(list);
  EXPECT_EQ(MemUsed(), 0u);
}

}  // namespace
