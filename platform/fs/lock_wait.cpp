/*
 * Works out when a wait for a lock must end and how far the current one has got. LockWaitEnd takes
 * the earlier of the process-wide patience, counted from now, and this thread's own limit.
 * LockWaitsEndBy and WaitedFor save a thread value and restore it on destruction, so they must
 * nest and end on the thread that made them.
 */
#include "platform/fs/lock_wait.h"

#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <random>

#include "platform/fs/dosfs.h"
#include "platform/fs/handles.h"
#include "platform/fs/sharing.h"

namespace plat {
namespace {

using Clock = std::chrono::steady_clock;

std::atomic<long long> gPatienceMs{2000};
// No end set: the latest time point there is.
thread_local Clock::time_point tEndBy = Clock::time_point::max();
thread_local int tWaited = 0;

}  // namespace

void SetLockPatience(std::chrono::milliseconds patience) {
  gPatienceMs.store(patience.count() < 0 ? 0 : patience.count(), std::memory_order_relaxed);
}

LockWaitsEndBy::LockWaitsEndBy(Clock::time_point until) : previous_(tEndBy) {
  // A nested scope can bring the end forward but never push it back.
  if (until < tEndBy) tEndBy = until;
}

LockWaitsEndBy::~LockWaitsEndBy() { tEndBy = previous_; }

WaitedFor::WaitedFor() : previous_(tWaited) {}

WaitedFor::~WaitedFor() { tWaited = previous_; }

void WaitedFor::Raise(int step) {
  if (step > tWaited) tWaited = step < kWaitedLongest ? step : kWaitedLongest;
}

int FileMarkWaitedHost(FileHandle h, int step) {
  detail::OpenFile f;
  if (!detail::HandleLookup(h, f) || f.isDevice || f.isSocket) return os2::kInvalidHandle;
  return detail::ShareMarkWaited(f.lockFd, step);
}

namespace detail {

Clock::time_point LockWaitEnd() {
  const auto patient = Clock::now() + std::chrono::milliseconds(gPatienceMs.load(std::memory_order_relaxed));
  return patient < tEndBy ? patient : tEndBy;
}

int WaitedHere() { return tWaited; }

void LockLookPause() {
  // Process id and the generator's per-thread address vary the seed between processes and threads.
  thread_local std::minstd_rand rng(static_cast<unsigned>(getpid()) * 2654435761u ^
                                    static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&rng)));
  std::uniform_int_distribution<long> micros(50, 600);
  timespec ts{0, micros(rng) * 1000};
  // An interrupted sleep leaves the remaining time in ts, so the next round sleeps only that.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

}  // namespace detail
}  // namespace plat
