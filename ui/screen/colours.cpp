// Colour pairs, palette rows, the current colours and the colour scheme.
#include <algorithm>
#include <cstring>

#include "ui/screen/screen.h"

namespace {

constexpr std::uint8_t X = 1;  // gun on
constexpr std::uint8_t o = 0;  // gun off

// Foreground (mode, blue, green, red), background (mode, blue, green, red).
constexpr ColourPair kBuiltInPairs[kColourPairCount] = {
    {{0, X, X, X}, {0, X, o, o}},  // 0  white on blue
    {{0, X, o, o}, {0, X, X, o}},  // 1  blue on cyan
    {{2, X, X, o}, {0, X, o, o}},  // 2  light cyan on blue
    {{0, o, o, o}, {0, X, X, o}},  // 3  black on cyan
    {{2, X, o, o}, {0, X, o, o}},  // 4  light blue on blue
    {{0, X, X, o}, {0, X, X, o}},  // 5  cyan on cyan
    {{0, X, o, o}, {0, o, o, o}},  // 6  blue on black
    {{2, X, X, o}, {0, o, o, o}},  // 7  light cyan on black
    {{0, X, X, o}, {0, o, o, o}},  // 8  cyan on black
    {{0, o, o, o}, {0, X, X, o}},  // 9  black on cyan
    {{2, X, X, X}, {0, X, X, o}},  // 10 bright white on cyan
    {{2, X, o, o}, {0, X, X, o}},  // 11 light blue on cyan
    {{0, o, o, o}, {0, o, o, o}},  // 12 black on black
    {{2, X, X, o}, {0, X, X, o}},  // 13 light cyan on cyan
    {{2, X, X, X}, {0, X, o, o}},  // 14 bright white on blue
    {{2, X, X, o}, {0, X, o, o}},  // 15 light cyan on blue
    {{2, X, X, X}, {0, o, o, o}},  // 16 bright white on black
    {{0, o, o, o}, {0, X, X, X}},  // 17 black on white
    {{0, X, X, o}, {0, X, o, o}},  // 18 cyan on blue
    {{2, o, o, o}, {0, X, X, o}},  // 19 grey on cyan
    {{0, X, X, X}, {0, o, o, o}},  // 20 white on black
    {{0, o, o, X}, {0, X, X, o}},  // 21 red on cyan
    {{0, X, o, o}, {0, o, o, o}},  // 22 blue on black
    {{2, o, X, X}, {0, X, o, o}},  // 23 yellow on blue
    {{2, o, X, X}, {0, o, o, o}},  // 24 yellow on black
    {{2, o, X, X}, {0, X, X, o}},  // 25 yellow on cyan
    {{2, X, X, o}, {0, o, o, o}},  // 26 light cyan on black
    {{0, o, X, X}, {0, o, o, o}},  // 27 brown on black
    {{2, o, o, X}, {0, o, o, o}},  // 28 light red on black
    {{2, X, o, o}, {0, o, o, o}},  // 29 light blue on black
    {{0, o, o, o}, {0, X, X, X}},  // 30 black on white
    {{0, X, X, X}, {0, X, X, X}},  // 31 white on white
    {{3, X, X, X}, {0, o, o, o}},  // 32 white on black
};

// Rows 3s..3s+2 belong to scheme s: mailbox screen, pop-ups, forms.
constexpr std::uint8_t kBuiltInRows[kPaletteRowCount][kElementCount] = {
    {0, 2, 4, 6, 7, 7, 7, 8, 9, 8, 12, 12, 12, 4, 18, 14, 15, 4, 16, 17, 21, 3, 1, 6, 18, 0},
    {1, 3, 5, 6, 1, 1, 8, 1, 10, 19, 5, 6, 13, 1, 1, 10, 13, 4, 16, 17, 21, 3, 1, 6, 18, 0},
    {18, 2, 4, 6, 18, 18, 8, 8, 9, 8, 12, 12, 12, 4, 18, 14, 15, 4, 16, 17, 21, 3, 1, 6, 18, 0},
    {20, 20, 22, 12, 23, 20, 20, 20, 23, 20, 12, 12, 12, 12, 8, 28, 24, 22, 24, 12, 28, 8, 29, 12, 23, 0},
    {8, 7, 29, 12, 8, 8, 9, 8, 28, 29, 29, 12, 24, 29, 8, 28, 24, 4, 24, 17, 28, 8, 29, 12, 23, 0},
    {8, 7, 22, 12, 8, 8, 9, 8, 9, 8, 12, 12, 12, 22, 20, 28, 24, 22, 24, 17, 28, 8, 29, 12, 23, 0},
    {20, 32, 20, 12, 20, 20, 17, 20, 17, 20, 12, 12, 12, 20, 20, 17, 16, 20, 16, 17, 20, 20, 20, 12, 20, 0},
    {20, 32, 20, 12, 20, 20, 17, 20, 17, 20, 20, 12, 16, 20, 20, 17, 16, 20, 16, 17, 20, 20, 20, 12, 20, 0},
    {20, 32, 20, 12, 20, 20, 17, 20, 17, 20, 12, 12, 16, 20, 20, 17, 16, 20, 16, 17, 20, 20, 20, 12, 20, 0},
    {30, 30, 30, 12, 16, 20, 20, 16, 9, 16, 12, 12, 12, 12, 30, 16, 30, 12, 16, 16, 9, 9, 9, 12, 30, 0},
    {9, 9, 5, 12, 9, 9, 20, 9, 8, 9, 5, 12, 9, 9, 9, 8, 9, 12, 8, 8, 9, 9, 9, 12, 30, 0},
    {30, 30, 30, 12, 30, 20, 20, 16, 9, 16, 12, 12, 12, 12, 30, 16, 30, 12, 16, 16, 9, 9, 9, 12, 30, 0},
};

ColourPair gPairs[kColourPairCount];
std::uint8_t gRows[kPaletteRowCount][kElementCount];
bool gColoursReady = false;

ColourDesc gFg = kBuiltInPairs[20].fg;
ColourDesc gBg = kBuiltInPairs[20].bg;
std::uint8_t gAttr = 0x07;
std::uint16_t gWindowRow = 0;
int gScheme = 0;

void EnsureColours() {
  if (gColoursReady) return;
  std::memcpy(gPairs, kBuiltInPairs, sizeof gPairs);
  std::memcpy(gRows, kBuiltInRows, sizeof gRows);
  gColoursReady = true;
}

// Rows outside the table fall back to the scheme's first row rather than
// reading past it.
std::uint16_t ValidRow(std::uint16_t row) {
  return row < kPaletteRowCount ? row : 0;
}

}  // namespace

