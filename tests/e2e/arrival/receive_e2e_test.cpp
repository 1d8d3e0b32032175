// Receiving through the real program: an idle client takes mail from the
// mailroom by itself, alerts as its settings ask, reports what a login
// received, and loses nothing when its mailbox cannot be written.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "store/mailbox.h"
#include "tests/support/receive_fixture.h"

namespace receive_test {
namespace {

using e2e::Key;
using screens_test::Msg;

std::vector<double> Pitches(const std::vector<Note>& notes) {
  std::vector<double> out;
  for (const Note& n : notes) out.push_back(std::round(n.hertz));
  return out;
}
const std::vector<double> kTune0 = {659, 523, 587, 392};

// BOB's client in the installation at `root`, with the disk fault `fault`
// under `dir`, is killed by it while `queue` sends BOB a message.
void KilledReceivingOne(const std::string& root, const std::string& flag, const char* fault, const std::string& dir,
                        const std::function<void()>& queue) {
  std::ofstream(flag) << fault;
  e2e::Terminal first;
  ASSERT_TRUE(first.Start({ORVELVIO_PATH}, {"ORVELUSER=BOB", "ORVELSYS=" + root, "ORVEL_SOUND=none",
                                            "LD_PRELOAD=" + std::string(FAULT_FS_PATH), "ORVEL_FAULT_FLAG=" + flag,
                                            "ORVEL_FAULT_DIR=" + dir}));
  ASSERT_TRUE(first.WaitForText("Mailbox: BOB")) << first.ScreenText();
  queue();
  int code = 0;
  ASSERT_TRUE(first.WaitForExit(5000, &code));
  EXPECT_EQ(code, -SIGKILL);
}

TEST_F(ReceiveE2E, IdleClientTakesItsMailAndTheOtherClientDoesNot) {
  Install({{"ALICE", "", ""}, {"BOB", "", ""}});
  Seed("BOB", {Msg("CAROL", "older letter")});
  StartListening("BOB");
  ASSERT_TRUE(WaitFor("Mailbox: BOB")) << Screen();
  e2e::Terminal alice;
  StartOther(alice, "ALICE");

  Queue("BOB", "ALICE", "Lunch on Friday");
  ASSERT_TRUE(WaitFor("Lunch on Friday", 5000)) << Screen();
  const int row = RowOf("Lunch on Friday");
  EXPECT_NE(Row(row).find("1--N   ALICE"), std::string::npos) << Row(row);
  EXPECT_LT(row, RowOf("older letter"));  // newest first
  // The default alert: tune 0 once, no pop-up.
  EXPECT_TRUE(Until([&] { return Sounded("BOB").size() == 4; }, 3000));
  EXPECT_EQ(Pitches(Sounded("BOB")), kTune0);
  EXPECT_EQ(Screen().find("Incoming Mail"), std::string::npos) << Screen();

  const auto stored = StoredMessages("BOB");
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].subject, "Lunch on Friday");
  EXPECT_TRUE(stored[0].isNew);
  EXPECT_TRUE(MailroomFiles().empty());
  alice.Pump(300);
  EXPECT_EQ(alice.ScreenText().find("Lunch on Friday"), std::string::npos);

  // And the other way round.
  Queue("ALICE", "BOB", "Re: lunch");
  EXPECT_TRUE(alice.WaitForText("Re: lunch", 5000)) << alice.ScreenText();
}

// A mailroom on a local disk tells the idle client of new mail: it comes
// in long before a check interval of VAR1=1000 would let the poll look.
TEST_F(ReceiveE2E, MailComesInAtOnceWhereTheMailroomTellsOfChanges) {
  Install({{"ALICE", "", ""}, {"BOB", "", "INCOMING_ACTION="}}, "VAR1=1000");
  StartAs("BOB");
  Settle(500);
  for (const char* subject : {"first while idle", "second while idle"}) {
    Queue("BOB", "ALICE", subject);
    EXPECT_TRUE(WaitFor(subject, 8000)) << Screen();
  }
  EXPECT_TRUE(MailroomFiles().empty());
}

