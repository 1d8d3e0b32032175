// Extract Attachments (dialog 18) with its two sub-dialogs: one
// attachment into a chosen file (19), several into a chosen directory (20).
#pragma once
#include <cstdint>

#include "store/record.h"
#include "ui/dialog/dialog.h"

// Runs the dialogs over the attachments of `message` (read from a
// mailbox) with the menu bar of the opening screen; a message without
// attachments gets "There are no attachments." instead.
void RunExtractAttachments(const MessageRecord& message, uint16_t bar);

int16_t ExtractAttachmentsHandler(UiEvent* ev);
int16_t ExtractOneHandler(UiEvent* ev);
int16_t ExtractMultipleHandler(UiEvent* ev);
