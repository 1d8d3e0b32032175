// The commands of attachments, save to file and insert file.
#pragma once

#include "ui/dialog/dialog.h"

// Save to file from the list, the view and the compose screen.
void CmdSaveMailbox(UiEvent* ev);
void CmdSaveView(UiEvent* ev);
void CmdSaveCompose(UiEvent* ev);
void CmdInsertFile(UiEvent* ev);
// Extract attachments from the list (exactly one message) and the view.
void CmdExtractMailbox(UiEvent* ev);
void CmdExtractView(UiEvent* ev);
