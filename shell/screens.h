// The screens of this module: the menu bar, the command dispatcher, login
// and the mailbox screen.  Start-up calls ScreensRegister once the dialog
// table is installed.
#pragma once
#include <cstdint>

// Registers the menu-bar control type, installs the menu queries, the
// command rows and the handlers of dialogs 0, 1, 2, 3, 6, 25, 31 and 35,
// and those of printing and setup.
// 0, or -500.
int ScreensRegister();

// What later screens plug in; each may stay null (nothing happens).
struct ScreenHooks {
  void (*receiveAll)();  // take in the waiting mail
};
extern ScreenHooks gScreenHooks;
