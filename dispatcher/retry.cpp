#include "dispatcher/retry.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "dispatcher/errors.h"

namespace quay {
namespace {

using Clock = std::chrono::steady_clock;
using Micros = std::chrono::microseconds;

// A holder keeps a mailroom file for about a millisecond: waiting for the
// next clock tick would waste most of the budget, so the waits start short
// and grow.  Jitter keeps contenders from retrying in step.
constexpr long kFirstWaitUs = 20;
constexpr long kLongestWaitUs = 400;

long Jittered(long us) {
  thread_local std::minstd_rand rng(std::random_device{}());
  return us / 2 + static_cast<long>(rng() % static_cast<unsigned long>(us));
}

bool Busy(std::int16_t rc) { return rc == kFerrAccess || rc == kFerrLocked || rc == kFerrSharing; }

}  // namespace

std::int16_t OpenWithRetry(const std::string& path, Access access, const RetryPolicy& policy,
                           FileHandle& out) {
  out = 0;
  if (policy.count <= 0) return kFerrSharing;
  // The whole budget is what count attempts with a pause between each
  // would take: a pause is in hundredths of a second.
  const auto budget = Micros(static_cast<long>(policy.count - 1) * std::max<int>(policy.pause, 0) * 10'000);
  const auto deadline = Clock::now() + budget;
  long wait = kFirstWaitUs;
  for (int attempt = 1;; ++attempt) {
    std::int16_t rc = OpenExisting(path, access, out);
    if (!Busy(rc)) return rc;
    const auto now = Clock::now();
    if (now >= deadline && attempt >= policy.count) return kFerrSharing;
    if (now < deadline) {
      const auto left = std::chrono::duration_cast<Micros>(deadline - now);
      std::this_thread::sleep_for(std::min(Micros(Jittered(wait)), left));
      wait = std::min(wait * 2, kLongestWaitUs);
    }
  }
}

}  // namespace quay
