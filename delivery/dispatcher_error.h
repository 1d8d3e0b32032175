// Texts and boxes for dispatcher failures, from the binding's _NetGetError.
#pragma once
#include <cstdint>

// Text for the dispatcher's last error, left in gMsgText; returns gMsgText.
const char* DispatcherErrorText();
// 0 for results >= 0; shows a box for -103 and -8 and returns the result.
int16_t ReportDispatcherError(int16_t result);
