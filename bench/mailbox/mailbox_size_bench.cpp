// The client against mailboxes of growing size (SIZES, by default
// 100,1000,10000,100000): start-up to the list, End to the oldest message,
// Open Mailbox reading the list again, a search, deleting the top line,
// and the receive cost per message (RECEIVE messages, 50 by default, taken
// in at the login).  Each is timed from the key (or the start) until the
// screen shows its effect; the client's resident memory after End too.
// ORVELVIO_BIN and QUAYNET_SO point it at another build.  Not a test: it
// only reports.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/e2e_programs.h"
#include "tests/support/receive_fixture.h"

namespace {

// Before any test starts the client: another build's, when named.
[[maybe_unused]] const bool kProgramsChosen = e2e_programs::UseFromEnvironment();

using Clock = std::chrono::steady_clock;
using e2e::Key;

std::vector<int> Sizes() {
  const char* text = std::getenv("SIZES");
  std::string s = text && *text ? text : "100,1000,10000,100000";
  std::vector<int> out;
  std::stringstream in(s);
  for (std::string item; std::getline(in, item, ',');) out.push_back(std::atoi(item.c_str()));
  return out;
}

std::string Subject(int i) {
  char text[32];
  std::snprintf(text, sizeof text, "msg %06d", i);
  return text;
}

double Ms(Clock::time_point from) {
  return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

long RssKiB(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

class MailboxSize : public receive_test::ReceiveE2E, public ::testing::WithParamInterface<int> {
 protected:
  // WaitFor, answering the boxes of a list that ran out of memory (a
  // build whose list lines live in the pool); they are counted.
  bool WaitAnswering(const std::string& text, int ms) {
    for (int i = 0; i < 5; ++i) {
      if (WaitFor(text, ms)) return true;
      if (term_.MessageBoxText().find("Not enough memory") == std::string::npos) return false;
      ++memoryBoxes_;
      term_.Press(Key::kEnter);
    }
    return false;
  }
  int memoryBoxes_ = 0;
  // Until the list's title or the box that stopped the list shows: the
  // start-up as the user waits for it.
  bool WaitListOrBox(int ms) {
    return term_.WaitUntil(
        [&] {
          const std::string screen = Screen();
          return screen.find("Mailbox: ALICE") != std::string::npos ||
                 screen.find("Not enough memory") != std::string::npos;
        },
        ms, "the list");
  }

  // One size: a fresh installation, seeded, then each step.
  void RunSize(int n, int receive) {
    Install({{"ALICE", "", "WARN_DELETE=N\nINCOMING_ACTION="}, {"BOB", "", ""}});
    const auto seeding = Clock::now();
    std::vector<SeedMessage> many;
    many.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) many.push_back(screens_test::Msg("S" + std::to_string(i % 13), Subject(i)));
    Seed("ALICE", many);
    many.clear();
    const double seeded = Ms(seeding);

    auto t = Clock::now();
    Start({}, {"ORVELUSER=ALICE"});
    ASSERT_TRUE(WaitListOrBox(120000)) << Screen();
    const double startup = Ms(t);
    ASSERT_TRUE(WaitAnswering("Mailbox: ALICE", 120000)) << Screen();
    ASSERT_TRUE(WaitFor(Subject(n - 1), 120000)) << Screen();

    t = Clock::now();
    term_.Press(Key::kEnd);
    ASSERT_TRUE(term_.WaitIdle(60000));
    const double end = Ms(t);
    const long rss = RssKiB(term_.Pid());
    const bool reachable = RowOf(Subject(0)) > 0;

    t = Clock::now();
    term_.Ctrl('o');
    ASSERT_TRUE(WaitFor("Open Mailbox")) << Screen();
    term_.Press(Key::kF10);
    ASSERT_TRUE(WaitAnswering(Subject(n - 1), 120000)) << Screen();
    const double open = Ms(t);

    term_.Ctrl('s');
    ASSERT_TRUE(WaitFor("F10-Search")) << Screen();
    term_.Alt('j');
    term_.Type(Subject(n / 2));
    t = Clock::now();
    term_.Press(Key::kF10);
    ASSERT_TRUE(WaitFor("(SEARCHED)", 120000)) << Screen();
    ASSERT_TRUE(WaitFor(Subject(n / 2), 60000)) << Screen();
    const double search = Ms(t);
    term_.Ctrl('s');
    ASSERT_TRUE(WaitFor("F10-Search")) << Screen();
    term_.Press(Key::kDel, e2e::kShift);
    term_.Press(Key::kF10);
    ASSERT_TRUE(WaitAnswering(Subject(n - 1), 120000)) << Screen();
    Settle();

    t = Clock::now();
    term_.Ctrl('d');
    const std::string top = Subject(n - 1);
    ASSERT_TRUE(term_.WaitUntil([&] { return Screen().find(top) == std::string::npos; }, 60000, "delete"))
        << Screen();
    term_.WaitIdle();
    const double del = Ms(t);

    t = Clock::now();
    term_.Ctrl('x');
    ASSERT_TRUE(WaitFor("Are you sure you want to exit Orvel ?")) << Screen();
    term_.Press(Key::kF10);
    ASSERT_EQ(WaitExit(120000), 0);
    const double exitMs = Ms(t);

    // The login takes in what waits, then reports it: K messages and 2K,
    // the difference is the receiving of K.
    double took[2] = {0, 0};
    for (int round = 0; round < 2; ++round) {
      const int count = receive * (round + 1);
      Queue("ALICE", "BOB", "arrival", count);
      t = Clock::now();
      Start({}, {"ORVELUSER=ALICE"});
      const std::string report = "ALICE: " + std::to_string(count) + " Messages received.";
      ASSERT_TRUE(term_.WaitUntil([&] { return Screen().find(report) != std::string::npos; }, 120000, "received"))
          << Screen();
      took[round] = Ms(t);
      term_.Press(Key::kEnter);
      ASSERT_TRUE(WaitAnswering("Mailbox: ALICE", 60000)) << Screen();
      term_.Ctrl('x');
      ASSERT_TRUE(WaitFor("Are you sure you want to exit Orvel ?")) << Screen();
      term_.Press(Key::kF10);
      ASSERT_EQ(WaitExit(120000), 0);
    }
    const double perMessage = (took[1] - took[0]) / receive;

    std::printf(
        "%7d messages: start-up %8.1f ms  End %7.1f ms (oldest %s)  open %8.1f ms  search %8.1f ms  "
        "delete %6.1f ms  exit %7.1f ms  receive %6.2f ms/message  RSS %6ld KiB  memory boxes %d  (seeded in %.0f ms)\n",
        n, startup, end, reachable ? "shown" : "NOT shown", open, search, del, exitMs, perMessage, rss, memoryBoxes_,
        seeded);
    std::fflush(stdout);
  }
};

TEST_P(MailboxSize, Series) {
  const char* text = std::getenv("RECEIVE");
  RunSize(GetParam(), text && *text ? std::atoi(text) : 50);
}
INSTANTIATE_TEST_SUITE_P(Messages, MailboxSize, ::testing::ValuesIn(Sizes()));

}  // namespace
