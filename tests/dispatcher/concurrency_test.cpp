// Senders and receivers as separate processes on one mailroom directory:
// every message arrives exactly once and byte for byte, and nothing is
// left behind.
#include "tests/support/mailroom_fixture.h"
#include "tests/support/process_helpers.h"
#include "tests/dispatcher/old_protocol.h"

#include <fcntl.h>
#include <sched.h>

#include <chrono>
#include <map>
#include <set>
#include <random>

#ifndef QUAY_MESSAGES_PER_SENDER
#define QUAY_MESSAGES_PER_SENDER 60
#endif

using namespace quaytest;

namespace {

constexpr int kSenders = 8;
constexpr int kReceivers = 3;
constexpr int kMessages = QUAY_MESSAGES_PER_SENDER;
constexpr std::uint32_t kMaxSize = 200 * 1024;

// Who gets message `seq` of `sender`, and how big it is.
struct Plan {
  int recipient;
  std::uint32_t size;
};
Plan PlanOf(int sender, int seq) {
  std::mt19937 rng(static_cast<unsigned>(sender * 100003 + seq));
  Plan p;
  p.recipient = static_cast<int>(rng() % kReceivers);
  // Mostly small messages with a long tail up to 200 KiB, as mail is.
  std::uint32_t r = rng();
  p.size = 1 + (r % 4 == 0 ? rng() % kMaxSize : rng() % 8192);
  return p;
}

std::string QueueOf(int recipient) { return "RCPT000" + std::to_string(recipient); }

// A receiver process's life: registers `user`, then takes and checks
// messages, logging "sender seq" per message into `logPath`, until `done`
// exists and the queue is empty.  `eager` looks at the disk on every round
// and yields instead of sleeping.  A take that finds the queue empty after
// the look found its counter (emptied by another receiver, or a counter a
// sender has only just made) is no failure: every message is counted at
// the end.  `clientRetries` keeps the client's retry settings instead of
// patient ones.  0, or the step that failed.
int DrainQueue(const std::string& user, const std::string& logPath, const std::string& done,
               bool eager, bool clientRetries = false) {
  quay::ResetState();
  char mailroom[] = "M:\\";
  if (_NetInitStart(1, clientRetries ? 0 : 3000, clientRetries ? 0 : 1, 0, mailroom) != 0) return 20;
  std::string name = user;
  char app[] = "MLNORVEL", pw[] = "";
  if (_NetSubmitName(app, name.data(), pw) != 0) return 21;
  FILE* log = std::fopen(logPath.c_str(), "w");
  if (!log) return 22;
  Bytes message;
  for (;;) {
    char a[24], u[24];
    const bool finishing = ::access(done.c_str(), F_OK) == 0;
    if (finishing || eager) quay::State().last_check = 0;
    if (_NetCheckQueue(a, u) == 1) {
      int rc = ReceiveNext(message);
      if (rc == 1) continue;
      if (rc == 10 && quay::State().last_error == -10004) continue;
      if (rc != 0) {
        std::fprintf(stderr, "receiver %s: step %d, detail %d\n", user.c_str(), rc, quay::State().last_error);
        return 30 + rc;
      }
      std::uint32_t sender = 0, seq = 0;
      if (!CheckPayload(message, sender, seq)) return 23;
      std::fprintf(log, "%u %u\n", sender, seq);
      std::fflush(log);
    } else if (finishing) {
      break;
    } else if (eager) {
      sched_yield();
    } else {
      ::usleep(2000);
    }
  }
  std::fclose(log);
  return 0;
}

}  // namespace

