// SendMessage against the real quaynet.so on a mailroom made by quayadm:
// what lands in each queue, decoded, and what the delivery log says.
#include <dirent.h>

#include <algorithm>
#include <set>
#include <string>

#include "addressing/names_tables.h"
#include "delivery/receive.h"
#include "tests/delivery/send_fixture.h"
#include "tests/support/mailroom_listing.h"

namespace send_test {
namespace {

// The marks a copy carries when its recipient comes from Cc or Blind Cc; a To copy carries
// neither.
constexpr uint16_t kViaCc = 0x40, kViaBcc = 0x80;

TEST(HandlingForList, BitsSixAndSevenPerList) {
  struct Case {
    uint16_t handling, bit, expected;
  };
  // Both marks are cleared before the new one is set. 0x00E9 for list bit 2 first becomes 0x0029
  // and then 0x0069, and 0x0069 for bit 1 gives 0x00A9, not 0x00E9.
  const Case cases[] = {
      {0x0029, 4, 0x0029}, {0x0029, 2, 0x0069}, {0x0029, 1, 0x00A9},
      {0x00E9, 4, 0x0029}, {0x00E9, 2, 0x0069}, {0x0069, 1, 0x00A9},
  };
  for (const Case& c : cases) EXPECT_EQ(HandlingForList(c.handling, c.bit), c.expected) << c.handling << " " << c.bit;
}

TEST_F(SendTest, ToCcAndBlindCcEachGetOneCopyMarkedByTheirList) {
  Mailroom({"ALICE", "BOB", "CAROL", "DAVE"});
  // BOB is in To and Cc in different case. He must get a single copy, and it counts as To because
  // that list outranks Cc.
  MessageRecord m = Message("bob", "BOB, carol", "DAVE");
  m.handling = 0x0021;  // 2nd class, priority
  ASSERT_EQ(Send(m), 0);
  const auto bob = TakeQueue("BOB"), carol = TakeQueue("CAROL"), dave = TakeQueue("DAVE");
  ASSERT_EQ(bob.size(), 1u);
  ASSERT_EQ(carol.size(), 1u);
  ASSERT_EQ(dave.size(), 1u);
  EXPECT_EQ(bob[0].handling, 0x0021);
  EXPECT_EQ(carol[0].handling, 0x0021 | kViaCc);
  EXPECT_EQ(dave[0].handling, 0x0021 | kViaBcc);
  for (const Arrived& a : {bob[0], carol[0], dave[0]}) {
    EXPECT_EQ(a.from, "ALICE");
    EXPECT_EQ(a.sender, "ALICE");
    EXPECT_EQ(a.route, a.to);
    EXPECT_EQ(a.toText, "BOB");          // canonical form
    EXPECT_EQ(a.ccText, "BOB, CAROL");
    EXPECT_FALSE(a.bccSection);          // the Blind Cc list stays with the sender
    EXPECT_EQ(a.body, "Hello\r\n");
  }
  EXPECT_EQ(Log(), (std::vector<std::string>{"BOB: Delivery ended.", "CAROL: Delivery ended.", "DAVE: Delivery ended."}));
  // Level 8 is that of the "Delivery ended." lines, so nothing more serious was logged.
  EXPECT_EQ(DeliveryLogLowestLevel(), 8);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(SendTest, UnregisteredNamesGoAlongTheirRouteOrAreDropped) {
  Mailroom({"ALICE", "BOB", "CAROL"});
  Route("ALICE", "FARUSER", "BOB:FARUSER");
  // The send succeeds although GHOST has no route: a dropped name shows in the log, not in the
  // result.
  ASSERT_EQ(Send(Message("FARUSER, GHOST, CAROL")), 0);
  const auto bob = TakeQueue("BOB");
  ASSERT_EQ(bob.size(), 1u);
  EXPECT_EQ(bob[0].to, "BOB");
  // BOB is only the next hop here. His copy is addressed to him but keeps the full route, so the
  // way on to FARUSER is not lost.
  EXPECT_EQ(bob[0].route, "BOB:FARUSER");
  EXPECT_EQ(TakeQueue("CAROL").size(), 1u);
  const std::vector<std::string> log = Log();
  // Looks for each line by itself, so the order in which the names are handled is left open.
  for (const char* line : {"FARUSER: Not found.", "FARUSER: Alternate route found.", "GHOST: Not found.",
                           "GHOST: No routes available.", "BOB: Delivery ended.", "CAROL: Delivery ended."})
    EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line;
  // Only the dropped name is an error.
  EXPECT_EQ(Log(3), std::vector<std::string>{"GHOST: No routes available."});
}

TEST_F(SendTest, CompressRoutesDecidesCopiesPerFirstHop) {
  for (bool compress : {true, false}) {
    SCOPED_TRACE(compress);
    Mailroom({"ALICE", "HUB"});
    SendEnvironment env = env_;
    env.compressRoutes = compress;
    Configure(env);
    ASSERT_EQ(Send(Message("HUB:CAROL, HUB:DAVE")), 0);
    std::vector<std::string> routes;
    for (const Arrived& a : TakeQueue("HUB")) routes.push_back(a.route);
    if (compress) {
      // Both names share the first hop, so one copy carries them together. The later name comes
      // first, as in the recipient tree.
      EXPECT_EQ(routes, std::vector<std::string>{"HUB:(DAVE,CAROL)"});
    } else {
      EXPECT_EQ(routes, (std::vector<std::string>{"HUB:DAVE", "HUB:CAROL"}));
    }
    // The next pass builds its own mailroom at the same path, so the dispatcher must let go of
    // this one before its files are removed, and the log must start empty.
    DispatcherStop();
    DeliveryLogClear();
    ASSERT_EQ(std::system(("rm -rf '" + inst_.Path("mailroom") + "'").c_str()), 0);
  }
}

// The server name and count go into the environment, the handling into the message. The flag
// viaServer says whether one copy to the server is expected instead of direct ones.
struct BulkCase {
  const char* server;
  uint16_t count;
  uint16_t handling;
  const char* to;
  bool viaServer;
};

// GoogleTest calls this to describe a failing parameter; without it the struct would be printed as
// raw bytes.
void PrintTo(const BulkCase& c, std::ostream* os) {
  *os << "server \"" << c.server << "\", count " << c.count << ", to " << c.to;
}
class BulkTest : public SendTest, public ::testing::WithParamInterface<BulkCase> {};

TEST_P(BulkTest, CopiesGoThroughTheServerOrDirect) {
  const BulkCase c = GetParam();
  Mailroom({"ALICE", "BOB", "CAROL", "DAVE", "HUB"});
  SendEnvironment env = env_;
  env.bulkServer = c.server;
  env.bulkCount = c.count;
  Configure(env);
  MessageRecord m = Message(c.to);
  m.handling = c.handling;
  ASSERT_EQ(Send(m), 0);
  const auto hub = TakeQueue("HUB");
  const auto bob = TakeQueue("BOB");
  if (c.viaServer) {
    ASSERT_EQ(hub.size(), 1u);
    EXPECT_EQ(hub[0].to, "HUB");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The order of the names inside the parentheses is not fixed here.
    EXPECT_EQ(hub[0].route.rfind("HUB:(", 0), 0u) << hub[0].route;
    for (const char* who : {"BOB", "CAROL"}) EXPECT_NE(hub[0].route.find(who), std::string::npos) << hub[0].route;
    EXPECT_TRUE(bob.empty());
  } else {
    EXPECT_TRUE(hub.empty());
    ASSERT_EQ(bob.size(), 1u);
    EXPECT_EQ(bob[0].route, "BOB");
  }
  const std::vector<std::string> errors = Log(3);
  const bool noServerLine =
      std::find(errors.begin(), errors.end(), "No bulk mail server. Delivery completed.") != errors.end();
  // The line belongs to the bulk bit, not to the count. The last case has no server and reaches
  // its count of 2, but without 0x04 it goes direct and nothing is logged.
  EXPECT_EQ(noServerLine, std::string(c.server).empty() && (c.handling & 0x04)) << errors.size();
}

INSTANTIATE_TEST_SUITE_P(
    Rules, BulkTest,
    ::testing::Values(BulkCase{"HUB", 3, 1, "BOB, CAROL, DAVE", true},   // the count reached
                      BulkCase{"HUB", 3, 1, "BOB, CAROL", false},        // below it: direct
                      BulkCase{"HUB", 0, 1 | 0x04, "BOB, CAROL", true},  // the bulk bit alone
                      BulkCase{"", 3, 1 | 0x04, "BOB, CAROL", false},    // no server: logged, direct
                      BulkCase{"", 2, 1, "BOB, CAROL", false}));

TEST_F(SendTest, KeepCopyWithNoRecipientsFillsOnlyTheOwnMailbox) {
  Mailroom({"ALICE", "BOB"});
  MessageRecord m = Message("");
  m.keepCopy = 1;
  ASSERT_EQ(Send(m), 0);
  EXPECT_TRUE(Shown().empty());
  std::vector<IndexSummary> summaries;
  const auto own = Mailbox("ALICE", &summaries);
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own[0].to, "ALICE");
  EXPECT_EQ(own[0].route, "ALICE");
  // A copy kept for the sender is stored as already seen and flagged as such. It goes straight
  // into the mailbox, so ALICE's queue stays empty.
  EXPECT_EQ(summaries[0].isNew, 0);
  EXPECT_TRUE(summaries[0].flags & kSummaryKeepCopy);
  EXPECT_EQ(Log(), std::vector<std::string>{"ALICE: Delivery ended."});
  EXPECT_TRUE(TakeQueue("ALICE").empty());
}

// The sender among the recipients already gets the addressed copy: Keep
// Copy adds no second one.  The report counts what went, and to whom.
TEST_F(SendTest, OneOwnCopyWhateverAsksForItAndTheReportCountsTheCopies) {
  // The own copy counts as delivered but not as sent to others. ownNew tells an addressed copy, 1,
  // from a kept one, 0, and is not checked when no own copy is expected.
  struct Case {
    const char* to;
    int16_t keep;
    std::size_t own;
    uint16_t ownNew;  // of the own copy
    std::size_t bob;  // copies queued for BOB
    int delivered, toOthers;
  };
  // "BOB" with Keep Copy gives one queued and one kept copy, so 2 delivered and 1 to others.
  // "ALICE, BOB" gives the same counts, but there the own copy arrives as new.
  const Case cases[] = {
      {"", 1, 1, 0, 0, 1, 0},     {"ALICE", 1, 1, 1, 0, 1, 0}, {"ALICE", 0, 1, 1, 0, 1, 0},
      {"ALICE, BOB", 1, 1, 1, 1, 2, 1}, {"BOB", 1, 1, 0, 1, 2, 1}, {"BOB", 0, 0, 0, 1, 1, 1},
  };
  // One mailroom serves all the cases, so each round has to empty BOB's queue and ALICE's mailbox
  // or the next counts would include old copies.
  Mailroom({"ALICE", "BOB"});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.to) + (c.keep ? " +keep" : ""));
    MessageRecord m = Message(c.to);
    m.keepCopy = c.keep;
    SendReport report;
    // Called directly because the Send helper does not pass a report on, so the record is released
    // here by hand.
    ASSERT_EQ(SendMessage(m, nullptr, &report), 0);
    MessageRecordRelease(m);
    EXPECT_EQ(report.delivered, c.delivered);
    EXPECT_EQ(report.toOthers, c.toOthers);
    std::vector<IndexSummary> summaries;
    const auto own = Mailbox("ALICE", &summaries);
    ASSERT_EQ(own.size(), c.own);
    if (c.own) {
      EXPECT_EQ(summaries[0].isNew, c.ownNew);
    }
    EXPECT_EQ(TakeQueue("BOB").size(), c.bob);
    if (MailboxSlot* box = OpenMailbox("ALICE", env_.mailboxRoot.c_str())) {  // emptied for the next case
      IndexSummary s;
      for (int32_t i = FirstSummary(box, kDefaultCriteria, s); i >= 0; i = NextSummary(box, kDefaultCriteria, s))
        DeleteMessageSlot(box, i);
      MailboxClose(box, true);
    }
  }
}