// Down is taken by the list itself, yet it silences the tune.
TEST_F(ReceiveE2E, AKeyStopsTheTuneAfterTheNoteThatSounds) {
  Install({{"BOB", "", "REPEAT=50"}});
  Seed("BOB", {Msg("CAROL", "one"), Msg("CAROL", "two")});
  StartListening("BOB");
  ASSERT_TRUE(WaitFor("Mailbox: BOB")) << Screen();
  Queue("BOB", "ALICE", "loud news");
  ASSERT_TRUE(WaitFor("loud news", 5000)) << Screen();
  ASSERT_TRUE(Until([&] { return Sounded("BOB").size() >= 2; }, 3000));
  term_.Press(Key::kDown);
  Settle(1000);
  const std::size_t heard = Sounded("BOB").size();
  Settle(1500);
  EXPECT_EQ(Sounded("BOB").size(), heard) << "still sounding";
  EXPECT_LT(heard, 12u);
  for (const Note& n : Sounded("BOB")) EXPECT_NEAR(n.milliseconds, 300, 0.5);  // whole notes only
}

TEST_F(ReceiveE2E, PopupShowsTheMessageAndClosesAfterPopupDelay) {
  Install({{"BOB", "", "INCOMING_ACTION=POPUP\nPOPUP_DELAY=5"}});
  StartListening("BOB");
  ASSERT_TRUE(WaitFor("Mailbox: BOB")) << Screen();
  Queue("BOB", "ALICE", "Budget draft");
  ASSERT_TRUE(WaitFor("Incoming Mail", 5000)) << Screen();
  ASSERT_TRUE(WaitFor("Subject: Budget draft")) << Screen();
  EXPECT_NE(Row(RowOf("To:")).find("To: BOB"), std::string::npos) << Screen();
  EXPECT_NE(Row(RowOf("From:")).find("From: ALICE"), std::string::npos) << Screen();
  EXPECT_NE(Row(RowOf("Subject:")).find("Subject: Budget draft"), std::string::npos) << "[" << Row(RowOf("Subject:")) << "]" << Screen();
  // Up for four to five seconds (the first tick comes within one).
  Settle(1500);
  EXPECT_NE(Screen().find("Incoming Mail"), std::string::npos) << "closed too early";
  EXPECT_TRUE(WaitGone("Incoming Mail", 6000)) << Screen();
  EXPECT_TRUE(MarkedNew("Budget draft")) << Screen();
  EXPECT_TRUE(Sounded("BOB").empty());  // POPUP alone does not beep
}

TEST_F(ReceiveE2E, PriorityBeepsAndPopsUpWithNoAlertSet) {
  Install({{"BOB", "", "INCOMING_ACTION="}});
  StartListening("BOB");
  ASSERT_TRUE(WaitFor("Mailbox: BOB")) << Screen();
  Queue("BOB", "ALICE", "plain note");
  ASSERT_TRUE(WaitFor("plain note", 5000)) << Screen();
  Settle(500);
  EXPECT_EQ(Screen().find("Incoming Mail"), std::string::npos);
  EXPECT_TRUE(Sounded("BOB").empty());

  Queue("BOB", "ALICE", "server down", 1, 0x20);
  ASSERT_TRUE(WaitFor("Incoming Mail", 5000)) << Screen();
  EXPECT_TRUE(WaitFor("server down")) << Screen();
  EXPECT_TRUE(Until([&] { return Sounded("BOB").size() == 4; }, 3000));
  term_.Press(Key::kEsc);
  EXPECT_TRUE(WaitGone("Incoming Mail")) << Screen();
  ASSERT_TRUE(WaitFor("server down")) << Screen();
  EXPECT_NE(Row(RowOf("server down")).find("!--N"), std::string::npos) << Screen();
}

TEST_F(ReceiveE2E, ViewFromThePopupOpensItAndClearsTheNewMark) {
  Install({{"BOB", "", "INCOMING_ACTION=POPUP"}});
  StartAs("BOB");
  Queue("BOB", "ALICE", "Minutes");
  ASSERT_TRUE(WaitFor("Incoming Mail", 5000)) << Screen();
  Settle();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitFor("Body of Minutes")) << Screen();
  Settle(300);
  EXPECT_NE(Row(25).find("View Message"), std::string::npos) << Screen();
  // Next and previous belong to the list, not to the pop-up.
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone("Body of Minutes")) << Screen();
  EXPECT_EQ(Screen().find("Incoming Mail"), std::string::npos) << Screen();
  ASSERT_TRUE(WaitFor("Minutes")) << Screen();
  EXPECT_NE(Row(RowOf("Minutes")).find("1---"), std::string::npos) << Screen();
  const auto stored = StoredMessages("BOB");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_FALSE(stored[0].isNew);
}

