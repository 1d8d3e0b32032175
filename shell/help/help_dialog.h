// The ON-LINE HELP dialog (dialog 39) around the help viewer, and how the
// rest of the client reaches it: command 304 (F1 on every menu bar) and F1
// in a message box.
#pragma once
#include <cstdint>

#include "ui/dialog/dialog.h"

// Runs the dialog on the topic of the help context; nothing while it is
// already up.  While it is up the screen counts as a view.
void HelpRun();
bool HelpRunning();
// Command 304, F1-Help! on every menu bar.
void CmdHelp(UiEvent* ev);

int16_t HelpDialogHandler(UiEvent* ev);

// Finds ORVELVIO.HLP: the start directory, ORVELDATA, the program's
// directory, then the client's data directory (share/orvel of the build
// or installed tree).  0 with the full path in `path` (kPathSize bytes),
// or -1.
int16_t HelpFindFile(char* path);
