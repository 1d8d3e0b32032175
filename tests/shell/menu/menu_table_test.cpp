#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shell/menu/menu_table.h"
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
  for (int i = 7; i < MenuGroupEnd(7); ++i) {
    EXPECT_EQ(t[i].column, col) << i;
    col += MenuLabelWidth(t[i]);
  }
  EXPECT_EQ(col, 81);
  // Every pull-down item's label is as wide as the others of its pull-down.
  for (int opener : {9, 10, 11, 12, 23, 30}) {
    const int first = t[opener].opens;
    for (int i = first; i < MenuGroupEnd(first); ++i)
      EXPECT_EQ(MenuLabelWidth(t[i]), MenuLabelWidth(t[first])) << i;
  }
}

TEST(MenuTable, SeparatorsAreRulesFourShorterThanTheirPullDown) {
  const MenuRecord* t = MenuTable();
  for (int i : {36, 42, 48, 53, 56, 67, 73, 77, 79}) {
    const std::string label = t[i].label;
    ASSERT_GE(label.size(), 5u) << i;
    EXPECT_EQ(label.substr(0, 2), "  ");
    EXPECT_EQ(label.substr(label.size() - 2), "  ");
    EXPECT_EQ(label.find_first_not_of('\xC4', 2), label.size() - 2) << i;
    EXPECT_EQ(t[i].flags, kMenuNotSelectable);
    EXPECT_EQ(t[i].command, kMenuIdInert);
  }
}

