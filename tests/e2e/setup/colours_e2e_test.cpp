// The colour scheme on screen: NO_COLOR and a terminal without colours
// draw in the monochrome scheme whatever COLOR says.
#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/e2e_fixture.h"

namespace screens_test {
namespace {

struct Look {
  int fg, bg;
  bool bold, reverse;
  bool operator==(const Look&) const = default;
};

class ColoursE2E : public ScreensE2E {
 protected:
  void SetUp() override {
    Install({{"ALICE", "", ""}});
    Seed("ALICE", {Msg("BOB", "first"), Msg("CAROL", "second")});
  }
  // The looks of the menu bar, two list lines, an empty list line and
  // the status line, with the given COLOR and environment.
  std::vector<Look> LooksWith(const std::string& color, std::vector<std::string> env) {
    std::ofstream(root_ + "/users/ALICE/mail.ini", std::ios::binary | std::ios::trunc)
        << "COLOR=" << color << "\r\n";
    e2e::Terminal term;
    env.push_back("ORVELUSER=ALICE");
    env.push_back("ORVELSYS=" + root_);
    env.push_back("ORVEL_SOUND=none");
    EXPECT_TRUE(term.Start({ORVELVIO_PATH}, env));
    EXPECT_TRUE(term.WaitForText("Mailbox: ALICE")) << term.ScreenText();
    term.Pump(200);
    int first = 0, second = 0;
    for (int r = 1; r <= term.Rows(); ++r) {
      if (term.RowText(r).find("first") != std::string::npos) first = r;
      if (term.RowText(r).find("second") != std::string::npos) second = r;
    }
    std::vector<Look> looks;
    for (int row : {1, first, second, 20, 25}) {
      for (int col : {2, 10, 40, 70}) {
        const e2e::CellColours c = term.Colours(col, row);
        looks.push_back({c.fg, c.bg, c.bold, c.reverse});
      }
    }
    term.Signal(SIGTERM);
    term.WaitForExit(5000, nullptr);
    return looks;
  }
};

TEST_F(ColoursE2E, NoColorAndColourlessTerminalsDrawTheMonochromeScheme) {
  const std::vector<Look> mono = LooksWith("2", {});
  const std::vector<Look> colour = LooksWith("0", {});
  ASSERT_NE(mono, colour);  // the comparison below can tell them apart
  EXPECT_EQ(LooksWith("0", {"NO_COLOR=1"}), mono);
  EXPECT_EQ(LooksWith("1", {"NO_COLOR=yes"}), mono);
  EXPECT_EQ(LooksWith("0", {"NO_COLOR="}), colour);  // empty: no request
  // No colours at all: COLOR=0 draws as the monochrome scheme does there.
  EXPECT_EQ(LooksWith("0", {"TERM=vt220"}), LooksWith("2", {"TERM=vt220"}));
}

}  // namespace
}  // namespace screens_test
