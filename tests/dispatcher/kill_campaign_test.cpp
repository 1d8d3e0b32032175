// Senders and receivers killed at random points while others carry on;
// afterwards the queues are drained by fresh receivers with no repair run.
// Every confirmed message arrives, uncorrupted, once, except when its
// receiver died between reading it and deleting its taken file (counted),
// and nothing is left in the mailroom.
#include "tests/support/mailroom_fixture.h"
#include "tests/support/process_helpers.h"

#include <fcntl.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#ifndef QUAY_KILL_SECONDS
// The guard tests only the first macro, so a build that sets QUAY_KILL_SECONDS itself has to
// define the other two as well.
#define QUAY_KILL_SECONDS 3
#define QUAY_KILL_SENDERS 4
#define QUAY_KILL_QUICK_GRACES 1
#endif

using namespace quaytest;

namespace {

constexpr int kUsers = 3;
constexpr int kSenders = QUAY_KILL_SENDERS;
constexpr int kMessagesPerSender = 25;

std::string QueueOf(int user) { return "RCPT000" + std::to_string(user); }
std::string UserOf(int user) { return "USER" + std::to_string(user); }

// The line goes out in a single unbuffered write in append mode, so once this returns the entry
// outlives a SIGKILL of the process that wrote it.
void AppendLine(const std::string& path, const std::string& line) {
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  std::string text = line + "\n";
  [[maybe_unused]] ssize_t n = ::write(fd, text.data(), text.size());
  ::close(fd);
}

void QuickGraces() {
  // Only this version's processes share the mailroom: takers and senders
  // hold their files from the start, so nothing needs to wait out a grace.
  if (QUAY_KILL_QUICK_GRACES) {
    quay::State().taken_grace_seconds = 0;
    quay::State().temp_grace_seconds = 0;
  }
}

class KillCampaignTest : public MailroomTest {
 protected:
  // Logs sit beside the mailroom directory, not in it, so they don't mix with the files the test
  // expects to see disappear.
  std::string Log(const std::string& what, int id) const { return dir_ + "-" + what + std::to_string(id); }

  // A sender: messages of id `id`, each confirmed in its log once the
  // close answered 0.
  pid_t StartSender(int id) {
    return Spawn([this, id]() -> int {
      quay::ResetState();
      if (Start("M:\\") != 0) return 20;
      QuickGraces();
      // Seeding with the id gives each sender its own repeatable sequence of users and sizes.
      std::mt19937 rng(static_cast<unsigned>(id));
      for (int m = 0; m < kMessagesPerSender; ++m) {
        const int user = static_cast<int>(rng() % kUsers);
        // About one message in four may be up to 100000 bytes long; the rest stay within 1 to
        // 3000.
        const Bytes payload = MakePayload(static_cast<std::uint32_t>(id), static_cast<std::uint32_t>(m),
                                          1 + rng() % (rng() % 4 == 0 ? 100000 : 3000));
        int rc = SendPayload(QueueOf(user), payload);
        // This one error is retried: after 20 ms the same sequence number is tried again, with a
        // newly drawn user and size. Any other failure ends the child with 40, which the parent
        // counts as a bad exit.
        if (rc != 0 && quay::State().last_error == -10003) {
          ::usleep(20000);
          --m;
          continue;
        }
        if (rc != 0) {
          std::fprintf(stderr, "sender %d message %d: step %d, detail %d\n", id, m, rc, quay::State().last_error);
          return 40;
        }
        // A sender killed between the close and this line leaves a message that may arrive but was
        // never confirmed, so the final check does not demand it.
        AppendLine(Log("sent", id), std::to_string(id) + " " + std::to_string(m));
      }
      return 0;
    });
  }

