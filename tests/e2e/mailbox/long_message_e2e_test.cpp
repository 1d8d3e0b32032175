// A message whose body fills the editor to its limit: the view opens it
// whole, Reply's Original shows it whole, and a view that cannot open
// leaves the message unread.
#include <string>

#include "editor/editor.h"
#include "tests/support/e2e_fixture.h"

namespace screens_test {
namespace {

using e2e::Key;

// Lines of 70 characters up to exactly `length` bytes, the last one
// beginning "THE END".
std::string BodyOf(int length) {
  std::string text;
  for (int n = 0; static_cast<int>(text.size()) + 72 <= length - 9; ++n) {
    std::string line = "line " + std::to_string(n) + " ";
    line.resize(70, '.');
    text += line + "\r\n";
  }
  text += "THE END";
  text.resize(static_cast<size_t>(length), '!');
  return text;
}

class LongMessageE2E : public ScreensE2E {
 protected:
  void SeedLong(const std::string& cc = "", const std::string& trail = "") {
    Install({{"ALICE", "", ""}});
    SeedMessage m = Msg("BOB", "long one", true);
    m.body = BodyOf(kEditorMaxText);
    m.cc = cc;
    m.trail = trail;
    Seed("ALICE", {Msg("CAROL", "short one"), m});
  }
  bool StoredNew(const std::string& subject) {
    for (const Stored& s : StoredMessages("ALICE"))
      if (s.subject == subject) return s.isNew;
    ADD_FAILURE() << subject << " not stored";
    return false;
  }
};

TEST_F(LongMessageE2E, TheViewOpensABodyAtTheEditorsLimitWholeAndMarksItRead) {
  SeedLong();
  StartAs("ALICE");
  term_.Press(Key::kEnter);  // the new one is current
  ASSERT_TRUE(WaitFor("View Message")) << Screen();
  ASSERT_TRUE(WaitFor("line 0 ....")) << Screen();
  term_.Press(Key::kEnd, e2e::kCtrl);
  EXPECT_TRUE(WaitFor("THE END!!")) << Screen();
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone("View Message")) << Screen();
  ExitOrvel();
  EXPECT_FALSE(StoredNew("long one"));
}

TEST_F(LongMessageE2E, ReplysOriginalShowsTheWholeMessage) {
  SeedLong();
  StartAs("ALICE");
  term_.Ctrl('r');
  ASSERT_TRUE(WaitFor("Reply to Message")) << Screen();
  ASSERT_TRUE(WaitFor("line 0 ....")) << Screen();
  term_.Alt('o');
  term_.Press(Key::kEnd, e2e::kCtrl);
  EXPECT_TRUE(WaitFor("THE END!!")) << Screen();
}

// Lists of recipients at the fields' limits make a text longer than any
// viewer holds: it opens cut, and says so where it ends.
TEST_F(LongMessageE2E, AMessageLongerThanTheViewerOpensCutAndSaysSo) {
  SeedLong(std::string(30000, 'c'), std::string(5000, 'h'));
  Start({"/M400"}, {"ORVELUSER=ALICE"});
  ASSERT_TRUE(WaitFor("Mailbox: ALICE")) << Screen();
  Settle();
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitFor("View Message")) << Screen();
  term_.Press(Key::kEnd, e2e::kCtrl);
  EXPECT_TRUE(WaitFor("[The rest of this message is too long to show here.]")) << Screen();
  EXPECT_GT(RowOf("ccccc"), 0) << Screen();
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone("View Message")) << Screen();
  ExitOrvel();
  EXPECT_FALSE(StoredNew("long one"));
}

// A pool too small to show the message beside its record: neither the
// view, nor stepping onto it, nor printing can have its text, so the
// message stays new.
TEST_F(LongMessageE2E, AViewOrPrintThatCannotHaveTheTextLeavesTheMessageNew) {
  SeedLong(std::string(30000, 'c'));
  Start({"/M100"}, {"ORVELUSER=ALICE", "ORVEL_DEVICES=LPT1=" + root_ + "/printer.out"});
  ASSERT_TRUE(WaitFor("Mailbox: ALICE")) << Screen();
  Settle();
  // The box, answered; no view stays open and the line keeps its N.
  auto refusedAndStillNew = [&] {
    ASSERT_TRUE(WaitFor("Not enough memory for requested operation.")) << Screen();
    term_.Press(Key::kEnter);
    ASSERT_TRUE(WaitGone("Not enough memory")) << Screen();
    ASSERT_TRUE(WaitGone("View Message")) << Screen();
    Settle();
    EXPECT_NE(Row(RowOf("long one")).find("1--N"), std::string::npos) << Screen();
  };
  term_.Press(Key::kEnter);
  refusedAndStillNew();

  // Stepping onto it from the view of the older one.
  term_.Press(Key::kDown);
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitFor("Body of short one")) << Screen();
  term_.Ctrl('v');  // View next
  refusedAndStillNew();

  term_.Press(Key::kHome);
  term_.Ctrl('p');
  ASSERT_TRUE(WaitFor("Number of copies to print:")) << Screen();
  Settle();
  term_.Press(Key::kF10);
  refusedAndStillNew();
  ExitOrvel();
  EXPECT_TRUE(StoredNew("long one"));
}

}  // namespace
}  // namespace screens_test
