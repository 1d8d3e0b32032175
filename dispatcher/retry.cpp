#include "dispatcher/retry.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "dispatcher/errors.h"
#include "platform/fs/dosfs.h"

namespace quay {
namespace {

using Clock = std::chrono::steady_clock;
using Micros = std::chrono::microseconds;

// A holder keeps a mailroom file for a fraction of a millisecond on a
// local disk and a few on a network file system: waiting for the next
// clock tick would waste most of the budget.  The looks are the more
// frequent the longer their opener has waited, so the one that has waited
// longest is the likeliest to see the file free first: with looks that
// grew shorter as they went on, the newest waiters took the file from the
// oldest, which ran out of time now and then.  Jitter keeps contenders
// from looking in step.
constexpr long kShortestWaitUs = 10;
constexpr long kFreshWaitUs = 400;

// A fresh waiter's first pause, after a first open that took `trip`: a
// few opens' time, so that on a local disk, where holds are short, the
// waiters look as often as before, and at most kFreshWaitUs.
long FreshPause(Micros trip) { return std::clamp<long>(trip.count() * 8, kShortestWaitUs, kFreshWaitUs); }

// The pause after `waited` of a wait that may last `budget`: from `fresh`
// down to kShortestWaitUs once a quarter of it has passed.
long PauseAfter(Micros waited, Micros budget, long fresh) {
  const long quarter = std::max<long>(budget.count() / 4, 1);
  const long gone = std::min<long>(waited.count(), quarter);
  return fresh - (fresh - kShortestWaitUs) * gone / quarter;
}

long Jittered(long us) {
  thread_local std::minstd_rand rng(std::random_device{}());
  return us / 2 + static_cast<long>(rng() % static_cast<unsigned long>(us));
}

bool Busy(std::int16_t rc) { return rc == kFerrAccess || rc == kFerrLocked || rc == kFerrSharing; }

}  // namespace

std::chrono::milliseconds PolicyTime(const RetryPolicy& policy) {
  return std::chrono::milliseconds(std::max<long>(policy.count, 0) * std::max<long>(policy.pause, 0) * 10);
}

void ApplyLockPatience(const RetryPolicy& policy) { plat::SetLockPatience(PolicyTime(policy)); }

std::int16_t OpenWithRetry(const std::string& path, Access access, const RetryPolicy& policy,
                           FileHandle& out) {
  out = 0;
  if (policy.count <= 0) return kFerrSharing;
  // Each open may wait for another's sharing step; all of them together
  // end with the policy's time.
  const plat::LockWaitsEndBy bound(Clock::now() + PolicyTime(policy));
  // The whole budget is what count attempts with a pause between each
  // would take: a pause is in hundredths of a second.
  const auto budget = Micros(static_cast<long>(policy.count - 1) * std::max<int>(policy.pause, 0) * 10'000);
  const auto deadline = Clock::now() + budget;
  const auto tried = Clock::now();
  std::int16_t rc = OpenExisting(path, access, out);
  if (!Busy(rc)) return rc;
  const long fresh = FreshPause(std::chrono::duration_cast<Micros>(Clock::now() - tried));
  // Refused every time, by no holder: no file in use, but one we may not
  // open (a directory, a FIFO, a read-only file or file system).
  bool onlyRefused = rc == kFerrAccess;
  // The wait is on an open that shares nothing: each look is one lock query
  // instead of an open, so waiters do not crowd the mailroom.  The file is
  // opened by its name again once the holder has let go; taking the share
  // on the watching descriptor instead let a previous-version sender now
  // and then find a fresh counter beside a waiting message.
  FileHandle waiting = 0;
  auto giveUp = [&](std::int16_t code) {
    if (waiting) CloseFile(waiting);
    return code == kFerrSharing && onlyRefused ? kFerrAccess : code;
  };
  const auto started = Clock::now();
  // Each quarter of the budget gone is marked on the file, and openers
  // that have waited fewer stand back until it has got in: the order in
  // which waiters see the file free is left to chance otherwise, and with a
  // dozen round trips to a server per hold a waiter could see others get in
  // for longer than the budget.
  plat::WaitedFor waited;
  int step = 0, marked = 0;
  for (int attempt = 1;;) {
    auto now = Clock::now();
    if (now >= deadline && attempt >= policy.count) return giveUp(kFerrSharing);
    if (now < deadline) {
      const auto left = std::chrono::duration_cast<Micros>(deadline - now);
      const long wait = PauseAfter(std::chrono::duration_cast<Micros>(now - started), budget, fresh);
      std::this_thread::sleep_for(std::min(Micros(Jittered(wait)), left));
      now = Clock::now();
    }
    if (!waiting) {
      // Only a refused open counts as an attempt: one that gets in is
      // where the attempts are made from now on.
      rc = OpenUnshared(path, access, waiting);
      onlyRefused = onlyRefused && rc == kFerrAccess;
      if (Busy(rc)) {
        ++attempt;
        continue;
      }
      if (rc != 0) return giveUp(rc);
      marked = 0;
    }
    step = std::min<int>(plat::kWaitedLongest, static_cast<int>((now - started) * 4 / std::max(budget, Micros(1))));
    waited.Raise(step);
    if (step > marked && plat::FileMarkWaitedHost(waiting, step) == 0) marked = step;
    if (now < deadline && ShareWouldWait(waiting)) continue;
    ++attempt;
    // Let go before the try, so that a try that gets in does not close it
    // under its hold (a few round trips to a server); a marked one stays
    // until then, so that nobody slips in before it.
    if (!marked) {
      CloseFile(waiting);
      waiting = 0;
    }
    rc = OpenExisting(path, access, out);
    onlyRefused = onlyRefused && rc == kFerrAccess;
    if (!Busy(rc)) return giveUp(rc);
    if (waiting && !HeldIsLinked(waiting)) {
      // Deleted or replaced while we waited: watch what the name leads to now.
      CloseFile(waiting);
      waiting = 0;
    }
  }
}

}  // namespace quay
