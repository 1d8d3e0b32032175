/*
 * Splits the start text into leading bracket groups and a mailroom path, returning a refusal as a
 * code in the result.
 */
#include "dispatcher/start_text.h"

#include <cstring>

#include "dispatcher/constants.h"
#include "dispatcher/errors.h"

namespace quay {

StartText ParseStartText(const char* text) {
  StartText out;
  const char* p = text ? text : "";
  while (*p == '[') {
    // Only the first letter counts and other groups are skipped: [N][X]M:\MAIL sets the flag and
    // leaves M:\MAIL.
    if (p[1] == 'N') out.reset_attributes = true;
    const char* close = std::strchr(p + 1, ']');
    if (!close) {
      out.error = kErrOptionGroup;
      out.reset_attributes = false;
      return out;
    }
    p = close + 1;
  }
  out.mailroom = p;
  // "/" stands for a backslash wherever a path is written.
  if (out.mailroom.empty() || (out.mailroom.back() != '\\' && out.mailroom.back() != '/')) out.mailroom += '\\';
  // The limit includes the backslash just added.
  if (out.mailroom.size() > static_cast<std::size_t>(kMailroomMax)) {
    out.error = kErrPathTooLong;
    out.reset_attributes = false;
    out.mailroom.clear();
  }
  return out;
}

}  // namespace quay
