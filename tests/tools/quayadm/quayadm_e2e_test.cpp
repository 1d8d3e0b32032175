// quayadm's own questions on a terminal: the real program in a
// pseudo-terminal on a mailroom quayadm made.
#include <string>

#include "dispatcher/digest.h"
#include "tests/support/e2e_fixture.h"
#include "tests/tools/quayadm/adm_run.h"

namespace screens_test {
namespace {

class QuayadmE2E : public ScreensE2E {
 protected:
  std::string Room() const { return root_ + "/mailroom"; }

  AdmRun Adm(const std::string& args) {
    return RunShell(std::string(QUAYADM_PATH) + " -m '" + Room() + "' " + args + " </dev/null");
  }
};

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