std::uint8_t ScrComposeAttr(const ColourDesc& fg, const ColourDesc& bg) {
  std::uint8_t a = 0;
  if (fg.blue) a |= 0x01;
  if (fg.green) a |= 0x02;
  if (fg.red) a |= 0x04;
  if (fg.mode == 2) a |= 0x08;
  if (bg.blue) a |= 0x10;
  if (bg.green) a |= 0x20;
  if (bg.red) a |= 0x40;
  if (fg.mode == 4) a |= 0x80;
  return a;
}

const ColourPair& ScrPair(int pair) {
  EnsureColours();
  return gPairs[std::clamp(pair, 0, kColourPairCount - 1)];
}

std::uint8_t ScrPairAttr(int pair) {
  const ColourPair& p = ScrPair(pair);
  return ScrComposeAttr(p.fg, p.bg);
}

std::uint8_t ScrElementPair(std::uint16_t row, int element) {
  EnsureColours();
  if (element < 0 || element >= kElementCount) element = kElBody;
  return gRows[ValidRow(row)][element];
}

void ScrSetElementPair(std::uint16_t row, int element, std::uint8_t pair) {
  EnsureColours();
  if (row >= kPaletteRowCount || element < 0 || element >= kElementCount ||
      pair >= kColourPairCount)
    return;
  gRows[row][element] = pair;
}

void ScrResetColours() {
  gColoursReady = false;
  EnsureColours();
  gWindowRow = 0;
  gScheme = 0;
  ScrSetPair(20);
}

void ScrSetColours(const ColourDesc& fg, const ColourDesc& bg) {
  gFg = fg;
  gBg = bg;
  gAttr = ScrComposeAttr(fg, bg);
}

void ScrSetPair(int pair) {
  if (pair < 0 || pair >= kColourPairCount) return;
  const ColourPair& p = ScrPair(pair);
  ScrSetColours(p.fg, p.bg);
}

void ScrSetElement(int element) { ScrSetPair(ScrElementPair(gWindowRow, element)); }

void ScrSetElementOf(std::uint16_t row, int element) {
  ScrSetPair(ScrElementPair(row, element));
}

std::uint8_t ScrAttr() { return gAttr; }

void ScrSetPaletteRow(std::uint16_t row) { gWindowRow = row; }
std::uint16_t ScrPaletteRow() { return gWindowRow; }

int ScrScheme() { return gScheme; }

int ScrSetScheme(int scheme) {
  if (scheme < 0 || scheme >= kSchemeCount) return 0;
  int delta = (scheme - gScheme) * 3;
  gScheme = scheme;
  return delta;
}

std::uint16_t ScrRowForScheme(std::uint16_t row, int fromScheme, int toScheme) {
  return static_cast<std::uint16_t>(row + (toScheme - fromScheme) * 3);
}

// The status line blinks by lending bit 4 to element 24's pair for one
// drawing; this gives it back exactly as it was.
namespace screen_internal {
std::uint8_t AttrWithBlink(std::uint16_t row, int element) {
  EnsureColours();
  ColourPair& p = gPairs[ScrElementPair(row, element)];
  const std::uint8_t saved = p.fg.mode;
  p.fg.mode = static_cast<std::uint8_t>(saved | 4);
  ScrSetColours(p.fg, p.bg);
  p.fg.mode = saved;
  return gAttr;
}
}  // namespace screen_internal
