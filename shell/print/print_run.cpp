/*
 * Turns the mode bits into calls of the part printers, going through the whole set once per copy,
 * so two copies of two parts come out as 1, 2, 1, 2.
 */
#include "shell/print/print_run.h"

#include "addressing/names_tables.h"
#include "shell/print/print_parts.h"
#include "ui/screen/screen.h"

void PrintParts(uint16_t mode, int copies) {
  struct NamesBit {
    uint16_t bit;
    int table;
  };
  // Row order is print order, the public book before the personal lists.
  static const NamesBit kNames[] = {
      {kPrintAutoLogin, kTableAutoLogin},     {kPrintPersonalBook, kTableTheirs},
      {kPrintPublicBook, kTableAuxTheirs},    {kPrintPersonalLists, kTableGroup},
      {kPrintPublicLists, kTableAuxGroup},
  };
  StatusLine("Printing...", kStatusPush + kStatusBlink);
  for (int copy = 0; copy < copies; ++copy) {
    if (mode & kPrintMarked) PrintMarkedItems();
    if (mode & kPrintViewed) PrintViewedMessage();
    if (mode & kPrintMailboxList) PrintMailboxList();
    for (const NamesBit& n : kNames)
      if (mode & n.bit) PrintNamesTable(n.table);
  }
  StatusLine(nullptr, kStatusPop);
}