class ConcurrencyTest : public MailroomTest {
 protected:
  // `senders` processes each send `messages` to the three receivers, which
  // run at the same time: every message arrives once, to its recipient,
  // and nothing is left.  With `clientRetries` every process keeps the
  // client's retry settings, and no send may fail for the contention.
  void EverySendArrives(int senders, int messages, bool clientRetries) {
    std::vector<Bytes> records;
    for (int r = 0; r < kReceivers; ++r)
      records.push_back(HandMadeNameRecord(("USER" + std::to_string(r)).c_str(), "MLNORVEL", QueueOf(r).c_str()));
    WriteNames(records);
    const std::string done = dir_ + "-done";
    ::unlink(done.c_str());

    std::vector<pid_t> receivers, sending;
    for (int r = 0; r < kReceivers; ++r) {
      receivers.push_back(Spawn([&, r]() -> int {
        return DrainQueue("USER" + std::to_string(r), dir_ + "-got" + std::to_string(r), done, false, clientRetries);
      }));
    }
    for (int s = 0; s < senders; ++s) {
      sending.push_back(Spawn([&, s]() -> int {
        quay::ResetState();
        if ((clientRetries ? Start("M:\\") : Start("M:\\", 1, 3000, 1)) != 0) return 20;
        for (int m = 0; m < messages; ++m) {
          Plan p = PlanOf(s, m);
          const Bytes payload = MakePayload(s, m, p.size);
          int rc = SendPayload(QueueOf(p.recipient), payload);
          // A full queue (999 waiting) refuses the send; wait for the reader.
          const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
          while (rc == 3 && quay::State().last_error == -10003 && std::chrono::steady_clock::now() < giveUp) {
            ::usleep(10000);
            rc = SendPayload(QueueOf(p.recipient), payload);
          }
          if (rc != 0) {
            std::fprintf(stderr, "sender %d message %d: send step %d failed, detail %d\n", s, m, rc,
                         quay::State().last_error);
            return 40 + rc;
          }
        }
        return 0;
      }));
    }
    for (pid_t p : sending) EXPECT_EQ(WaitExit(p), 0);
    WriteHostFile(done, Bytes{});
    for (pid_t p : receivers) EXPECT_EQ(WaitExit(p), 0);
    ::unlink(done.c_str());

    std::map<std::pair<int, int>, int> arrivals;   // (sender, seq) -> receiver
    int duplicates = 0;
    for (int r = 0; r < kReceivers; ++r) {
      std::ifstream in(dir_ + "-got" + std::to_string(r));
      int s = 0, m = 0;
      while (in >> s >> m) duplicates += !arrivals.emplace(std::make_pair(s, m), r).second;
      ::unlink((dir_ + "-got" + std::to_string(r)).c_str());
    }
    EXPECT_EQ(duplicates, 0);
    EXPECT_EQ(arrivals.size(), static_cast<std::size_t>(senders * messages));
    int misdelivered = 0;
    for (const auto& [key, r] : arrivals) misdelivered += PlanOf(key.first, key.second).recipient != r;
    EXPECT_EQ(misdelivered, 0);
    EXPECT_EQ(Listing(), std::set<std::string>{"NAMES.DAT"});
  }
};

TEST_F(ConcurrencyTest, EverySendArrivesExactlyOnce) { EverySendArrives(kSenders, kMessages, false); }

// Sixteen senders and three receivers with the client's retry settings
// (five tries a tenth of a second apart): contention alone never makes a
// send fail.
TEST_F(ConcurrencyTest, ClientRetrySettingsCarrySixteenSendersAndThreeReceivers) {
  EverySendArrives(16, kMessages / 2, true);
}

// Many senders and one fast reader on one queue, all on one processor so
// that they interleave at every step: the counter is created and deleted
// over and over.  A counter deleted under a sender's feet would strand a
// numbered message and make the next send collide with it.
TEST_F(ConcurrencyTest, CounterChurnOnOneQueueLosesNothing) {
  constexpr int kChurnSenders = 12;
  constexpr int kChurnMessages = 10;
  constexpr int kRounds = 4;
  WriteNames({HandMadeNameRecord("USER0", "MLNORVEL", QueueOf(0).c_str())});
  for (int round = 0; round < kRounds; ++round) {
  const std::string done = dir_ + "-done";
  const std::string go = dir_ + "-go";
  ::unlink(done.c_str());
  ::unlink(go.c_str());
  auto onOneProcessor = [] {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(0, &one);
    sched_setaffinity(0, sizeof one, &one);  // best effort: the test holds without it  // best effort: the test holds without it
  };

  pid_t receiver = Spawn([&]() -> int {
    onOneProcessor();
    return DrainQueue("USER0", dir_ + "-got0", done, true);
  });
  std::vector<pid_t> senders;
  for (int s = 0; s < kChurnSenders; ++s) {
    senders.push_back(Spawn([&, s]() -> int {
      onOneProcessor();
      quay::ResetState();
      if (Start("M:\\", 1, 3000, 1) != 0) return 20;
      // All start at once, so the first sends race to create the counter.
      while (::access(go.c_str(), F_OK) != 0) sched_yield();
      for (int m = 0; m < kChurnMessages; ++m) {
        const int rc = SendPayload(QueueOf(0), MakePayload(s, m, 1 + (m % 7) * 9000));
        if (rc != 0) {
          std::fprintf(stderr, "sender %d message %d: send step %d failed, detail %d\n", s, m, rc,
                       quay::State().last_error);
          return 40 + rc;
        }
      }
      return 0;
    }));
  }
  ::usleep(20000);
  WriteHostFile(go, Bytes{});
  for (pid_t p : senders) EXPECT_EQ(WaitExit(p), 0);
  WriteHostFile(done, Bytes{});
  EXPECT_EQ(WaitExit(receiver), 0);
  ::unlink(done.c_str());
  ::unlink(go.c_str());

  std::set<std::pair<int, int>> got;
  std::ifstream in(dir_ + "-got0");
  int s = 0, m = 0, duplicates = 0;
  while (in >> s >> m) duplicates += !got.emplace(s, m).second;
  ::unlink((dir_ + "-got0").c_str());
  EXPECT_EQ(duplicates, 0);
  EXPECT_EQ(got.size(), static_cast<std::size_t>(kChurnSenders * kChurnMessages));
  EXPECT_EQ(Listing(), std::set<std::string>{"NAMES.DAT"});
  if (HasFailure()) break;
  }
}

