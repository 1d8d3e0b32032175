// Deleting the current line of the list (nothing marked) on a first
// installation: MAIL.INI names no WARN_DELETE, so the question comes; the
// line above the deleted one becomes current.
#include "tests/support/e2e_fixture.h"
#include "tests/support/e2e_texts.h"
#include "ui/msgbox/codes.h"

namespace screens_test {
namespace {

using e2e::Key;

class DeleteCurrentE2E : public ScreensE2E {};

constexpr char32_t kMarker = U'\u25BA';

TEST_F(DeleteCurrentE2E, TheLineAboveBecomesCurrent) {
  Install({{"ALICE", "", ""}});
  // Listed newest first: five, four, three, two, one.
  Seed("ALICE", {Msg("A", "msg one"), Msg("B", "msg two"), Msg("C", "msg three"), Msg("D", "msg four"),
                 Msg("E", "msg five")});
  StartAs("ALICE");
  const int top = RowOf("msg five");
  ASSERT_GT(top, 0) << Screen();
  ASSERT_EQ(term_.CellChar(3, top), kMarker) << Screen();
  term_.Press(Key::kDown);
  term_.Press(Key::kDown);
  Settle();
  const int three = RowOf("msg three");
  ASSERT_EQ(term_.CellChar(3, three), kMarker) << Screen();

  term_.Ctrl('d');
  ASSERT_TRUE(WaitFor(e2e_texts::MessageText(kMsgDeleteQuestion))) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("msg three")) << Screen();
  Settle();
  const int four = RowOf("msg four");
  ASSERT_GT(four, 0) << Screen();
  EXPECT_EQ(term_.CellChar(3, four), kMarker) << Screen();
  for (const char* other : {"msg five", "msg two", "msg one"})
    EXPECT_NE(term_.CellChar(3, RowOf(other)), kMarker) << other << "\n" << Screen();
  // The current line is what the next command acts on.
  term_.Ctrl('v');
  ASSERT_TRUE(WaitFor("View Message")) << Screen();
  EXPECT_TRUE(WaitFor("Body of msg four")) << Screen();
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone("View Message")) << Screen();

  const auto stored = StoredMessages("ALICE");
  ASSERT_EQ(stored.size(), 4u);
  for (const auto& s : stored) EXPECT_NE(s.subject, "msg three");
}

// Deleting the top line leaves the new top line current (nothing above).
TEST_F(DeleteCurrentE2E, DeletingTheTopLineKeepsTheNewTopCurrent) {
  Install({{"ALICE", "", "WARN_DELETE=N"}});
  Seed("ALICE", {Msg("A", "msg one"), Msg("B", "msg two"), Msg("C", "msg three")});
  StartAs("ALICE");
  ASSERT_EQ(term_.CellChar(3, RowOf("msg three")), kMarker) << Screen();
  term_.Ctrl('d');
  ASSERT_TRUE(WaitGone("msg three")) << Screen();
  Settle();
  EXPECT_EQ(Screen().find("Are you sure you want to delete ?"), std::string::npos);
  EXPECT_EQ(term_.CellChar(3, RowOf("msg two")), kMarker) << Screen();
}

// In the view, No to the question keeps the view on its message; yes
// deletes it and the view closes.
TEST_F(DeleteCurrentE2E, NoInTheViewKeepsTheViewOpen) {
  Install({{"ALICE", "", "WARN_DELETE=Y"}});
  Seed("ALICE", {Msg("A", "msg one"), Msg("B", "msg two")});
  StartAs("ALICE");
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitFor("Body of msg two")) << Screen();
  Settle();
  term_.Ctrl('d');
  ASSERT_TRUE(WaitFor("Are you sure you want to delete ?")) << Screen();
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone("Are you sure you want to delete ?")) << Screen();
  Settle(300);
  EXPECT_NE(Screen().find("View Message"), std::string::npos) << Screen();
  EXPECT_NE(Screen().find("Body of msg two"), std::string::npos) << Screen();
  term_.Ctrl('d');
  ASSERT_TRUE(WaitFor("Are you sure you want to delete ?")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("View Message")) << Screen();
  ASSERT_TRUE(WaitFor("Mailbox: ALICE")) << Screen();
  EXPECT_EQ(RowOf("msg two"), 0) << Screen();
  EXPECT_GT(RowOf("msg one"), 0) << Screen();
}

}  // namespace
}  // namespace screens_test
