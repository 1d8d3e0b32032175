// Small text helpers the shell shares.
#pragma once
#include <string>

// Names and settings values are compared in upper case; only a-z change.
std::string UpperCase(std::string text);

// Told on the status line when text from the user (typed, or read from a
// file) or for the user (saved, printed) held characters that had to be
// transliterated or substituted.
extern const char kReplacedNotice[];
// Shows the notice; with `told`, only when *told is false, and sets it (once
// per message being written).
void NoteReplacedCharacters(bool* told = nullptr);
