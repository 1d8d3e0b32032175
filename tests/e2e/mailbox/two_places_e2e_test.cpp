// One mailbox shown by two clients on one mailroom: what one does to the
// index (delete and compact, take mail in) the other finds out before it
// acts on a line, and it acts on the message the line shows or on none.
// And arrivals that go in above the window of a scrolled list show.
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/e2e_texts.h"
#include "tests/support/receive_fixture.h"
#include "ui/msgbox/codes.h"

namespace receive_test {
namespace {

using e2e::Key;
using screens_test::Msg;

constexpr char32_t kMarker = U'\u25BA';
constexpr char kChangedElsewhere[] = "This message was changed or deleted elsewhere.";

// Column of the marker; the list shows rows 5 to 22.
constexpr int kMarkerColumn = 3;
constexpr int kFirstListRow = 5;
constexpr int kListRows = 18;
constexpr int kStatusRow = 25;

template <typename Stored>
std::vector<std::string> Subjects(const std::vector<Stored>& stored) {
  std::vector<std::string> out;
  for (const auto& s : stored) out.push_back(s.subject);
  return out;
}

bool GoneFrom(e2e::Terminal& t, const std::string& text) {
  return t.WaitUntil([&] { return t.ScreenText().find(text) == std::string::npos; }, 10000, text);
}

class TwoPlacesE2E : public ReceiveE2E {
 protected:
  // CAROL's client on five messages, listed newest first: five, four,
  // three, two, one.
  void StartCarol() {
    Install({{"ALICE", "", ""}, {"CAROL", "", "INCOMING_ACTION="}});
    Seed("CAROL", {Msg("A", "msg one"), Msg("B", "msg two"), Msg("C", "msg three"), Msg("D", "msg four"),
                   Msg("E", "msg five")});
    StartAs("CAROL");
  }
  // In `alice`: log in as CAROL (Ctrl-L), delete her oldest message (End,
  // Ctrl-D, yes) and go back to ALICE's mailbox, which compacts CAROL's.
  void DeleteCarolsOldestElsewhere(e2e::Terminal& alice) {
    alice.Ctrl('l');
    ASSERT_TRUE(alice.WaitForText("F10-Login")) << alice.ScreenText();
    alice.WaitIdle();
    alice.Type("carol");
    alice.Press(Key::kF10);
    ASSERT_TRUE(alice.WaitForText("Mailbox: CAROL")) << alice.ScreenText();
    alice.WaitIdle();
    alice.Press(Key::kEnd);
    alice.Ctrl('d');
    ASSERT_TRUE(alice.WaitForText(e2e_texts::MessageText(kMsgDeleteQuestion))) << alice.ScreenText();
    alice.Press(Key::kF10);
    ASSERT_TRUE(GoneFrom(alice, "msg one")) << alice.ScreenText();
    alice.Ctrl('o');
    ASSERT_TRUE(alice.WaitForText("Open Mailbox")) << alice.ScreenText();
    alice.WaitIdle();
    alice.Press(Key::kHome);
    alice.Press(Key::kF10);
    ASSERT_TRUE(alice.WaitForText("Mailbox: ALICE")) << alice.ScreenText();
    alice.WaitIdle();
  }
};

// CAROL's client, with her list as it was before the other client
// deleted and compacted: the chosen line's message is acted on, or the
// command is refused when that message is gone.
struct ActCase {
  const char* name;
  bool onDeleted;  // the marker was on the message the other client deleted
  bool del;        // Ctrl-D (yes) instead of Enter
};
void PrintTo(const ActCase& c, std::ostream* os) { *os << c.name; }

class ActAfterCompactionE2E : public TwoPlacesE2E, public ::testing::WithParamInterface<ActCase> {};

TEST_P(ActAfterCompactionE2E, ActsOnTheChosenMessageOrRefuses) {
  const ActCase c = GetParam();
  StartCarol();
  if (c.onDeleted) {
    term_.Press(Key::kEnd);
    Settle();
    ASSERT_EQ(term_.CellChar(kMarkerColumn, RowOf("msg one")), kMarker) << Screen();
  }
  e2e::Terminal alice;
  StartOther(alice, "ALICE");
  DeleteCarolsOldestElsewhere(alice);
  ASSERT_EQ(Subjects(StoredMessages("CAROL")),
            (std::vector<std::string>{"msg five", "msg four", "msg three", "msg two"}));

  if (!c.onDeleted) {
    term_.Press(Key::kHome);
    term_.Press(Key::kDown);
    Settle();
    ASSERT_EQ(term_.CellChar(kMarkerColumn, RowOf("msg four")), kMarker) << Screen();
  }
  if (c.del) {
    term_.Ctrl('d');
    if (!c.onDeleted) {
      ASSERT_TRUE(WaitFor(e2e_texts::MessageText(kMsgDeleteQuestion))) << Screen();
      term_.Press(Key::kF10);
    }
  } else {
    term_.Press(Key::kEnter);
  }

  if (c.onDeleted) {
    ASSERT_TRUE(WaitFor(kChangedElsewhere)) << Screen();
    term_.Press(Key::kEnter);
    ASSERT_TRUE(WaitGone(kChangedElsewhere)) << Screen();
    Settle();
    EXPECT_EQ(Screen().find("View Message"), std::string::npos) << Screen();
    EXPECT_EQ(Screen().find("msg one"), std::string::npos) << Screen();
    // Nothing else went with it.
    EXPECT_EQ(Subjects(StoredMessages("CAROL")),
              (std::vector<std::string>{"msg five", "msg four", "msg three", "msg two"}));
  } else if (c.del) {
    ASSERT_TRUE(WaitGone("msg four")) << Screen();
    EXPECT_EQ(Subjects(StoredMessages("CAROL")), (std::vector<std::string>{"msg five", "msg three", "msg two"}));
    for (const char* left : {"msg five", "msg three", "msg two"}) EXPECT_GT(RowOf(left), 0) << left << Screen();
  } else {
    ASSERT_TRUE(WaitFor("View Message")) << Screen();
    EXPECT_TRUE(WaitFor("Body of msg four")) << Screen();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ActAfterCompactionE2E,
                         ::testing::Values(ActCase{"ViewMoved", false, false}, ActCase{"DeleteMoved", false, true},
                                           ActCase{"ViewGone", true, false}, ActCase{"DeleteGone", true, true}),
                         [](const ::testing::TestParamInfo<ActCase>& info) { return std::string(info.param.name); });

// Marked lines keep their marks on their messages when the list is read
// again; a delete of marks one of which went elsewhere deletes nothing.
struct MarksCase {
  const char* name;
  bool fromEnd;  // End, Shift-Up: the oldest two (the deleted one among them)
  std::vector<std::string> left;
};
void PrintTo(const MarksCase& c, std::ostream* os) { *os << c.name; }

class MarksAfterCompactionE2E : public TwoPlacesE2E, public ::testing::WithParamInterface<MarksCase> {};

TEST_P(MarksAfterCompactionE2E, DeleteActsOnTheMarkedMessagesOrNone) {
  const MarksCase c = GetParam();
  StartCarol();
  term_.Press(c.fromEnd ? Key::kEnd : Key::kHome);
  term_.Press(c.fromEnd ? Key::kUp : Key::kDown, e2e::kShift);
  Settle();
  e2e::Terminal alice;
  StartOther(alice, "ALICE");
  DeleteCarolsOldestElsewhere(alice);

  term_.Ctrl('d');
  if (c.fromEnd) {
    ASSERT_TRUE(WaitFor(kChangedElsewhere)) << Screen();
    term_.Press(Key::kEnter);
    ASSERT_TRUE(WaitGone(kChangedElsewhere)) << Screen();
  } else {
    ASSERT_TRUE(WaitFor("Delete 2 marked messages ?")) << Screen();
    term_.Press(Key::kF10);
    ASSERT_TRUE(WaitGone("msg four")) << Screen();
  }
  Settle();
  EXPECT_EQ(Subjects(StoredMessages("CAROL")), c.left);
  for (const std::string& subject : c.left) EXPECT_GT(RowOf(subject), 0) << subject << Screen();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarksAfterCompactionE2E,
    ::testing::Values(MarksCase{"BothThere", false, {"msg three", "msg two"}},
                      MarksCase{"OneGone", true, {"msg five", "msg four", "msg three", "msg two"}}),
    [](const ::testing::TestParamInfo<MarksCase>& info) { return std::string(info.param.name); });

// One user in two clients: each takes in part of the mail, and both
// lists show all of it.
TEST_F(TwoPlacesE2E, OneUserInTwoClientsSeesAllArrivals) {
  Install({{"BOB", "", "INCOMING_ACTION="}, {"ALICE", "", ""}});
  Seed("BOB", {Msg("CAROL", "older letter")});
  StartAs("BOB");
  e2e::Terminal second;
  StartOther(second, "BOB");
  const std::vector<std::string> subjects = {"first news", "second news", "third news", "fourth news"};
  for (const std::string& s : subjects) Queue("BOB", "ALICE", s);
  for (const std::string& s : subjects) {
    EXPECT_TRUE(WaitFor(s)) << s << "\n" << Screen();
    EXPECT_TRUE(second.WaitForText(s)) << s << "\n" << second.ScreenText();
  }
  EXPECT_EQ(StoredMessages("BOB").size(), 5u);
}

// The other client's user set a pop-up: it comes for mail the first took in.
TEST_F(TwoPlacesE2E, TheOtherClientAlertsAsItsUserSet) {
  Install({{"BOB", "", "INCOMING_ACTION=POPUP\nPOPUP_DELAY=0"}, {"ALICE", "", ""}});
  StartAs("BOB");
  e2e::Terminal second;
  StartOther(second, "BOB");
  Queue("BOB", "ALICE", "lunch plans");
  EXPECT_TRUE(WaitFor("Incoming Mail")) << Screen();
  EXPECT_TRUE(second.WaitForText("Incoming Mail")) << second.ScreenText();
  EXPECT_TRUE(WaitFor("lunch plans")) << Screen();
  EXPECT_TRUE(second.WaitForText("lunch plans")) << second.ScreenText();
}

// A scrolled list: an arrival above the window is shown by scrolling when
// the marker was on the top row, otherwise counted on the status line.
struct ScrolledCase {
  const char* name;
  bool oldestNew;  // the list opens on the oldest message, the only new one
  int upFromEnd;   // End, then Up this many times (-1: no keys)
  bool noted;      // the status line tells instead of the list scrolling
};
void PrintTo(const ScrolledCase& c, std::ostream* os) { *os << c.name; }

class ScrolledArrivalE2E : public ReceiveE2E, public ::testing::WithParamInterface<ScrolledCase> {};

TEST_P(ScrolledArrivalE2E, AnArrivalAboveTheWindowShows) {
  const ScrolledCase c = GetParam();
  Install({{"BOB", "", "INCOMING_ACTION="}, {"ALICE", "", ""}});
  std::vector<SeedMessage> seed;
  for (int i = 1; i <= 30; ++i) {
    char subject[16];
    std::snprintf(subject, sizeof subject, "old %02d", i);
    seed.push_back(Msg("CAROL", subject, c.oldestNew && i == 1));
  }
  Seed("BOB", seed);
  StartAs("BOB");
  if (c.upFromEnd >= 0) {
    term_.Press(Key::kEnd);
    for (int i = 0; i < c.upFromEnd; ++i) term_.Press(Key::kUp);
  }
  Settle();
  char chosen[16];
  std::snprintf(chosen, sizeof chosen, "old %02d", 1 + (c.upFromEnd > 0 ? c.upFromEnd : 0));
  ASSERT_EQ(term_.CellChar(kMarkerColumn, RowOf(chosen)), kMarker) << Screen();
  ASSERT_EQ(RowOf("old 30"), 0) << Screen();  // scrolled
  ASSERT_EQ(RowOf(chosen) == kFirstListRow, !c.noted) << Screen();

  Queue("BOB", "ALICE", "fresh arrival");
  if (c.noted) {
    ASSERT_TRUE(WaitFor("1 new message above")) << Screen();
    EXPECT_EQ(RowOf("1 new message above"), kStatusRow);
    EXPECT_TRUE(term_.Colours(1, kStatusRow).blink) << Screen();
    EXPECT_EQ(RowOf("fresh arrival"), 0) << Screen();
    EXPECT_EQ(term_.CellChar(kMarkerColumn, RowOf(chosen)), kMarker) << Screen();
    // Seen once the window reaches it.
    term_.Press(Key::kHome);
    ASSERT_TRUE(WaitFor("Mailbox: BOB")) << Screen();
    EXPECT_GT(RowOf("fresh arrival"), 0) << Screen();
    EXPECT_EQ(Screen().find("new message above"), std::string::npos) << Screen();
  } else {
    ASSERT_TRUE(WaitFor("fresh arrival")) << Screen();
    EXPECT_EQ(RowOf("fresh arrival"), kFirstListRow) << Screen();
    EXPECT_EQ(term_.CellChar(kMarkerColumn, RowOf(chosen)), kMarker) << Screen();
    EXPECT_EQ(Screen().find("new message above"), std::string::npos) << Screen();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ScrolledArrivalE2E,
                         ::testing::Values(ScrolledCase{"AfterEnd", false, 0, true},
                                           ScrolledCase{"OpenedOnOldestNew", true, -1, true},
                                           ScrolledCase{"MarkerOnTopRow", false, kListRows - 1, false}),
                         [](const ::testing::TestParamInfo<ScrolledCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace receive_test
