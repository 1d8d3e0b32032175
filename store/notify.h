// What the store asks of the screens: showing a message by code and the
// "Encryption Password" question.  The screens install their functions at
// start-up; tests install their own.
#pragma once
#include <cstdint>

// Shows the message of a negative code with an optional extra text
// (a path); answers what the message box answers.
using StoreMessageFn = std::int16_t (*)(std::int16_t code, const char* extra);
void StoreSetMessageFn(StoreMessageFn fn);
StoreMessageFn StoreGetMessageFn();
// Without an installed function nothing is shown and the code comes back.
std::int16_t StoreShowMessage(std::int16_t code, const char* extra = nullptr);

// A warning in the store's own words; nothing is shown without an
// installed function.
using StoreWarningFn = void (*)(const char* text);
void StoreSetWarningFn(StoreWarningFn fn);
void StoreShowWarning(const char* text);

// Fills `password` (16 bytes) with the typed text, empty when the user
// cancelled; answers 0, or a negative code when the dialog cannot be shown.
using PasswordPromptFn = std::int16_t (*)(char* password);
void StoreSetPasswordPrompt(PasswordPromptFn fn);
// Without an installed prompt the dialog counts as not shown.
std::int16_t StoreAskPassword(char* password);
