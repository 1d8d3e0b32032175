// The cell buffer and the ordered input queue of the memory console.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/term/console.h"

namespace {

using plat::Cell;

TEST(Console, WritesClipAtTheRowEnd) {
  plat::MemoryConsole con;
  const std::uint8_t text[] = {'a', 'b', 'c', 'd'};
  // Only columns 78 and 79 are left, so 'a' and 'b' land and the other two are dropped instead of
  // wrapping to row 1.
  con.WriteCharsAttr(0, 78, text, 4, 0x1F);
  EXPECT_EQ(con.At(0, 78), (Cell{'a', 0x1F}));
  EXPECT_EQ(con.At(0, 79), (Cell{'b', 0x1F}));
  EXPECT_EQ(con.At(1, 0), Cell{});
  // Off the screen: nothing, and reads give blanks.
  con.WriteCharsAttr(25, 0, text, 4, 0x1F);
  con.WriteCharsAttr(-1, 0, text, 4, 0x1F);
  EXPECT_EQ(con.At(25, 0), Cell{});
}

TEST(Console, RepeatedCellContinuesOnTheNextRow) {
  plat::MemoryConsole con;
  // Unlike the character write, a repeated cell wraps: the four go to (3,78), (3,79), (4,0) and
  // (4,1).
  con.WriteNCell(3, 78, Cell{'#', 0x70}, 4);
  EXPECT_EQ(con.At(3, 79).ch, '#');
  EXPECT_EQ(con.At(4, 0).ch, '#');
  EXPECT_EQ(con.At(4, 1).ch, '#');
  EXPECT_EQ(con.At(4, 2).ch, ' ');
  con.WriteNCell(24, 79, Cell{'x', 0x70}, 10);  // stops at the last cell
  EXPECT_EQ(con.At(24, 79).ch, 'x');
}

TEST(Console, CellRowsRoundTrip) {
  plat::MemoryConsole con;
  // Each cell is a character byte followed by its attribute, so three cells take six bytes. The
  // zero character must come back as zero, not as a blank.
  const std::uint8_t cells[] = {'x', 0x12, 'y', 0x34, 0, 0x56};
  con.WriteCells(10, 5, cells, 3);
  std::uint8_t back[6] = {};
  con.ReadCells(10, 5, back, 3);
  EXPECT_EQ(0, std::memcmp(cells, back, 6));
  EXPECT_EQ(con.RowBytes(10).substr(5, 2), "xy");
}

TEST(Console, ScrollRectangles) {
  plat::MemoryConsole con;
  for (int r = 0; r < 5; ++r) con.WriteNCell(r, 0, Cell{static_cast<std::uint8_t>('0' + r), 7}, 10);
  // The rectangle is rows 1 to 3 and columns 2 to 5, both ends included. Rows 2 and 3 move up one
  // inside it, row 3 is filled with the given cell, and everything outside stays.
  con.ScrollUp(1, 2, 3, 5, 1, Cell{'.', 0x40});
  EXPECT_EQ(con.RowBytes(1).substr(0, 8), "11222211");
  EXPECT_EQ(con.RowBytes(2).substr(0, 8), "22333322");
  EXPECT_EQ(con.RowBytes(3).substr(0, 8), "33....33");
  EXPECT_EQ(con.At(3, 3).attr, 0x40);
  EXPECT_EQ(con.RowBytes(0).substr(0, 8), "00000000");
  EXPECT_EQ(con.RowBytes(4).substr(0, 8), "44444444");
  // Column 0 lay outside the first scroll and still reads "01234"; moving it down two rows loses 3
  // and 4 and fills the top two.
  con.ScrollDown(0, 0, 4, 0, 2, Cell{'-', 7});
  std::string col0;
  for (int r = 0; r < 5; ++r) col0 += static_cast<char>(con.At(r, 0).ch);
  EXPECT_EQ(col0, "--012");
}

TEST(Console, InputQueueKeepsArrivalOrder) {
  plat::MemoryConsole con;
  ASSERT_TRUE(con.OpenMouse());
  con.PushKey({'a', 0x1E, 0});
  con.PushMouse(3, 4, plat::kMouseButton1);
  con.PushKey({'b', 0x30, 0});
  plat::RawKey k;
  plat::MouseEvent m;
  EXPECT_FALSE(con.ReadMouse(&m));  // the key came first
  ASSERT_TRUE(con.ReadKey(&k));
  EXPECT_EQ(k.ch, 'a');
  // The mouse event is now at the head, so even a peek must not see the 'b' behind it.
  EXPECT_FALSE(con.PeekKey(&k));
  ASSERT_TRUE(con.ReadMouse(&m));
  EXPECT_EQ(m.col, 3);
  int row, col;
  // The pointer position follows the mouse event just read. Row comes first here, while PushMouse
  // takes the column first.
  con.PointerPos(&row, &col);
  EXPECT_EQ(row, 4);
  EXPECT_EQ(col, 3);
  ASSERT_TRUE(con.ReadKey(&k));
  EXPECT_EQ(k.ch, 'b');
}

TEST(Console, MotionRunsCollapseButPressesStay) {
  plat::MemoryConsole con;
  ASSERT_TRUE(con.OpenMouse());
  // A press, three moves with the button down and a release. Reports count columns from 1, so the
  // last move, at 4, is read as column 3.
  con.PushBytes("\x1b[<0;1;1M\x1b[<32;2;1M\x1b[<32;3;1M\x1b[<32;4;1M\x1b[<0;4;1m");
  plat::MouseEvent m;
  std::vector<plat::MouseEvent> got;
  while (con.ReadMouse(&m)) got.push_back(m);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].buttons, plat::kMouseButton1);
  EXPECT_EQ(got[1].col, 3);  // the last of the moves
  EXPECT_TRUE(got[1].motion);
  EXPECT_EQ(got[2].buttons, 0);
}

