/*
 * Puts the Print and Print Names Lists dialogs in front of the print run. The dialog handlers
 * leave their answers in the shared gPrint, and the menu commands read them once MenuRunDialog has
 * returned: PrintRun takes the copies, CmdPrintNamesLists the list bits. Each dialog clears its
 * own answer at EvInit, so a cancelled one reads as 0 copies or no lists. PrintRun sets the menu
 * bar before the dialog opens, and the device name and charset before PrintParts writes.
 */
#include "shell/print/print_dialogs.h"

#include <string>

#include "shell/help/help_context.h"
#include "shell/mailbox/mailbox_screen.h"
#include "shell/core/mailbox_screen_state.h"
#include "shell/menu/menu_dispatch.h"
#include "shell/print/print_device.h"
#include "shell/print/print_run.h"
#include "shell/core/settings.h"
#include "shell/core/text.h"
#include "ui/controls/controls.h"
#include "ui/msgbox/msgbox.h"
#include "ui/table/dialog_ids.h"
#include "ui/table/table.h"

namespace {

constexpr int kCopiesLimit = 3;
constexpr uint16_t kMainBar = 2, kViewBar = 6;

struct ListBox {
  uint16_t check;
  uint16_t bit;
};
constexpr ListBox kListBoxes[] = {
    {print_names_lists::kAutoLogin, kPrintAutoLogin},
    {print_names_lists::kPersonalBook, kPrintPersonalBook},
    {print_names_lists::kPersonalLists, kPrintPersonalLists},
    {print_names_lists::kPublicBook, kPrintPublicBook},
    {print_names_lists::kPublicLists, kPrintPublicLists},
};

struct PrintChoice {
  int copies = 0;           // Print's answer, 0 when cancelled
  uint16_t namesMode = 0;   // the lists Print Names Lists chose
};
PrintChoice gPrint;

// True for an empty text as well; TakeCopies relies on that to read an empty field as 0 copies.
bool AllDigits(const std::string& text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Copies the field asks for; false (focus back on the field) when it is
// not a number.
bool TakeCopies(UiEvent* ev) {
  char text[kCopiesLimit + 1] = "";
  FieldGetText(print::kCopies, text, sizeof text);
  const std::string typed = text;
  if (!AllDigits(typed)) {
    MsgBox(kMsgInvalidNumber, nullptr);
    *ev = UiEvent{EvFocusRequest, static_cast<int16_t>(print::kCopies), 0};
    return false;
  }
  // At most three digits fit the buffer, so 999 is the largest value and stoi cannot overflow.
  gPrint.copies = typed.empty() ? 0 : std::stoi(typed);
  // One copy goes ahead unasked. "12" asks "12 copies?", and an answer other than yes leaves 0:
  // the dialog still ends, but PrintRun prints nothing.
  if (gPrint.copies != 1) {
    const std::string extra = typed + " copies?";
    if (MsgBox(kMsgCopiesQuestion, extra.c_str()) != kMsgYes) gPrint.copies = 0;
  }
  return true;
}

// The Print dialog is opened from several screens and shows the bar of
// the one it was opened from.
void SetPrintBar(uint16_t bar) {
  // This changes the shared dialog definition, so the bar stays until the next call; PrintRun
  // therefore sets it every time.
  DialogDef* def = DialogTableDef(kDlgPrint);
  if (!def) return;
  for (int i = 0; i < def->count; ++i)
    if (def->items[i].type == kCtlMenuBar) def->items[i].id = bar;
}

}  // namespace

int16_t PrintDialogHandler(UiEvent* ev) {
  HelpContextTrack(ev);
  switch (ev->op) {
    case EvInit:
      gPrint.copies = 0;
      FieldSetMax(print::kCopies, kCopiesLimit);
      FieldSetText(print::kCopies, "1");
      FieldReplaceOnType(print::kCopies);  // typing 2 asks for 2, not 21
      return 0;
    case EvChoose:
      if (ev->w1 != print::kCopies) return 0;
      return TakeCopies(ev) ? HelpContextLeave(1) : 0;
    case EvCommand:
      if (ev->w1 == print::kCancel) return HelpContextLeave(1);
      if (ev->w1 != print::kPrint) return 0;
      return TakeCopies(ev) ? HelpContextLeave(1) : 0;
    case EvMenuCommand:
      MenuDispatch(ev);
      return 0;
    default:
      return 0;
  }
}

int16_t PrintNamesListsHandler(UiEvent* ev) {
  HelpContextTrack(ev);
  switch (ev->op) {
    case EvInit:
      gPrint.namesMode = 0;
      return 0;
    case EvCommand:
      if (ev->w1 == print_names_lists::kCancel) return HelpContextLeave(1);
      if (ev->w1 != print_names_lists::kPrint) return 0;
      // The bits add up from the 0 of EvInit: auto-login and public lists ticked give 0x08 | 0x80
      // = 0x88. With nothing ticked the mode stays 0 and CmdPrintNamesLists stops there.
      for (const ListBox& box : kListBoxes)
        if (CheckGet(box.check) == 1) gPrint.namesMode = static_cast<uint16_t>(gPrint.namesMode | box.bit);
      return HelpContextLeave(1);
    case EvMenuCommand:
      MenuDispatch(ev);
      return 0;
    default:
      return 0;
  }
}

bool PrintRun(uint16_t mode, uint16_t bar) {
  SetPrintBar(bar);
  if (MenuRunDialog(kDlgPrint) < 0) return false;
  if (gPrint.copies <= 0) return false;
  PrintSetDeviceName(gSettings.msdosPrinter.c_str());
  PrintSetCharset(PrinterCharset());
  // Drops a count left from earlier printing, so the check after PrintParts sees this run's
  // characters only.
  PrintTakeReplaced();
  PrintParts(mode, gPrint.copies);
  if (PrintTakeReplaced() > 0) NoteReplacedCharacters();
  return true;
}

void CmdPrintItem(UiEvent*) {
  if (MenuCheckAtLeastOne(mailbox::kList) < 0) return;
  // The marks stay when the dialog was cancelled or no copies were asked for, so the user can try
  // again.
  if (PrintRun(kPrintMarked, kMainBar)) MailboxEndMarks();
}

void CmdPrintList(UiEvent*) { PrintRun(kPrintMailboxList, kMainBar); }

void CmdPrintView(UiEvent*) { PrintRun(kPrintViewed, kViewBar); }

void CmdPrintNamesLists(UiEvent*) {
  if (MenuRunDialog(kDlgPrintNamesLists) < 0) return;
  if (gPrint.namesMode != 0) PrintRun(gPrint.namesMode, kMainBar);
}