TEST_F(ReceiveE2E, ViewFromThePopupRefusesStepsAndDeletesOnlyItsMessage) {
  Install({{"BOB", "", "INCOMING_ACTION=POPUP\nWARN_DELETE=N"}});
  Seed("BOB", {Msg("CAROL", "older one")});
  StartAs("BOB");
  Queue("BOB", "ALICE", "short lived");
  ASSERT_TRUE(WaitFor("Incoming Mail", 5000)) << Screen();
  Settle();
  for (const char key : {'v', 'p'}) {
    term_.Press(Key::kF10);
    ASSERT_TRUE(WaitFor("Body of short lived")) << Screen();
    term_.Ctrl(key);
    const char* refusal = key == 'v' ? "Cannot view next from popup." : "Cannot view previous from popup.";
    ASSERT_TRUE(WaitFor(refusal)) << Screen();
    term_.Press(Key::kF10);
    ASSERT_TRUE(WaitGone("Body of short lived")) << Screen();
    // The view closed and with it the pop-up; the message is read now.
    EXPECT_EQ(Screen().find("Incoming Mail"), std::string::npos) << Screen();
    if (key == 'v') {
      Queue("BOB", "ALICE", "short lived");
      ASSERT_TRUE(WaitFor("Incoming Mail", 5000)) << Screen();
      Settle();
    }
  }
  ASSERT_EQ(StoredMessages("BOB").size(), 3u);

  Queue("BOB", "ALICE", "to be deleted");
  ASSERT_TRUE(WaitFor("Incoming Mail", 5000)) << Screen();
  Settle();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitFor("Body of to be deleted")) << Screen();
  term_.Ctrl('d');
  ASSERT_TRUE(WaitGone("Body of to be deleted")) << Screen();
  Settle(300);
  EXPECT_EQ(Screen().find("to be deleted"), std::string::npos) << Screen();
  EXPECT_NE(Screen().find("older one"), std::string::npos) << Screen();
  const auto stored = StoredMessages("BOB");
  ASSERT_EQ(stored.size(), 3u);
  for (const auto& m : stored) EXPECT_NE(m.subject, "to be deleted");
}

TEST_F(ReceiveE2E, PopupOverAComposeScreenCannotOpenTheMessage) {
  Install({{"BOB", "", "INCOMING_ACTION=POPUP"}});
  StartAs("BOB");
  term_.Press(Key::kF2);
  ASSERT_TRUE(WaitFor("Subject:")) << Screen();
  Settle();
  Queue("BOB", "ALICE", "while writing");
  ASSERT_TRUE(WaitFor("Incoming Mail", 5000)) << Screen();
  Settle();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitFor("Cannot view from this popup.")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Cannot view from this popup.")) << Screen();
  Settle(300);
  EXPECT_EQ(Screen().find("Incoming Mail"), std::string::npos) << Screen();
  const auto stored = StoredMessages("BOB");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_TRUE(stored[0].isNew);
}

TEST_F(ReceiveE2E, ViewFromThePopupSendsTheReadReceiptOfCertifiedMail) {
  Install({{"ALICE", "", ""}, {"BOB", "", "INCOMING_ACTION=POPUP"}});
  StartAs("BOB");
  Queue("BOB", "ALICE", "Sign here", 1, 0x08);
  ASSERT_TRUE(WaitFor("Incoming Mail", 5000)) << Screen();
  Settle();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitFor("Body of Sign here")) << Screen();
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone("Body of Sign here")) << Screen();
  ASSERT_TRUE(Until([&] { return MailroomFiles().size() == 2; }, 3000))  // ALICE's counter and the receipt
      << testing::PrintToString(MailroomFiles());
  // Read again from the list it is no longer new: no second receipt.
  ASSERT_TRUE(WaitFor("Sign here")) << Screen();
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitFor("Body of Sign here")) << Screen();
  term_.Press(Key::kEsc);
  Settle(500);
  EXPECT_EQ(MailroomFiles().size(), 2u) << testing::PrintToString(MailroomFiles());

  e2e::Terminal alice;
  ASSERT_TRUE(alice.Start({ORVELVIO_PATH}, {"ORVELUSER=ALICE", "ORVELSYS=" + root_, "ORVEL_SOUND=none"}));
  ASSERT_TRUE(alice.WaitForText("ALICE: 1 Messages received.")) << alice.ScreenText();
  alice.Press(Key::kF10);
  EXPECT_TRUE(alice.WaitForText("Rcpt: Sign here")) << alice.ScreenText();
}