TEST_F(SendTest, NoRecipientsAndNoCopyIsRefused) {
  Mailroom({"ALICE"});
  // The refusal is both returned and shown to the user, with the same code.
  EXPECT_EQ(Send(Message("")), -11017);
  EXPECT_EQ(Shown(), std::vector<int16_t>{-11017});
  // A list that expands to nobody is no recipient either.
  Shown().clear();
  EXPECT_EQ(Send(Message("*NOBODY")), -11017);
  EXPECT_EQ(Log(3), std::vector<std::string>{"*NOBODY: Not found."});
}

// Static storage lets the callback reach the list without capturing anything. It also outlives the
// test, which is why the test clears it first.
std::vector<std::pair<int32_t, std::string>>& Listed() {
  static std::vector<std::pair<int32_t, std::string>> listed;
  return listed;
}

TEST_F(SendTest, SenderInToGoesStraightIntoTheOwnMailboxAndTheList) {
  Mailroom({"ALICE", "BOB"});
  Listed().clear();
  SendEnvironment env = env_;
  // Stands in for the message list on screen. It must be called once, for ALICE's copy, and not
  // for the one queued to BOB.
  env.storedInShown = [](int32_t index, const IndexSummary& s) { Listed().push_back({index, s.subject}); };
  Configure(env);
  ASSERT_EQ(Send(Message("ALICE, BOB")), 0);
  EXPECT_TRUE(TakeQueue("ALICE").empty());
  EXPECT_EQ(TakeQueue("BOB").size(), 1u);
  std::vector<IndexSummary> summaries;
  const auto own = Mailbox("ALICE", &summaries);
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(summaries[0].isNew, 1);  // addressed to the user: it arrives new
  ASSERT_EQ(Listed().size(), 1u);
  EXPECT_EQ(Listed()[0].second, "Plans");
}

