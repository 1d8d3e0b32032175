#include "dispatcher/pause.h"

#include <chrono>
#include <thread>

#include "platform/sys/clock.h"

namespace quay {

void WaitPackedPause(std::int16_t pause) {
  if (pause <= 0) return;
  const std::uint32_t start = plat::PackedClock();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(10 * pause);
  for (;;) {
    std::uint32_t now = plat::PackedClock();
    if (now < start) return;                          // past midnight
    if (PackedDiff(now, start) >= pause) return;
    if (std::chrono::steady_clock::now() >= deadline) return;
    // Sleeping in small steps instead of spinning leaves the processor to
    // the process that holds the file we wait for.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace quay
