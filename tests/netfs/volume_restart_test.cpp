// The volume restarted under senders and receivers on other mounts: a
// send confirmed is received, a receipt confirmed never comes again, and
// a send made meanwhile fails or is received once.
#include "tests/support/mailroom_fixture.h"
#include "tests/support/process_helpers.h"

#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <thread>

using namespace quaytest;

namespace {

constexpr int kSenders = 3;
constexpr int kReceivers = 2;
constexpr int kMessages = 40;
constexpr int kMaxMessages = 1000;   // about a minute of sends

std::string QueueOf(int r) { return "RCPT000" + std::to_string(r); }

// Logs on this host's disk, the volume being what goes away; named by
// the test process, whose children write them.
std::string LocalLog(const std::string& what, int n) {
  static const std::string base = "/tmp/orvel-restart-" + std::to_string(::getpid()) + "-";
  return base + what + std::to_string(n);
}

// Takes messages until `done` exists and nothing has been waiting for
// five seconds (a taken file whose close failed comes back after its
// grace).  A failed step is no failure here: it is retried.
int TakeUntilDone(const std::string& user, const std::string& logPath, const std::string& done) {
  quay::ResetState();
  char mailroom[] = "M:\\";
  if (_NetInitStart(1, 0, 0, 0, mailroom) != 0) return 20;
  std::string name = user;
  char app[] = "MLNORVEL", pw[] = "";
  while (_NetSubmitName(app, name.data(), pw) != 0) ::usleep(50000);
  std::ofstream log(logPath);
  Bytes message;
  auto quietSince = std::chrono::steady_clock::now();
  for (;;) {
    char a[24], u[24];
    quay::State().last_check = 0;
    if (_NetCheckQueue(a, u) == 1) {
      if (ReceiveNext(message) == 0) {
        std::uint32_t sender = 0, seq = 0;
        if (!CheckPayload(message, sender, seq)) return 23;
        log << sender << ' ' << seq << std::endl;
      }
      quietSince = std::chrono::steady_clock::now();
    } else if (::access(done.c_str(), F_OK) == 0 &&
               std::chrono::steady_clock::now() - quietSince > std::chrono::seconds(5)) {
      return 0;
    }
    ::usleep(5000);
  }
}

class VolumeRestart : public MailroomTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(VolumeRestart, NothingConfirmedIsLostOrReceivedTwice) {
  WriteNames({HandMadeNameRecord("USER0", "MLNORVEL", QueueOf(0).c_str()),
              HandMadeNameRecord("USER1", "MLNORVEL", QueueOf(1).c_str())});
  const std::string done = LocalLog("done", 0);   // before any child: it fixes the names
  const std::string restartedFlag = LocalLog("restarted", 0);
  ::unlink(done.c_str());
  ::unlink(restartedFlag.c_str());
  std::vector<pid_t> receivers, senders;
  for (int r = 0; r < kReceivers; ++r)
    receivers.push_back(Spawn([&, r] { return TakeUntilDone("USER" + std::to_string(r), LocalLog("got", r), done); }));
  for (int s = 0; s < kSenders; ++s) {
    senders.push_back(Spawn([&, s]() -> int {
      quay::ResetState();
      if (Start("M:\\") != 0) return 20;
      std::ofstream log(LocalLog("sent", s));
      // On past the restart until sends go through again.
      int after = 0;
      for (int m = 0; m < kMessages || after < 3; ++m) {
        if (m == kMaxMessages) return 50;
        const bool restarted = ::access(restartedFlag.c_str(), F_OK) == 0;
        const int rc = SendPayload(QueueOf((s + m) % kReceivers), MakePayload(s, m, 1 + (m * 997) % 20000));
        log << (rc == 0 ? "sent " : "failed ") << m << std::endl;
        after += restarted && rc == 0;
        ::usleep(30000);
      }
      return 0;
    }));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const std::string cmd = std::string(NETFS_SCRIPT) + " restart " + GetParam();
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  WriteHostFile(restartedFlag, Bytes{});
  for (pid_t p : senders) EXPECT_EQ(WaitExit(p), 0);
  WriteHostFile(done, Bytes{});
  for (pid_t p : receivers) EXPECT_EQ(WaitExit(p), 0);
  ::unlink(done.c_str());
  ::unlink(restartedFlag.c_str());

  std::set<std::pair<int, int>> confirmed, attempted;
  int failed = 0;
  for (int s = 0; s < kSenders; ++s) {
    std::ifstream in(LocalLog("sent", s));
    std::string word;
    int m = 0;
    while (in >> word >> m) {
      attempted.insert({s, m});
      if (word == "sent") confirmed.insert({s, m});
      failed += word == "failed";
    }
    ::unlink(LocalLog("sent", s).c_str());
  }
  std::map<std::pair<int, int>, int> received;
  for (int r = 0; r < kReceivers; ++r) {
    std::ifstream in(LocalLog("got", r));
    int s = 0, m = 0;
    while (in >> s >> m) ++received[{s, m}];
    ::unlink(LocalLog("got", r).c_str());
  }
  EXPECT_GE(attempted.size(), static_cast<std::size_t>(kSenders * kMessages));
  for (const auto& key : confirmed)
    EXPECT_EQ(received.count(key), 1u) << "confirmed, never received: " << key.first << " " << key.second;
  for (const auto& [key, times] : received) {
    EXPECT_EQ(times, 1) << "received " << times << " times: " << key.first << " " << key.second;
    EXPECT_EQ(attempted.count(key), 1u) << "received, never sent: " << key.first << " " << key.second;
  }
  // Nothing queued is left; only temporary files of failed sends may
  // wait for the clean-up's grace.
  for (const std::string& entry : Listing())
    EXPECT_TRUE(entry == "NAMES.DAT" || entry.rfind("SENDING/", 0) == 0) << "left in the mailroom: " << entry;
  // Told, so a run shows whether the outage reached the sends at all.
  std::printf("%zu sends confirmed, %d failed, %zu received\n", confirmed.size(), failed, received.size());
}

INSTANTIATE_TEST_SUITE_P(Faults, VolumeRestart, ::testing::Values("volume", "brick"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param) == "volume" ? "StoppedAndStarted" : "BrickKilled";
                         });

}  // namespace
