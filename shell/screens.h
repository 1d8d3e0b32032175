// The screens of this module: the menu bar, the command dispatcher, login
// and the mailbox screen.  Start-up calls ScreensRegister once the dialog
// table is installed.
#pragma once
#include <cstdint>

// Registers the menu-bar and help-viewer control types, installs the
// command table and the hooks of that stage.  0, or -500.
int ScreensRegister();
