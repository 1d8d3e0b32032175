// Set Mail Alert (dialog 10): which tune announces new mail, if any, and
// whether the "Incoming Mail" pop-up shows; kept in MAIL.INI.
#pragma once
#include <cstdint>
#include <string>

#include "ui/dialog/dialog.h"

// The INCOMING_ACTION text of an action: "BEEP", "POPUP", "BEEP,POPUP"
// or empty.
std::string IncomingActionText(uint8_t action);

int16_t MailAlertHandler(UiEvent* ev);
void CmdSetMailAlert(UiEvent* ev);
