// The screens of this module: the menu bar, the command dispatcher, login
// and the mailbox screen.  Start-up calls ScreensRegister once the dialog
// table is installed.
#pragma once
#include <cstdint>

// Registers the menu-bar control type, installs the menu queries, the
// command rows and the handlers of the shell's dialogs.
// 0, or -500.
int ScreensRegister();
