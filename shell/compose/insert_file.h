// Insert File (dialog 15): a text file into the body editor at its cursor.
#pragma once
#include <cstdint>

#include "ui/dialog/dialog.h"

// Runs the dialog from a compose screen; the chosen file's text goes into
// the body editor (message_form::kMessage), which refuses a text that does not fit.
void RunInsertFile(uint16_t bar);

int16_t InsertFileHandler(UiEvent* ev);
