// The names of open files live in the pool; a new pool must not inherit
// the old list's handle, which may name a block of someone else by then.
#include <cstring>

#include "tests/ui/files/files_fixture.h"

namespace filestest {
namespace {

TEST_F(FileLayer, NamesOfAnEarlierPoolAreNeverWrittenThrough) {
  const int16_t first = FileCreate("T:\\FIRST.TXT", 0);
  ASSERT_GT(first, 0);  // its name is now recorded in the pool
  ASSERT_EQ(FileCloseQuiet(first), 0);
  const int16_t held = FileCreate("T:\\HELD.TXT", 0);
  ASSERT_GT(held, 0);

  // A fresh pool: its first blocks take the handles the list had.
  MemDone();
  ASSERT_EQ(MemInit(256 * 1024), 0);
  MemHandle blocks[4];
  for (MemHandle& b : blocks) {
    b = MemAlloc(64);
    ASSERT_NE(b, 0);
    std::memset(MemLock(b), 'G', 64);
    MemUnlock(b);
  }

  const int16_t next = FileCreate("T:\\NEXT.TXT", 0);
  ASSERT_GT(next, 0);
  char name[kPathSize];
  FileNameFor(next, name, sizeof name);
  EXPECT_STREQ(name, "T:\\NEXT.TXT");
  FileNameFor(held, name, sizeof name);
  EXPECT_STREQ(name, "");  // forgotten with its pool, not read from a stranger's block
  for (MemHandle b : blocks) {
    ASSERT_EQ(MemSize(b), 64u);
    const auto* p = static_cast<const char*>(MemLock(b));
    for (int i = 0; i < 64; ++i) ASSERT_EQ(p[i], 'G') << "block " << b << " byte " << i;
    MemUnlock(b);
  }
  EXPECT_EQ(FileClose(next), 0);
  EXPECT_EQ(FileCloseQuiet(held), 0);
}

}  // namespace
}  // namespace filestest
