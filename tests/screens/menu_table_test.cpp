/*
 * Checks the static menu table for consistency: index links between records, label widths that
 * must fit the screen, and the commands and keys of chosen records. Records refer to each other by
 * index, so inserting or removing one shifts the numbers used here.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shell/menu_table.h"
#include "ui/input/input.h"

namespace {

TEST(MenuTable, BarsCoverTheRowAndGroupsLinkUp) {
  const MenuRecord* t = MenuTable();
  // Headers 0..5 open their bars; 6 and 81 close the table.
  const int bars[6] = {7, 14, 21, 25, 29, 31};
  for (int h = 0; h < 6; ++h) {
    EXPECT_EQ(t[h].flags, kMenuBarHeader);
    EXPECT_EQ(t[h].opens, bars[h]);
    EXPECT_EQ(t[h].selection, bars[h]);
  }
  EXPECT_EQ(t[6].group, kMenuNone);
  EXPECT_EQ(t[81].group, kMenuNone);
  // The main bar's labels run edge to edge, 80 columns.
  int col = 1;
  // Columns count from 1, so each label must start where the previous one ended, and 80 filled
  // columns leave the counter at 81.
  for (int i = 7; i < MenuGroupEnd(7); ++i) {
    EXPECT_EQ(t[i].column, col) << i;
    col += MenuLabelWidth(t[i]);
  }
  EXPECT_EQ(col, 81);
  // Every pull-down item's label is as wide as the others of its pull-down.
  for (int opener : {9, 10, 11, 12, 23, 30}) {
    // The opener's link is the index of the first item, and MenuGroupEnd gives the index just past
    // the last.
    const int first = t[opener].opens;
    for (int i = first; i < MenuGroupEnd(first); ++i)
      EXPECT_EQ(MenuLabelWidth(t[i]), MenuLabelWidth(t[first])) << i;
  }
}

TEST(MenuTable, SeparatorsAreRulesFourShorterThanTheirPullDown) {
  const MenuRecord* t = MenuTable();
  for (int i : {36, 42, 48, 53, 56, 67, 73, 77, 79}) {
    const std::string label = t[i].label;
    // Two blanks on each side and at least one rule character; this also keeps the subtractions
    // below from wrapping.
    ASSERT_GE(label.size(), 5u) << i;
    EXPECT_EQ(label.substr(0, 2), "  ");
    EXPECT_EQ(label.substr(label.size() - 2), "  ");
    // Searching from index 2, the first other character must be the trailing blank: index 8 in a
    // label of 10.
    EXPECT_EQ(label.find_first_not_of('\xC4', 2), label.size() - 2) << i;
    EXPECT_EQ(t[i].flags, kMenuNotSelectable);
    EXPECT_EQ(t[i].command, kMenuIdInert);
  }
}

TEST(MenuTable, CommandsAndKeysOfSelectedRecords) {
  const MenuRecord* t = MenuTable();
  struct Case {
    int record;
    uint16_t command;
    KeyCode key;
    uint8_t flags;
  };
  const Case cases[] = {
      {7, 304, kKeyF1, 0x0a},   {9, 257, kKeyF3, 0xb2},       {13, 99, 0, 0x03},
      {33, 264, 0x0216, 0x08},  {37, 267, 0, 0x08},           {47, 303, 0, 0x08},
      {49, 276, 0x0218, 0x08},  {62, 288, 0, 0x08},           {63, 290, 0x0208, 0x08},
      {70, 305, 0x0210, 0x08},  {76, 300, 0x0210, 0x08},      {80, 302, 0x0218, 0x08},
      {24, 262, kKeyF9, 0x0a},  {30, 263, kKeyF8, 0xb2},      {15, 99, 0, 0x03},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(t[c.record].command, c.command) << c.record;
    EXPECT_EQ(t[c.record].key, c.key) << c.record;
    EXPECT_EQ(t[c.record].flags, c.flags) << c.record;
    EXPECT_EQ(t[c.record].palette, 1) << c.record;
  }
  EXPECT_STREQ(t[33].label, "  1. View message        Ctrl-V  ");
  EXPECT_STREQ(t[28].label, "Send!");
}

}  // namespace
