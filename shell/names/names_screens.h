// The F5-Names pull-down: its commands and the handlers of its dialogs.
#pragma once
#include <cstdint>

#include "ui/dialog/dialog.h"

// The five commands that open the Names dialogs.
void CmdAddresses(UiEvent* ev);
void CmdMailingLists(UiEvent* ev);
void CmdPublicLists(UiEvent* ev);
void CmdAddressBooks(UiEvent* ev);
void CmdMailingListFile(UiEvent* ev);

// Start-up: loads every names table the settings name, then checks the
// mailing lists.
void NamesLoadAtStartup();
