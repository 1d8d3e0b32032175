// Everyone at once: three idle clients while six other processes send
// through the dispatcher; each client takes its own mail by itself,
// every message once, and shows it in its list.
#include <sys/types.h>

#include <filesystem>
#include <map>

#include "tests/acceptance/load_message.h"
#include "tests/acceptance/workstations.h"

// The full load runs under a name of its own, so its label stays its own.
#ifndef LOAD_MESSAGES
#define LOAD_MESSAGES 60
#define LOAD_FIXTURE EveryoneAtOnce
#else
#define LOAD_FIXTURE EveryoneAtOnceFull
#endif

namespace acceptance {
namespace {

constexpr int kProcesses = 6;
constexpr int kMessages = LOAD_MESSAGES;

static_assert(kMessages % kProcesses == 0, "every process sends as many");

class LOAD_FIXTURE : public Workstations {};

TEST_F(LOAD_FIXTURE, IdleClientsReceiveTheirOwnMailExactlyOnce) {
  const std::vector<std::string> users = {"ALICE", "BOB", "CAROL"};
  MakeMailroom(kThreeUsers);
  WriteSystemIni();
  for (const std::string& u : users) Prepare(u);
  LaunchAll(kThreeUsers);

  // Each process starts with a different recipient so all three queues
  // fill at the same time.
  std::vector<Driver> drivers;
  for (int p = 0; p < kProcesses; ++p) {
    std::vector<std::string> order;
    for (std::size_t i = 0; i < users.size(); ++i) order.push_back(users[(i + p) % users.size()]);
    drivers.push_back(StartDriver(room_, p, kMessages / kProcesses, order, root_ + "/driver" + std::to_string(p)));
  }
  // Who should get what: subject -> body.
  std::map<std::string, std::map<std::string, std::string>> expected;
  for (int p = 0; p < kProcesses; ++p) {
    ASSERT_EQ(WaitDriver(drivers[p]), 0) << "driver " << p;
    const std::set<int> sent = Confirmed(drivers[p]);
    ASSERT_EQ(sent.size(), static_cast<std::size_t>(kMessages / kProcesses)) << "driver " << p;
    for (int n : sent) {
      const std::string& to = users[(n + p) % users.size()];
      expected[to][LoadSubject(p, n)] = LoadBody(p, n, to);
    }
  }

  // Nobody touches a key: the clients empty their queues by themselves.
  ASSERT_TRUE(WaitQueuesEmpty()) << Waiting() << " queue files left";
  for (const std::string& u : users) {
    Workstation& ws = Ws(u);
    ASSERT_TRUE(ws.WaitGone("Receiving new mail.")) << ws.Screen();
    std::set<std::string> want;
    for (const auto& [subject, body] : expected[u]) want.insert(subject);
    EXPECT_EQ(ListedSubjects(ws, "Load "), want) << u << "\n" << ws.Screen();
    EXPECT_TRUE(ws.term->Running()) << u;
  }
  for (const std::string& u : users) Exit(Ws(u));

  for (const std::string& u : users) {
    std::map<std::string, int> seen;
    for (const Arrived& m : Mailbox(u)) {
      ++seen[m.subject];
      const auto want = expected[u].find(m.subject);
      ASSERT_NE(want, expected[u].end()) << u << " got " << m.subject;
      EXPECT_EQ(m.body, want->second) << u << " " << m.subject;
      EXPECT_EQ(m.to, u);
      EXPECT_EQ(m.from, "LOADER");
    }
    EXPECT_EQ(seen.size(), expected[u].size()) << u;
    for (const auto& [subject, times] : seen) EXPECT_EQ(times, 1) << u << " " << subject;
  }
  ExpectNothingLeftBehind();
}

}  // namespace
}  // namespace acceptance
