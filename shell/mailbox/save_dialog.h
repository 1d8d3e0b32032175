// Save Message (dialog 16) with File Already Exists (37): the marked
// mailbox messages, the viewed message or the body being written, into a
// text file.
#pragma once
#include <cstdint>

#include "ui/dialog/dialog.h"

enum class SaveSource { MarkedMessages = 0, Viewer = 1, ComposeBody = 2 };

void RunSaveMessage(SaveSource source, uint16_t bar);

int16_t SaveMessageHandler(UiEvent* ev);
int16_t FileExistsHandler(UiEvent* ev);
