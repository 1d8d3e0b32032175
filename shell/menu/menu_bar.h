// The menu-bar control (control type 12): a stack of the bars of the open
// dialogs, the pull-downs of the bar on top, their keys and mouse, and
// the two questions the dialog engine asks the menu.
#pragma once
#include <cstdint>

#include "ui/dialog/dialog.h"

// Registers control type 12.  0 or -500.
int16_t MenuBarRegister();

// The engine's questions: the bar id that takes the key or press, or 0.
uint16_t MenuKeyOwner(uint16_t key);
uint16_t MenuPointOwner(int column, int row);

// Menu keys switch (on at start).  While off, both questions answer no.
void MenuSetKeysEnabled(bool on);
bool MenuKeysEnabled();

// Depth of the bar stack and the header on top (-1 when empty).
int MenuStackDepth();
int MenuTopHeader();
// Bar item whose pull-down is open, or -1.
int MenuOpenItem();
// Empties the stack, closes nothing (tests, start-up).
void MenuReset();
