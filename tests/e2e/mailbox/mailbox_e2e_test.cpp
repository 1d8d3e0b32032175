// The mailbox screen through the real program: the list and its lines,
// viewing, stepping, deleting, Open Mailbox and a mailbox larger than
// the pool.
#include <csignal>
#include <string>
#include <vector>

#include "tests/support/e2e_fixture.h"
#include "tests/support/e2e_texts.h"
#include "ui/msgbox/codes.h"

namespace screens_test {
namespace {

using e2e::Key;

// Seeds mailboxes, runs the program on them and compares the list, the view and the dialogs with
// what the screen shows; some tests also read the stored messages after the program has ended. A
// test installs its users first, then seeds their mail, then starts the program. Seeding goes from
// oldest to newest, while both the list and the stored messages come back newest first, so
// expected orders are the reverse of the seeded ones. Rows are found by their subject text, and a
// row of 0 means that the text is not on the screen. Parameterized fixtures repeat a scenario with
// different settings.
class MailboxE2E : public ScreensE2E {};

// Three of the five messages are new. The marker must skip the read one at the top and the two
// newer new ones and stand on "second new", the fourth line.
TEST_F(MailboxE2E, OldestNewMessageIsSelectedAndTitleNamesTheMailbox) {
  Install({{"ALICE", "", "WARN_DELETE=Y"}});
  Seed("ALICE", {Msg("BOB", "oldest read"), Msg("CAROL", "second new", true), Msg("DAVE", "third new", true),
                 Msg("ERIN", "newest new", true), Msg("FRANK", "latest read")});
  StartAs("ALICE");
  // Newest first.
  const int latest = RowOf("latest read");
  const int oldestNew = RowOf("second new");
  ASSERT_GT(latest, 0) << Screen();
  EXPECT_LT(latest, RowOf("newest new"));
  EXPECT_LT(RowOf("third new"), oldestNew);
  EXPECT_LT(oldestNew, RowOf("oldest read"));
  EXPECT_NE(Row(25).find("Mailbox: ALICE"), std::string::npos) << Row(25);
  // The list's marker stands on the oldest new message.
  EXPECT_EQ(term_.CellChar(3, oldestNew), U'\u25BA') << Screen();
}


// A line has seven cells of marks, then 18 for the sender, then the subject. "A VERY LONG SENDER
// NAME X" is cut after SENDER, its 18th character, and the subject follows without a gap; BOB is
// padded with 15 blanks instead.
TEST_F(MailboxE2E, LineLayoutMarksAndFromSubjectOverlap) {
  Install({{"ALICE", "", ""}});
  SeedMessage priority = Msg("BOB", "urgent", true);
  // With the new flag this gives "!-CN": the priority sign takes the place of the class digit, C
  // stands for Cc and N for new.
  priority.handling = 0x20 | 0x40;  // priority, came through Cc
  SeedMessage third = Msg("CAROL", "third class");
  // The class is stored counting from 0, so 2 is shown as 3, and a message without handling bits
  // shows 1. The mark for Blind Cc is a B in the third cell.
  third.handling = 2 | 0x80;        // 3rd class, through Blind Cc
  SeedMessage draft = Msg("ALICE", "my draft");
  // A draft shows the word DRAFT in place of the four marks.
  draft.draft = true;
  Seed("ALICE", {Msg("A VERY LONG SENDER NAME X", "overlapping"), priority, third, draft});
  StartAs("ALICE");
  // Columns from the list's first text column.
  struct Case {
    const char* subject;
    const char* expected;
  };
  const Case cases[] = {
      {"overlapping", "1---   A VERY LONG SENDERoverlapping"},
      {"urgent", "!-CN   BOB               urgent"},
      {"third class", "3-B-   CAROL             third class"},
      {"my draft", "DRAFT  ALICE             my draft"},
  };
  for (const Case& c : cases) {
    const int row = RowOf(c.subject);
    ASSERT_GT(row, 0) << c.subject << "\n" << Screen();
    // Searched within the row rather than compared with all of it, since the list's frame and
    // focus marker share the row.
    EXPECT_NE(Row(row).find(c.expected), std::string::npos) << Row(row);
  }
}

TEST_F(MailboxE2E, ViewingANewMessageClearsItsMark) {
  Install({{"ALICE", "", ""}});
  Seed("ALICE", {Msg("BOB", "older"), Msg("CAROL", "fresh", true)});
  StartAs("ALICE");
  // The fourth mark is the N of a new message; after viewing it must be a dash.
  ASSERT_NE(Row(RowOf("fresh")).find("1--N"), std::string::npos) << Screen();
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitFor("Body of fresh")) << Screen();
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitFor("Mailbox: ALICE")) << Screen();
  Settle();
  EXPECT_NE(Row(RowOf("fresh")).find("1---"), std::string::npos) << Screen();
  // The index says so too once the program has let go of it.
  term_.Ctrl('x');
  ASSERT_TRUE(WaitFor("Are you sure you want to exit Orvel ?"));
  term_.Press(Key::kF10);
  ASSERT_EQ(WaitExit(), 0);
  const auto stored = StoredMessages("ALICE");
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].subject, "fresh");
  EXPECT_FALSE(stored[0].isNew);
}

