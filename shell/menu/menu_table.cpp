/*
 * Holds the bars and pull-downs as one flat array, in which a group is a run of neighbouring
 * records named by the index of its first one. Records are linked by these indexes: a header opens
 * a bar and a bar item opens a pull-down. The constant table is the pattern; Build copies it into
 * the live table and gives the separators their text. Callers get the live copy through MenuTable,
 * which builds it on first use.
 */
#include "shell/menu/menu_table.h"

#include <cstring>

#include "shell/menu/menu_items.h"
#include "ui/input/input.h"

namespace {

// 0xb2 is 0x02 + 0x10 + 0x20 + 0x80. The leaf bit 0x08 is left out, because the item opens a
// group.
constexpr uint8_t kBarWithPullDown = 0xb2;  // bar item, shadow, frame, saved area
constexpr uint8_t kDimOnBar = kMenuNotSelectable | kMenuBarItem;

// Serves by its address: Separator stores this pointer, and Build and FirstLabelWidth compare
// pointers, not text. A separator given a literal of its own would not be recognised.
constexpr const char kSeparatorMark[] = "";  // filled in by BuildSeparators
constexpr const char kFiller[] = "          ";

constexpr KeyCode kNoKey = 0;

// A header is a group of one, so self must equal its place in the table: Header(2, 21) is record 2
// and opens the bar that starts at 21.
MenuRecord Header(uint8_t self, uint8_t opens) {
  return {0, kNoKey, 0, 0, kMenuBarHeader, "", self, opens, -1, 1, opens};
}
// Group 255 matches no index of the 82 records, so a run in front of an end record stops there.
MenuRecord End() { return {kMenuIdInert, kNoKey, 0, 0, 0, "", kMenuNone, kMenuNone, -1, 1, kMenuNone}; }
MenuRecord Item(uint16_t command, KeyCode key, uint8_t col, uint8_t row, uint8_t flags,
                const char* label, uint8_t group, uint8_t opens = kMenuNone) {
  // The last field repeats opens, so the remembered selection starts on the first item of the
  // pull-down, 33 for F3-Mailbox. For an item that opens nothing both are 255.
  return {command, key, col, row, flags, label, group, opens, -1, 1, opens};
}
MenuRecord Separator(uint8_t col, uint8_t row, uint8_t group) {
  return Item(kMenuIdInert, kNoKey, col, row, kMenuNotSelectable, kSeparatorMark, group);
}

// Indexes are written by hand: an added or removed record shifts the groups after it, so their
// group numbers, the opens values that point at them and kMenuRecordCount must change too. A
// dimmed word stands where the active label has it: Create! at 16 is column 11 plus two blanks and
// "F2-". Setup's pull-down starts at 57, left of its bar item at 60, because 23 cells from 60
// would end at 82, while the bar ends at 80.
const MenuRecord kInitial[kMenuRecordCount] = {
    Header(0, 7), Header(1, 14), Header(2, 21), Header(3, 25), Header(4, 29), Header(5, 31),
    End(),
    // 7: main bar
    Item(kCmdHelp, kKeyF1, 1, 1, kMenuBarLeaf, kLabelHelp, 7),
    Item(kCmdCreate, kKeyF2, 11, 1, kMenuBarLeaf, kLabelCreate, 7),
    Item(kCmdMailboxMenu, kKeyF3, 24, 1, kBarWithPullDown, kLabelMailboxMenu, 7, 33),
    Item(kCmdSystemMenu, kKeyF4, 37, 1, kBarWithPullDown, kLabelSystemMenu, 7, 44),
    Item(kCmdNamesMenu, kKeyF5, 49, 1, kBarWithPullDown, kLabelNamesMenu, 7, 50),
    Item(kCmdSetupMenu, kKeyF6, 60, 1, kBarWithPullDown, kLabelSetupMenu, 7, 58),
    Item(kMenuIdInert, kNoKey, 71, 1, kDimOnBar, kFiller, 7),
    // 14: main bar, dimmed
    Item(kCmdHelp, kKeyF1, 1, 1, kMenuBarLeaf, kLabelHelp, 14),
    Item(kMenuIdInert, kNoKey, 16, 1, kDimOnBar, "Create!", 14),
    Item(kMenuIdInert, kNoKey, 29, 1, kDimOnBar, "Mailbox", 14),
    Item(kMenuIdInert, kNoKey, 42, 1, kDimOnBar, "System", 14),
    Item(kMenuIdInert, kNoKey, 54, 1, kDimOnBar, "Names", 14),
    Item(kMenuIdInert, kNoKey, 65, 1, kDimOnBar, "Setup", 14),
    Item(kMenuIdInert, kNoKey, 71, 1, kDimOnBar, kFiller, 14),
    // 21: compose bar
    Item(kCmdHelp, kKeyF1, 1, 1, kMenuBarLeaf, kLabelHelp, 21),
    Item(kCmdListsBuild, kKeyF7, 45, 1, kMenuBarLeaf, kLabelListsBuild, 21),
    Item(kCmdComposeOptionsMenu, kKeyF8, 57, 1, kBarWithPullDown, kLabelOptionsMenu, 21, 63),
    Item(kCmdSend, kKeyF9, 70, 1, kMenuBarLeaf, kLabelSend, 21),
    // 25: compose bar, dimmed
    Item(kCmdHelp, kKeyF1, 1, 1, kMenuBarLeaf, kLabelHelp, 25),
    Item(kMenuIdInert, kNoKey, 50, 1, kDimOnBar, "Lists!", 25),
    Item(kMenuIdInert, kNoKey, 62, 1, kDimOnBar, "Options", 25),
    Item(kMenuIdInert, kNoKey, 75, 1, kDimOnBar, "Send!", 25),
    // 29: view bar
    Item(kCmdHelp, kKeyF1, 1, 1, kMenuBarLeaf, kLabelHelp, 29),
    Item(kCmdViewOptionsMenu, kKeyF8, 57, 1, kBarWithPullDown, kLabelOptionsMenu, 29, 69),
    // 31: view bar, dimmed
    Item(kCmdHelp, kKeyF1, 1, 1, kMenuBarLeaf, kLabelHelp, 31),
    Item(kMenuIdInert, kNoKey, 62, 1, kDimOnBar, "Options", 31),
    // 33: Mailbox
    Item(kCmdView, KeyCtrl('V'), 24, 3, kMenuLeaf, kLabelView, 33),
    Item(kCmdReply, KeyCtrl('R'), 24, 4, kMenuLeaf, kLabelReply, 33),
    Item(kCmdForward, KeyCtrl('F'), 24, 5, kMenuLeaf, kLabelForward, 33),
    Separator(24, 6, 33),
    Item(kCmdSaveMailbox, kNoKey, 24, 7, kMenuLeaf, kLabelSaveMailbox, 33),
    Item(kCmdExtractMailbox, KeyCtrl('E'), 24, 8, kMenuLeaf, kLabelExtractMailbox, 33),
    Item(kCmdPrintItem, KeyCtrl('P'), 24, 9, kMenuLeaf, kLabelPrintItem, 33),
    Item(kCmdPrintList, kNoKey, 24, 10, kMenuLeaf, kLabelPrintList, 33),
    Item(kCmdSearch, KeyCtrl('S'), 24, 11, kMenuLeaf, kLabelSearch, 33),
    Separator(24, 12, 33),
    Item(kCmdDeleteMailbox, KeyCtrl('D'), 24, 13, kMenuLeaf, kLabelDeleteMailbox, 33),
    // 44: System
    Item(kCmdLogin, KeyCtrl('L'), 37, 3, kMenuLeaf, kLabelLogin, 44),
    Item(kCmdLogout, KeyCtrl('Q'), 37, 4, kMenuLeaf, kLabelLogout, 44),
    Item(kCmdOpenMailbox, KeyCtrl('O'), 37, 5, kMenuLeaf, kLabelOpenMailbox, 44),
    Item(kCmdAbout, kNoKey, 37, 6, kMenuLeaf, kLabelAbout, 44),
    Separator(37, 7, 44),
    Item(kCmdExitOrvel, KeyCtrl('X'), 37, 8, kMenuLeaf, kLabelExitOrvel, 44),
    // 50: Names
    Item(kCmdAddresses, KeyCtrl('A'), 49, 3, kMenuLeaf, kLabelAddresses, 50),
    Item(kCmdMailingLists, KeyCtrl('M'), 49, 4, kMenuLeaf, kLabelMailingLists, 50),
    Item(kCmdPublicLists, kNoKey, 49, 5, kMenuLeaf, kLabelPublicLists, 50),
    Separator(49, 6, 50),
    Item(kCmdAddressBooks, kNoKey, 49, 7, kMenuLeaf, kLabelAddressBooks, 50),
    Item(kCmdMailingListFile, kNoKey, 49, 8, kMenuLeaf, kLabelMailingListFile, 50),
    Separator(49, 9, 50),
    Item(kCmdPrintLists, kNoKey, 49, 10, kMenuLeaf, kLabelPrintLists, 50),
    // 58: Setup
    Item(kCmdLoginOptions, kNoKey, 57, 3, kMenuLeaf, kLabelLoginOptions, 58),
    Item(kCmdSetColors, kNoKey, 57, 4, kMenuLeaf, kLabelSetColors, 58),
    Item(kCmdSetPrinterPort, kNoKey, 57, 5, kMenuLeaf, kLabelSetPrinterPort, 58),
    Item(kCmdSetMailAlert, kNoKey, 57, 6, kMenuLeaf, kLabelSetMailAlert, 58),
    Item(kCmdSetMailboxPath, kNoKey, 57, 7, kMenuLeaf, kLabelSetMailboxPath, 58),
    // 63: compose Options
    Item(kCmdHandling, KeyCtrl('H'), 49, 3, kMenuLeaf, kLabelHandling, 63),
    Item(kCmdSaveDraft, kNoKey, 49, 4, kMenuLeaf, kLabelSaveDraft, 63),
    Item(kCmdInsertFile, KeyCtrl('I'), 49, 5, kMenuLeaf, kLabelInsertFile, 63),
    Item(kCmdSaveCompose, KeyCtrl('S'), 49, 6, kMenuLeaf, kLabelSaveCompose, 63),
    Separator(49, 7, 63),
    Item(kCmdExitCompose, KeyCtrl('X'), 49, 8, kMenuLeaf, kLabelExitCompose, 63),
    // 69: view Options
    Item(kCmdViewNext, KeyCtrl('V'), 47, 3, kMenuLeaf, kLabelViewNext, 69),
    Item(kCmdViewPrevious, KeyCtrl('P'), 47, 4, kMenuLeaf, kLabelViewPrevious, 69),
    Item(kCmdViewReply, KeyCtrl('R'), 47, 5, kMenuLeaf, kLabelViewReply, 69),
    Item(kCmdViewForward, KeyCtrl('F'), 47, 6, kMenuLeaf, kLabelViewForward, 69),
    Separator(47, 7, 69),
    Item(kCmdSaveView, KeyCtrl('S'), 47, 8, kMenuLeaf, kLabelSaveView, 69),
    Item(kCmdExtractView, KeyCtrl('E'), 47, 9, kMenuLeaf, kLabelExtractView, 69),
    // Carries Ctrl-P too; View previous comes first and wins.
    Item(kCmdPrintView, KeyCtrl('P'), 47, 10, kMenuLeaf, kLabelPrintView, 69),
    Separator(47, 11, 69),
    Item(kCmdDeleteView, KeyCtrl('D'), 47, 12, kMenuLeaf, kLabelDeleteView, 69),
    Separator(47, 13, 69),
    Item(kCmdExitView, KeyCtrl('X'), 47, 14, kMenuLeaf, kLabelExitView, 69),
    End(),
};

MenuRecord gTable[kMenuRecordCount];
// Separator labels: two blanks, a rule as wide as the pull-down less four,
// two blanks.  The widest pull-down is 33 cells.
constexpr int kWidestPullDown = 40;
// Row i belongs to record i. The storage is static because the live labels point into it; the
// extra cell holds the closing zero.
char gSeparators[kMenuRecordCount][kWidestPullDown + 1];
bool gBuilt = false;

// group is also the index where the run starts. Separators are skipped, so one standing first
// would still get the width of a real label.
int FirstLabelWidth(uint8_t group) {
  for (int i = group; i < kMenuRecordCount && kInitial[i].group == group; ++i) {
    if (kInitial[i].label != kSeparatorMark) return static_cast<int>(std::strlen(kInitial[i].label));
  }
  // Reached when a group has separators alone; a width of four gives blanks and no rule.
  return 4;
}

void Build() {
  for (int i = 0; i < kMenuRecordCount; ++i) {
    gTable[i] = kInitial[i];
    if (kInitial[i].label != kSeparatorMark) continue;
    int width = FirstLabelWidth(kInitial[i].group);
    // Keeps the closing zero at s[width] inside the 41-cell row.
    if (width > kWidestPullDown) width = kWidestPullDown;
    char* s = gSeparators[i];
    // With width 33, cells 0, 1, 31 and 32 are blank and cells 2 to 30 hold the rule.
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

// Rebuilds in place: pointers from MenuTable stay valid, but every field returns to its starting
// value, not just the run-time ones.
void MenuTableReset() { Build(); }

int MenuGroupEnd(int first) {
  const MenuRecord* t = MenuTable();
  // From 33 the scan stops at 44, whose record names itself as its group. An index inside a group,
  // such as 34, comes back unchanged, since its record names 33.
  int i = first;
  while (i < kMenuRecordCount && t[i].group == first) ++i;
  return i;
}

bool MenuSelectable(const MenuRecord& r) { return !(r.flags & kMenuNotSelectable); }

// Padding counts too, one cell per character; a null label has width 0.
int MenuLabelWidth(const MenuRecord& r) { return r.label ? static_cast<int>(std::strlen(r.label)) : 0; }
