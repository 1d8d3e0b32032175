/*
 * Reads the wall clock as packed time and date through a replaceable source function. A reading
 * loads gSource and calls it; the default, HostClock, passes the system's real-time clock to
 * PackLocal. ClockTime and ClockDate each take a reading of their own.
 */
#include "platform/sys/clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

namespace plat {
namespace {

ClockReading HostClock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return PackLocal(now.tv_sec, now.tv_nsec);
}

// Read by the main thread; swapped by tests.  Atomic so a test that
// freezes the clock while another thread sleeps stays well defined.
std::atomic<ClockSource> gSource{&HostClock};

ClockReading Read() { return gSource.load(std::memory_order_acquire)(); }

}  // namespace

ClockReading PackLocal(std::int64_t seconds, long nanoseconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (!localtime_r(&t, &local)) return ClockReading{0, 0};
  // A hundredth is 10,000,000 ns, so 129,999,999 ns gives 12; a negative count gives 0.
  const long hundredths = nanoseconds >= 0 ? (nanoseconds / 10'000'000) % 100 : 0;
  return ClockReading{
      PackTime(static_cast<unsigned>(local.tm_hour), static_cast<unsigned>(local.tm_min),
               static_cast<unsigned>(local.tm_sec), static_cast<unsigned>(hundredths)),
      PackDate(static_cast<unsigned>(local.tm_year + 1900), static_cast<unsigned>(local.tm_mon + 1),
               static_cast<unsigned>(local.tm_mday))};
}

void SetClockSource(ClockSource source) {
  gSource.store(source ? source : &HostClock, std::memory_order_release);
}

std::uint32_t PackedClock() { return Read().time; }

void SleepMs(unsigned ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace plat

std::uint32_t ClockTime() { return plat::Read().time; }
std::uint32_t ClockDate() { return plat::Read().date; }
