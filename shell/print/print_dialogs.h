// The Print dialog (copies), the Print Names Lists dialog and the print
// commands of the menus.
#pragma once
#include <cstdint>

#include "ui/dialog/dialog.h"

int16_t PrintDialogHandler(UiEvent* ev);
int16_t PrintNamesListsHandler(UiEvent* ev);

void CmdPrintItem(UiEvent* ev);        // marked mailbox items
void CmdPrintList(UiEvent* ev);        // the mailbox list
void CmdPrintView(UiEvent* ev);        // the viewed message
void CmdPrintNamesLists(UiEvent* ev);  // the lists ticked in Print Names Lists
