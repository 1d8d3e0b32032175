// Kill and recover: a client killed while it writes a copy for several
// recipients, one killed while it takes a message in, and a sending
// process killed in the middle of its run. After quayadm check and
// repair, nothing confirmed is lost, nothing arrives cut short, and a
// killed sender's half-written copy is never delivered.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

#include "tests/acceptance/load_message.h"
#include "tests/acceptance/workstations.h"
#include "tests/support/mailroom_listing.h"

namespace acceptance {
namespace {

namespace fs = std::filesystem;
using e2e::Key;

constexpr std::size_t kBigSize = 8 * 1024 * 1024 + 5;

std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(random());
  return out;
}

class KillAndRecover : public Workstations {
 protected:
  // A message being written: the client holds a file of the mailroom of
  // eight characters and no extension.
  bool WritingAMessage(const Workstation& ws) const {
    std::error_code ec;
    const std::string room = fs::canonical(room_, ec).string() + "/";
    for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(ws.term->Pid()) + "/fd", ec)) {
      const std::string target = fs::read_symlink(e.path(), ec).string();
      if (ec || target.rfind(room, 0) != 0) continue;
      std::string name = target.substr(room.size());
      const auto slash = name.rfind('/');
      if (slash != std::string::npos) name = name.substr(slash + 1);
      if (name.size() == 8 && name.find('.') == std::string::npos) return true;
    }
    return false;
  }
  // ALICE's Create form with the big file attached, sent with F9.
  void SendBig(Workstation& alice, const std::string& to, const std::string& subject) {
    alice.OpenCreate({to, "", "", "", subject, "BIG.BIN"});
    alice.term->Type("The figures are attached.");
    alice.term->Press(Key::kF9);
  }
  void Kill(Workstation& ws) {
    ws.term->Signal(SIGKILL);
    int code = 0;
    ASSERT_TRUE(ws.term->WaitForExit(kWaitMs, &code));
    EXPECT_EQ(code, -SIGKILL);
  }
  // Quayadm check, then the repair it calls for; check is clean after.  A
  // client may be taking a message in meanwhile (it learns of mail at
  // once): a file being received is left alone by the repair and is no
  // fault, so check and repair go round until such receives have ended.
  void CheckAndRepair() {
    std::string report;
    Quayadm("check", &report);
    std::string repaired;
    int rc = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    for (;;) {
      EXPECT_LE(Quayadm("repair --taken-age 0 --temp-age 0", &repaired), 1) << repaired;
      rc = Quayadm("check", &report);
      if (rc == 0 || std::chrono::steady_clock::now() >= until) break;
      usleep(20000);
    }
    EXPECT_EQ(rc, 0) << report << "\nafter repair:\n" << repaired;
  }
};

