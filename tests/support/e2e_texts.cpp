/*
 * Turns message codes and menu labels into the text a test looks for on screen.
 */
#include "tests/support/e2e_texts.h"

#include <gtest/gtest.h>

#include "ui/msgbox/msgbox.h"

namespace e2e_texts {

std::string MessageText(int16_t code) {
  const MsgEntry* entry = MsgLookup(code);
  if (!entry || !entry->text) {
    ADD_FAILURE() << "no fixed message text for code " << code;
    return "";
  }
  return entry->text;
}

std::string Label(const char* label) {
  std::string text(label);
  // "  Open  " has first 2 and last 5, so four characters remain; only blanks give "".
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace e2e_texts