TEST_F(ReceiveE2E, MailArrivingUnderThePopupMovesItsLineAndOpensNoSecondPopup) {
  Install({{"BOB", "", "INCOMING_ACTION=POPUP"}});
  StartAs("BOB");
  Queue("BOB", "ALICE", "first arrival");
  ASSERT_TRUE(WaitFor("Incoming Mail", 5000)) << Screen();
  Queue("BOB", "CAROL", "second arrival");
  ASSERT_TRUE(Until([&] { return MailroomFiles().empty(); }, 5000));
  Settle(300);
  EXPECT_NE(Screen().find("first arrival"), std::string::npos) << "the pop-up keeps its message";
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitFor("Body of first arrival")) << Screen();
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitFor("second arrival")) << Screen();
  Settle(500);
  EXPECT_EQ(Screen().find("Incoming Mail"), std::string::npos) << Screen();
  EXPECT_TRUE(MarkedNew("second arrival")) << Screen();
  const int first = RowOf("first arrival");
  ASSERT_GT(first, 0) << Screen();
  EXPECT_NE(Row(first).find("1---"), std::string::npos) << Screen();
  EXPECT_LT(RowOf("second arrival"), first);
  const std::string screen = Screen();
  EXPECT_EQ(screen.find("first arrival", screen.find("first arrival") + 1), std::string::npos) << screen;
}

TEST_F(ReceiveE2E, KeptCopyOfAReplyFromThePopupViewLeavesTheViewedLineAlone) {
  Install({{"BOB", "", "INCOMING_ACTION=POPUP\nAUTO_SELF=Y"}, {"ALICE", "", ""}});
  StartAs("BOB");
  Queue("BOB", "ALICE", "Minutes");
  ASSERT_TRUE(WaitFor("Incoming Mail", 5000)) << Screen();
  Settle();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitFor("Body of Minutes")) << Screen();
  Settle(300);
  term_.Ctrl('r');
  ASSERT_TRUE(WaitFor("Reply to Message")) << Screen();
  Settle(300);
  term_.Press(Key::kF9);
  ASSERT_TRUE(WaitFor("Message sent successfully")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitFor("Mailbox: BOB")) << Screen();
  Settle(500);
  // The copy went in at the top while the view was up: the viewed
  // message's line is the one rebuilt, not the copy's.
  const std::string screen = Screen();
  ASSERT_NE(screen.find("Re: Minutes"), std::string::npos) << screen;
  const size_t first = screen.find("  Minutes");
  ASSERT_NE(first, std::string::npos) << screen;
  EXPECT_EQ(screen.find("  Minutes", first + 1), std::string::npos) << screen;
  EXPECT_NE(Row(RowOf("  Minutes")).find("1---"), std::string::npos) << screen;
}

TEST_F(ReceiveE2E, DeleteFromAViewAfterAnArrivalDeletesTheViewedMessage) {
  Install({{"BOB", "", "INCOMING_ACTION=\nWARN_DELETE=N"}});
  Seed("BOB", {Msg("CAROL", "older letter"), Msg("DAVID", "viewed letter")});
  StartAs("BOB");
  ASSERT_TRUE(WaitFor("viewed letter")) << Screen();
  term_.Press(Key::kHome);
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitFor("Body of viewed letter")) << Screen();
  // Its line moves down under the view.
  Queue("BOB", "ALICE", "arrival");
  ASSERT_TRUE(Until([&] { return MailroomFiles().empty() && StoredMessages("BOB").size() == 3; }, 5000));
  Settle(300);
  term_.Ctrl('d');
  ASSERT_TRUE(WaitGone("Body of viewed letter")) << Screen();
  ASSERT_TRUE(WaitFor("Mailbox: BOB")) << Screen();
  Settle(300);
  std::vector<std::string> subjects;
  for (const auto& m : StoredMessages("BOB")) subjects.push_back(m.subject);
  std::sort(subjects.begin(), subjects.end());
  EXPECT_EQ(subjects, (std::vector<std::string>{"arrival", "older letter"}));
  EXPECT_EQ(Screen().find("viewed letter"), std::string::npos) << Screen();
  EXPECT_NE(Screen().find("older letter"), std::string::npos) << Screen();
}

