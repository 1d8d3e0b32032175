// The pause between two open attempts, measured on the packed clock.
#pragma once
#include <cstdint>

namespace quay {

// Packed clock difference `later - earlier` as the dispatcher takes it.
inline std::int32_t PackedDiff(std::uint32_t later, std::uint32_t earlier) {
  return static_cast<std::int32_t>(later - earlier);
}

// Waits until the packed clock has advanced by `pause` units from now.  A
// clock that goes backwards (midnight) ends the wait, and so does a real
// time of pause x 10 ms, which a running packed clock never needs: a
// frozen or jumping clock cannot keep the caller here.
void WaitPackedPause(std::int16_t pause);

}  // namespace quay
