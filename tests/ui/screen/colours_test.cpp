/*
 * Checks the way from a palette row to an attribute byte: a row and an element select a pair, and
 * the pair gives the byte that ScrAttr reports once it is set. The current row, the scheme and the
 * tables are shared state, so a test sets the row before an element and resets the colours where
 * it needs the original table. Changing the scheme returns an offset that holders of row numbers
 * must add to them.
 */
#include "tests/ui/screen/fixture.h"

namespace {

TEST(Colours, EveryPairsAttributeByte) {
  const std::uint8_t expected[kColourPairCount] = {
      0x17, 0x31, 0x1B, 0x30, 0x19, 0x33, 0x01, 0x0B, 0x03, 0x30, 0x3F,
      0x39, 0x00, 0x3B, 0x1F, 0x1B, 0x0F, 0x70, 0x13, 0x38, 0x07, 0x34,
      0x01, 0x1E, 0x0E, 0x3E, 0x0B, 0x06, 0x0C, 0x09, 0x70, 0x77, 0x07};
  ScrResetColours();
  for (int p = 0; p < kColourPairCount; ++p) {
    EXPECT_EQ(ScrPairAttr(p), expected[p]) << "pair " << p;
    // Checks the second way to the same byte: setting the pair as current and reading it back.
    ScrSetPair(p);
    EXPECT_EQ(ScrAttr(), expected[p]) << "pair " << p;
  }
}

// In a description the first byte is a mode and the next three switch on bits 1, 2 and 4. In the
// foreground, mode 2 adds 0x08 and mode 4 adds 0x80; the background's bits land four places
// higher.
struct ComposeCase {
  ColourDesc fg, bg;
  std::uint8_t attr;
};

TEST(Colours, ComposeRule) {
  const ComposeCase cases[] = {
      {{0, 1, 0, 0}, {0, 0, 0, 0}, 0x01},
      {{0, 0, 7, 0}, {0, 0, 0, 0}, 0x02},   // any non-zero byte is on
      {{0, 0, 0, 1}, {0, 0, 0, 0}, 0x04},
      {{2, 0, 0, 0}, {0, 0, 0, 0}, 0x08},
      {{4, 0, 0, 0}, {0, 0, 0, 0}, 0x80},
      {{6, 1, 1, 1}, {0, 0, 0, 0}, 0x07},   // 6 is neither bright nor blinking
      {{0, 0, 0, 0}, {2, 1, 0, 0}, 0x10},   // background mode is ignored
      {{0, 0, 0, 0}, {4, 0, 1, 0}, 0x20},
      {{0, 0, 0, 0}, {0, 0, 0, 1}, 0x40},
  };
  for (const auto& c : cases) EXPECT_EQ(ScrComposeAttr(c.fg, c.bg), c.attr);
}

TEST_F(ScreenTest, PaletteLookupsPerScheme) {
  // Three rows of the table, one per scheme family, as written down.
  const std::uint8_t row0[26] = {0, 2, 4, 6, 7, 7, 7, 8, 9, 8, 12, 12, 12,
                                 4, 18, 14, 15, 4, 16, 17, 21, 3, 1, 6, 18, 0};
  const std::uint8_t row4[26] = {8, 7, 29, 12, 8, 8, 9, 8, 28, 29, 29, 12, 24,
                                 29, 8, 28, 24, 4, 24, 17, 28, 8, 29, 12, 23, 0};
  const std::uint8_t row10[26] = {9, 9, 5, 12, 9, 9, 20, 9, 8, 9, 5, 12, 9,
                                  9, 9, 8, 9, 12, 8, 8, 9, 9, 9, 12, 30, 0};
  struct {
    std::uint16_t row;
    const std::uint8_t* pairs;
  } rows[] = {{0, row0}, {4, row4}, {10, row10}};
  for (auto& r : rows) {
    ScrSetPaletteRow(r.row);
    for (int e = 0; e < kElementCount; ++e) {
      EXPECT_EQ(ScrElementPair(r.row, e), r.pairs[e]) << r.row << "/" << e;
      ScrSetElement(e);
      EXPECT_EQ(ScrAttr(), ScrPairAttr(r.pairs[e])) << r.row << "/" << e;
    }
  }
  // Element 25 is pair 0 in every row.
  for (std::uint16_t row = 0; row < kPaletteRowCount; ++row)
    EXPECT_EQ(ScrElementPair(row, kElUnused), 0);
  // The menus read the pop-up row whatever the window's row is.
  ScrSetPaletteRow(0);
  // Names its row outright, so the current row 0 set just before has no effect.
  ScrSetElementOf(1, kElMenuSelected);
  EXPECT_EQ(ScrAttr(), ScrPairAttr(10));
}

TEST_F(ScreenTest, SchemeZeroToTwoAndBackKeepsEveryRow) {
  // The rows a dialog table would hold: one of each kind in scheme 0.
  std::uint16_t rows[] = {kRowMain, kRowPopup, kRowForm, kRowPopup};
  const std::uint16_t before[] = {0, 1, 2, 1};
  // A scheme has three rows, so going from 0 to 2 moves each row by 6. The caller must shift the
  // rows it holds, as the loop below does.
  int delta = ScrSetScheme(2);
  EXPECT_EQ(delta, 6);
  EXPECT_EQ(ScrScheme(), 2);
  for (auto& r : rows) r = static_cast<std::uint16_t>(r + delta);
  EXPECT_EQ(rows[0], 6);
  EXPECT_EQ(rows[1], 7);
  EXPECT_EQ(rows[2], 8);
  // Monochrome pop-ups: white on black body.
  ScrSetPaletteRow(rows[1]);
  ScrSetElement(kElBody);
  EXPECT_EQ(ScrAttr(), 0x07);
  delta = ScrSetScheme(0);
  EXPECT_EQ(delta, -6);
  for (auto& r : rows) r = static_cast<std::uint16_t>(r + delta);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(rows[i], before[i]);
  EXPECT_EQ(ScrRowForScheme(1, 0, 3), 10);
  // 10 + (1 - 3) * 3 = 4.
  EXPECT_EQ(ScrRowForScheme(10, 3, 1), 4);
  // Schemes outside 0..3 change nothing.
  EXPECT_EQ(ScrSetScheme(4), 0);
  EXPECT_EQ(ScrSetScheme(-1), 0);
  EXPECT_EQ(ScrScheme(), 0);
}

TEST_F(ScreenTest, ButtonsCopyIntoTheLabelSlot) {
  // Overwrites the table entry itself, so it lasts until ScrResetColours brings pair 1 back.
  ScrSetElementPair(1, kElLabel, ScrElementPair(1, kElButtonPressed));
  ScrSetPaletteRow(1);
  ScrSetElement(kElLabel);
  EXPECT_EQ(ScrAttr(), ScrPairAttr(8));
  ScrResetColours();
  EXPECT_EQ(ScrElementPair(1, kElLabel), 1);
}

}  // namespace
