// The setup dialogs that change a setting while the program runs: Set
// Printer Port, Set Colors and Set Mailbox path.
#pragma once
#include <cstdint>

#include "ui/dialog/dialog.h"

int16_t SetPrinterPortHandler(UiEvent* ev);
int16_t SetColorsHandler(UiEvent* ev);
int16_t SetMailboxPathHandler(UiEvent* ev);

void CmdSetPrinterPort(UiEvent* ev);
void CmdSetColors(UiEvent* ev);
void CmdSetMailboxPath(UiEvent* ev);
