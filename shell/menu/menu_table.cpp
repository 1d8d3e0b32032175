#include "shell/menu/menu_table.h"

#include <cstring>

#include "ui/input/input.h"

namespace {

constexpr uint8_t kBarWithPullDown = 0xb2;  // bar item, shadow, frame, saved area
constexpr uint8_t kDimOnBar = kMenuNotSelectable | kMenuBarItem;

constexpr const char kSeparatorMark[] = "";  // filled in by BuildSeparators
constexpr const char kFiller[] = "          ";

constexpr KeyCode kNoKey = 0;

MenuRecord Header(uint8_t self, uint8_t opens) {
  return {0, kNoKey, 0, 0, kMenuBarHeader, "", self, opens, -1, 1, opens};
}
MenuRecord End() { return {kMenuIdInert, kNoKey, 0, 0, 0, "", kMenuNone, kMenuNone, -1, 1, kMenuNone}; }
MenuRecord Item(uint16_t command, KeyCode key, uint8_t col, uint8_t row, uint8_t flags,
                const char* label, uint8_t group, uint8_t opens = kMenuNone) {
  return {command, key, col, row, flags, label, group, opens, -1, 1, opens};
}
MenuRecord Separator(uint8_t col, uint8_t row, uint8_t group) {
  return Item(kMenuIdInert, kNoKey, col, row, kMenuNotSelectable, kSeparatorMark, group);
}

const MenuRecord kInitial[kMenuRecordCount] = {
    Header(0, 7), Header(1, 14), Header(2, 21), Header(3, 25), Header(4, 29), Header(5, 31),
    End(),
    // 7: main bar
    Item(304, kKeyF1, 1, 1, kMenuBarLeaf, " F1-Help! ", 7),
    Item(256, kKeyF2, 11, 1, kMenuBarLeaf, "  F2-Create! ", 7),
    Item(257, kKeyF3, 24, 1, kBarWithPullDown, "  F3-Mailbox ", 7, 33),
    Item(258, kKeyF4, 37, 1, kBarWithPullDown, "  F4-System ", 7, 44),
    Item(259, kKeyF5, 49, 1, kBarWithPullDown, "  F5-Names ", 7, 50),
    Item(260, kKeyF6, 60, 1, kBarWithPullDown, "  F6-Setup ", 7, 58),
    Item(kMenuIdInert, kNoKey, 71, 1, kDimOnBar, kFiller, 7),
    // 14: main bar, dimmed
    Item(304, kKeyF1, 1, 1, kMenuBarLeaf, " F1-Help! ", 14),
    Item(kMenuIdInert, kNoKey, 16, 1, kDimOnBar, "Create!", 14),
    Item(kMenuIdInert, kNoKey, 29, 1, kDimOnBar, "Mailbox", 14),
    Item(kMenuIdInert, kNoKey, 42, 1, kDimOnBar, "System", 14),
    Item(kMenuIdInert, kNoKey, 54, 1, kDimOnBar, "Names", 14),
    Item(kMenuIdInert, kNoKey, 65, 1, kDimOnBar, "Setup", 14),
    Item(kMenuIdInert, kNoKey, 71, 1, kDimOnBar, kFiller, 14),
    // 21: compose bar
    Item(304, kKeyF1, 1, 1, kMenuBarLeaf, " F1-Help! ", 21),
    Item(289, kKeyF7, 45, 1, kMenuBarLeaf, "  F7-Lists! ", 21),
    Item(261, kKeyF8, 57, 1, kBarWithPullDown, "  F8-Options ", 21, 63),
    Item(262, kKeyF9, 70, 1, kMenuBarLeaf, "  F9-Send!", 21),
    // 25: compose bar, dimmed
    Item(304, kKeyF1, 1, 1, kMenuBarLeaf, " F1-Help! ", 25),
    Item(kMenuIdInert, kNoKey, 50, 1, kDimOnBar, "Lists!", 25),
    Item(kMenuIdInert, kNoKey, 62, 1, kDimOnBar, "Options", 25),
    Item(kMenuIdInert, kNoKey, 75, 1, kDimOnBar, "Send!", 25),
    // 29: view bar
    Item(304, kKeyF1, 1, 1, kMenuBarLeaf, " F1-Help! ", 29),
    Item(263, kKeyF8, 57, 1, kBarWithPullDown, "  F8-Options ", 29, 69),
    // 31: view bar, dimmed
    Item(304, kKeyF1, 1, 1, kMenuBarLeaf, " F1-Help! ", 31),
    Item(kMenuIdInert, kNoKey, 62, 1, kDimOnBar, "Options", 31),
    // 33: Mailbox
    Item(264, KeyCtrl('V'), 24, 3, kMenuLeaf, "  1. View message        Ctrl-V  ", 33),
    Item(265, KeyCtrl('R'), 24, 4, kMenuLeaf, "  2. Reply to message    Ctrl-R  ", 33),
    Item(266, KeyCtrl('F'), 24, 5, kMenuLeaf, "  3. Forward message     Ctrl-F  ", 33),
    Separator(24, 6, 33),
    Item(267, kNoKey, 24, 7, kMenuLeaf, "  4. Save to file                ", 33),
    Item(268, KeyCtrl('E'), 24, 8, kMenuLeaf, "  5. Extract attachments Ctrl-E  ", 33),
    Item(269, KeyCtrl('P'), 24, 9, kMenuLeaf, "  6. Print item          Ctrl-P  ", 33),
    Item(270, kNoKey, 24, 10, kMenuLeaf, "  7. Print list                  ", 33),
    Item(271, KeyCtrl('S'), 24, 11, kMenuLeaf, "  8. Search mail         Ctrl-S  ", 33),
    Separator(24, 12, 33),
    Item(272, KeyCtrl('D'), 24, 13, kMenuLeaf, "  9. Delete item         Ctrl-D  ", 33),
    // 44: System
    Item(273, KeyCtrl('L'), 37, 3, kMenuLeaf, "  1. Login         Ctrl-L  ", 44),
    Item(274, KeyCtrl('Q'), 37, 4, kMenuLeaf, "  2. Logout        Ctrl-Q  ", 44),
    Item(275, KeyCtrl('O'), 37, 5, kMenuLeaf, "  3. Open mailbox  Ctrl-O  ", 44),
    Item(303, kNoKey, 37, 6, kMenuLeaf, "  4. About                 ", 44),
    Separator(37, 7, 44),
    Item(276, KeyCtrl('X'), 37, 8, kMenuLeaf, "  5. Exit Orvel    Ctrl-X  ", 44),
    // 50: Names
    Item(277, KeyCtrl('A'), 49, 3, kMenuLeaf, "  1. Addresses       Ctrl-A  ", 50),
    Item(278, KeyCtrl('M'), 49, 4, kMenuLeaf, "  2. Mailing lists   Ctrl-M  ", 50),
    Item(279, kNoKey, 49, 5, kMenuLeaf, "  3. Public lists            ", 50),
    Separator(49, 6, 50),
    Item(280, kNoKey, 49, 7, kMenuLeaf, "  4. Address Books           ", 50),
    Item(281, kNoKey, 49, 8, kMenuLeaf, "  5. Mailing list File       ", 50),
    Separator(49, 9, 50),
    Item(282, kNoKey, 49, 10, kMenuLeaf, "  6. Print lists             ", 50),
    // 58: Setup
    Item(283, kNoKey, 57, 3, kMenuLeaf, "  1. Login options     ", 58),
    Item(284, kNoKey, 57, 4, kMenuLeaf, "  2. Set color scheme  ", 58),
    Item(285, kNoKey, 57, 5, kMenuLeaf, "  3. Set printer port  ", 58),
    Item(286, kNoKey, 57, 6, kMenuLeaf, "  4. Set mail alert    ", 58),
    Item(288, kNoKey, 57, 7, kMenuLeaf, "  5. Set mailbox path  ", 58),
    // 63: compose Options
    Item(290, KeyCtrl('H'), 49, 3, kMenuLeaf, "  1. Handling          Ctrl-H  ", 63),
    Item(291, kNoKey, 49, 4, kMenuLeaf, "  2. Save Draft                ", 63),
    Item(292, KeyCtrl('I'), 49, 5, kMenuLeaf, "  3. Insert file       Ctrl-I  ", 63),
    Item(293, KeyCtrl('S'), 49, 6, kMenuLeaf, "  4. Save to file      Ctrl-S  ", 63),
    Separator(49, 7, 63),
    Item(294, KeyCtrl('X'), 49, 8, kMenuLeaf, "  5. Exit              Ctrl-X  ", 63),
    // 69: view Options
    Item(295, KeyCtrl('V'), 47, 3, kMenuLeaf, "  1. View next           Ctrl-V  ", 69),
    Item(305, KeyCtrl('P'), 47, 4, kMenuLeaf, "  2. View previous       Ctrl-P  ", 69),
    Item(296, KeyCtrl('R'), 47, 5, kMenuLeaf, "  3. Reply to message    Ctrl-R  ", 69),
    Item(297, KeyCtrl('F'), 47, 6, kMenuLeaf, "  4. Forward message     Ctrl-F  ", 69),
    Separator(47, 7, 69),
    Item(298, KeyCtrl('S'), 47, 8, kMenuLeaf, "  5. Save to file        Ctrl-S  ", 69),
    Item(299, KeyCtrl('E'), 47, 9, kMenuLeaf, "  6. Extract attachments Ctrl-E  ", 69),
    // Carries Ctrl-P too; View previous comes first and wins.
    Item(300, KeyCtrl('P'), 47, 10, kMenuLeaf, "  7. Print item                  ", 69),
    Separator(47, 11, 69),
    Item(301, KeyCtrl('D'), 47, 12, kMenuLeaf, "  8. Delete item         Ctrl-D  ", 69),
    Separator(47, 13, 69),
    Item(302, KeyCtrl('X'), 47, 14, kMenuLeaf, "  9. Exit                Ctrl-X  ", 69),
    End(),
};

MenuRecord gTable[kMenuRecordCount];
// Separator labels: two blanks, a rule as wide as the pull-down less four,
// two blanks.  The widest pull-down is 33 cells.
constexpr int kWidestPullDown = 40;
char gSeparators[kMenuRecordCount][kWidestPullDown + 1];
bool gBuilt = false;

int FirstLabelWidth(uint8_t group) {
  for (int i = group; i < kMenuRecordCount && kInitial[i].group == group; ++i) {
    if (kInitial[i].label != kSeparatorMark) return static_cast<int>(std::strlen(kInitial[i].label));
  }
  return 4;
}

void Build() {
  for (int i = 0; i < kMenuRecordCount; ++i) {
    gTable[i] = kInitial[i];
    if (kInitial[i].label != kSeparatorMark) continue;
    int width = FirstLabelWidth(kInitial[i].group);
    if (width > kWidestPullDown) width = kWidestPullDown;
    char* s = gSeparators[i];
    for (int c = 0; c < width; ++c) s[c] = (c < 2 || c >= width - 2) ? ' ' : '\xC4';
    s[width] = '\0';
    gTable[i].label = s;
  }
  gBuilt = true;
}

}  // namespace

MenuRecord* MenuTable() {
  if (!gBuilt) Build();
  return gTable;
}

void MenuTableReset() { Build(); }

int MenuGroupEnd(int first) {
  const MenuRecord* t = MenuTable();
  int i = first;
  while (i < kMenuRecordCount && t[i].group == first) ++i;
  return i;
}

bool MenuSelectable(const MenuRecord& r) { return !(r.flags & kMenuNotSelectable); }

int MenuLabelWidth(const MenuRecord& r) { return r.label ? static_cast<int>(std::strlen(r.label)) : 0; }