TEST_F(MailboxE2E, ViewNextOnTheTopLineEndsTheView) {
  Install({{"ALICE", "", ""}});
  Seed("ALICE", {Msg("BOB", "older"), Msg("CAROL", "newest")});
  StartAs("ALICE");
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitFor("Body of newest")) << Screen();
  // In the view Ctrl-V steps to the next newer message, one line up the list. This is already the
  // top line, so the box comes, and answering it closes the view.
  term_.Ctrl('v');
  ASSERT_TRUE(WaitFor(e2e_texts::MessageText(kMsgNoMore))) << Screen();
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitFor("Mailbox: ALICE")) << Screen();
  EXPECT_TRUE(WaitGone("View Message"));
}

// A view opened by a menu command closes into the main screen, which goes
// on without asking about leaving, however the view ended.
TEST_F(MailboxE2E, MenuOpenedViewClosesWithoutReachingTheMainScreensExit) {
  const struct {
    const char* how;
    // Raw control bytes, sent as they are: \x16 is Ctrl-V, \x18 is Ctrl-X and \x04 is Ctrl-D.
    const char* keys;       // on the view screen
    const char* box;        // a box to answer first, or null
    // Used only when box is not null.
    e2e::Key answer;
  } cases[] = {
      {"view next at the top", "\x16", "No more messages to view.", Key::kEnter},
      {"exit view", "\x18", nullptr, Key::kEnter},
      {"delete in view", "\x04", "Are you sure you want to delete ?", Key::kF10},
  };
  // WARN_DELETE=Y is needed for the third case, which waits for the question before it can answer.
  Install({{"ALICE", "", "WARN_DELETE=Y"}});
  Seed("ALICE", {Msg("BOB", "first"), Msg("CAROL", "second"), Msg("DAVE", "third"), Msg("ERIN", "newest")});
  StartAs("ALICE");
  for (const auto& c : cases) {
    // Every case starts from the top line; "view next at the top" depends on it. The delete case
    // comes last because it removes that line from the mailbox the cases share.
    term_.Press(Key::kHome);
    term_.Ctrl('v');
    ASSERT_TRUE(WaitFor("View Message")) << c.how << "\n" << Screen();
    term_.Send(c.keys);
    if (c.box) {
      ASSERT_TRUE(WaitFor(c.box)) << c.how << "\n" << Screen();
      term_.Press(c.answer);
    }
    ASSERT_TRUE(WaitGone("View Message")) << c.how << "\n" << Screen();
    // On the main screen Ctrl-X brings the exit question, so a key passed on by the closing view
    // would show up here. The pause gives the question time to appear.
    Settle(300);
    EXPECT_EQ(Screen().find("Are you sure you want to exit Orvel ?"), std::string::npos)
        << c.how << "\n" << Screen();
    EXPECT_NE(Row(25).find("Mailbox: ALICE"), std::string::npos) << c.how << "\n" << Screen();
  }
  // The deletion went through; the program is still running.
  EXPECT_EQ(RowOf("newest"), 0) << Screen();
  EXPECT_GT(RowOf("third"), 0) << Screen();
}

class DeleteE2E : public ScreensE2E, public ::testing::WithParamInterface<bool> {};

