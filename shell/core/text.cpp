/*
 * Upper-cases text byte by byte, leaving bytes outside a-z alone, and shows the
 * replaced-characters notice, every time when no flag is given.
 */
#include "shell/core/text.h"

#include "ui/screen/screen.h"

std::string UpperCase(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

const char kReplacedNotice[] = "Characters not in the PC set were replaced.";

void NoteReplacedCharacters(bool* told) {
  if (told && *told) return;
  if (told) *told = true;
  StatusLine(kReplacedNotice, kStatusReplace);
}
