// Shared between the input modules.
#pragma once
#include <cstdint>

#include "platform/term/console.h"

namespace input_internal {
// KeyCode modifier bits of console modifier bits.
std::uint16_t ShiftBits(std::uint8_t mods);
// Whether the last MouPoll took a new event from the queue.
bool LastPollWasFresh();
void ResetMouse();
}  // namespace input_internal

namespace input_tables {
int KeypadPairCount();
int ScanFoldingCount();
}  // namespace input_tables
