// F7-Lists in the compose screens, by the field that had the focus.
#include <cctype>
#include <string>

#include "shell/compose.h"
#include "shell/compose_state.h"

// PROVISIONAL until the addressing branch lands.
bool CanonicalRouteText(const std::string& text, std::string& out) {
  out = text;
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return true;
}

void ComposeListRecipients(UiEvent*, uint16_t) {}
