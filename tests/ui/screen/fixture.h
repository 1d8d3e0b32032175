// A memory console and a pool for drawing tests.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/term/console.h"
#include "ui/mem/mem.h"
#include "ui/screen/screen.h"

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::SetConsole(&con_);
    ASSERT_EQ(MemInit(64 * 1024), 0);
    ScrResetColours();
    StatusReset();
  }
  void TearDown() override {
    MemDone();
    plat::SetConsole(nullptr);
  }
  // 1-based cell.
  plat::Cell At(int col, int row) const { return con_.At(row - 1, col - 1); }
  std::string Row(int row) const { return con_.RowBytes(row - 1); }
  // Characters of columns first..last of a row.
  std::string Span(int row, int first, int last) const {
    return Row(row).substr(first - 1, last - first + 1);
  }
  // Every cell of the screen set to a pattern that tells cells apart.
  void Pattern() {
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c)
        con_.WriteNCell(r, c, plat::Cell{static_cast<std::uint8_t>('A' + (r + c) % 26),
                                         static_cast<std::uint8_t>(r * 7 + c)}, 1);
  }
  plat::Cell PatternAt(int col, int row) const {
    int r = row - 1, c = col - 1;
    return plat::Cell{static_cast<std::uint8_t>('A' + (r + c) % 26),
                      static_cast<std::uint8_t>(r * 7 + c)};
  }
  plat::MemoryConsole con_;
};