  // A receiver of one user until `done` exists: "G" once a message is read
  // and checked, "D" once its taken file is deleted.
  pid_t StartReceiver(int user, int instance) {
    return Spawn([this, user, instance]() -> int {
      quay::ResetState();
      if (Start("M:\\") != 0) return 20;
      QuickGraces();
      std::string name = UserOf(user);
      char app[] = "MLNORVEL", pw[] = "";
      if (_NetSubmitName(app, name.data(), pw) != 0) return 21;
      const std::string log = Log("got", instance);
      const std::string done = dir_ + "-done";
      std::vector<std::uint8_t> message;
      std::uint8_t buf[32768];
      for (;;) {
        quay::State().last_check = 0;
        char a[24], u[24], taken[16] = {};
        // The done file is looked at only when there was nothing to take, so messages still
        // waiting are received before the process leaves.
        if (_NetCheckQueue(a, u) != 1 || _NetReadQueue(taken) != 0) {
          if (::access(done.c_str(), F_OK) == 0) return 0;
          ::usleep(1000);
          continue;
        }
        int16_t h = _NetOpen(taken, app, name.data(), 1);
        if (h == 0) return 30;
        message.clear();
        for (int16_t r; (r = _NetRead(h, buf, sizeof buf)) > 0;) message.insert(message.end(), buf, buf + r);
        std::uint32_t sender = 0, seq = 0;
        if (!CheckPayload(message, sender, seq)) return 23;
        const std::string key = std::to_string(sender) + " " + std::to_string(seq);
        // Written before the close that deletes the taken file, with D following after it. A G
        // without its D therefore marks a receiver that died in between, the one case where a
        // second read is accepted.
        AppendLine(log, "G " + key);
        if (_NetClose(h) != 0) return 31;
        AppendLine(log, "D " + key);
      }
    });
  }
};

TEST_F(KillCampaignTest, KilledAtRandomNothingConfirmedIsLostOrCorrupted) {
  std::vector<Bytes> records;
  for (int u = 0; u < kUsers; ++u) records.push_back(HandMadeNameRecord(UserOf(u).c_str(), "MLNORVEL", QueueOf(u).c_str()));
  WriteNames(records);
  ::unlink((dir_ + "-done").c_str());

  struct Proc {
    bool sender;
    int id;     // sender id, or receiver instance
    int user;   // receivers
  };
  std::map<pid_t, Proc> live;
  int nextSender = 0, nextInstance = 0, kills = 0, badExits = 0;
  std::vector<int> instances;
  // Every receiver gets a fresh instance number and so its own log; a dead receiver's unmatched G
  // can't be paired with a D of its replacement.
  auto startReceiver = [&](int user) {
    const int instance = nextInstance++;
    instances.push_back(instance);
    live[StartReceiver(user, instance)] = {false, instance, user};
  };
  for (int u = 0; u < kUsers; ++u) startReceiver(u);
  for (int s = 0; s < kSenders; ++s) live[StartSender(nextSender)] = {true, nextSender, 0}, ++nextSender;

  std::mt19937 rng(12345);
  // Collects ended children without blocking. Receivers are replaced however they ended, for the
  // same user, so that no queue goes unserved; senders are replaced here only if they were killed.
  auto reap = [&](bool replaceSenders, bool replaceReceivers = true) {
    int status = 0;
    for (pid_t p; (p = ::waitpid(-1, &status, WNOHANG)) > 0;) {
      auto it = live.find(p);
      if (it == live.end()) continue;
      const Proc proc = it->second;
      live.erase(it);
      // SIGKILL is the only signal the campaign sends, so a death by another signal or a non-zero
      // exit is a failure of the process itself.
      const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
      if (!killed && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
        ++badExits;
        ADD_FAILURE() << (proc.sender ? "sender " : "receiver ") << proc.id << " ended with status " << status;
      }
      if (!proc.sender) {
        if (replaceReceivers) startReceiver(proc.user);
      } else if (killed && replaceSenders) {
        live[StartSender(nextSender)] = {true, nextSender, 0};
        ++nextSender;
      }
    }
  };
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(QUAY_KILL_SECONDS);
  // Each round waits 5 to 45 ms, kills one random process, sender or receiver, and restores the
  // numbers.
  while (std::chrono::steady_clock::now() < end) {
    ::usleep(5000 + rng() % 40000);
    if (!live.empty()) {
      auto it = live.begin();
      std::advance(it, static_cast<long>(rng() % live.size()));
      ::kill(it->first, SIGKILL);
      ++kills;
    }
    reap(true);
    // Makes up for senders that finished normally, which reap does not replace. A new sender takes
    // a new id because it counts its messages from 0 again: reusing id 5 would produce the key "5
    // 0" twice.
    while (static_cast<int>(std::count_if(live.begin(), live.end(), [](auto& p) { return p.second.sender; })) <
           kSenders) {
      live[StartSender(nextSender)] = {true, nextSender, 0};
      ++nextSender;
    }
  }
  // No more kills: the senders finish, the receivers drain everything.
  // A process that hangs fails the test and is killed, rather than holding
  // the run until ctest's timeout.
  auto killLeft = [&](const char* what) {
    for (const auto& [pid, proc] : live) {
      ADD_FAILURE() << (proc.sender ? "sender " : "receiver ") << proc.id << " still running " << what;
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    live.clear();
  };
  const auto sendersBy = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  for (;;) {
    // Senders are no longer replaced, but receivers still are, so one killed in the last round
    // gets a successor to drain its queue.
    reap(false);
    if (std::none_of(live.begin(), live.end(), [](auto& p) { return p.second.sender; })) break;
    if (std::chrono::steady_clock::now() >= sendersBy) {
      killLeft("after the senders' time");
      break;
    }
    ::usleep(5000);
  }
  bool drained = false;
  const auto drainBy = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!drained && !live.empty() && std::chrono::steady_clock::now() < drainBy) {
    drained = Listing() == std::set<std::string>{"NAMES.DAT"};
    if (!drained) ::usleep(1000);
    reap(false);
  }
  // Announced only after the drain loop has ended, because a receiver leaves at its first empty
  // poll once this file exists, and senders' or dead receivers' files may need later polls.
  WriteHostFile(dir_ + "-done", {});
  const auto receiversBy = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!live.empty()) {
    // Receivers now exit on purpose; replacing them would keep the live map from ever becoming
    // empty.
    reap(false, false);
    if (std::chrono::steady_clock::now() >= receiversBy) {
      killLeft("a minute after the end was announced");
      break;
    }
    ::usleep(1000);
  }
  EXPECT_TRUE(drained);
  EXPECT_EQ(Listing(), std::set<std::string>{"NAMES.DAT"});
  EXPECT_EQ(badExits, 0);

