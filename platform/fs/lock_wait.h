// The end of a wait for a lock another process holds (SetLockPatience,
// LockWaitsEndBy), and the pause between two looks at it.
#pragma once
#include <chrono>

namespace plat::detail {

// When a wait that starts now must end.
std::chrono::steady_clock::time_point LockWaitEnd();

// A short pause of random length, so that waiters do not look in step.
void LockLookPause();

// The step of this thread's wait (WaitedFor).
int WaitedHere();

}  // namespace plat::detail
