// Senders and a receiver that keeps up, as processes on one queue that
// never empties: its numbers pass 999 again and again.  Every message
// arrives once and byte for byte, each sender's in the order it sent
// them, and no send is refused while fewer than 999 wait.  Senders of both
// versions; a receiver of this version, then one of the previous version.
#include "tests/support/mailroom_fixture.h"
#include "tests/support/process_helpers.h"
#include "tests/dispatcher/old_protocol.h"
#include "dispatcher/counter.h"

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mman.h>

#include <atomic>
#include <fstream>
#include <map>

#ifndef QUAY_WRAP_SENDERS
#define QUAY_WRAP_SENDERS 6
#endif
#ifndef QUAY_WRAP_MESSAGES
#define QUAY_WRAP_MESSAGES 500
#endif

using namespace quaytest;

namespace {

constexpr int kSenders = QUAY_WRAP_SENDERS;   // even ones of this version, odd ones of the previous
constexpr int kMessages = QUAY_WRAP_MESSAGES;
constexpr int kTotal = kSenders * kMessages;
// The receiver leaves at least kLow waiting, so the queue never empties
// and its numbers never start again at 0; senders wait while kHigh wait,
// far below the limit.
constexpr int kLow = 40;
constexpr int kHigh = 300;
constexpr char kQueue[] = "RCPT0000";

struct Shared {
  std::atomic<int> sent{0}, received{0}, senders_done{0}, stop{0};
  std::atomic<int> refused_this{0}, refused_previous{0};
};

bool PreviousVersion(int sender) { return sender % 2 == 1; }

const quay::RetryPolicy kPolicy{3000, 1};

}  // namespace

class WrapTest : public MailroomTest {
 protected:
  void SetUp() override {
    MailroomTest::SetUp();
    void* p = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(p, MAP_FAILED);
    shared_ = new (p) Shared;
    WriteNames({HandMadeNameRecord("USER0", "MLNORVEL", kQueue)});
  }
  void TearDown() override {
    ::munmap(shared_, sizeof(Shared));
    MailroomTest::TearDown();
  }

  int Sender(int s) {
    quay::ResetState();
    if (Start("M:\\", 1, 3000, 1) != 0) return 20;
    for (int m = 0; m < kMessages; ++m) {
      while (shared_->sent - shared_->received > kHigh) ::usleep(300);
      const Bytes payload = MakePayload(static_cast<std::uint32_t>(s), static_cast<std::uint32_t>(m),
                                        16 + static_cast<std::uint32_t>((s * 7919 + m * 104729) % 3000));
      for (int refusals = 0;; ++refusals) {
        const int rc = PreviousVersion(s) ? oldproto::Send("M:\\", kQueue, payload, kPolicy)
                                          : SendPayload(kQueue, payload);
        const bool full = PreviousVersion(s) ? rc == quay::kErrQueueFull
                                             : rc == 3 && quay::State().last_error == quay::kErrQueueFull;
        if (rc == 0) break;
        if (!full) {
          std::fprintf(stderr, "sender %d message %d: %d, detail %d\n", s, m, rc, quay::State().last_error);
          return 40;
        }
        // Counted, and sent again: the previous version refuses at W = 999
        // whatever waits, until a process of this version renumbers.
        ++(PreviousVersion(s) ? shared_->refused_previous : shared_->refused_this);
        if (refusals == 2000) {
          std::fprintf(stderr, "sender %d message %d: refused for good\n", s, m);
          return 41;
        }
        ::usleep(1000);
      }
      ++shared_->sent;
    }
    ++shared_->senders_done;
    return 0;
  }