// The list reads keep two, gone three, gone two, gone one, keep one. Down moves to gone three, and
// two Shift-Downs extend the marks over gone two and gone one, which makes the 3 in the question.
TEST_P(DeleteE2E, ThreeMarkedLinesGoAndMultipleSelectionEnds) {
  const bool warn = GetParam();
  Install({{"ALICE", "", warn ? "WARN_DELETE=Y" : "WARN_DELETE=N"}});
  Seed("ALICE", {Msg("A", "keep one"), Msg("B", "gone one"), Msg("C", "gone two"), Msg("D", "gone three"),
                 Msg("E", "keep two")});
  StartAs("ALICE");
  term_.Press(Key::kDown);
  term_.Press(Key::kDown, e2e::kShift);
  term_.Press(Key::kDown, e2e::kShift);
  Settle();
  term_.Ctrl('d');
  if (warn) {
    ASSERT_TRUE(WaitFor("Delete 3 marked messages ?")) << Screen();
    term_.Press(Key::kF10);
  }
  ASSERT_TRUE(WaitGone("gone two")) << Screen();
  Settle();
  // Holds for both parameters: with the warning the question has been answered, without it none
  // may come.
  EXPECT_EQ(Screen().find("marked messages ?"), std::string::npos);
  for (const char* gone : {"gone one", "gone three"}) EXPECT_EQ(RowOf(gone), 0) << Screen();
  EXPECT_GT(RowOf("keep one"), 0);
  EXPECT_GT(RowOf("keep two"), 0);
  // Out of multiple selection: Down moves one marker, Ctrl-V views one.
  term_.Ctrl('v');
  EXPECT_TRUE(WaitFor("View Message")) << Screen();
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone("View Message")) << Screen();
  term_.Ctrl('x');
  ASSERT_TRUE(WaitFor("Are you sure you want to exit Orvel ?"));
  term_.Press(Key::kF10);
  ASSERT_EQ(WaitExit(), 0);
  const auto stored = StoredMessages("ALICE");
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].subject, "keep two");
  EXPECT_EQ(stored[1].subject, "keep one");
}
// Runs the test with the warning off and on.
INSTANTIATE_TEST_SUITE_P(WarnDelete, DeleteE2E, ::testing::Bool());

// The MAIL.INI line, or none: a first installation is protected.
struct ProtectedCase {
  const char* line;
  bool protectedOn;
};
// Prints the setting itself when a case fails, or a phrase where the line is empty and would leave
// nothing to read.
void PrintTo(const ProtectedCase& c, std::ostream* os) { *os << (*c.line ? c.line : "no PROTECTED line"); }
class OpenMailboxE2E : public ScreensE2E, public ::testing::WithParamInterface<ProtectedCase> {};

TEST_P(OpenMailboxE2E, ProtectedListsOnlyLoggedInNames) {
  const bool protectedOn = GetParam().protectedOn;
  // The setting goes to ALICE, the user who logs in; the other two exist to be listed or hidden.
  Install({{"ALICE", "", GetParam().line}, {"BOB", "", ""}, {"CAROL", "", ""}});
  Seed("ALICE", {Msg("X", "for alice")});
  Seed("BOB", {Msg("Y", "for bob")});
  Seed("CAROL", {Msg("Z", "for carol")});
  StartAs("ALICE");
  term_.Ctrl('o');
  ASSERT_TRUE(WaitFor("Open Mailbox")) << Screen();
  Settle();
  const int box = RowOf("Mailboxes:");
  ASSERT_GT(box, 0);
  std::string listed;
  // Only the six rows from the heading down are searched, so a name elsewhere on the screen, such
  // as ALICE in the title, does not count.
  for (int r = box; r < box + 6; ++r) listed += Row(r);
  EXPECT_NE(listed.find("ALICE"), std::string::npos) << Screen();
  // Compares two truth values: BOB must be listed exactly when protection is off.
  EXPECT_EQ(listed.find("BOB") != std::string::npos, !protectedOn) << Screen();
  EXPECT_EQ(listed.find("CAROL") != std::string::npos, !protectedOn) << Screen();
  if (!protectedOn) {
    // One step down from ALICE reaches BOB, and F10 opens his mailbox although he never logged in.
    term_.Press(Key::kDown);
    term_.Press(Key::kF10);
    ASSERT_TRUE(WaitFor("Mailbox: BOB")) << Screen();
    EXPECT_TRUE(WaitFor("for bob"));
  }
}
INSTANTIATE_TEST_SUITE_P(Protected, OpenMailboxE2E,
                         ::testing::Values(ProtectedCase{"PROTECTED=Y", true}, ProtectedCase{"PROTECTED=N", false},
                                           ProtectedCase{"", true}),
                         [](const ::testing::TestParamInfo<ProtectedCase>& info) {
                           const std::string line = info.param.line;
                           // A test name may not contain an equals sign, so only the part after it
                           // is kept: "PROTECTED=N" becomes N.
                           return line.empty() ? std::string("NoLine") : line.substr(line.find('=') + 1);
                         });

