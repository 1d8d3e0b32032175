// "Create To: List": edits one recipient field of a compose form as a list
// of routes (F7 on the To, Cc or Blind Cc field).
#pragma once
#include <cstdint>
#include <string>

enum class ToListField { kTo, kCc, kBcc };

// Runs the dialog over the field's text.  1: F10-Ok, `text` now holds the
// chosen routes joined with ","; 0: cancelled, text unchanged; -10204:
// the text does not parse, its route message has been shown and
// *errorPosition is the start of the failing token (the dialog did not
// open); -500 when the dialog cannot run (shown).
int16_t CreateToList(ToListField field, std::string& text, int* errorPosition);
