// Senders and receivers as separate processes on one mailroom directory:
// every message arrives exactly once and byte for byte, and nothing is
// left behind.
#include "tests/dispatcher/mailroom_fixture.h"
#include "tests/dispatcher/process_helpers.h"

#include <map>
#include <random>

#ifndef QUAY_MESSAGES_PER_SENDER
// Runs eight sending and three receiving processes against one mailroom, then compares what the
// receivers logged with what was meant to be sent. Senders and the final check both work out each
// message's recipient from the same seeded plan, so no list has to pass between processes. The
// parent waits for the senders, creates a marker file, and receivers stop once they see it and
// find their queue empty. The default of 60 messages per sender makes 480 in all, and a build may
// define another number.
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
// Must depend on nothing but its arguments, because the parent calls it again to check delivery.
// Seeds stay distinct while seq is below 100003.
Plan PlanOf(int sender, int seq) {
  std::mt19937 rng(static_cast<unsigned>(sender * 100003 + seq));
  Plan p;
  p.recipient = static_cast<int>(rng() % kReceivers);
  // Mostly small messages with a long tail up to 200 KiB, as mail is.
  std::uint32_t r = rng();
  // The 1 rules out empty messages. About one message in four may reach 204800 bytes, the others
  // at most 8192.
  p.size = 1 + (r % 4 == 0 ? rng() % kMaxSize : rng() % 8192);
  return p;
}

// One digit keeps the name at eight characters, which holds for up to ten receivers.
std::string QueueOf(int recipient) { return "RCPT000" + std::to_string(recipient); }

}  // namespace

class ConcurrencyTest : public MailroomTest {};

TEST_F(ConcurrencyTest, EverySendArrivesExactlyOnce) {
  std::vector<Bytes> records;
  for (int r = 0; r < kReceivers; ++r)
    records.push_back(HandMadeNameRecord(("USER" + std::to_string(r)).c_str(), "MLNORVEL", QueueOf(r).c_str()));
  WriteNames(records);
  // Kept beside the mailroom directory, not in it, so that it cannot appear in the final listing.
  const std::string done = dir_ + "-done";
  ::unlink(done.c_str());

  std::vector<pid_t> receivers, senders;
  for (int r = 0; r < kReceivers; ++r) {
    receivers.push_back(Spawn([&, r]() -> int {
      quay::ResetState();
      if (Start("M:\\", 1, 3000, 1) != 0) return 20;
      std::string user = "USER" + std::to_string(r);
      char app[] = "MLNORVEL", pw[] = "";
      if (_NetSubmitName(app, user.data(), pw) != 0) return 21;
      FILE* log = std::fopen((dir_ + "-got" + std::to_string(r)).c_str(), "w");
      if (!log) return 22;
      Bytes message;
      for (;;) {
        char a[24], u[24];
        // Read before the queue is checked: if the marker is already there, all sends are over and
        // an empty queue is final. Read afterwards, it could hide a message that came in between.
        const bool finishing = ::access(done.c_str(), F_OK) == 0;
        // Otherwise a check inside the interval could return 0 without looking and end the loop
        // with mail still waiting.
        if (finishing) quay::State().last_check = 0;
        if (_NetCheckQueue(a, u) == 1) {
          int rc = ReceiveNext(message);
          if (rc == 1) continue;
          if (rc != 0) return 30 + rc;
          std::uint32_t sender = 0, seq = 0;
          if (!CheckPayload(message, sender, seq)) return 23;
          std::fprintf(log, "%u %u\n", sender, seq);
          // Flushed per message so that the log keeps its lines if a later error return skips
          // fclose.
          std::fflush(log);
        } else if (finishing) {
          break;
        } else {
          ::usleep(2000);
        }
      }
      std::fclose(log);
      return 0;
    }));
  }
  for (int s = 0; s < kSenders; ++s) {
    senders.push_back(Spawn([&, s]() -> int {
      quay::ResetState();
      if (Start("M:\\", 1, 3000, 1) != 0) return 20;
      for (int m = 0; m < kMessages; ++m) {
        Plan p = PlanOf(s, m);
        const Bytes payload = MakePayload(s, m, p.size);
        int rc = SendPayload(QueueOf(p.recipient), payload);
        // A full queue (999 waiting) refuses the send; wait for the reader.
        for (int tries = 0; rc == 3 && quay::State().last_error == -10003 && tries < 3000; ++tries) {
          ::usleep(10000);
          rc = SendPayload(QueueOf(p.recipient), payload);
        }
        // A queue still full after 3000 waits of 10 ms, about 30 seconds, ends the sender with 43.
        if (rc != 0) return 40 + rc;
      }
      return 0;
    }));
  }
  for (pid_t p : senders) EXPECT_EQ(WaitExit(p), 0);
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
  // With no duplicates, a full count of distinct pairs means that each message arrived exactly
  // once.
  EXPECT_EQ(arrivals.size(), static_cast<std::size_t>(kSenders * kMessages));
  int misdelivered = 0;
  for (const auto& [key, r] : arrivals) misdelivered += PlanOf(key.first, key.second).recipient != r;
  EXPECT_EQ(misdelivered, 0);
  EXPECT_EQ(Listing(), std::set<std::string>{"NAMES.DAT"});
}