TEST_F(SendTest, ACopyToTheShownMailboxGoesThereWhateverFromSays) {
  Mailroom({"ALICE", "BOB"});
  MessageRecord m = Message("ALICE");
  // The fixture's current mailbox is still ALICE. That setting, not the From name, decides that
  // the copy is stored directly and in which mailbox.
  std::strcpy(m.fromName, "BOB");  // another name the user is logged in under
  ASSERT_EQ(Send(m), 0);
  const auto alice = Mailbox("ALICE");
  ASSERT_EQ(alice.size(), 1u);
  EXPECT_EQ(alice[0].to, "ALICE");
  EXPECT_EQ(alice[0].from, "BOB");
  EXPECT_TRUE(Mailbox("BOB").empty());
  EXPECT_EQ(Log(), std::vector<std::string>{"ALICE: Delivery ended."});
}

TEST_F(SendTest, AKeptCopyThatCannotBeStoredIsReportedAndTheOthersStillGo) {
  Mailroom({"ALICE", "BOB"});
  SendEnvironment env = env_;
  env.mailboxRoot = "Q:\\MAILBOXES\\";  // a drive that does not exist
  Configure(env);
  MessageRecord m = Message("BOB");
  m.keepCopy = 1;
  // Losing the kept copy does not fail the send: the result is 0 and the error appears only in the
  // log, under the mailbox owner's name.
  ASSERT_EQ(Send(m), 0);
  EXPECT_EQ(TakeQueue("BOB").size(), 1u);
  EXPECT_EQ(Log(3), std::vector<std::string>{"ALICE: Error in delivery."});
}

