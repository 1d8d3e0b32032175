/*
 * Passes the store's messages, warnings and password questions to three installable callbacks, all
 * null until set.
 */
#include "store/notify.h"

#include <cstring>

#include "ui/mem/mem.h"

namespace {
StoreMessageFn gMessageFn = nullptr;
PasswordPromptFn gPasswordPrompt = nullptr;
StoreWarningFn gWarningFn = nullptr;
}  // namespace

void StoreSetMessageFn(StoreMessageFn fn) { gMessageFn = fn; }
StoreMessageFn StoreGetMessageFn() { return gMessageFn; }

std::int16_t StoreShowMessage(std::int16_t code, const char* extra) {
  return gMessageFn ? gMessageFn(code, extra) : code;
}

void StoreSetWarningFn(StoreWarningFn fn) { gWarningFn = fn; }

void StoreShowWarning(const char* text) {
  if (gWarningFn) gWarningFn(text);
}

void StoreSetPasswordPrompt(PasswordPromptFn fn) { gPasswordPrompt = fn; }

// Clearing the buffer first leaves an empty password if no prompt is installed. Ending byte 15
// afterwards limits the text to 15 characters, whatever the prompt wrote.
std::int16_t StoreAskPassword(char* password) {
  std::memset(password, 0, 16);
  if (!gPasswordPrompt) return kErrNoMemory;
  std::int16_t rc = gPasswordPrompt(password);
  password[15] = 0;
  return rc;
}
