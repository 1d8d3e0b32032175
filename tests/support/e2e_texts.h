// What the end-to-end tests wait for, read from the tables the client draws
// from, so a wording change moves the tests with it.  Tests that guard a
// text letter for letter keep the literal instead.
#pragma once
#include <cstdint>
#include <string>

namespace e2e_texts {

// The text of the message box for code, as the message table has it; a
// code without a fixed text fails the test and answers "".
std::string MessageText(int16_t code);

// A menu label (shell/menu/menu_items.h) as it reads on screen, without the
// padding around it.
std::string Label(const char* label);

}  // namespace e2e_texts