TEST_F(SendTest, MailingListIsExpandedToItsMembers) {
  Mailroom({"ALICE", "BOB", "CAROL", "DAVE"});
  MailList team;
  team.name = "*TEAM";
  team.members = {{"CAROL", ""}, {"DAVE", ""}};
  // Fills the group table directly, without a names file.
  ASSERT_EQ(NamesTakeLoaded(kTableGroup, {}, {team}), 0);
  ASSERT_EQ(Send(Message("BOB, *team")), 0);
  // The names tables are global and the fixture's TearDown does not touch them, so the list is
  // removed here before other tests can see it.
  NamesUnloadAll();
  for (const char* who : {"BOB", "CAROL", "DAVE"}) {
    const auto got = TakeQueue(who);
    ASSERT_EQ(got.size(), 1u) << who;
    // The recipients see the list name in canonical form, not the members it was expanded to.
    EXPECT_EQ(got[0].toText, "BOB, *TEAM");
  }
}

TEST_F(SendTest, AListThatDoesNotParseNamesItsFieldAndPosition) {
  Mailroom({"ALICE", "BOB"});
  SendListError error;
  // The bad list is the Cc text "BOB:", where a name is missing after the colon. Position 4 is the
  // end of that text, and field 21 is the value reported for Cc. The code shown to the user,
  // -10200, differs from the one returned.
  EXPECT_EQ(Send(Message("BOB", "BOB:"), &error), -10204);
  EXPECT_EQ(error.field, 21);
  EXPECT_EQ(error.position, 4);
  EXPECT_EQ(Shown(), std::vector<int16_t>{-10200});
  EXPECT_TRUE(TakeQueue("BOB").empty());  // nothing goes when one list fails
}

