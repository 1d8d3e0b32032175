// Login, logout and the login options through the real program.
#include "tests/support/e2e_fixture.h"
#include "tests/support/e2e_texts.h"
#include "shell/menu/menu_items.h"

namespace screens_test {
namespace {

using e2e::Key;

// Runs the program in a terminal, feeds it keys and checks the screen, the raw output and the exit
// code. Before a test starts, the shared fixture installs three users. Only BOB has a password,
// while ALICE and CAROL get one message apiece, whose subject tells whose mailbox is open. The
// tests wait for a text to appear or go before they send the next keys, because the program draws
// on its own time. Two further fixtures add parameters, for the command-line switches and for the
// ways out of Change Password.
constexpr const char kIncorrect[] = "Incorrect username or password.";
constexpr const char kExitQuestion[] = "Are you sure you want to exit Orvel ?";

class LoginE2E : public ScreensE2E {
 protected:
  void SetUp() override {
    Install({{"ALICE", "", ""}, {"BOB", "SECRET", ""}, {"CAROL", "", ""}});
    Seed("ALICE", {Msg("X", "alice mail")});
    Seed("CAROL", {Msg("Y", "carol mail")});
  }
  // ASSERT macros need a void function and return only from this helper, so a calling test goes on
  // after a failure here. The closed dialog does not prove who is logged in; callers check the
  // mailbox title for that.
  void LogInThroughDialog(const std::string& name, const std::string& password) {
    term_.Ctrl('l');
    ASSERT_TRUE(WaitFor("F10-Login")) << Screen();
    Settle();
    term_.Type(name);
    // Enter in the name field moves on to the password; the second Enter submits the dialog.
    term_.Press(Key::kEnter);
    term_.Type(password);
    term_.Press(Key::kEnter);
    ASSERT_TRUE(WaitGone("F10-Login")) << Screen();
  }
  // Setup, Login options: the Set Login/Password dialog.
  void OpenSetLogin() {
  term_.Press(Key::kF6);
  ASSERT_TRUE(WaitFor(e2e_texts::Label(kLabelLoginOptions)));
  term_.Type("1");
  ASSERT_TRUE(WaitFor("Set Login/Password")) << Screen();
  Settle();
  }
};

// Switches that mean nothing are ignored and the program runs; /NOMOUSE
// is one of them (only /N turns the mouse off).
struct SwitchCase {
  std::vector<std::string> args;
  // Whether the program is expected to turn on mouse reporting with these switches.
  bool mouse;
};
// GoogleTest finds this by argument-dependent lookup and prints the switches when a case fails; it
// must stay in the namespace of SwitchCase.
void PrintTo(const SwitchCase& c, std::ostream* os) {
  for (const std::string& a : c.args) *os << a << ' ';
}

class SwitchesE2E : public LoginE2E, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchesE2E, UnknownSwitchesAreIgnoredAndOnlyNTurnsTheMouseOff) {
  Start(GetParam().args, {"ORVELUSER=ALICE"});
  ASSERT_TRUE(WaitFor("Mailbox: ALICE")) << Screen();
  EXPECT_TRUE(WaitFor("alice mail")) << Screen();
  // This is the terminal sequence that turns mouse tracking on. It is never drawn, so the raw
  // output is searched, and only after the mailbox is up. For {"/X", "-n"} it must be absent,
  // which also shows that a dash and a lower-case letter work for /N.
  EXPECT_EQ(term_.Output().find("\x1b[?1002h") != std::string::npos, GetParam().mouse);
  ExitOrvel();
}
INSTANTIATE_TEST_SUITE_P(Switches, SwitchesE2E,
                         ::testing::Values(SwitchCase{{"/NOMOUSE", "/X", "-Q"}, true},
                                           SwitchCase{{"/X", "-n"}, false}),
                         [](const ::testing::TestParamInfo<SwitchCase>& i) {
                           // Test names must be unique within the suite: these two cases give
                           // Ignored and NoMouse, so a further case needs another way to name
                           // itself.
                           return std::string(i.param.mouse ? "Ignored" : "NoMouse");
                         });

// The name on the command line makes the first try, and it counts: one silent refusal plus two
// WRONG entries in the dialog make the three.
TEST_F(LoginE2E, WrongPasswordGivesThreeSubmissionsThenTheExitQuestion) {
  Start({"bob"});
  // The first, silent try failed: the dialog shows the name, locked.
  ASSERT_TRUE(WaitFor("F10-Login")) << Screen();
  Settle();
  EXPECT_NE(Screen().find("BOB"), std::string::npos) << Screen();
  EXPECT_EQ(Screen().find(kIncorrect), std::string::npos);
  term_.Press(Key::kTab, e2e::kShift);  // into the Username field
  term_.Type("X");
  Settle();
  // Had the field taken the key, it would now read BOBX.
  EXPECT_EQ(Screen().find("BOBX"), std::string::npos) << Screen();
  term_.Press(Key::kTab);
  term_.Type("WRONG");
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitFor(kIncorrect)) << Screen();
  // Enter closes the message box. The dialog then returns with the focus on the password, so the
  // next WRONG is typed without any Tab.
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitFor("F10-Login")) << Screen();
  Settle();
  term_.Type("WRONG");
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitFor(kIncorrect)) << Screen();
  term_.Press(Key::kEnter);
  // Three refusals: no third dialog, the exit question instead.
  ASSERT_TRUE(WaitFor(kExitQuestion)) << Screen();
  term_.Press(Key::kF10);
  EXPECT_EQ(WaitExit(), 0);
}

