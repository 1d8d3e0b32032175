// The compose screens: Create (dialog 4, also a saved draft), Reply (13)
// and Forward (14), their commands and the dialogs they open (Handling,
// Choose From, Encryption Password, Message sent, Delivery Status).
#pragma once
#include <cstdint>

#include "ui/dialog/dialog.h"

// Command rows, dialog handlers and what sending asks of the shell.  0.
int ComposeRegister();

// Runs compose screen `dialog` on the current message (the source of a
// reply or forward, or a draft when gScreen.editingDraft is set), then
// releases the current message.  The outcome flag is left at "stay".
void ComposeRun(int dialog);

// The "Encryption Password" question: fills `password` (16 bytes), empty
// when the user cancelled.  0, or the code of a dialog that cannot run.
int16_t AskEncryptionPassword(char* password);