TEST_F(ReceiveE2E, LoginReceivesEverythingWaitingAndReportsTheCount) {
  Install({{"BOB", "", "INCOMING_ACTION=BEEP,POPUP"}});
  Queue("BOB", "ALICE", "Report", 3);
  StartListening("BOB");
  ASSERT_TRUE(WaitFor("New Messages")) << Screen();
  Settle(300);
  EXPECT_NE(Screen().find("BOB: 3 Messages received."), std::string::npos) << Screen();
  EXPECT_EQ(Screen().find("Incoming Mail"), std::string::npos);
  // One tune for the lot.
  EXPECT_TRUE(Until([&] { return Sounded("BOB").size() == 4; }, 3000));
  Settle(1000);
  EXPECT_EQ(Pitches(Sounded("BOB")), kTune0);
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitFor("Mailbox: BOB")) << Screen();
  for (const char* s : {"Report 1", "Report 2", "Report 3"}) EXPECT_TRUE(MarkedNew(s)) << s << Screen();
}

// A box of the login's receive lets later messages in while it is up: the
// count is of everything that receive stored, those included.
// At start-up the main screen is not up yet and nothing is received under
// the box; by the Login command it is, and the box's own polls receive.
TEST_F(ReceiveE2E, TheLoginCountHoldsWhatCameInUnderABox) {
  Install({{"BOB", "", ""}, {"CAROL", "", ""}});
  for (const char* user : {"BOB", "CAROL"}) {
    Queue(user, "ALICE", "broken", 1, 0, true);
    Queue(user, "ALICE", "Report", 4);
  }
  auto countAfterTheBox = [&](const std::string& user) {
    ASSERT_TRUE(WaitFor("Unreadable message kept as DAMAGED.000")) << user << "\n" << Screen();
    Settle(1000);
    term_.Press(Key::kF10);
    ASSERT_TRUE(WaitFor("New Messages")) << user << "\n" << Screen();
    EXPECT_NE(Screen().find(user + ": 4 Messages received."), std::string::npos) << Screen();
    EXPECT_EQ(StoredMessages(user).size(), 4u) << user;
    term_.Press(Key::kF10);
    ASSERT_TRUE(WaitGone("New Messages")) << Screen();
  };
  StartListening("BOB");
  countAfterTheBox("BOB");
  ASSERT_TRUE(WaitFor("Mailbox: BOB")) << Screen();
  LogInByCommand("carol");
  countAfterTheBox("CAROL");
}

TEST_F(ReceiveE2E, NothingWaitingAtLoginShowsNothing) {
  Install({{"BOB", "", ""}});
  StartListening("BOB");
  ASSERT_TRUE(WaitFor("Mailbox: BOB")) << Screen();
  Settle(500);
  EXPECT_EQ(Screen().find("New Messages"), std::string::npos);
  EXPECT_TRUE(Sounded("BOB").empty());
}

// The user's counter is there when the poll looks and gone when the take
// comes (another client of the same user took the last message, or a
// sender had only begun): nothing waits, and nothing is wrong.
TEST_F(ReceiveE2E, AQueueEmptiedBetweenTheLookAndTheTakeShowsNothing) {
  Install({{"BOB", "", ""}});
  const std::string counter = CounterOf("BOB");
  ASSERT_FALSE(counter.empty());
  std::ofstream(root_ + "/mailroom/" + counter).flush();   // an empty counter: the queue is gone
  StartAs("BOB");
  Settle(500);
  EXPECT_FALSE(std::filesystem::exists(root_ + "/mailroom/" + counter));
  EXPECT_EQ(Screen().find("SORRY!"), std::string::npos) << Screen();
  EXPECT_EQ(Screen().find("-10004"), std::string::npos) << Screen();
  Queue("BOB", "ALICE", "still comes in");
  EXPECT_TRUE(WaitFor("still comes in", 5000)) << Screen();
}