TEST_F(MailboxE2E, MailboxLargerThanThePoolIsListedWhole) {
  Install({{"ALICE", "", ""}});
  std::vector<SeedMessage> many;
  for (int i = 0; i < 400; ++i) many.push_back(Msg("S", "number " + std::to_string(i)));
  Seed("ALICE", many);
  // Started with its own arguments to give a pool of 32K, and with a longer wait for the 400
  // messages to be listed.
  Start({"/M32"}, {"ORVELUSER=ALICE"});
  ASSERT_TRUE(WaitFor("Mailbox: ALICE", 15000)) << Screen();
  Settle(300);
  EXPECT_EQ(Screen().find("Not enough memory"), std::string::npos) << Screen();
  EXPECT_GT(RowOf("number 399"), 0) << Screen();
  // The lines are not kept in the pool: the oldest is listed too.
  term_.Press(Key::kEnd);
  EXPECT_TRUE(WaitFor("number 0 ")) << Screen();
  // The pool is usable afterwards: the About box opens.
  term_.Press(Key::kF4);
  // F4 and then 4 open the About box, which the program could not show if listing had used up the
  // pool.
  term_.Type("4");
  EXPECT_TRUE(WaitFor("Dynamic memory:")) << Screen();
}

TEST_F(MailboxE2E, AboutShowsThePoolSize) {
  Install({{"ALICE", "", ""}});
  struct Case {
    std::vector<std::string> args;
    const char* shown;
  };
  const Case cases[] = {{{}, "Dynamic memory: 200K"}, {{"/M64"}, "Dynamic memory: 64K"},
                        {{"/M1024"}, "Dynamic memory: 1024K"}};
  for (const Case& c : cases) {
    // The pool size is fixed at the start, so each case runs the program afresh in its own
    // terminal. This bypasses the fixture's Start, so the program path and the ORVELSYS directory
    // are passed by hand.
    e2e::Terminal fresh;
    std::vector<std::string> argv = {ORVELVIO_PATH};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ASSERT_TRUE(fresh.Start(argv, {"ORVELSYS=" + root_, "ORVELUSER=ALICE"}));
    ASSERT_TRUE(fresh.WaitForText("Mailbox: ALICE"));
    fresh.Press(Key::kF4);
    fresh.Type("4");
    EXPECT_TRUE(fresh.WaitForText(c.shown)) << fresh.ScreenText();
    EXPECT_TRUE(fresh.WaitForText("Malvorn Orvel for OS/2")) << fresh.ScreenText();
    EXPECT_TRUE(fresh.WaitForText("Version 1.0")) << fresh.ScreenText();
    // The signal ends the program without the exit dialog; waiting for it keeps two runs from
    // overlapping on the same directory.
    fresh.Signal(SIGTERM);
    int code;
    fresh.WaitForExit(3000, &code);
  }
}

// The wheel moves three lines at a notch: the list's current line, and
// the text of the view.
TEST_F(MailboxE2E, TheWheelMovesThreeLines) {
  Install({{"ALICE", "", ""}});
  std::vector<SeedMessage> seeded;
  for (int i = 1; i <= 8; ++i) seeded.push_back(Msg("BOB", "line " + std::to_string(i)));
  std::string body;
  for (int i = 1; i <= 60; ++i) body += "text row " + std::to_string(i) + "\r\n";
  seeded.back().body = body;
  Seed("ALICE", seeded);
  StartAs("ALICE");
  const int top = RowOf("line 8");
  ASSERT_EQ(term_.CellChar(3, top), U'\u25BA') << Screen();
  term_.Send("\x1b[<65;20;" + std::to_string(top) + "M");  // one notch down
  Settle();
  EXPECT_EQ(term_.CellChar(3, RowOf("line 5")), U'\u25BA') << Screen();
  term_.Send("\x1b[<64;20;" + std::to_string(top) + "M");  // and up again
  Settle();
  EXPECT_EQ(term_.CellChar(3, RowOf("line 8")), U'\u25BA') << Screen();

  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitFor("text row 1 ")) << Screen();  // not row 10 to 19
  // Ten notches: past the bottom of the window, so the text moves up.
  for (int i = 0; i < 10; ++i) term_.Send("\x1b[<65;20;15M");
  Settle();
  EXPECT_EQ(RowOf("text row 1 "), 0) << Screen();
  EXPECT_GT(RowOf("text row 26 "), 0) << Screen();
}

}  // namespace
}  // namespace screens_test
