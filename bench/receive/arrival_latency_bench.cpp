// The time from a message being queued (the queueing process has ended)
// to its line on an idle client's screen, over ARRIVALS messages (20 by
// default) queued at varying points of the poll's cycle.  The idle
// client's processor time is bench_idle_client's.  Not a test: it only
// reports.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tests/support/receive_fixture.h"

class ArrivalLatency : public receive_test::ReceiveE2E {};

TEST_F(ArrivalLatency, QueueToScreen) {
  Install({{"BOB", "", "INCOMING_ACTION="}});
  StartAs("BOB");
  const char* countText = std::getenv("ARRIVALS");
  const int arrivals = countText && *countText ? std::atoi(countText) : 20;
  std::vector<double> ms;
  for (int i = 0; i < arrivals; ++i) {
    const std::string subject = "Arrival " + std::to_string(i);
    Queue("BOB", "ALICE", subject);
    const auto queued = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitFor(subject, 10000)) << Screen();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - queued).count());
    // The marker on the newest line, so the next arrival scrolls into view
    // instead of being told as "new messages above".
    term_.Press(e2e::Key::kHome);
    Settle(200 + 97 * (i % 7));
  }
  std::sort(ms.begin(), ms.end());
  const std::size_t p99 = std::min(ms.size() - 1, (ms.size() * 99 + 99) / 100 - 1);
  std::printf("queue to screen over %zu arrivals: min %.0f ms, median %.0f ms, 99th %.0f ms, max %.0f ms\n",
              ms.size(), ms.front(), ms[ms.size() / 2], ms[p99], ms.back());
}