  std::set<std::string> confirmed;
  // Ids were handed out without gaps, so this range also covers the senders that were killed.
  for (int s = 0; s < nextSender; ++s) {
    std::ifstream in(Log("sent", s));
    for (std::string line; std::getline(in, line);) confirmed.insert(line);
    ::unlink(Log("sent", s).c_str());
  }
  // Per message: how often it was read, and how often its receiver died
  // before deleting it.
  std::map<std::string, int> reads, diedHolding;
  for (int instance : instances) {
    std::ifstream in(Log("got", instance));
    // Counts G up and D down within one receiver's log; a key left at 1 was read there but not
    // logged as deleted.
    std::map<std::string, int> open;
    for (std::string line; std::getline(in, line);) {
      // Dropping the leading "G " or "D " leaves sender and sequence number, the same text the
      // sender logged as its confirmation.
      const std::string key = line.substr(2);
      if (line[0] == 'G') ++reads[key], ++open[key];
      else --open[key];
    }
    for (const auto& [key, n] : open) diedHolding[key] += n;
    ::unlink(Log("got", instance).c_str());
  }
  int lost = 0, twice = 0, windowRepeats = 0;
  // Looking up a key that was never read adds it with a count of 0, which the next loop skips.
  for (const std::string& key : confirmed) lost += reads[key] == 0;
  for (const auto& [key, n] : reads) {
    if (n <= 1) continue;
    // Each receiver that died holding the message excuses one extra read. With 3 reads and 1 such
    // death, 1 repeat is allowed and 1 counts as twice, failing the test; with 2 reads and 1 death
    // nothing is wrong.
    const int allowed = std::min(n - 1, diedHolding[key]);
    windowRepeats += allowed;
    twice += n - 1 - allowed;
  }
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(twice, 0);
  // Without at least one kill the other checks would have passed without testing anything.
  EXPECT_GT(kills, 0);
  std::printf("%d kills, %d senders, %zu confirmed, %zu arrived, %d repeats after a receiver died holding one\n",
              kills, nextSender, confirmed.size(), reads.size(), windowRepeats);
  ::unlink((dir_ + "-done").c_str());
}

}  // namespace
