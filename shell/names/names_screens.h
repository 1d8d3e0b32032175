// The F5-Names pull-down: its commands and the handlers of its dialogs.
#pragma once
#include <cstdint>

// Installs the Names commands and dialog handlers; 0.
int NamesScreensRegister();

// Start-up: loads every names table the settings name, then checks the
// mailing lists.
void NamesLoadAtStartup();
