// Shared between the screen's own modules.
#pragma once
#include <cstdint>

namespace screen_internal {
// Current colours from an element's pair with the blink bit lent for this
// one drawing; answers the attribute.
std::uint8_t AttrWithBlink(std::uint16_t row, int element);
}  // namespace screen_internal