TEST_F(KillAndRecover, NothingConfirmedIsLostAndNothingHalfWrittenArrives) {
  MakeMailroom(kThreeUsers);
  WriteSystemIni();
  for (const char* u : {"ALICE", "BOB", "CAROL"}) Prepare(u);
  const std::string big = RandomBytes(kBigSize, 21);
  WriteStartFile("ALICE", "BIG.BIN", big);
  Workstation& alice = Ws("ALICE");
  Workstation& bob = Ws("BOB");
  Workstation& carol = Ws("CAROL");
  LaunchAll(kThreeUsers);

  // 1. ALICE is killed while her copies are being written.
  SendBig(alice, "BOB, CAROL", "Figures");
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
  while (!WritingAMessage(alice) && std::chrono::steady_clock::now() < until) alice.Settle(1);
  ASSERT_TRUE(WritingAMessage(alice)) << alice.Screen();
  Kill(alice);
  EXPECT_EQ(alice.Screen().find("Message sent successfully"), std::string::npos);
  CheckAndRepair();
  ASSERT_TRUE(WaitQueuesEmpty());

  // 2. BOB is killed while he takes a copy in; his next start brings it.
  Exit(carol);
  LaunchWithPassword(alice, "apple");
  SendBig(alice, "BOB", "Second try");
  ASSERT_TRUE(alice.WaitFor("Message sent successfully")) << alice.Screen();
  alice.term->Press(Key::kF10);
  // The status text is in the output as soon as the receive begins; the
  // screen may already have moved on when it is read.
  auto receiving = [&bob] {
    return bob.Screen().find("Receiving new mail.") != std::string::npos ||
           bob.term->Output().find("Receiving new mail.") != std::string::npos;
  };
  const auto receiveSeen = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
  while (!receiving() && std::chrono::steady_clock::now() < receiveSeen) bob.Settle(1);
  ASSERT_TRUE(receiving()) << bob.Screen();
  Kill(bob);
  CheckAndRepair();
  std::string received;  // empty when the kill came after the receive had ended
  LaunchWithPassword(bob, "banana", &received);
  EXPECT_TRUE(received.empty() || received == "BOB: 1 Messages received." ||
              received == "BOB: 2 Messages received.")
      << received;
  ASSERT_TRUE(bob.WaitFor("Second try")) << bob.Screen();

  // 3. A sending process is killed in the middle of its run.
  Driver driver = StartDriver(room_, 9, 400, {"BOB", "CAROL"}, root_ + "/killed-driver");
  const auto confirmedSome = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
  while (Confirmed(driver).size() < 20 && std::chrono::steady_clock::now() < confirmedSome) bob.Settle(5);
  kill(driver.pid, SIGKILL);
  EXPECT_EQ(WaitDriver(driver), -SIGKILL);
  const std::set<int> confirmed = Confirmed(driver);
  ASSERT_GE(confirmed.size(), 20u);
  ASSERT_LT(confirmed.size(), 400u) << "the driver finished before the kill";
  CheckAndRepair();
  // CAROL is away: her share is read out of her queue through the
  // dispatcher, as an administrator would; BOB's client takes his.
  const std::vector<Arrived> carolQueue = TakeQueue("CAROL", "CHERRY");
  ASSERT_TRUE(WaitQueuesEmpty());
  for (Workstation* ws : {&alice, &bob}) {
    ws->ClosePopups();
    Exit(*ws);
  }

  // Whatever arrived of the killed send is whole; the rest never came.
  const std::string bigBytes = big;
  for (const std::string user : {"BOB", "CAROL"}) {
    for (const std::string& file : MailboxFiles(user)) {
      if (file.find("The figures are attached.") == std::string::npos) continue;
      EXPECT_NE(file.find(bigBytes), std::string::npos) << user << ": a copy arrived cut short";
    }
  }
  std::map<std::string, std::map<std::string, int>> got;
  for (const std::string user : {"BOB", "CAROL"})
    for (const Arrived& m : Mailbox(user)) {
      ++got[user][m.subject];
      if (m.subject == "Figures" || m.subject == "Second try") {
        EXPECT_EQ(m.body, "The figures are attached.") << user;
        EXPECT_EQ(m.attachments, 1) << user;
      }
    }
  EXPECT_LE(got["BOB"]["Figures"], 1);
  EXPECT_LE(got["CAROL"]["Figures"], 1);
  // The killed receive came back: at least once (a kill after the
  // mailbox's commit may bring it twice), never lost.
  EXPECT_GE(got["BOB"]["Second try"], 1);
  EXPECT_LE(got["BOB"]["Second try"], 2);

  // Every confirmed message of the killed process arrived, intact; the
  // one in flight at the kill may have arrived too, nothing later.
  const int last = *confirmed.rbegin();
  const std::vector<std::string> order = {"BOB", "CAROL"};
  for (const std::string& user : order) {
    std::map<std::string, int> load;
    for (const Arrived& m : user == "CAROL" ? carolQueue : Mailbox(user)) {
      if (m.subject.rfind("Load 9-", 0) != 0) continue;
      const int n = std::stoi(m.subject.substr(7));
      EXPECT_LE(n, last + 1) << user << " got a message never sent: " << m.subject;
      EXPECT_EQ(m.body, LoadBody(9, n, user)) << user << " " << m.subject;
      ++load[m.subject];
    }
    for (int n : confirmed) {
      if (order[static_cast<std::size_t>(n) % order.size()] != user) continue;
      EXPECT_GE(load[LoadSubject(9, n)], 1) << user << " lost confirmed " << LoadSubject(9, n);
    }
  }
  ExpectNothingLeftBehind({{"ALICE", {"BIG.BIN"}}});
}

}  // namespace
}  // namespace acceptance
