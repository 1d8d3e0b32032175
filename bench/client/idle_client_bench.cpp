// The client sitting idle on its mailbox screen: processor time it takes
// over IDLE_SECONDS (60 by default), and the time from a key sent to the
// terminal until the screen shows its effect.  ORVELVIO_BIN and QUAYNET_SO
// point it at another build.  Not a test: it only reports.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "tests/support/e2e_fixture.h"
#include "tests/support/e2e_programs.h"

namespace {

// Before any test starts the client: another build's, when named.
[[maybe_unused]] const bool kProgramsChosen = e2e_programs::UseFromEnvironment();

// utime + stime of a process, in clock ticks.
long CpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream rest(all.substr(all.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

}  // namespace

class IdleClient : public screens_test::ScreensE2E {};

TEST_F(IdleClient, ProcessorTimeAndKeyLatency) {
  Install({{"ALICE", "", ""}});
  Seed("ALICE", {screens_test::Msg("BOB", "first"), screens_test::Msg("CAROL", "second"),
                 screens_test::Msg("DAVE", "third")});
  StartAs("ALICE");
  const pid_t pid = term_.Pid();
  const char* secondsText = std::getenv("IDLE_SECONDS");
  const int seconds = secondsText && *secondsText ? std::atoi(secondsText) : 60;
  std::printf("client %d idle for %d s\n", static_cast<int>(pid), seconds);
  std::fflush(stdout);
  const long before = CpuTicks(pid);
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(seconds)) term_.Pump(200);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = static_cast<double>(CpuTicks(pid) - before) / static_cast<double>(::sysconf(_SC_CLK_TCK));
  std::printf("idle: %.3f s of processor in %.1f s: %.2f %% of a core\n", cpu, wall, 100.0 * cpu / wall);

  // Down and Up move the highlight: the screen's colours change.
  auto look = [&] {
    std::string s = term_.ScreenText();
    for (int row = 1; row <= 25; ++row)
      for (int col = 1; col <= 80; ++col) {
        const e2e::CellColours c = term_.Colours(col, row);
        s += static_cast<char>(c.fg * 31 + c.bg * 7 + c.reverse * 3 + c.bold);
      }
    return s;
  };
  std::vector<double> ms;
  const int presses = std::getenv("KEY_PRESSES") ? std::atoi(std::getenv("KEY_PRESSES")) : 100;
  for (int i = 0; i < presses; ++i) {
    term_.Pump(20);
    const std::string was = look();
    const auto sent = std::chrono::steady_clock::now();
    term_.Press(i % 2 ? e2e::Key::kUp : e2e::Key::kDown);
    while (look() == was && std::chrono::steady_clock::now() - sent < std::chrono::seconds(2)) term_.Pump(0);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf("key to screen: median %.2f ms, 90th %.2f ms, worst %.2f ms\n", ms[ms.size() / 2],
              ms[ms.size() * 9 / 10], ms.back());
}