  // Logs "sender seq number" per message taken (for the previous
  // version's reader, R before its take) until every message has come.
  int Receiver(bool previous, const std::string& logPath) {
    quay::ResetState();
    if (!previous) {
      char mailroom[] = "M:\\";
      if (_NetInitStart(1, 3000, 1, 0, mailroom) != 0) return 20;
      char app[] = "MLNORVEL", user[] = "USER0", pw[] = "";
      if (_NetSubmitName(app, user, pw) != 0) return 21;
    }
    FILE* log = std::fopen(logPath.c_str(), "w");
    if (!log) return 22;
    Bytes message;
    while (shared_->received < kTotal && !shared_->stop) {
      if (shared_->senders_done < kSenders && shared_->sent - shared_->received <= kLow) {
        ::usleep(200);
        continue;
      }
      int number = -1;
      if (previous) {
        // Only this receiver moves R up, and a renumbering puts it to 0:
        // what R was before the take tells when the numbers came round.
        const Bytes counter = ReadHostFile(Host(std::string(kQueue) + ".CNT"));
        if (counter.size() == 4) number = counter[2] | counter[3] << 8;
        const int rc = oldproto::Receive("M:\\", kQueue, message, kPolicy);
        if (rc == 1) continue;
        if (rc != 0) {
          std::fprintf(stderr, "previous version's receiver: %d\n", rc);
          return 30;
        }
      } else {
        quay::State().last_check = 0;
        char a[24], u[24], name[16] = {};
        if (_NetCheckQueue(a, u) != 1) continue;
        if (_NetReadQueue(name) != 0) {
          const int e = quay::State().last_error;
          if (e == -1260 || e == quay::kErrNoQueue) continue;
          std::fprintf(stderr, "receiver: take failed, detail %d\n", e);
          return 31;
        }
        auto parsed = quay::ParseQueueFileName(name);
        if (!parsed) return 32;
        number = static_cast<int>(parsed->number);
        char app[] = "MLNORVEL", who[] = "TEST";
        const int16_t h = _NetOpen(name, app, who, 1);
        if (h == 0) return 33;
        message.clear();
        std::uint8_t buf[4096];
        for (int16_t r; (r = _NetRead(h, buf, sizeof buf)) != 0;) {
          if (r < 0) return 34;
          message.insert(message.end(), buf, buf + r);
        }
        if (_NetClose(h) != 0) return 35;
      }
      std::uint32_t sender = 0, seq = 0;
      if (!CheckPayload(message, sender, seq)) return 23;
      std::fprintf(log, "%u %u %d\n", sender, seq, number);
      std::fflush(log);
      ++shared_->received;
    }
    std::fclose(log);
    return 0;
  }

  // Runs the senders and one receiver; checks what arrived.
  void Run(bool previousReceiver) {
    const std::string logPath = dir_ + "-got";
    pid_t receiver = Spawn([&] { return Receiver(previousReceiver, logPath); });
    std::vector<pid_t> senders;
    for (int s = 0; s < kSenders; ++s) senders.push_back(Spawn([&, s] { return Sender(s); }));
    for (pid_t p : senders) EXPECT_EQ(WaitExit(p), 0);
    // A sender that failed never sends the rest.
    if (HasFailure()) shared_->stop = 1;
    EXPECT_EQ(WaitExit(receiver), 0);

    std::map<int, int> next;   // sender -> the sequence number it sent next
    int arrived = 0, outOfOrder = 0, wraps = 0, last = -1;
    std::ifstream in(logPath);
    int s = 0, m = 0, number = 0;
    while (in >> s >> m >> number) {
      ++arrived;
      outOfOrder += m != next[s];
      next[s] = m + 1;
      if (number >= 0 && last >= 0 && number < last) ++wraps;
      if (number >= 0) last = number;
    }
    ::unlink(logPath.c_str());
    EXPECT_EQ(arrived, kTotal);
    EXPECT_EQ(outOfOrder, 0) << "messages lost, doubled or out of their sender's order";
    for (int k = 0; k < kSenders; ++k) EXPECT_EQ(next[k], kMessages) << "sender " << k;
    EXPECT_EQ(shared_->refused_this.load(), 0) << "sends of this version refused while fewer than 999 waited";
    EXPECT_GE(wraps, kTotal / 999) << "the numbers did not come round";
    // A holder of this version renumbers ahead of the limit, so the
    // previous version's senders are not refused either while this
    // version's processes use the queue too.
    EXPECT_EQ(shared_->refused_previous.load(), 0);
    std::printf("%d messages, %d wraps seen, refused: %d of this version, %d of the previous\n", arrived, wraps,
                shared_->refused_this.load(), shared_->refused_previous.load());
    EXPECT_EQ(Listing(), std::set<std::string>{"NAMES.DAT"});
  }