// Appends by one process while another keeps deleting its own routes:
// the rewrite of the table must never drop an append made meanwhile.
TEST_F(ConcurrencyTest, RouteDeletionNeverLosesAnotherOwnersAppend) {
  constexpr int kRoutes = 150;
  WriteNames({HandMadeNameRecord("USER0", "MLNORVEL", QueueOf(0).c_str())});
  auto child = [&](bool deleter) -> int {
    quay::ResetState();
    if (Start("M:\\", 1, 3000, 1) != 0) return 20;
    for (int i = 0; i < kRoutes; ++i) {
      std::string app = "MLNORVEL", owner = deleter ? "DELETER" : "APPENDER";
      std::string target = (deleter ? "D" : "T") + std::to_string(i), route = "HOP" + std::to_string(i);
      if (_NetSetAltRoute(app.data(), owner.data(), target.data(), route.data()) != 0) return 30;
      if (deleter && _NetDeleteAltRoutes(app.data(), owner.data()) != 0) return 31;
    }
    return 0;
  };
  pid_t appender = Spawn([&] { return child(false); });
  pid_t deleter = Spawn([&] { return child(true); });
  EXPECT_EQ(WaitExit(appender), 0);
  EXPECT_EQ(WaitExit(deleter), 0);

  ASSERT_EQ(Start("M:\\", 1, 3000, 1), 0);
  int missing = 0, stray = 0;
  for (int i = 0; i < kRoutes; ++i) {
    std::string app = "MLNORVEL", t = "T" + std::to_string(i), d = "D" + std::to_string(i);
    char route[240];
    if (_NetGetAltRoute(app.data(), t.data(), route) != 0 || route != "HOP" + std::to_string(i)) ++missing;
    if (_NetGetAltRoute(app.data(), d.data(), route) != -29) ++stray;
  }
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(stray, 0);
  EXPECT_EQ(Listing(), (std::set<std::string>{"NAMES.DAT", "ROUTES.DAT"}));
}

// A sender of the previous version has just made the counter and has not
// set its locks yet when a sender of this one finds it empty.  That one
// must leave it to its maker, who takes the file it made for new without
// reading it and would number its message over the other's: the empty
// file is deleted, and its maker starts over when it sees that.
TEST_F(ConcurrencyTest, ACounterFoundEmptyIsLeftToItsMaker) {
  WriteNames({HandMadeNameRecord("USER0", "MLNORVEL", QueueOf(0).c_str())});
  ASSERT_EQ(Start("M:\\", 1, 3000, 1), 0);
  const std::string counter = Host(QueueOf(0) + ".CNT");
  const int made = ::open(counter.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0660);
  ASSERT_GE(made, 0);
  ASSERT_EQ(SendPayload(QueueOf(0), MakePayload(1, 0, 100)), 0) << ErrorText();
  struct stat maker {};
  ASSERT_EQ(::fstat(made, &maker), 0);
  ::close(made);
  EXPECT_EQ(maker.st_nlink, 0u) << "the send counted into a counter that another had just made";
  EXPECT_EQ(ReadHostFile(counter), Counter(1, 0));
  // The maker starts over and numbers after it.
  ASSERT_EQ(oldproto::Send("M:\\", QueueOf(0), MakePayload(2, 0, 100), quay::RetryPolicy{5, 1}), 0);
  EXPECT_EQ(ReadHostFile(counter), Counter(2, 0));
}

