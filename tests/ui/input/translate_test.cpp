// The translation rules and their two tables, on raw PC keys.
#include <gtest/gtest.h>

#include "ui/input/input.h"
#include "ui/input/internal.h"

namespace {

// Checks KeyTranslate, KeyFoldScan and the two tables behind them on raw character, scan and shift
// values, with no console involved. A keypad pair gives the extended code of its scan; otherwise a
// nonzero character keeps its value, and a zero character leaves the folded scan to name the key.
// Modifiers go into the high byte on top of that. The table sizes are pinned first, and the later
// tests go through the entries themselves.
TEST(KeyTranslate, TablesAreWhole) {
  EXPECT_EQ(input_tables::KeypadPairCount(), 22);
  EXPECT_EQ(input_tables::ScanFoldingCount(), 75);
}

TEST(KeyTranslate, EveryKeypadPairIsTheExtendedKeyOfItsScan) {
  const std::uint8_t pairs[22][2] = {
      {0x37, 0x47}, {0xE0, 0x47}, {0x38, 0x48}, {0xE0, 0x48}, {0x39, 0x49},
      {0xE0, 0x49}, {0x2D, 0x4A}, {0x34, 0x4B}, {0xE0, 0x4B}, {0x36, 0x4D},
      {0xE0, 0x4D}, {0x2B, 0x4E}, {0x31, 0x4F}, {0xE0, 0x4F}, {0x32, 0x50},
      {0xE0, 0x50}, {0x33, 0x51}, {0xE0, 0x51}, {0x30, 0x52}, {0xE0, 0x52},
      {0x2E, 0x53}, {0xE0, 0x53}};
  for (auto& p : pairs) {
    EXPECT_TRUE(KeyIsKeypadPair(p[0], p[1]));
    // For 0x37, 0x47 that is 0x0847, and 0x0947 with Shift: the character is dropped and the scan
    // kept.
    EXPECT_EQ(KeyTranslate(p[0], p[1], 0), 0x0800 + p[1]);
    EXPECT_EQ(KeyTranslate(p[0], p[1], kKeyShift), 0x0900 + p[1]);
  }
  // Keypad 5 is not in the table: it stays the digit.
  EXPECT_EQ(KeyTranslate(0x35, 0x4C, 0), 0x0035);
  // The same characters on their own keys stay characters.
  EXPECT_EQ(KeyTranslate('7', 0x08, 0), '7');
  // The keypad minus has the same character but scan 0x4A; the pair as a whole decides.
  EXPECT_EQ(KeyTranslate('-', 0x0C, 0), '-');
}

// Both ends belong to the range: 0x54 to 0x5D is ten scans, folding to 0x3B up to 0x44.
struct FoldRange {
  std::uint8_t first, last, replacementFirst;
};

TEST(KeyTranslate, FoldingTableRanges) {
  const FoldRange ranges[] = {
      {0x54, 0x5D, 0x3B}, {0x5E, 0x67, 0x3B}, {0x68, 0x71, 0x3B},
      {0x78, 0x80, '1'}};
  for (const auto& r : ranges)
    for (int s = r.first; s <= r.last; ++s)
      EXPECT_EQ(KeyFoldScan(static_cast<std::uint8_t>(s)), r.replacementFirst + (s - r.first))
          << std::hex << s;
  const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  const std::uint8_t starts[] = {0x10, 0x1E, 0x2C};
  for (int r = 0; r < 3; ++r)
    for (int i = 0; rows[r][i]; ++i)
      EXPECT_EQ(KeyFoldScan(static_cast<std::uint8_t>(starts[r] + i)), rows[r][i]);
  // These ten, the four ranges (10 + 10 + 10 + 9) and the 26 letters make up the 75 entries
  // counted above; the sum needs 0x03 too, although it folds to itself.
  const std::uint8_t singles[][2] = {{0x03, 0x03}, {0x73, 0x4B}, {0x74, 0x4D},
                                     {0x75, 0x4F}, {0x76, 0x51}, {0x77, 0x47},
                                     {0x81, '0'},  {0x82, '-'},  {0x83, '='},
                                     {0x84, 0x49}};
  for (auto& p : singles) EXPECT_EQ(KeyFoldScan(p[0]), p[1]) << std::hex << int(p[0]);
  // Scans without an entry stay themselves.
  for (std::uint8_t s : {0x01, 0x0F, 0x3B, 0x47, 0x53, 0x72, 0x85, 0x8D})
    EXPECT_EQ(KeyFoldScan(s), s) << std::hex << int(s);
}

struct RawCase {
  std::uint8_t ch, scan;
  std::uint16_t shift;
  KeyCode expected;
};

TEST(KeyTranslate, EdgeCases) {
  // Ctrl-F10 shows the steps: with character 0 the scan 0x67 folds to 0x44, and 0x0A00 for an
  // extended key with Ctrl is added. Ctrl-M keeps its character 0x0D, so only the Ctrl bit,
  // 0x0200, tells it from Enter.
  const RawCase cases[] = {
      {0x37, 0x47, 0, 0x0847},              // keypad 7 with NumLock: Home
      {0xE0, 0x47, 0, 0x0847},              // grey Home
      {0, 0x2D, kKeyAlt, 0x0C58},           // Alt-X
      {0, 0x2D, kKeyAlt | kKeyShift, 0x0D58},
      {0, 0x67, kKeyCtrl, 0x0A44},          // Ctrl-F10
      {0, 0x5D, kKeyShift, 0x0944},         // Shift-F10
      {'A', 0x1E, kKeyShift, 0x0141},       // Shift bit on characters too
      {0, 0x0F, kKeyShift, 0x090F},         // Shift-Tab
      {0x16, 0x2F, kKeyCtrl, 0x0216},       // Ctrl-V
      {0x0D, 0x32, kKeyCtrl, 0x020D},       // Ctrl-M is not Enter
      {0x0D, 0x1C, 0, 0x000D},              // Enter
      {0, 0x77, kKeyCtrl, 0x0A47},          // Ctrl-Home
      {0, 0x84, kKeyCtrl, 0x0A49},          // Ctrl-PgUp
      {0, 0x81, kKeyAlt, 0x0C30},           // Alt-0
      {0, 0x83, kKeyAlt, 0x0C3D},           // Alt-equals
  };
  for (const auto& c : cases)
    EXPECT_EQ(KeyTranslate(c.ch, c.scan, c.shift), c.expected)
        << std::hex << int(c.ch) << "/" << int(c.scan);
}

}  // namespace