TEST_F(LoginE2E, RightPasswordInTheDialogOpensTheMailbox) {
  Start({"bob"});
  ASSERT_TRUE(WaitFor("F10-Login")) << Screen();
  Settle();
  // The password is installed as SECRET and typed in lower case, so the login must not depend on
  // case.
  term_.Type("secret");
  term_.Press(Key::kEnter);
  EXPECT_TRUE(WaitFor("Mailbox: BOB")) << Screen();
}

TEST_F(LoginE2E, EscInLoginEndsWithoutAMessage) {
  StartAs("ALICE");
  term_.Ctrl('l');
  ASSERT_TRUE(WaitFor("F10-Login"));
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone("F10-Login")) << Screen();
  // The longer pause gives a late message time to appear; without it the check for its absence
  // could pass too early.
  Settle(300);
  EXPECT_EQ(Screen().find(kIncorrect), std::string::npos) << Screen();
  EXPECT_NE(Row(25).find("Mailbox: ALICE"), std::string::npos) << Row(25);
}

TEST_F(LoginE2E, LoggingInTwiceKeepsOneEntryAndLogoutSwitchesTheMailbox) {
  StartAs("ALICE");
  // ALICE is already logged in from the start, so this second login must not add another entry to
  // the logout list.
  LogInThroughDialog("alice", "");
  LogInThroughDialog("carol", "");
  ASSERT_TRUE(WaitFor("Mailbox: CAROL")) << Screen();
  EXPECT_TRUE(WaitFor("carol mail"));
  term_.Ctrl('q');
  ASSERT_TRUE(WaitFor("Users Logged In:")) << Screen();
  Settle();
  const int first = RowOf("ALICE");
  ASSERT_GT(first, 0) << Screen();
  // The open mailbox is CAROL's, so the title does not contain ALICE. A second hit, searched from
  // one character past the first, would be a duplicate entry.
  EXPECT_EQ(Screen().find("ALICE", Screen().find("ALICE") + 1), std::string::npos) << Screen();
  term_.Press(Key::kDown);  // sorted: ALICE, CAROL
  // Logs out CAROL, whose mailbox is open, so the program has to fall back to ALICE's.
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitFor("Mailbox: ALICE")) << Screen();
  EXPECT_TRUE(WaitFor("alice mail")) << Screen();
  EXPECT_TRUE(term_.Running());
}

TEST_F(LoginE2E, LoggingOutEveryoneEndsWithoutTheQuestion) {
  StartAs("ALICE");
  term_.Ctrl('q');
  ASSERT_TRUE(WaitFor("Users Logged In:")) << Screen();
  Settle();
  // ALICE is the only user and already selected, so F10 alone logs out the last one and ends the
  // program.
  term_.Press(Key::kF10);
  EXPECT_EQ(WaitExit(), 0);
  EXPECT_EQ(Screen().find(kExitQuestion), std::string::npos);
  EXPECT_NE(term_.Output().find("Exiting Orvel."), std::string::npos);
}

