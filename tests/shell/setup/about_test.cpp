/*
 * Checks that pool size and share in use are worked out in whole KiB, rounding down: 716800 of
 * 1048576 bytes is 700 of 1024 KiB, 68.36 percent, shown as 68.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/setup/about.h"

TEST(AboutFigures, PoolSizeAndShareInUse) {
  struct Case {
    uint32_t pool, used;
    const char* size;
    const char* percent;
  };
  const Case cases[] = {
      {204800, 51200, "200K", "25"},
      {65536, 0, "64K", "0"},
      {1048576, 716800, "1024K", "68"},
      {65536, 65535, "64K", "98"},  // 63 KiB of 64, rounded down
  };
  for (const Case& c : cases) {
    char size[kAboutFigureSize], percent[kAboutFigureSize];
    AboutFigures(c.pool, c.used, size, percent);
    EXPECT_STREQ(size, c.size) << c.pool;
    EXPECT_STREQ(percent, c.percent) << c.pool << " " << c.used;
  }
}
