// The shell's side of receiving: the receive routine run on waiting mail,
// the receive-everything after a login with its "New Messages" report,
// the alert tune of the settings, and the event hook that receives on
// waiting mail.
#pragma once
#include <cstdint>

#include "ui/dialog/dialog.h"

// Receives one waiting message; always 0.
int16_t ReceiveMessage();
// Takes in everything waiting and reports the count; shows nothing when
// nothing waits.
void ReceiveAll();
// The alert tune the settings choose, played `repeat` times.
void PlayAlertTune(uint16_t repeat);

// The alert the settings ask for a message that another client of this
// mailbox took in: message `index` of the list on screen; `atTop`: its
// line is the list's first.
void AlertTakenInElsewhere(int32_t index, bool atTop);

// Receives on EvMailWaiting; never ends a dialog.
int16_t ArrivalEventHook(UiEvent* ev);

int16_t NewMessagesHandler(UiEvent* ev);
