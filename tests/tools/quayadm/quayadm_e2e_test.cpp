// quayadm beside a running client, and quayadm's own questions on a
// terminal: the real programs in a pseudo-terminal on a mailroom quayadm made.
#include <filesystem>
#include <regex>
#include <string>

#include "dispatcher/digest.h"
#include "tests/support/e2e_fixture.h"
#include "tests/support/shell_run.h"

namespace screens_test {
namespace {

using e2e::Key;

class QuayadmE2E : public ScreensE2E {
 protected:
  std::string Room() const { return root_ + "/mailroom"; }

  ShellRun Adm(const std::string& args) {
    return Shell(std::string(QUAYADM_PATH) + " -m '" + Room() + "' " + args + " </dev/null");
  }

  // Messages waiting in the mailroom for queues whose name begins so.
  int Waiting(const std::string& queuePrefix) const {
    const std::regex numbered(queuePrefix + "[0-9A-Z]*\\.[0-9]{3}");
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(Room()))
      n += std::regex_match(e.path().filename().string(), numbered);
    return n;
  }

  void Send(const std::string& to, const std::string& subject) {
    term_.Press(Key::kF2);
    ASSERT_TRUE(WaitFor("Create Message")) << Screen();
    Settle();
    for (const std::string& field : {to, std::string(), std::string(), std::string(), subject}) {
      term_.Type(field);
      term_.Press(Key::kEnter);
    }
    term_.Press(Key::kF9);
  }
};

// The administrator removes ALICE while her client runs: quayadm warns,
// and her next send is refused with the registry's answer for a name it
// does not know; nothing reaches BOB.
TEST_F(QuayadmE2E, RemovingALoggedInUserWarnsAndHerSendsFailAfterwards) {
  Install({{"ALICE", "", ""}, {"BOB", "", ""}});
  StartAs("ALICE");
  Send("BOB", "Before");
  ASSERT_TRUE(WaitFor("Message sent successfully")) << Screen();
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitGone("Message sent successfully")) << Screen();
  ASSERT_EQ(Waiting("BOB"), 1);

  const ShellRun r = Adm("remove alice");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("quayadm: warning: ALICE is logged in: a client runs under this name, and once removed it "
                       "can send nothing more"),
            std::string::npos)
      << r.out;

  Send("BOB", "After");
  ASSERT_TRUE(WaitFor("Delivery Status")) << Screen();
  EXPECT_TRUE(WaitFor("ALICE: Not found.")) << Screen();
  EXPECT_EQ(Screen().find("BOB: Delivery ended."), std::string::npos) << Screen();
  EXPECT_EQ(Waiting("BOB"), 1);
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone("Delivery Status")) << Screen();
  EXPECT_NE(Screen().find("Create Message"), std::string::npos) << Screen();   // the message is not lost
}

// passwd on a terminal asks twice, naming the user each time, and the
// digest of what was typed is what NAMES.DAT holds.
TEST_F(QuayadmE2E, PasswdAsksOnTheTerminalNamingTheUser) {
  Install({{"BOB", "", ""}});
  e2e::Terminal term;
  ASSERT_TRUE(term.Start({QUAYADM_PATH, "-m", Room(), "passwd", "bob"}, {}, root_));
  ASSERT_TRUE(term.WaitForText("Password for BOB: ")) << term.ScreenText();
  term.Type("lilac\r");
  ASSERT_TRUE(term.WaitForText("Again, the password for BOB: ")) << term.ScreenText();
  term.Type("lilac\r");
  int code = -1;
  ASSERT_TRUE(term.WaitForExit(5000, &code));
  EXPECT_EQ(code, 0) << term.ScreenText();
  EXPECT_TRUE(term.WaitForText("set the password of BOB", 100)) << term.ScreenText();
  EXPECT_EQ(term.ScreenText().find("lilac"), std::string::npos) << term.ScreenText();   // not echoed

  const std::string names = ReadHostFile(Room() + "/NAMES.DAT");
  ASSERT_EQ(names.size(), 1024u + 134u);
  std::string pw = "LILAC";
  const auto digest = quay::DigestPassword(pw.data());
  EXPECT_EQ(names.substr(1024 + 62, 16), std::string(digest.begin(), digest.end()));
}

}  // namespace
}  // namespace screens_test
