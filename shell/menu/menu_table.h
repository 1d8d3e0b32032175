// The one static menu table: three menu bars (main, compose, view), each
// in an active and a dimmed form, and the six pull-downs they open.
#pragma once
#include <cstdint>

// Flags of a menu record.
constexpr uint8_t kMenuNotSelectable = 0x01;
constexpr uint8_t kMenuBarItem = 0x02;
constexpr uint8_t kMenuBarHeader = 0x04;
constexpr uint8_t kMenuLeaf = 0x08;
constexpr uint8_t kMenuShadow = 0x10;
constexpr uint8_t kMenuFrame = 0x20;
constexpr uint8_t kMenuSaveUnder = 0x80;
// A leaf that sits on the bar itself (F1, F2, F7, F9).
constexpr uint8_t kMenuBarLeaf = kMenuBarItem | kMenuLeaf;

constexpr uint8_t kMenuNone = 255;        // group / opens: none
constexpr uint16_t kMenuIdInert = 99;     // separators, dimmed labels, fillers, ends
constexpr int kMenuRecordCount = 82;
constexpr int kMenuBarCount = 6;          // bar ids 1..6 show headers 0..5

struct MenuRecord {
  uint16_t command;   // 256..305, 99 inert, 0 bar header
  uint16_t key;       // KeyCode that selects it, 0 none
  uint8_t column;     // 1-based screen column of the label
  uint8_t row;        // 1-based screen row
  uint8_t flags;
  const char* label;
  uint8_t group;      // first record of the group it belongs to
  uint8_t opens;      // first record of the group it opens
  int16_t openLink;   // run time: record current before this one opened, -1 none
  uint8_t palette;    // dialog-table entry whose palette row colours it
  uint8_t selection;  // run time: selected item of the group it opens
};

// The live table (run-time fields change); built on first use.
MenuRecord* MenuTable();
// Puts the run-time fields back as the table starts (remembered
// selections, links).
void MenuTableReset();

// Records of the group starting at `first`, in table order: the index
// after the last one (the groups are contiguous runs).
int MenuGroupEnd(int first);
bool MenuSelectable(const MenuRecord& r);
// Width of a pull-down: the length of its labels.
int MenuLabelWidth(const MenuRecord& r);
