// Attribute bytes as terminal colour pairs and attributes.
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "platform/term/termcolour.h"

namespace {

using plat::TermColours;

// The two orders differ by a swap of bits 0 and 2, so blue 1 becomes 4, cyan 3 becomes 6 and brown
// 6 becomes 3, while 0, 2, 5 and 7 stay put.
TEST(TermColours, PcOrderBecomesTerminalOrder) {
  // PC: blue 1, green 2, cyan 3, red 4, magenta 5, brown 6, white 7.
  // Terminal: red 1, green 2, yellow 3, blue 4, magenta 5, cyan 6, white 7.
  const int expected[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int pc = 0; pc < 8; ++pc) EXPECT_EQ(TermColours::TerminalColour(pc), expected[pc]) << pc;
}

TEST(TermColours, ModeFromTheTerminal) {
  EXPECT_EQ(TermColours::For(256, 65536).mode, TermColours::kColours16);
  EXPECT_EQ(TermColours::For(16, 256).mode, TermColours::kColours16);
  EXPECT_EQ(TermColours::For(8, 64).mode, TermColours::kColours8);
  EXPECT_EQ(TermColours::For(2, 0).mode, TermColours::kMono);
  EXPECT_EQ(TermColours::For(0, 0).mode, TermColours::kMono);
}

// Every attribute's pair must have been declared with the right colours.
void CheckPairs(const TermColours& tc, bool bright16) {
  std::map<int, std::pair<int, int>> declared;
  tc.InitPairs([&](int pair, int fg, int bg) {
    // A second declaration would overwrite the first in the map and hide the clash from the checks
    // below.
    EXPECT_EQ(declared.count(pair), 0u) << "pair " << pair << " declared twice";
    declared[pair] = {fg, bg};
  });
  for (int attr = 0; attr < 256; ++attr) {
    TermColours::Look look = tc.LookOf(static_cast<std::uint8_t>(attr));
    // Bit 7 is blink, which leaves three bits for the background: 0x9E is foreground 14 on
    // background 1, blinking.
    const int fg = attr & 0x0F, bg = (attr >> 4) & 7;
    // With sixteen colours the intensity bit adds 8, so 0x0C wants 1 + 8 = 9; with eight it wants
    // colour 1 and bold.
    int wantFg = TermColours::TerminalColour(fg & 7) + (bright16 && (fg & 8) ? 8 : 0);
    int wantBg = TermColours::TerminalColour(bg);
    EXPECT_EQ(look.blink, (attr & 0x80) != 0);
    EXPECT_EQ(look.bold, !bright16 && (fg & 8)) << attr;
    if (look.pair == 0) {
      // The terminal's default pair: only white on black may use it.
      EXPECT_EQ(wantFg, 7) << attr;
      EXPECT_EQ(wantBg, 0) << attr;
      continue;
    }
    // Returns before the lookup below, where operator[] would insert {0, 0} for an undeclared
    // pair.
    ASSERT_EQ(declared.count(look.pair), 1u) << "attr " << attr;
    EXPECT_EQ(declared[look.pair], std::make_pair(wantFg, wantBg)) << "attr " << attr;
  }
}

TEST(TermColours, SixteenColours) { CheckPairs(TermColours::For(256, 65536), true); }
// Eight by eight colours make 64 combinations; white on black can use pair 0, so pairs 1 to 63 are
// enough for the rest.
TEST(TermColours, EightColoursWithBold) { CheckPairs(TermColours::For(8, 64), false); }
TEST(TermColours, EightColoursWithRoomForAllPairs) { CheckPairs(TermColours::For(8, 256), false); }

// Reverse depends on the background: 0x30 gets it, blue in 0x17 does not. Equal foreground and
// background hide the glyph, as in 0x00 and 0x77.
TEST(TermColours, MonochromeUsesReverseForLightBackgrounds) {
  TermColours tc = TermColours::For(0, 0);
  struct {
    std::uint8_t attr;
    bool reverse, bold, hide;
  } cases[] = {
      {0x07, false, false, false}, {0x70, true, false, false},
      {0x30, true, false, false},  {0x0F, false, true, false},
      {0x00, false, false, true},  {0x77, true, false, true},
      {0x17, false, false, false},
  };
  for (const auto& c : cases) {
    TermColours::Look l = tc.LookOf(c.attr);
    EXPECT_EQ(l.reverse, c.reverse) << int(c.attr);
    EXPECT_EQ(l.bold, c.bold) << int(c.attr);
    EXPECT_EQ(l.hideGlyph, c.hide) << int(c.attr);
    EXPECT_EQ(l.pair, 0);
  }
}

}  // namespace