TEST_F(LoginE2E, EscOnTheMainScreenAsksAndNoStays) {
  StartAs("ALICE");
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitFor(kExitQuestion)) << Screen();
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone(kExitQuestion));
  EXPECT_TRUE(term_.Running());
  Settle();
  // Ctrl-X leads to the same question as Esc did; this time F10 answers yes. The farewell must be
  // missing before that answer and present after it.
  term_.Ctrl('x');
  ASSERT_TRUE(WaitFor(kExitQuestion)) << Screen();
  EXPECT_EQ(term_.Output().find("Exiting Orvel."), std::string::npos);
  term_.Press(Key::kF10);
  EXPECT_EQ(WaitExit(), 0);
  EXPECT_NE(term_.Output().find("Exiting Orvel."), std::string::npos);
}

TEST_F(LoginE2E, AutoPasswordTicksAutoLoginAndUntickingAutoLoginClearsBoth) {
  StartAs("ALICE");
  OpenSetLogin();
  term_.Type("carol");
  term_.Press(Key::kTab);  // Password (empty)
  term_.Press(Key::kTab);  // Change Password box: the name and password are checked
  term_.Press(Key::kTab);  // Auto Login
  term_.Press(Key::kTab);  // Auto Password
  term_.Press(Key::kSpace);
  Settle(300);
  // Both rows are looked up once and used again below, as the dialog stays in place while the
  // boxes change.
  const int autoLogin = RowOf("Auto Login:");
  const int autoPassword = RowOf("Auto Password:");
  EXPECT_NE(Row(autoLogin).find("[Y]"), std::string::npos) << Screen();
  EXPECT_NE(Row(autoPassword).find("[Y]"), std::string::npos) << Screen();
  term_.Press(Key::kTab, e2e::kShift);  // back to Auto Login
  // Auto Password cannot stay on without Auto Login: ticking the former set both to Y, and
  // clearing the latter must set both to N.
  term_.Press(Key::kSpace);
  Settle(300);
  EXPECT_NE(Row(autoLogin).find("[N]"), std::string::npos) << Screen();
  EXPECT_NE(Row(autoPassword).find("[N]"), std::string::npos) << Screen();
}

// Back from Change Password the focus is on its check box, and so is the
// cursor, whether the dialog was cancelled or changed the password.
class ChangePasswordCursorE2E : public LoginE2E, public ::testing::WithParamInterface<const char*> {};

TEST_P(ChangePasswordCursorE2E, CursorIsOnTheBoxWhenTheDialogCloses) {
  StartAs("CAROL");
  OpenSetLogin();
  term_.Type("carol");
  term_.Press(Key::kTab);
  term_.Press(Key::kTab);
  term_.Press(Key::kSpace);
  ASSERT_TRUE(WaitFor("Verify:")) << Screen();
  Settle();
  // Sent as raw bytes, so each \r in the parameter acts as Enter.
  term_.Send(GetParam());
  ASSERT_TRUE(WaitGone("Verify:")) << Screen();
  Settle(300);
  const int row = RowOf("Change Password:");
  ASSERT_GT(row, 0) << Screen();
  EXPECT_TRUE(term_.CursorVisible());
  EXPECT_EQ(term_.CursorRow(), row);
  // The box is drawn as [N] with the cursor on the letter, so the bracket is one cell to its left.
  // It reads N even after the password was changed.
  EXPECT_EQ(term_.CellChar(term_.CursorCol() - 1, row), U'[') << Screen();
  EXPECT_EQ(term_.CellChar(term_.CursorCol(), row), U'N') << Screen();
}
// The single escape byte cancels the dialog; the other string enters the new password, repeats it
// under Verify and confirms.
INSTANTIATE_TEST_SUITE_P(CancelledOrChanged, ChangePasswordCursorE2E,
                         ::testing::Values("\x1b", "NEWPW\rNEWPW\r"));

TEST_F(LoginE2E, SetLoginRefusesAWrongPassword) {
  StartAs("ALICE");
  OpenSetLogin();
  term_.Type("bob");
  term_.Press(Key::kTab);
  term_.Type("nope");
  // Leaving the password field is enough to have it checked; the dialog is not submitted here. BOB
  // is used because he has a password to get wrong.
  term_.Press(Key::kTab);
  EXPECT_TRUE(WaitFor(kIncorrect)) << Screen();
}

}  // namespace
}  // namespace screens_test
