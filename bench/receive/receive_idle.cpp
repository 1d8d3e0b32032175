// bench_receive [IDLE_SECONDS] [ARRIVALS]
// Starts a real client in a pseudo-terminal on a fresh mailroom and
// reports (1) the CPU it uses idle on its mailbox screen over IDLE_SECONDS
// (default 60), from /proc/PID/stat, and (2) for ARRIVALS messages
// (default 20) queued one by one, the time from the queueing process's
// end to the message's line on the client's screen.
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness/e2e.h"

namespace {

using Clock = std::chrono::steady_clock;

// Writes the text with CR LF line ends, so "BOB\n" lands as "BOB\r\n", after making the parent
// directories. Binary mode keeps the stream from changing the bytes again.
void Crlf(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  std::ofstream(path, std::ios::binary) << out;
}

// Goes through the shell, so callers must quote any argument that holds a space. Only exit status
// 0 counts as success.
bool Run(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0; }

// utime + stime in clock ticks.
long CpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Field 2 is the program's name in parentheses and may itself hold spaces or ')', so counting
  // starts after the last ')'. Skipping ") " lands on field 3.
  const std::size_t close = all.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(all.substr(close + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

}  // namespace

int main(int argc, char** argv) {
  const int idleSeconds = argc > 1 ? std::atoi(argv[1]) : 60;
  const int arrivals = argc > 2 ? std::atoi(argv[2]) : 20;
  char tmpl[] = "/tmp/orvel-bench-receive-XXXXXX";
  const std::string root = mkdtemp(tmpl);
  const std::string room = root + "/mailroom";
  if (!Run(std::string(QUAYADM_PATH) + " init " + room) ||
      !Run(std::string(QUAYADM_PATH) + " -m " + room + " add BOB </dev/null")) {
    // The second command reads from /dev/null, so it cannot sit waiting for typed input.
    std::fprintf(stderr, "cannot make the mailroom\n");
    return 1;
  }
  Crlf(root + "/users/BOB/NAME.TXT", "BOB\n");
  Crlf(root + "/users/BOB/mail.ini", "INCOMING_ACTION=\n");
  Crlf(root + "/ORVELSYS.INI", "OS2_DISPATCHER=" + std::string(QUAYNET_PATH) + "\nDATA=" + room + "\nUSERS_DIR=" +
                                   root + "/users\nMAILBOXPATH=" + root + "/mailboxes\n");
  std::filesystem::create_directories(root + "/mailboxes");

  e2e::Terminal term;
  if (!term.Start({ORVELVIO_PATH}, {"ORVELUSER=BOB", "ORVELSYS=" + root, "ORVEL_SOUND=none"}) ||
      !term.WaitForText("Mailbox: BOB", 10000)) {
    std::fprintf(stderr, "the client did not start\n");
    return 1;
  }
  // One second passes before the first CPU reading, which keeps the last of the start-up work out
  // of the idle figure.
  term.Pump(1000);

  const long hz = sysconf(_SC_CLK_TCK);
  const long before = CpuTicks(term.Pid());
  const auto start = Clock::now();
  term.Pump(idleSeconds * 1000);
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const long used = CpuTicks(term.Pid()) - before;
  // With 100 ticks a second, 30 ticks used over 60 s of wall time give 0.30 s CPU and 0.500 % of a
  // core.
  std::printf("idle: %.1f s wall, %.2f s CPU, %.3f %% of a core\n", wall, static_cast<double>(used) / hz,
              100.0 * used / hz / wall);

  std::vector<double> ms;
  for (int i = 0; i < arrivals; ++i) {
    const std::string subject = "Arrival " + std::to_string(i);
    // The subject holds a space, so it is quoted for the shell.
    const std::string cmd = std::string(QUEUE_MAIL_PATH) + " " + QUAYNET_PATH + " " + room + " BOB ALICE '" +
                            subject + "' 1";
    if (!Run(cmd)) return 1;
    // The clock starts once the queueing command has ended, so its own running time is not
    // counted.
    const auto queued = Clock::now();
    if (!term.WaitForText(subject, 10000)) {
      std::fprintf(stderr, "%s never showed\n", subject.c_str());
      return 1;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - queued).count());
    // The pauses run 200, 297, up to 782 ms, and start over at i = 7.
    term.Pump(200 + 97 * (i % 7));  // arrivals at varying points of the poll's cycle
  }
  // The median is the element at size / 2 of the sorted times: for 20 arrivals index 10, the upper
  // of the two middle ones. With no arrivals there is no front or back to read, hence the check.
  std::sort(ms.begin(), ms.end());
  if (!ms.empty())
    std::printf("queue to screen over %zu arrivals: min %.0f ms, median %.0f ms, max %.0f ms\n", ms.size(),
                ms.front(), ms[ms.size() / 2], ms.back());
  // The client is told to end and given a bounded time to do so before its directory tree is
  // removed.
  term.Signal(SIGTERM);
  int code = 0;
  term.WaitForExit(3000, &code);
  std::filesystem::remove_all(root);
  return 0;
}
