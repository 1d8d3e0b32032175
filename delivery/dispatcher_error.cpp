/*
 * Turns dispatcher failures into text for the user. Three known error numbers get fixed wording
 * and the rest keep the dispatcher's own text. Fetched text lands in the shared gMsgText, so a
 * later fetch replaces it.
 */
#include "delivery/dispatcher_error.h"

#include <cstring>

#include "delivery/binding.h"
#include "ui/msgbox/internal.h"
#include "ui/msgbox/msgbox.h"

namespace {

constexpr int16_t kNetBadHandle = -105;
constexpr int16_t kNetNoSlot = -103;
constexpr int16_t kNetBadPassword = -102;
constexpr int16_t kNetDetail = -8;
const char kSorry[] = "SORRY!";
const char kNoSlotText[] = "Too many applications for Dispatcher.";

// Fetches the dispatcher's error into gMsgText; answers its number.
int16_t FetchError() {
  // One byte over kNetErrorTextSize, so the terminator set after the call has room.
  char text[kNetErrorTextSize + 1] = {};
  const int16_t number = NetGetError(text);
  text[kNetErrorTextSize] = '\0';
  switch (number) {
    case kNetBadHandle:
      MsgSetText("Network service not available.");
      break;
    case kNetNoSlot:
      MsgSetText(kNoSlotText);
      break;
    case kNetBadPassword:
      MsgSetText("A valid Username and Password is required.");
      break;
    default:
      MsgSetText(text);
      break;
  }
  return number;
}

}  // namespace

const char* DispatcherErrorText() {
  FetchError();
  return gMsgText;
}

int16_t ReportDispatcherError(int16_t result) {
  if (result >= 0) return 0;
  if (result == kNetNoSlot) {
    MsgShow(kMsgOk, kSorry, kNoSlotText, nullptr, kNetNoSlot);
  } else if (result == kNetDetail) {
    // Fetched before the box, since this call fills the gMsgText shown there.
    const int16_t number = FetchError();
    MsgShow(kMsgOk, kSorry, gMsgText, nullptr, number);
  }
  // Other negative results come back without a box.
  return result;
}
