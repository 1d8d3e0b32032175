// The mailroom text of _NetInitStart: option groups such as [N], then the
// mailroom path.
#pragma once
#include <cstdint>
#include <string>

namespace quay {

struct StartText {
  bool reset_attributes = false;   // an [N] group was present
  std::string mailroom;            // always ends with a backslash
  std::int16_t error = 0;          // 0, or the detail code of a refusal
};

// Parses without side effects; a group with no closing ] or a path that
// would exceed the 127 characters refuses the whole text.
StartText ParseStartText(const char* text);

}  // namespace quay
