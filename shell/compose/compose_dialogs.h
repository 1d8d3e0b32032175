// Handlers of the dialogs the compose screens open.
#pragma once
#include <cstdint>
#include <string>

#include "ui/dialog/dialog.h"

int16_t ComposeHandler(UiEvent* ev);
int16_t HandlingHandler(UiEvent* ev);
int16_t ChooseFromHandler(UiEvent* ev);
int16_t EncryptionPasswordHandler(UiEvent* ev);
int16_t MessageSentHandler(UiEvent* ev);
int16_t DeliveryStatusHandler(UiEvent* ev);

// The name chosen in Choose From, or "" when none was.
std::string RunChooseFrom();