// A counter that is a directory, where it cannot be set aside either: the
// receive says the file cannot be used, not that it is busy.
TEST_F(ReceiveE2E, ACounterThatCanBeNoneIsToldAsNoAccess) {
  Install({{"BOB", "", ""}});
  const std::string counter = CounterOf("BOB");
  ASSERT_FALSE(counter.empty());
  std::ofstream(root_ + "/mailroom/DAMAGED") << "in the way";
  std::filesystem::create_directory(root_ + "/mailroom/" + counter);
  Start({}, {"ORVELUSER=BOB"});
  EXPECT_TRUE(WaitFor("Error accessing a mailroom file. Call Admin")) << Screen();
  EXPECT_EQ(Screen().find("in use"), std::string::npos) << Screen();
}

TEST_F(ReceiveE2E, MailForASecondLoggedInUserGoesToThatMailboxOnly) {
  Install({{"BOB", "", ""}, {"CAROL", "", ""}});
  StartAs("BOB");
  LogInByCommand("carol");
  ASSERT_TRUE(WaitFor("Mailbox: CAROL")) << Screen();
  Queue("BOB", "ALICE", "for bob only");
  ASSERT_TRUE(Until([&] { return MailroomFiles().empty(); }, 5000));
  Settle(300);
  EXPECT_EQ(Screen().find("for bob only"), std::string::npos) << Screen();
  const auto stored = StoredMessages("BOB");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].subject, "for bob only");
  EXPECT_TRUE(StoredMessages("CAROL").empty());
}