std::set<std::string> MailroomFiles(const std::string& dir) { return testing_mailroom::MailroomListing(dir); }

TEST_F(SendTest, AFailedWriteLeavesNothingOfThatCopyAndTheOthersArrive) {
  // Both variables are set before the library is started, which happens inside Mailroom below.
  setenv("QUAYNET_REAL", QUAYNET_PATH, 1);
  setenv("QUAYNET_FAIL_FOR", "CAROL", 1);
  Mailroom({"ALICE", "BOB", "CAROL", "DAVE"}, FAILING_QUAYNET_PATH);
  // Taken after the start and before the first send, so it holds just what an idle mailroom
  // contains.
  const std::set<std::string> before = MailroomFiles(inst_.Path("mailroom"));
  // More sends than the dispatcher has handles: an abandoned copy gives
  // its handle back.
  constexpr int kSends = 7;
  for (int i = 0; i < kSends; ++i) {
    DeliveryLogClear();
    // The large body still fits the signed 16-bit length. The send returns 0 although CAROL's copy
    // fails, because the other two go through.
    ASSERT_EQ(Send(Message("BOB, CAROL, DAVE", "", "", std::string(30000, 'x'))), 0);
    const std::vector<std::string> errors = Log(3);
    EXPECT_EQ(errors, std::vector<std::string>{"CAROL: Error in delivery."});
    EXPECT_EQ(Log(5).size(), 2u);  // and the dispatcher's text
  }
  EXPECT_EQ(TakeQueue("BOB").size(), static_cast<size_t>(kSends));
  EXPECT_EQ(TakeQueue("DAVE").size(), static_cast<size_t>(kSends));
  EXPECT_TRUE(TakeQueue("CAROL").empty());
  // No temporary file, queue file or counter of CAROL's is left.
  EXPECT_EQ(MailroomFiles(inst_.Path("mailroom")), before);
}

// Records an interrupted receive left are dropped at start from the
// user's mailbox wherever its suffix put it; a user without one gets none.
TEST_F(SendTest, UnfinishedRecordsAreDroppedFromAMailboxPastTheFirstSuffix) {
  const char* root = env_.mailboxRoot.c_str();
  // The two names begin with the same seven characters and so compete for one directory stem.
  // Opening DESK first makes DOOR take a later suffix.
  for (const char* user : {"FRONT DESK", "FRONT DOOR"}) {
    MailboxSlot* box = OpenMailbox(user, root);
    ASSERT_NE(box, nullptr) << user;
    // A slot without a summary is the state an interrupted receive leaves behind.
    ASSERT_GE(AddMessageSlot(box), 0);  // no summary follows
    MailboxClose(box, false);
  }
  // The count is the number of records dropped, so a repeated call finds none. DESK still having
  // its record two lines on shows that DOOR's cleanup did not touch the neighbouring mailbox.
  EXPECT_EQ(DropUnfinishedMessages("FRONT DOOR", root), 1);
  EXPECT_EQ(DropUnfinishedMessages("FRONT DOOR", root), 0);
  EXPECT_EQ(DropUnfinishedMessages("FRONT DESK", root), 1);
  EXPECT_EQ(DropUnfinishedMessages("FRONT DUTY", root), 0);
  // FRONT DUTY shares the stem but has no mailbox. Asking to clean it must not create the
  // directory it would have been given.
  EXPECT_FALSE(std::filesystem::exists(inst_.Path("MAILBOXES/FRONT_D2")));
  EXPECT_TRUE(Shown().empty());
}

}  // namespace
}  // namespace send_test
