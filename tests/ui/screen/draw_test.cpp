/*
 * Checks drawing on the screen and in memory buffers. Screen calls take columns and rows counted
 * from 1 and use the current attribute, so a test sets a pair or palette row first and then reads
 * the cells back. BufFrame and BufText compose the same character and attribute pairs that ScrSave
 * produces, and ScrRestore puts them on the screen. Text past an edge is dropped in both.
 */
#include <cstring>
#include <vector>

#include "tests/ui/screen/fixture.h"

namespace {

TEST_F(ScreenTest, WritesAdvanceAlongTheRow) {
  ScrSetPair(17);
  ScrMoveTo(5, 3);
  ScrWrite("ab");
  ScrWrite("cd");
  EXPECT_EQ(ScrCol(), 9);
  EXPECT_EQ(Span(3, 5, 8), "abcd");
  EXPECT_EQ(At(8, 3).attr, 0x70);
  EXPECT_EQ(At(9, 3).ch, ' ');
  const char withNul[] = {'x', 0, 'y'};
  // Takes a byte count and does not stop at a NUL: the three bytes go to columns 9, 10 and 11.
  ScrWriteN(withNul, 3);
  EXPECT_EQ(At(10, 3).ch, 0);  // stored as written; the terminal shows a blank
  EXPECT_EQ(At(11, 3).ch, 'y');
  // Text past column 80 is dropped, not wrapped.
  ScrMoveTo(78, 1);
  ScrWrite("12345");
  EXPECT_EQ(Span(1, 78, 80), "123");
  EXPECT_EQ(At(1, 2).ch, ' ');
}

TEST_F(ScreenTest, FillIsInclusive) {
  ScrSetPair(0);
  ScrFill(3, 2, 6, 4, '#');
  for (int row = 1; row <= 5; ++row)
    for (int col = 1; col <= 8; ++col) {
      bool inside = col >= 3 && col <= 6 && row >= 2 && row <= 4;
      EXPECT_EQ(At(col, row).ch, inside ? '#' : ' ') << col << "," << row;
      if (inside) {
        EXPECT_EQ(At(col, row).attr, 0x17);
      }
    }
}

TEST_F(ScreenTest, SingleAndDoubleFrames) {
  ScrSetPair(0);
  ScrFrame(2, 2, 6, 5, kFrameSingle);
  EXPECT_EQ(Span(2, 2, 6), "\xDA\xC4\xC4\xC4\xBF");
  EXPECT_EQ(Span(3, 2, 6), "\xB3   \xB3");
  EXPECT_EQ(Span(4, 2, 6), "\xB3   \xB3");
  EXPECT_EQ(Span(5, 2, 6), "\xC0\xC4\xC4\xC4\xD9");
  // Two rows leave no room for sides, so only the corners and the edges between them are drawn.
  ScrFrame(10, 10, 12, 11, kFrameDouble);
  EXPECT_EQ(Span(10, 10, 12), "\xC9\xCD\xBB");
  EXPECT_EQ(Span(11, 10, 12), "\xC8\xCD\xBC");
}

TEST_F(ScreenTest, SaveAndRestoreBytes) {
  Pattern();
  // Three columns by two rows, two bytes to a cell.
  std::vector<std::uint8_t> buf(3 * 2 * 2);
  ScrSave(4, 6, 6, 7, buf.data());
  // Row by row, character then attribute.
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) {
      plat::Cell cell = PatternAt(4 + c, 6 + r);
      EXPECT_EQ(buf[(r * 3 + c) * 2], cell.ch);
      EXPECT_EQ(buf[(r * 3 + c) * 2 + 1], cell.attr);
    }
  ScrSetPair(12);
  ScrFill(1, 1, 80, 25, ' ');
  ScrRestore(4, 6, 6, 7, buf.data());
  EXPECT_EQ(At(5, 7), PatternAt(5, 7));
  // Just outside the saved rectangle, so it keeps the blank from the fill; a restore one column
  // too wide would bring the pattern back.
  EXPECT_EQ(At(7, 7).ch, ' ');
  EXPECT_EQ(At(3, 6).ch, ' ');
}

TEST_F(ScreenTest, ScrollFillsWithTheTopLeftAttribute) {
  ScrSetPair(0);
  ScrFill(1, 1, 10, 5, '.');
  ScrSetPair(17);
  ScrMoveTo(1, 1);
  ScrWrite("top");
  ScrMoveTo(1, 2);
  ScrWrite("two");
  ScrMoveTo(1, 3);
  ScrWrite("three");
  // The fill colour is read from the top left cell before the rows move. Row 3 therefore comes out
  // in pair 17, although most of the rectangle is in pair 0.
  ScrScrollUp(1, 1, 10, 3, 1);
  EXPECT_EQ(Span(1, 1, 3), "two");
  EXPECT_EQ(Span(2, 1, 5), "three");
  EXPECT_EQ(Span(3, 1, 10), std::string(10, ' '));
  EXPECT_EQ(At(5, 3).attr, 0x70);  // "top" was written in pair 17
  EXPECT_EQ(At(1, 4).ch, '.');     // below the rectangle: untouched
  ScrScrollDown(1, 1, 10, 3, 2);
  EXPECT_EQ(Span(3, 1, 3), "two");
  EXPECT_EQ(At(1, 1).ch, ' ');
  EXPECT_EQ(At(1, 1).attr, 0x70);  // the corner was "two" in pair 17
  // More lines than the height empty the rectangle.
  ScrScrollUp(1, 1, 10, 3, 9);
  EXPECT_EQ(Span(3, 1, 10), std::string(10, ' '));
}