// Workstations of the previous version and of this one on one mailroom:
// senders of both kinds, and on one queue a receiver of each kind at once.
// Every message arrives exactly once and byte for byte, nothing is left.
TEST_F(ConcurrencyTest, PreviousVersionAndThisOneShareAMailroom) {
  constexpr int kEach = 3;   // senders of each version
  constexpr int kMixedMessages = kMessages / 2;
  WriteNames({HandMadeNameRecord("USER0", "MLNORVEL", QueueOf(0).c_str()),
              HandMadeNameRecord("USER1", "MLNORVEL", QueueOf(1).c_str())});
  const std::string done = dir_ + "-done";
  ::unlink(done.c_str());
  const quay::RetryPolicy policy{3000, 1};
  auto oldReceiver = [&](int recipient, const std::string& log) -> int {
    quay::ResetState();
    FILE* out = std::fopen(log.c_str(), "w");
    if (!out) return 22;
    Bytes message;
    for (;;) {
      const bool finishing = ::access(done.c_str(), F_OK) == 0;
      int rc = oldproto::Receive("M:\\", QueueOf(recipient), message, policy);
      if (rc == 1) {
        if (finishing) break;
        ::usleep(1000);
        continue;
      }
      if (rc != 0) {
        std::fprintf(stderr, "old receiver: %d\n", rc);
        return 50;
      }
      std::uint32_t sender = 0, seq = 0;
      if (!CheckPayload(message, sender, seq)) return 23;
      std::fprintf(out, "%u %u\n", sender, seq);
      std::fflush(out);
    }
    std::fclose(out);
    return 0;
  };
  const std::vector<std::string> logs = {dir_ + "-new0", dir_ + "-old0", dir_ + "-new1"};
  std::vector<pid_t> receivers = {
      Spawn([&] { return DrainQueue("USER0", logs[0], done, false); }),
      Spawn([&] { return oldReceiver(0, logs[1]); }),
      Spawn([&] { return DrainQueue("USER1", logs[2], done, false); }),
  };
  std::vector<pid_t> senders;
  for (int s = 0; s < 2 * kEach; ++s) {
    const bool previous = s >= kEach;
    senders.push_back(Spawn([&, s, previous]() -> int {
      quay::ResetState();
      if (Start("M:\\", 1, 3000, 1) != 0) return 20;
      for (int m = 0; m < kMixedMessages; ++m) {
        const int recipient = PlanOf(s, m).recipient % 2;
        const Bytes payload = MakePayload(s, m, 1 + PlanOf(s, m).size % 20000);
        int rc = previous ? oldproto::Send("M:\\", QueueOf(recipient), payload, policy)
                          : SendPayload(QueueOf(recipient), payload);
        if (rc != 0) {
          std::fprintf(stderr, "%s sender %d message %d: %d, detail %d\n", previous ? "old" : "new", s, m, rc,
                       quay::State().last_error);
          return 40;
        }
      }
      return 0;
    }));
  }
  for (pid_t p : senders) EXPECT_EQ(WaitExit(p), 0);
  WriteHostFile(done, Bytes{});
  for (pid_t p : receivers) EXPECT_EQ(WaitExit(p), 0);
  ::unlink(done.c_str());

  std::map<std::pair<int, int>, int> arrivals;
  int duplicates = 0;
  for (std::size_t r = 0; r < logs.size(); ++r) {
    std::ifstream in(logs[r]);
    int s = 0, m = 0;
    while (in >> s >> m) duplicates += !arrivals.emplace(std::make_pair(s, m), r == 2 ? 1 : 0).second;
    ::unlink(logs[r].c_str());
  }
  EXPECT_EQ(duplicates, 0);
  EXPECT_EQ(arrivals.size(), static_cast<std::size_t>(2 * kEach * kMixedMessages));
  int misdelivered = 0;
  for (const auto& [key, queue] : arrivals) misdelivered += PlanOf(key.first, key.second).recipient % 2 != queue;
  EXPECT_EQ(misdelivered, 0);
  EXPECT_EQ(Listing(), std::set<std::string>{"NAMES.DAT"});
}
