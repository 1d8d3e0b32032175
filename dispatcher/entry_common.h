// Helpers shared by the entry points.
#pragma once
#include <cstdint>

#include "dispatcher/retry.h"
#include "dispatcher/state.h"

namespace quay {

inline RetryPolicy Policy() { return RetryPolicy{State().retry_count, State().retry_pause}; }

// A handle a caller gives us, checked: the slot when 1..5 and open.
HandleSlot* OpenSlot(std::int16_t handle);

// Undoes an open handle without queueing or deleting its message: a send's
// temporary file is removed, a taken file goes back into its queue.
std::int16_t AbandonSlot(HandleSlot slot);

}  // namespace quay
