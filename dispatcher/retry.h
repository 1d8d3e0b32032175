// Opening an existing mailroom file while other workstations may hold it.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>

#include "dispatcher/mailfile.h"

namespace quay {

struct RetryPolicy {
  std::int16_t count = 5;    // attempts; zero or less fails at once
  std::int16_t pause = 10;   // packed clock units between attempts
};

// Busy answers (-1240, -1250, -1260) are retried, after short waits that
// grow, until count attempts and (count - 1) pauses of time have passed;
// any other answer is returned at once.  Still busy then: -1260.
// What the policy allows one operation to wait in all: count pauses.
std::chrono::milliseconds PolicyTime(const RetryPolicy& policy);

// Every wait of this process for a lock another holds (plat::SetLockPatience)
// lasts the policy's time at most.
void ApplyLockPatience(const RetryPolicy& policy);

// Opens an existing mailroom file, trying again while it is busy or
// refused, for the policy's attempts.  Busy to the end: -1260; refused by
// every attempt and held by nobody: -1240.
std::int16_t OpenWithRetry(const std::string& path, Access access, const RetryPolicy& policy,
                           FileHandle& out);

}  // namespace quay