  Shared* shared_ = nullptr;
};

TEST_F(WrapTest, NumbersComeRoundWithAReceiverOfThisVersion) { Run(false); }

TEST_F(WrapTest, NumbersComeRoundWithAReceiverOfThePreviousVersion) { Run(true); }

// A holder killed while it renumbers (after 1 to 497 of its 499 moves, as
// the directory tells them): the messages are still taken in their order,
// by a reader of this version, or by one of the previous version once the
// first take of this version has renumbered again; then sends go in.
TEST_F(WrapTest, ARenumberingKilledMidwayKeepsTheOrder) {
  const std::string counter = Host(std::string(kQueue) + ".CNT");
  ASSERT_EQ(Start("M:\\", 1, 3000, 1), 0);
  char app[] = "MLNORVEL", user[] = "USER0", pw[] = "";
  ASSERT_EQ(_NetSubmitName(app, user, pw), 0);
  int midway = 0, round = 0;
  for (const int killAfter : {1, 2, 20, 150, 300, 497}) {
    SCOPED_TRACE(killAfter);
    const bool previousReader = round++ % 2 == 1;
    WriteHostFile(counter, Counter(999, 500));
    for (unsigned n = 500; n < 999; ++n)
      WriteHostFile(Host(quay::NumberedFileName(kQueue, n)), Scrambled(MakePayload(0, n - 500, 40)));
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, dir_.c_str(), IN_MOVED_TO), 0);
    const pid_t holder = Spawn([&]() -> int {
      quay::ResetState();
      if (Start("M:\\", 1, 3000, 1) != 0) return 20;
      quay::CounterHold hold("M:\\", kQueue, kPolicy);
      if (hold.Acquire(false) != 0) return 21;
      hold.Renumber();
      ::pause();
      return 0;
    });
    int moves = 0;
    alignas(inotify_event) char events[4096];
    while (moves < killAfter) {
      pollfd p{watch, POLLIN, 0};
      if (::poll(&p, 1, 10000) != 1) break;
      const ssize_t n = ::read(watch, events, sizeof events);
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(events + at);
        moves += (e->mask & IN_MOVED_TO) != 0;
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
    ::kill(holder, SIGKILL);
    EXPECT_EQ(WaitExit(holder), 1000 + SIGKILL);
    ::close(watch);
    EXPECT_GE(moves, killAfter);
    midway += ReadHostFile(counter) == Counter(999, 0);

    std::uint32_t messages = 499;
    for (std::uint32_t m = 0; m < messages; ++m) {
      // This version's first take moves eight out and hands them out in turn.
      if (previousReader && m == 8) {
        ASSERT_EQ(SendPayload(kQueue, MakePayload(0, messages++, 40)), 0) << ErrorText();
      }
      Bytes got;
      if (previousReader && m >= 8) {
        ASSERT_EQ(oldproto::Receive("M:\\", kQueue, got, kPolicy), 0) << m;
      } else {
        quay::State().last_check = 0;
        char a[24], u[24], name[16] = {};
        ASSERT_EQ(_NetCheckQueue(a, u), 1) << m;
        ASSERT_EQ(_NetReadQueue(name), 0) << m << ": " << ErrorText();
        got = Receive(name);
      }
      std::uint32_t sender = 0, seq = 0;
      ASSERT_TRUE(CheckPayload(got, sender, seq)) << m;
      ASSERT_EQ(seq, m);
    }
    EXPECT_EQ(Listing(), std::set<std::string>{"NAMES.DAT"});
  }
  std::printf("%d of 6 holders killed with the counter at R = 0, W = 999\n", midway);
}
