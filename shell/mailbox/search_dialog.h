// The "Search Mail" dialog (12): edits the criteria the mailbox list is
// filtered by.
#pragma once
#include "ui/dialog/dialog.h"

int16_t SearchMailHandler(UiEvent* ev);
void CmdSearch(UiEvent* ev);
