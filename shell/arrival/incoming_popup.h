// The "Incoming Mail" pop-up (dialog 23): who a new message is for, from
// whom and about what, with F10 to view it at once.  It closes by itself
// after POPUP_DELAY seconds (never when that is 0).
#pragma once
#include <cstdint>

#include "ui/dialog/dialog.h"

// Runs the pop-up on message `index` of `user`'s mailbox; `inList` says
// its line went in at the top of the list on screen.  DlgRun's answer.
int16_t RunIncomingPopup(const char* user, int32_t index, bool inList);
// A further arrival went in at the top of the list: the pop-up's line is
// one lower now.
void IncomingPopupLineInserted();

int16_t IncomingPopupHandler(UiEvent* ev);