TEST_F(ReceiveE2E, SetMailAlertRewritesMailIniAndPlaysTheSample) {
  Install({{"BOB", "", ""}});
  StartListening("BOB");
  ASSERT_TRUE(WaitFor("Mailbox: BOB")) << Screen();
  term_.Press(Key::kF6);
  ASSERT_TRUE(WaitFor("4. Set mail alert")) << Screen();
  term_.Type("4");
  ASSERT_TRUE(WaitFor("Set Mail Alert")) << Screen();
  Settle();
  EXPECT_NE(Row(RowOf("Beep 1:")).find("(*)"), std::string::npos) << Screen();
  term_.Alt('2');
  term_.Alt('p');
  Settle();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Set Mail Alert")) << Screen();
  EXPECT_TRUE(Until([&] { return Sounded("BOB").size() == 5; }, 3000));
  EXPECT_EQ(Pitches(Sounded("BOB")), (std::vector<double>{493, 587, 493, 587, 659}));
  std::ifstream ini(root_ + "/users/BOB/mail.ini");
  const std::string text((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("INCOMING_ACTION=BEEP,POPUP\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("INCOMING_BEEP=1\r\n"), std::string::npos) << text;

  // No Beep with the pop-up: action POPUP, tune number 2, nothing played.
  term_.Press(Key::kF6);
  ASSERT_TRUE(WaitFor("4. Set mail alert")) << Screen();
  term_.Type("4");
  ASSERT_TRUE(WaitFor("Set Mail Alert")) << Screen();
  term_.Alt('n');
  Settle();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Set Mail Alert")) << Screen();
  Settle(800);
  EXPECT_EQ(Sounded("BOB").size(), 5u);
  std::ifstream again(root_ + "/users/BOB/mail.ini");
  const std::string after((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
  EXPECT_NE(after.find("INCOMING_ACTION=POPUP\r\n"), std::string::npos) << after;
  EXPECT_NE(after.find("INCOMING_BEEP=2\r\n"), std::string::npos) << after;
}

// A mailbox that cannot take the message: it stays queued, the user is
// told once, and it arrives when the disk is mended.
class FaultE2E : public ReceiveE2E {
 protected:
  void Run(const std::string& fault, const char* text, int quietMs = 6000) {
    Install({{"BOB", "", ""}});
    const std::string flag = root_ + "/fault";
    StartListening("BOB", {"LD_PRELOAD=" + std::string(FAULT_FS_PATH), "ORVEL_FAULT_FLAG=" + flag,
                           "ORVEL_FAULT_DIR=" + MailboxDir("BOB")});
    ASSERT_TRUE(WaitFor("Mailbox: BOB")) << Screen();
    std::ofstream(flag) << fault;
    Queue("BOB", "ALICE", "kept safe", 2);
    ASSERT_TRUE(WaitFor(text, 5000)) << Screen();
    term_.Press(Key::kF10);
    ASSERT_TRUE(WaitGone(text)) << Screen();
    // Retries go on quietly while the fault lasts.
    if (quietMs > 0) {
      Settle(quietMs);
      EXPECT_EQ(Screen().find(text), std::string::npos) << Screen();
    }
    EXPECT_TRUE(StoredMessages("BOB").empty());
    EXPECT_EQ(MailroomFiles().size(), 3u);  // the counter and both messages
    std::filesystem::remove(flag);
    ASSERT_TRUE(WaitFor("kept safe 2", 10000)) << Screen();
    ASSERT_TRUE(WaitFor("kept safe 1", 3000)) << Screen();
    EXPECT_EQ(StoredMessages("BOB").size(), 2u);
    EXPECT_TRUE(MailroomFiles().empty());
    EXPECT_FALSE(std::filesystem::exists(MailboxDir("BOB") + "/RECEIVE.TMP"));
  }
};

TEST_F(FaultE2E, ReadOnlyMailboxLosesNothingAndTellsOnce) { Run("readonly", "File access violation"); }
TEST_F(FaultE2E, FullDiskLosesNothingAndTellsOnce) { Run("full", "Disk is full."); }
// Written but not confirmed on the disk is not stored: the mailroom keeps it.
TEST_F(FaultE2E, MailboxThatCannotFlushLosesNothingAndTellsOnce) { Run("nosync", "Error opening file"); }
// The message's own file alone (its name is eight letters): the index and
// the journal flushing well must not let the message go unflushed.
TEST_F(FaultE2E, MessageFileThatCannotFlushLosesNothing) { Run("nosync:????????", "Error opening file", 0); }

TEST_F(ReceiveE2E, SlowMailboxShowsReceivingNewMail) {
  Install({{"BOB", "", "INCOMING_ACTION="}});
  const std::string flag = root_ + "/fault";
  Start({}, {"ORVELUSER=BOB", "LD_PRELOAD=" + std::string(FAULT_FS_PATH), "ORVEL_FAULT_FLAG=" + flag,
             "ORVEL_FAULT_DIR=" + MailboxDir("BOB")});
  ASSERT_TRUE(WaitFor("Mailbox: BOB")) << Screen();
  std::ofstream(flag) << "slow";
  Queue("BOB", "ALICE", "taking its time");
  ASSERT_TRUE(term_.WaitForRow(25, "Receiving new mail.", 5000)) << Screen();
  ASSERT_TRUE(WaitFor("taking its time", 10000)) << Screen();
  EXPECT_TRUE(term_.WaitForRow(25, "Mailbox: BOB")) << Row(25);
}

// What a receive killed halfway leaves in the index: a record with a file
// but no summary.  Its message is still queued; the record must go.
TEST_F(ReceiveE2E, HalfWrittenEntryIsDroppedAtLogin) {
  Install({{"BOB", "", ""}});
  Seed("BOB", {Msg("CAROL", "whole one")});
  {
    MailboxSlot* box = OpenMailbox("BOB", (mailboxes_ + "/").c_str());
    ASSERT_NE(box, nullptr);
    ASSERT_GE(AddMessageSlot(box), 0);
    MailboxClose(box, false);
  }
  ASSERT_EQ(StoredMessages("BOB").size(), 2u);
  StartAs("BOB");
  EXPECT_NE(Row(25).find("Mailbox: BOB"), std::string::npos);
  EXPECT_EQ(RowOf("1---        "), 0) << Screen();  // no line without sender and subject
  const auto stored = StoredMessages("BOB");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].subject, "whole one");
}

// Killed after the message was stored and before the mailroom let go of
// it: the message comes back, and is recognised instead of stored again.
TEST_F(ReceiveE2E, MessageBackAfterAKillBetweenStoreAndCloseIsStoredOnce) {
  Install({{"BOB", "", ""}});
  const std::string flag = root_ + "/fault";
  ASSERT_NO_FATAL_FAILURE(
      KilledReceivingOne(root_, flag, "killclose", root_ + "/mailroom", [&] { Queue("BOB", "ALICE", "exactly once"); }));
  ASSERT_EQ(StoredMessages("BOB").size(), 1u);
  EXPECT_EQ(MailroomFiles().size(), 1u) << testing::PrintToString(MailroomFiles());  // the taken file
  std::filesystem::remove(flag);
  // A newer message may well be taken before the one that comes back.
  Queue("BOB", "ALICE", "in between");

  Start({}, {"ORVELUSER=BOB"});
  ASSERT_GE(DrainAnsweringBoxes(10000), 0) << testing::PrintToString(MailroomFiles()) << Screen();
  Settle(300);
  const auto stored = StoredMessages("BOB");
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].subject, "in between");
  EXPECT_EQ(stored[1].subject, "exactly once");
  for (const auto& e : std::filesystem::directory_iterator(MailboxDir("BOB")))
    EXPECT_NE(e.path().extension(), ".RCV") << "journal left: " << e.path();
}

// Killed after the mailroom let go of a stored message and before its
// journal went: the next run removes that journal (its message is stored
// and cannot come back), and one whose entry the mailbox does not hold.
TEST_F(ReceiveE2E, JournalsThatGuardNothingGoAtTheNextRun) {
  Install({{"BOB", "", ""}});
  const std::string flag = root_ + "/fault";
  ASSERT_NO_FATAL_FAILURE(
      KilledReceivingOne(root_, flag, "killjournal", mailboxes_, [&] { Queue("BOB", "ALICE", "stored, then killed"); }));
  std::filesystem::remove(flag);
  auto journals = [&] {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(MailboxDir("BOB")))
      if (e.path().extension() == ".RCV") found.push_back(e.path().filename());
    return found;
  };
  ASSERT_EQ(journals().size(), 1u);
  EXPECT_TRUE(MailroomFiles().empty()) << testing::PrintToString(MailroomFiles());
  std::ofstream(MailboxDir("BOB") + "/0BADF00D.RCV") << "0badf00d00000000 12 BOB00000.A00\nno such entry";

  Start({}, {"ORVELUSER=BOB"});
  ASSERT_TRUE(WaitFor("Mailbox: BOB")) << Screen();
  Settle(300);
  EXPECT_EQ(journals(), std::vector<std::string>{});
  const auto stored = StoredMessages("BOB");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].subject, "stored, then killed");
}