TEST(MenuTable, EveryRecordAfterTheHeaders) {
  const MenuRecord* t = MenuTable();
  struct Case {
    int record;
    uint16_t command;
    KeyCode key;
    uint8_t column, row, flags, group, opens;
    const char* label;  // null: a separator, ruled to its pull-down's width
  };
  const Case cases[] = {
      {6, 99, 0, 0, 0, 0, 255, 255, ""},
      {7, 304, kKeyF1, 1, 1, 0x0a, 7, 255, " F1-Help! "},
      {8, 256, kKeyF2, 11, 1, 0x0a, 7, 255, "  F2-Create! "},
      {9, 257, kKeyF3, 24, 1, 0xb2, 7, 33, "  F3-Mailbox "},
      {10, 258, kKeyF4, 37, 1, 0xb2, 7, 44, "  F4-System "},
      {11, 259, kKeyF5, 49, 1, 0xb2, 7, 50, "  F5-Names "},
      {12, 260, kKeyF6, 60, 1, 0xb2, 7, 58, "  F6-Setup "},
      {13, 99, 0, 71, 1, 0x03, 7, 255, "          "},
      {14, 304, kKeyF1, 1, 1, 0x0a, 14, 255, " F1-Help! "},
      {15, 99, 0, 16, 1, 0x03, 14, 255, "Create!"},
      {16, 99, 0, 29, 1, 0x03, 14, 255, "Mailbox"},
      {17, 99, 0, 42, 1, 0x03, 14, 255, "System"},
      {18, 99, 0, 54, 1, 0x03, 14, 255, "Names"},
      {19, 99, 0, 65, 1, 0x03, 14, 255, "Setup"},
      {20, 99, 0, 71, 1, 0x03, 14, 255, "          "},
      {21, 304, kKeyF1, 1, 1, 0x0a, 21, 255, " F1-Help! "},
      {22, 289, kKeyF7, 45, 1, 0x0a, 21, 255, "  F7-Lists! "},
      {23, 261, kKeyF8, 57, 1, 0xb2, 21, 63, "  F8-Options "},
      {24, 262, kKeyF9, 70, 1, 0x0a, 21, 255, "  F9-Send!"},
      {25, 304, kKeyF1, 1, 1, 0x0a, 25, 255, " F1-Help! "},
      {26, 99, 0, 50, 1, 0x03, 25, 255, "Lists!"},
      {27, 99, 0, 62, 1, 0x03, 25, 255, "Options"},
      {28, 99, 0, 75, 1, 0x03, 25, 255, "Send!"},
      {29, 304, kKeyF1, 1, 1, 0x0a, 29, 255, " F1-Help! "},
      {30, 263, kKeyF8, 57, 1, 0xb2, 29, 69, "  F8-Options "},
      {31, 304, kKeyF1, 1, 1, 0x0a, 31, 255, " F1-Help! "},
      {32, 99, 0, 62, 1, 0x03, 31, 255, "Options"},
      {33, 264, KeyCtrl('V'), 24, 3, 0x08, 33, 255, "  1. View message        Ctrl-V  "},
      {34, 265, KeyCtrl('R'), 24, 4, 0x08, 33, 255, "  2. Reply to message    Ctrl-R  "},
      {35, 266, KeyCtrl('F'), 24, 5, 0x08, 33, 255, "  3. Forward message     Ctrl-F  "},
      {36, 99, 0, 24, 6, 0x01, 33, 255, nullptr},
      {37, 267, 0, 24, 7, 0x08, 33, 255, "  4. Save to file                "},
      {38, 268, KeyCtrl('E'), 24, 8, 0x08, 33, 255, "  5. Extract attachments Ctrl-E  "},
      {39, 269, KeyCtrl('P'), 24, 9, 0x08, 33, 255, "  6. Print item          Ctrl-P  "},
      {40, 270, 0, 24, 10, 0x08, 33, 255, "  7. Print list                  "},
      {41, 271, KeyCtrl('S'), 24, 11, 0x08, 33, 255, "  8. Search mail         Ctrl-S  "},
      {42, 99, 0, 24, 12, 0x01, 33, 255, nullptr},
      {43, 272, KeyCtrl('D'), 24, 13, 0x08, 33, 255, "  9. Delete item         Ctrl-D  "},
      {44, 273, KeyCtrl('L'), 37, 3, 0x08, 44, 255, "  1. Login         Ctrl-L  "},
      {45, 274, KeyCtrl('Q'), 37, 4, 0x08, 44, 255, "  2. Logout        Ctrl-Q  "},
      {46, 275, KeyCtrl('O'), 37, 5, 0x08, 44, 255, "  3. Open mailbox  Ctrl-O  "},
      {47, 303, 0, 37, 6, 0x08, 44, 255, "  4. About                 "},
      {48, 99, 0, 37, 7, 0x01, 44, 255, nullptr},
      {49, 276, KeyCtrl('X'), 37, 8, 0x08, 44, 255, "  5. Exit Orvel    Ctrl-X  "},
      {50, 277, KeyCtrl('A'), 49, 3, 0x08, 50, 255, "  1. Addresses       Ctrl-A  "},
      {51, 278, KeyCtrl('M'), 49, 4, 0x08, 50, 255, "  2. Mailing lists   Ctrl-M  "},
      {52, 279, 0, 49, 5, 0x08, 50, 255, "  3. Public lists            "},
      {53, 99, 0, 49, 6, 0x01, 50, 255, nullptr},
      {54, 280, 0, 49, 7, 0x08, 50, 255, "  4. Address Books           "},
      {55, 281, 0, 49, 8, 0x08, 50, 255, "  5. Mailing list File       "},
      {56, 99, 0, 49, 9, 0x01, 50, 255, nullptr},
      {57, 282, 0, 49, 10, 0x08, 50, 255, "  6. Print lists             "},
      {58, 283, 0, 57, 3, 0x08, 58, 255, "  1. Login options     "},
      {59, 284, 0, 57, 4, 0x08, 58, 255, "  2. Set color scheme  "},
      {60, 285, 0, 57, 5, 0x08, 58, 255, "  3. Set printer port  "},
      {61, 286, 0, 57, 6, 0x08, 58, 255, "  4. Set mail alert    "},
      {62, 288, 0, 57, 7, 0x08, 58, 255, "  5. Set mailbox path  "},
      {63, 290, KeyCtrl('H'), 49, 3, 0x08, 63, 255, "  1. Handling          Ctrl-H  "},
      {64, 291, 0, 49, 4, 0x08, 63, 255, "  2. Save Draft                "},
      {65, 292, KeyCtrl('I'), 49, 5, 0x08, 63, 255, "  3. Insert file       Ctrl-I  "},
      {66, 293, KeyCtrl('S'), 49, 6, 0x08, 63, 255, "  4. Save to file      Ctrl-S  "},
      {67, 99, 0, 49, 7, 0x01, 63, 255, nullptr},
      {68, 294, KeyCtrl('X'), 49, 8, 0x08, 63, 255, "  5. Exit              Ctrl-X  "},
      {69, 295, KeyCtrl('V'), 47, 3, 0x08, 69, 255, "  1. View next           Ctrl-V  "},
      {70, 305, KeyCtrl('P'), 47, 4, 0x08, 69, 255, "  2. View previous       Ctrl-P  "},
      {71, 296, KeyCtrl('R'), 47, 5, 0x08, 69, 255, "  3. Reply to message    Ctrl-R  "},
      {72, 297, KeyCtrl('F'), 47, 6, 0x08, 69, 255, "  4. Forward message     Ctrl-F  "},
      {73, 99, 0, 47, 7, 0x01, 69, 255, nullptr},
      {74, 298, KeyCtrl('S'), 47, 8, 0x08, 69, 255, "  5. Save to file        Ctrl-S  "},
      {75, 299, KeyCtrl('E'), 47, 9, 0x08, 69, 255, "  6. Extract attachments Ctrl-E  "},
      {76, 300, KeyCtrl('P'), 47, 10, 0x08, 69, 255, "  7. Print item                  "},
      {77, 99, 0, 47, 11, 0x01, 69, 255, nullptr},
      {78, 301, KeyCtrl('D'), 47, 12, 0x08, 69, 255, "  8. Delete item         Ctrl-D  "},
      {79, 99, 0, 47, 13, 0x01, 69, 255, nullptr},
      {80, 302, KeyCtrl('X'), 47, 14, 0x08, 69, 255, "  9. Exit                Ctrl-X  "},
      {81, 99, 0, 0, 0, 0, 255, 255, ""},
  };
  ASSERT_EQ(sizeof cases / sizeof cases[0], static_cast<size_t>(kMenuRecordCount - 6));
  std::string width;  // the label of the record before, in the same pull-down
  for (const Case& c : cases) {
    const MenuRecord& r = t[c.record];
    EXPECT_EQ(r.command, c.command) << c.record;
    EXPECT_EQ(r.key, c.key) << c.record;
    EXPECT_EQ(r.column, c.column) << c.record;
    EXPECT_EQ(r.row, c.row) << c.record;
    EXPECT_EQ(r.flags, c.flags) << c.record;
    EXPECT_EQ(r.group, c.group) << c.record;
    EXPECT_EQ(r.opens, c.opens) << c.record;
    EXPECT_EQ(r.selection, c.opens) << c.record;
    EXPECT_EQ(r.palette, 1) << c.record;
    std::string expected = c.label ? c.label : "";
    if (!c.label) {
      ASSERT_GE(width.size(), 5u) << c.record;
      expected = "  " + std::string(width.size() - 4, '\xC4') + "  ";
    } else {
      width = c.label;
    }
    EXPECT_EQ(std::string(r.label), expected) << c.record;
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