TEST_F(ScreenTest, LabelHotLetter) {
  ScrSetPaletteRow(1);
  const std::uint8_t label = ScrPairAttr(ScrElementPair(1, kElLabel));
  const std::uint8_t hot = ScrPairAttr(ScrElementPair(1, kElHotLetter));
  // With equal colours the loop below could not tell a marked letter from a plain one.
  ASSERT_NE(label, hot);
  struct {
    bool pressed;
    int row;
  } cases[] = {{false, 2}, {true, 3}};
  for (auto& c : cases) {
    ScrMoveTo(4, c.row);
    ScrLabel("Shift-Del:&Delete Name", c.pressed);
    EXPECT_EQ(Span(c.row, 4, 24), "Shift-Del:Delete Name");
    EXPECT_EQ(At(25, c.row).ch, ' ');
    EXPECT_EQ(ScrCol(), 25);
    for (int col = 4; col <= 24; ++col) {
      // The "&" marks the next letter and takes no column: ten characters come before it, so the D
      // lands at 4 + 10 = 14. A pressed label shows no hot letter.
      bool isHot = !c.pressed && col == 14;
      EXPECT_EQ(At(col, c.row).attr, isHot ? hot : label)
          << "pressed " << c.pressed << " col " << col;
    }
  }
  // "&" at the very end shows nothing.
  ScrMoveTo(1, 5);
  ScrLabel("OK&", false);
  EXPECT_EQ(Span(5, 1, 3), "OK ");
}

TEST_F(ScreenTest, CursorShapeFollowsTheCellHeight) {
  EXPECT_EQ(ScrCellHeight(), 16);
  ScrCursor(true);
  plat::CursorShape s = con_.GetCursorShape();
  EXPECT_FALSE(s.hidden);
  EXPECT_EQ(s.start, 14);
  EXPECT_EQ(s.end, 16);
  EXPECT_EQ(s.width, 1);
  ScrCursor(false);
  EXPECT_TRUE(con_.GetCursorShape().hidden);
  ScrCursorTo(12, 7);
  int row, col;
  con_.GetCursorPos(&row, &col);
  // The console counts from 0 with the row first, so column 12, row 7 reads back as row 6, column
  // 11.
  EXPECT_EQ(row, 6);
  EXPECT_EQ(col, 11);
}

TEST_F(ScreenTest, BufFrameComposesAFrame) {
  ScrSetPair(17);
  // The filler differs from anything the frame writes, so a cell BufFrame skipped, inside the
  // frame too, would show up below.
  std::vector<std::uint8_t> cells(5 * 3 * 2, 0xEE);
  BufFrame(cells.data(), 5, 3, kFrameSingle);
  auto rowChars = [&](int r) {
    std::string s;
    for (int c = 0; c < 5; ++c) s += static_cast<char>(cells[(r * 5 + c) * 2]);
    return s;
  };
  EXPECT_EQ(rowChars(0), "\xDA\xC4\xC4\xC4\xBF");
  EXPECT_EQ(rowChars(1), "\xB3   \xB3");
  EXPECT_EQ(rowChars(2), "\xC0\xC4\xC4\xC4\xD9");
  for (int i = 0; i < 15; ++i) EXPECT_EQ(cells[i * 2 + 1], 0x70);
}

TEST_F(ScreenTest, BufTextClipsAtTheBuffer) {
  ScrSetPair(0);
  const int w = 6, h = 2;
  struct Case {
    int col, row;
    const char* text;
    const char* row1;
    const char* row2;
  } cases[] = {
      {2, 1, "abc", ".abc..", "......"},
      {4, 2, "wxyz", "......", "...wxy"},   // stops at the right edge
      {6, 1, "pq", ".....p", "......"},
      {7, 1, "pq", "......", "......"},     // column beyond the width
      {1, 3, "pq", "......", "......"},     // row beyond the height
      {0, 1, "pq", "......", "......"},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> cells(w * h * 2);
    for (int i = 0; i < w * h; ++i) cells[i * 2] = '.';
    // Column and row count from 1. "wxyz" at column 4 of 6 keeps three letters, and a start
    // outside the buffer writes nothing.
    BufText(cells.data(), w, h, c.col, c.row, c.text);
    std::string r1, r2;
    for (int i = 0; i < w; ++i) {
      r1 += static_cast<char>(cells[i * 2]);
      r2 += static_cast<char>(cells[(w + i) * 2]);
    }
    EXPECT_EQ(r1, c.row1) << c.col << "," << c.row << " " << c.text;
    EXPECT_EQ(r2, c.row2) << c.col << "," << c.row << " " << c.text;
  }
  // The composed buffer goes to the screen in one step.
  std::vector<std::uint8_t> cells(w * h * 2, 0);
  BufFrame(cells.data(), w, h, kFrameSingle);
  BufText(cells.data(), w, h, 2, 1, "Go");
  ScrRestore(10, 10, 10 + w - 1, 10 + h - 1, cells.data());
  // The text goes over the frame's top edge, so the order matters: BufFrame after BufText would
  // wipe it out.
  EXPECT_EQ(Span(10, 10, 15), "\xDAGo\xC4\xC4\xBF");
  EXPECT_EQ(At(11, 10).attr, 0x17);
}

}  // namespace