// Each damaged message is kept under a name of its own, the user is told
// of each, and the good one queued behind them arrives.
class DamagedE2E : public ReceiveE2E {
 protected:
  void Run(int damaged) {
    Install({{"BOB", "", ""}});
    StartAs("BOB");
    Queue("BOB", "ALICE", "broken", damaged, 0, true);
    Queue("BOB", "ALICE", "after the broken one");
    for (int n = 0; n < damaged; ++n) {
      char name[16];
      std::snprintf(name, sizeof name, "DAMAGED.%03d", n);
      ASSERT_TRUE(WaitFor(std::string("Unreadable message kept as ") + name, 5000)) << name << "\n" << Screen();
      term_.Press(Key::kF10);
      ASSERT_TRUE(WaitGone(std::string("Unreadable message kept as ") + name)) << Screen();
      EXPECT_EQ(std::filesystem::file_size(MailboxDir("BOB") + "/" + name), 16u) << name;
    }
    ASSERT_TRUE(WaitFor("after the broken one", 5000)) << Screen();
    EXPECT_TRUE(MailroomFiles().empty());
    std::vector<std::string> kept;
    for (const auto& e : std::filesystem::directory_iterator(MailboxDir("BOB")))
      if (e.path().filename().string().rfind("DAMAGED.", 0) == 0) kept.push_back(e.path().filename());
    EXPECT_EQ(kept.size(), static_cast<std::size_t>(damaged)) << testing::PrintToString(kept);
    const auto stored = StoredMessages("BOB");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].subject, "after the broken one");
  }
};

TEST_F(DamagedE2E, DamagedMessageIsKeptAsideAndTheQueueMovesOn) { Run(1); }
TEST_F(DamagedE2E, SecondDamagedMessageIsKeptUnderANameOfItsOwn) { Run(2); }

}  // namespace
}  // namespace receive_test
