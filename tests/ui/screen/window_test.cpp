/*
 * Draws windows over a patterned screen and checks which cells change, and that the save-under
 * block and the saved user screen put the old cells back. Saving comes before drawing, and the
 * restore gets the same rectangle and shadow flag as the save, because the two must agree on which
 * cells the block holds. Cells next to the rectangle are checked as well, so drawing or restoring
 * too much also fails.
 */
#include "tests/ui/screen/fixture.h"

namespace {

TEST_F(ScreenTest, WindowWithFrameAndShadow) {
  Pattern();
  ScrSetPaletteRow(1);
  ScrDrawWindow(10, 5, 20, 9, true);
  const std::uint8_t body = ScrPairAttr(ScrElementPair(1, kElBody));
  const std::uint8_t frame = ScrPairAttr(ScrElementPair(1, kElFrame));
  const std::uint8_t shadow = ScrPairAttr(ScrElementPair(1, kElShadow));
  // Columns 10 to 20 are 11 cells: two corners and nine line characters between them.
  EXPECT_EQ(Span(5, 10, 20), "\xDA" + std::string(9, '\xC4') + "\xBF");
  EXPECT_EQ(Span(9, 10, 20), "\xC0" + std::string(9, '\xC4') + "\xD9");
  for (int row = 6; row <= 8; ++row) {
    EXPECT_EQ(At(10, row).ch, 0xB3);
    EXPECT_EQ(At(20, row).ch, 0xB3);
    for (int col = 11; col <= 19; ++col) {
      EXPECT_EQ(At(col, row).ch, 0) << col << "," << row;
      EXPECT_EQ(At(col, row).attr, body);
    }
  }
  EXPECT_EQ(At(10, 5).attr, frame);
  // Shadow: column left-1 from top+1 to bottom+1, row bottom+1 from left
  // to right-1.
  for (int row = 6; row <= 10; ++row) {
    EXPECT_EQ(At(9, row).ch, kCharShadow) << row;
    EXPECT_EQ(At(9, row).attr, shadow);
  }
  for (int col = 10; col <= 19; ++col) EXPECT_EQ(At(col, 10).ch, kCharShadow) << col;
  // These cells touch the ends and outer sides of the shadow and must still hold the pattern.
  EXPECT_EQ(At(9, 5), PatternAt(9, 5));
  EXPECT_EQ(At(20, 10), PatternAt(20, 10));
  EXPECT_EQ(At(21, 6), PatternAt(21, 6));
  EXPECT_EQ(At(9, 11), PatternAt(9, 11));
}

TEST_F(ScreenTest, WindowWithoutShadow) {
  Pattern();
  ScrDrawWindow(10, 5, 20, 9, false);
  EXPECT_EQ(At(9, 6), PatternAt(9, 6));
  EXPECT_EQ(At(10, 10), PatternAt(10, 10));
}

struct SaveCase {
  bool shadow;
  std::uint32_t size;
};

TEST_F(ScreenTest, SaveUnderTheWindow) {
  // Columns 10 to 20 by rows 5 to 9 are 11 x 5 cells of two bytes, 110 in all. A shadow adds one
  // column and one row: 12 x 6 x 2 = 144.
  const SaveCase cases[] = {{false, 11 * 5 * 2}, {true, 12 * 6 * 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shadow ? "shadow" : "no shadow");
    EXPECT_EQ(ScrSaveUnderSize(10, 5, 20, 9, c.shadow), c.size);
    Pattern();
    std::uint32_t used = MemUsed();
    MemHandle h = ScrSaveUnder(10, 5, 20, 9, c.shadow);
    ASSERT_NE(h, 0);
    EXPECT_GE(MemSize(h), c.size);
    ScrDrawWindow(10, 5, 20, 9, c.shadow);
    // Cells just outside what is saved: marked to see whether the restore
    // writes them.
    con_.WriteNCell(4 - 1, 15 - 1, plat::Cell{'!', 1}, 1);   // above
    // The pattern uses only 'A' to 'Z', so a '!' that survives was not written by the restore.
    con_.WriteNCell(6 - 1, 21 - 1, plat::Cell{'!', 1}, 1);   // right
    con_.WriteNCell(6 - 1, 9 - 1, plat::Cell{'!', 1}, 1);    // shadow column
    con_.WriteNCell(10 - 1, 15 - 1, plat::Cell{'!', 1}, 1);  // shadow row
    ScrRestoreUnder(h, 10, 5, 20, 9, c.shadow);
    EXPECT_EQ(MemUsed(), used);  // the block is freed
    for (int row = 5; row <= 9; ++row)
      for (int col = 10; col <= 20; ++col)
        ASSERT_EQ(At(col, row), PatternAt(col, row)) << col << "," << row;
    EXPECT_EQ(At(15, 4).ch, '!');
    EXPECT_EQ(At(21, 6).ch, '!');
    // With a shadow these two cells belong to the saved area and get the pattern back; without one
    // the marks stay.
    EXPECT_EQ(At(9, 6).ch, c.shadow ? PatternAt(9, 6).ch : '!');
    EXPECT_EQ(At(15, 10).ch, c.shadow ? PatternAt(15, 10).ch : '!');
  }
}

TEST_F(ScreenTest, SaveUnderAtTheScreenEdge) {
  // A window at column 1 has its shadow column off the screen.
  Pattern();
  MemHandle h = ScrSaveUnder(1, 20, 10, 24, true);
  ASSERT_NE(h, 0);
  ScrDrawWindow(1, 20, 10, 24, true);
  EXPECT_EQ(At(1, 25).ch, kCharShadow);
  ScrRestoreUnder(h, 1, 20, 10, 24, true);
  for (int row = 20; row <= 25; ++row)
    for (int col = 1; col <= 10; ++col)
      ASSERT_EQ(At(col, row), PatternAt(col, row)) << col << "," << row;
}

TEST_F(ScreenTest, SaveUnderWithoutRoomAnswersZero) {
  // The fixture's 64 KB pool gives way to a 2 KB one, which TearDown then releases.
  MemDone();
  ASSERT_EQ(MemInit(2048), 0);  // the 81 x 25 cells need 4,050 bytes
  EXPECT_EQ(ScrSaveUnder(1, 1, 80, 24, true), 0);
  EXPECT_EQ(ScrSaveUserScreen(), -500);
}

TEST_F(ScreenTest, UserScreenSavedAndRestored) {
  Pattern();
  con_.SetCursorPos(7, 30);
  ScrCursor(true);
  ASSERT_EQ(ScrSaveUserScreen(), 0);
  EXPECT_TRUE(con_.GetCursorShape().hidden);
  ScrSetPair(0);
  ScrFill(1, 1, 80, 25, ' ');
  // The cursor is moved away so that finding it at row 7, column 30 again proves the restore.
  ScrCursorTo(1, 1);
  ScrRestoreUserScreen();
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col)
      ASSERT_EQ(At(col, row), PatternAt(col, row));
  EXPECT_FALSE(con_.GetCursorShape().hidden);
  int r, c;
  con_.GetCursorPos(&r, &c);
  EXPECT_EQ(r, 7);
  EXPECT_EQ(c, 30);
}

}  // namespace
