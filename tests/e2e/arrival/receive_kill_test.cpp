// A receiving client killed at random moments: afterwards every message
// queued for the user is in the mailbox once, or at most twice, whole.
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

#include "store/criteria.h"
#include "store/mailbox.h"
#include "store/message.h"
#include "tests/support/receive_fixture.h"

#ifndef ORVEL_KILLS
#define ORVEL_KILLS 5
#endif

namespace receive_test {
namespace {

constexpr int kPerRound = 10;

struct Kept {
  std::string subject;
  std::string body;
  bool readable;
};

std::vector<Kept> ReadBack(const std::string& root, const std::string& user) {
  std::vector<Kept> out;
  MailboxSlot* box = OpenMailbox(user.c_str(), root.c_str());
  if (!box) return out;
  IndexSummary s;
  std::vector<int32_t> indices;
  for (int32_t i = FirstSummary(box, kDefaultCriteria, s); i >= 0; i = NextSummary(box, kDefaultCriteria, s))
    indices.push_back(i);
  for (int32_t i : indices) {
    MessageRecord m;
    MessageRecordInit(m);
    const bool ok = ReadStoredMessage(box, i, m) >= 0;
    std::string body;
    if (m.body) {
      body = static_cast<const char*>(MemLock(m.body));
      MemUnlock(m.body);
    }
    out.push_back({m.subject, body, ok});
    MessageRecordRelease(m);
  }
  MailboxClose(box, false);
  return out;
}

class KillE2E : public ReceiveE2E {
 protected:
  // Messages of the mailroom under their numbered and their taken names.
  std::size_t Count(bool taken) const {
    std::size_t n = 0;
    for (const std::string& f : MailroomFiles()) {
      const std::size_t dot = f.find('.');
      if (dot == std::string::npos || f.size() != dot + 4 || f.substr(dot + 1) == "CNT") continue;
      n += (std::isalpha(static_cast<unsigned char>(f[dot + 1])) != 0) == taken;
    }
    return n;
  }
  std::size_t Waiting() const { return Count(false); }
  std::size_t Taken() const { return Count(true); }
};

TEST_F(KillE2E, KilledReceiverNeverLosesOrCorruptsAMessage) {
  Install({{"BOB", "", "INCOMING_ACTION="}});
  StoredMessages("BOB");  // the pool and an empty mailbox
  std::mt19937 random(static_cast<unsigned>(getpid()));
  // From the first message leaving its numbered name: the kill lands in
  // the middle of the receives.
  std::uniform_int_distribution<int> delay(0, 40);
  int queued = 0;
  int killedWhileTaking = 0;  // messages of the mailroom not all received at the kill
  for (int round = 0; round < ORVEL_KILLS; ++round) {
    Queue("BOB", "ALICE", "Kill " + std::to_string(round), kPerRound);
    queued += kPerRound;
    const std::size_t before = Waiting();
    e2e::Terminal client;
    ASSERT_TRUE(client.Start({ORVELVIO_PATH}, {"ORVELUSER=BOB", "ORVELSYS=" + root_, "ORVEL_SOUND=none"}));
    const auto taking = std::chrono::steady_clock::now() + std::chrono::milliseconds(2000);
    while (Waiting() >= before && std::chrono::steady_clock::now() < taking) client.Pump(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(delay(random)));
    client.Signal(SIGKILL);
    int code = 0;
    ASSERT_TRUE(client.WaitForExit(3000, &code));
    if (Waiting() > 0 || Taken() > 0) ++killedWhileTaking;
  }
  // A client that is left alone takes in what the killed ones left.
  Start({}, {"ORVELUSER=BOB"});
  const int boxes = DrainAnsweringBoxes(30000);
  ASSERT_GE(boxes, 0) << testing::PrintToString(MailroomFiles()) << Screen();
  Settle(500);
  term_.Signal(SIGTERM);
  WaitExit();
  // With the mailroom empty, the next run keeps no journal: none guards
  // a message that can still come back.
  StartAs("BOB");
  term_.Signal(SIGTERM);
  WaitExit();
  std::vector<std::string> journals;
  for (const auto& e : std::filesystem::directory_iterator(MailboxDir("BOB")))
    if (e.path().extension() == ".RCV") journals.push_back(e.path().filename());
  EXPECT_EQ(journals, std::vector<std::string>{});

  std::map<std::string, int> copies;
  const std::vector<Kept> stored = ReadBack(mailboxes_ + "/", "BOB");
  for (const Kept& s : stored) {
    EXPECT_TRUE(s.readable) << s.subject;
    EXPECT_EQ(s.body, "Body of " + s.subject + "\r\n") << "damaged: " << s.subject;
    ++copies[s.subject];
  }
  int twice = 0;
  for (int round = 0; round < ORVEL_KILLS; ++round) {
    for (int n = 1; n <= kPerRound; ++n) {
      const std::string subject = "Kill " + std::to_string(round) + " " + std::to_string(n);
      EXPECT_GE(copies[subject], 1) << subject << " lost";
      EXPECT_LE(copies[subject], 2) << subject;
      if (copies[subject] == 2) ++twice;
      copies.erase(subject);
    }
  }
  EXPECT_TRUE(copies.empty()) << "entries nobody sent: " << testing::PrintToString(copies);
  std::printf("kills: %d (%d while mail was still in the mailroom), messages: %d, arrived twice: %d, boxes: %d\n",
              ORVEL_KILLS, killedWhileTaking, queued, twice, boxes);
}

}  // namespace
}  // namespace receive_test