TEST(Console, ClosedMouseEventsDoNotBlockKeys) {
  plat::MemoryConsole con;
  // The mouse was never opened, so nobody would read this event; left at the head of the queue it
  // would hold back the key for good.
  con.PushMouse(1, 1, plat::kMouseButton1);
  con.PushKey({'z', 0x2C, 0});
  plat::RawKey k;
  ASSERT_TRUE(con.ReadKey(&k));
  EXPECT_EQ(k.ch, 'z');
  con.SetMouseAvailable(false);
  EXPECT_FALSE(con.OpenMouse());
}

TEST(Console, CurrentConsole) {
  plat::MemoryConsole a;
  // Taken before anything is installed, so that the later checks can tell that this same console
  // is back.
  plat::Console* fallback = &plat::Con();
  plat::SetConsole(&a);
  EXPECT_EQ(&plat::Con(), &a);
  plat::TermWriteTty("banner\n");
  EXPECT_EQ(a.TtyText(), "banner\n");
  plat::SetConsole(nullptr);
  EXPECT_EQ(&plat::Con(), fallback);
  {
    plat::MemoryConsole b;
    plat::SetConsole(&b);
  }  // a console that goes away uninstalls itself
  EXPECT_EQ(&plat::Con(), fallback);
}

TEST(Console, SizeMessage) {
  EXPECT_EQ(plat::TermSizeMessage(80, 24),
            "Orvel needs a terminal of at least 80 columns by 25 rows; this one "
            "has 80 columns by 24 rows.");
}

// Runs of spaces count as one break and vanish at both ends. A word longer than the width is cut,
// so "three" in 3 columns gives "thr" and "ee"; a width of 0 gives no lines.
TEST(Console, WrapToWidth) {
  using V = std::vector<std::string>;
  const struct {
    const char* text;
    int width;
    V lines;
  } cases[] = {
      {"one two three", 80, {"one two three"}},
      {"one two three", 7, {"one two", "three"}},
      {"one two three", 3, {"one", "two", "thr", "ee"}},
      {"  spaced   out  ", 6, {"spaced", "out"}},
      {"exactly", 7, {"exactly"}},
      {"", 10, {}},
      {"any", 0, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(plat::WrapToWidth(c.text, c.width), c.lines) << c.text << " " << c.width;
  // The notice in 60 columns: nothing lost, no line too long.
  const std::string notice = plat::TermSizeNotice(60, 25);
  std::string joined;
  for (const std::string& line : plat::WrapToWidth(notice, 60)) {
    EXPECT_LE(line.size(), 60u) << line;
    joined += (joined.empty() ? "" : " ") + line;
  }
  // Joining with single spaces restores the text only if the notice has no double spaces and no
  // word was cut.
  EXPECT_EQ(joined, notice);
}

}  // namespace
