// A mailbox far larger than the list ever held in one pool block: every
// message is reachable by End, deletable, markable and found by a search.
#include <cstdio>

#include "tests/support/e2e_fixture.h"

namespace screens_test {
namespace {

using e2e::Key;

constexpr int kMessages = 5000;
constexpr int kMarkerCol = 3;  // the list's focus marker

// Message i (0 the oldest): even and odd ones tell apart in a search.
std::string Subject(int i) {
  char text[32];
  std::snprintf(text, sizeof text, "%s %04d", i % 2 ? "odd" : "even", i);
  return text;
}

class BigMailboxE2E : public ScreensE2E {
 protected:
  void SetUp() override {
    Install({{"ALICE", "", "WARN_DELETE=N"}});
    std::vector<SeedMessage> many;
    many.reserve(kMessages);
    for (int i = 0; i < kMessages; ++i) many.push_back(Msg("S" + std::to_string(i % 7), Subject(i)));
    Seed("ALICE", many);
    StartAs("ALICE");
    ASSERT_EQ(Screen().find("Not enough memory"), std::string::npos) << Screen();
  }
  bool MarkerOn(const std::string& subject) const {
    const int row = RowOf(subject);
    return row > 0 && term_.CellChar(kMarkerCol, row) == U'\u25BA';
  }
  void Exit() {
    term_.Ctrl('x');
    ASSERT_TRUE(WaitFor("Are you sure you want to exit Orvel ?")) << Screen();
    term_.Press(Key::kF10);
    ASSERT_EQ(WaitExit(), 0);
  }
};

TEST_F(BigMailboxE2E, EndReachesTheOldestAndCtrlDDeletesIt) {
  EXPECT_TRUE(MarkerOn(Subject(kMessages - 1))) << Screen();
  term_.Press(Key::kEnd);
  ASSERT_TRUE(WaitFor(Subject(0))) << Screen();
  EXPECT_TRUE(MarkerOn(Subject(0))) << Screen();
  EXPECT_GT(RowOf(Subject(1)), 0) << Screen();
  // The view steps to it and back like to any other message.
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitFor("Body of " + Subject(0))) << Screen();
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone("Body of " + Subject(0))) << Screen();
  Settle();
  term_.Ctrl('d');
  ASSERT_TRUE(WaitGone(Subject(0))) << Screen();
  Settle();
  EXPECT_TRUE(MarkerOn(Subject(1))) << Screen();
  term_.Press(Key::kHome);
  ASSERT_TRUE(WaitFor(Subject(kMessages - 1))) << Screen();
  Exit();
  const auto stored = StoredMessages("ALICE");
  ASSERT_EQ(stored.size(), static_cast<size_t>(kMessages - 1));
  EXPECT_EQ(stored.front().subject, Subject(kMessages - 1));
  EXPECT_EQ(stored.back().subject, Subject(1));
}

TEST_F(BigMailboxE2E, MarksAtBothEndsAreDeletedTogether) {
  // The two newest by Shift-Down, the oldest by a Shift-click after End.
  term_.Press(Key::kDown, e2e::kShift);
  term_.Press(Key::kEnd);
  ASSERT_TRUE(WaitFor(Subject(0))) << Screen();
  const int row = RowOf(Subject(0));
  const std::string text = Row(row);
  int col = 1;  // the cell of the subject: code points before it
  for (std::size_t i = 0; i < text.find(Subject(0)); ++i) col += (text[i] & 0xC0) != 0x80;
  term_.Send("\x1b[<4;" + std::to_string(col) + ";" + std::to_string(row) + "M");
  term_.Send("\x1b[<4;" + std::to_string(col) + ";" + std::to_string(row) + "m");
  Settle();
  term_.Ctrl('d');
  ASSERT_TRUE(WaitGone(Subject(0))) << Screen();
  Exit();
  const auto stored = StoredMessages("ALICE");
  ASSERT_EQ(stored.size(), static_cast<size_t>(kMessages - 3));
  EXPECT_EQ(stored.front().subject, Subject(kMessages - 3));
  EXPECT_EQ(stored.back().subject, Subject(1));
}

TEST_F(BigMailboxE2E, ASearchListsMatchesFromTheWholeMailbox) {
  term_.Ctrl('s');
  ASSERT_TRUE(WaitFor("F10-Search")) << Screen();
  term_.Alt('j');
  term_.Type("EVEN");
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitFor("Mailbox: ALICE (SEARCHED)")) << Screen();
  Settle();
  EXPECT_GT(RowOf(Subject(kMessages - 2)), 0) << Screen();
  EXPECT_EQ(RowOf(Subject(kMessages - 1)), 0) << Screen();
  term_.Press(Key::kEnd);
  ASSERT_TRUE(WaitFor(Subject(0))) << Screen();
  EXPECT_TRUE(MarkerOn(Subject(0))) << Screen();
  EXPECT_GT(RowOf(Subject(2)), 0) << Screen();
  EXPECT_EQ(RowOf(Subject(1)), 0) << Screen();
  // PgUp from the oldest keeps to the matches.
  term_.Press(Key::kPgUp);
  Settle();
  EXPECT_EQ(Screen().find("odd "), std::string::npos) << Screen();
}

}  // namespace
}  // namespace screens_test
