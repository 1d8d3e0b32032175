// scripts/demo.sh from a clone at a long path: short drive paths keep the
// settings whole; an 80x24 terminal is asked to grow; --reset starts over.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/harness/e2e.h"

namespace {

namespace fs = std::filesystem;

class DemoScript : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/orvel-demo-XXXXXX";
    base_ = mkdtemp(tmpl);
    // A clone whose path is 120 characters long.
    clone_ = base_ + "/";
    while (clone_.size() < 120) clone_ += "long-clone-path-";
    clone_.resize(120);
    fs::create_directories(clone_);
    fs::copy(ORVEL_SOURCE_DIR "/scripts", clone_ + "/scripts", fs::copy_options::recursive);
    // The demo builds what is out of date in this build tree (and logs it there).
    e2e::AllowWritesUnder(ORVEL_BINARY_DIR);
  }
  void TearDown() override { fs::remove_all(base_); }

  bool Start(e2e::Terminal& term, const std::vector<std::string>& args = {}) {
    std::vector<std::string> argv = {"bash", clone_ + "/scripts/demo.sh"};
    argv.insert(argv.end(), args.begin(), args.end());
    return term.Start(argv, {"ORVEL_BUILD=" ORVEL_BINARY_DIR, "ORVEL_SOUND=none", "ORVEL_JOBS=1"});
  }
  void Leave(e2e::Terminal& term) {
    term.Signal(SIGTERM);
    term.WaitForExit(5000, nullptr);
  }
  std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string base_, clone_;
};

TEST_F(DemoScript, RunsFromALongPathAsksForTwentyFiveRowsAndResets) {
  ASSERT_EQ(clone_.size(), 120u);
  {
    e2e::Terminal term;
    ASSERT_TRUE(Start(term));
    ASSERT_TRUE(term.WaitForText("Mailbox: ALICE", 120000)) << term.ScreenText();
    EXPECT_TRUE(term.WaitForText("Welcome to Orvel", 2000)) << term.ScreenText();
    EXPECT_TRUE(term.WaitForText("Re: The new printer", 2000)) << term.ScreenText();
    EXPECT_NE(term.Output().find("Building... done."), std::string::npos);
    Leave(term);
  }
  // Every settings value fits, whatever the clone's path.
  const std::string sys = Read(clone_ + "/demo/ORVELSYS.INI");
  EXPECT_NE(sys.find("OS2_DISPATCHER=L:\\QUAYNET.SO\r\n"), std::string::npos) << sys;
  EXPECT_NE(sys.find("DATA=D:\\MAILROOM\r\n"), std::string::npos) << sys;
  EXPECT_EQ(sys.find(clone_), std::string::npos) << sys;
  for (const char* u : {"ALICE", "BOB", "CAROL"}) {
    const std::string ini = Read(clone_ + "/demo/users/" + u + "/mail.ini");
    EXPECT_EQ(ini.find(clone_), std::string::npos) << ini;
    EXPECT_NE(ini.find("WARN_DELETE=Y\r\n"), std::string::npos) << ini;  // CR LF kept
  }

  // 80x24: the terminal that obeys the request runs the demo ...
  {
    e2e::Terminal term(80, 24);
    term.AcceptResizeRequests(true);
    ASSERT_TRUE(Start(term, {"BOB"}));
    ASSERT_TRUE(term.WaitForText("Mailbox: BOB", 60000)) << term.ScreenText();
    EXPECT_EQ(term.Rows(), 25);
    Leave(term);
  }
  // ... the one that does not is told what to do, before anything runs.
  {
    e2e::Terminal term(80, 24);
    ASSERT_TRUE(Start(term));
    int code = -1;
    ASSERT_TRUE(term.WaitForExit(10000, &code)) << term.ScreenText();
    EXPECT_EQ(code, 1);
    std::string screen = term.ScreenText();
    std::erase(screen, '\n');
    EXPECT_NE(screen.find("this one has 80 columns by 24 rows. Make the window at least 80x25"), std::string::npos)
        << screen;
    EXPECT_EQ(term.Output().find("Building..."), std::string::npos);
  }
  // --reset: the demo installation is made afresh.
  std::ofstream(clone_ + "/demo/mailboxes/LEFTOVER.TXT") << "x";
  {
    e2e::Terminal term;
    ASSERT_TRUE(Start(term, {"--reset", "CAROL"}));
    ASSERT_TRUE(term.WaitForText("Mailbox: CAROL", 60000)) << term.ScreenText();
    Leave(term);
  }
  EXPECT_FALSE(fs::exists(clone_ + "/demo/mailboxes/LEFTOVER.TXT"));
  EXPECT_TRUE(fs::exists(clone_ + "/demo/mailroom/NAMES.DAT"));
}

}  // namespace

namespace {

// Each demo user starts in a folder of its own: the auto-login list that
// ALICE saves is hers, and BOB, started next, is still BOB.
TEST_F(DemoScript, EachUserStartsInAFolderOfItsOwn) {
  {
    e2e::Terminal term;
    ASSERT_TRUE(Start(term, {"ALICE"}));
    ASSERT_TRUE(term.WaitForText("Mailbox: ALICE", 120000)) << term.ScreenText();
    // Setup, Login options: the name, no password, Auto Login, F10.
    term.Press(e2e::Key::kF6);
    ASSERT_TRUE(term.WaitForText("1. Login options")) << term.ScreenText();
    term.Type("1");
    ASSERT_TRUE(term.WaitForText("Set Login/Password")) << term.ScreenText();
    ASSERT_TRUE(term.WaitIdle());
    term.Type("ALICE");
    term.Press(e2e::Key::kTab);
    term.Press(e2e::Key::kTab);
    term.Press(e2e::Key::kTab);
    term.Press(e2e::Key::kSpace);
    ASSERT_TRUE(term.WaitIdle());
    term.Press(e2e::Key::kF10);
    ASSERT_TRUE(term.WaitUntil([&] { return term.ScreenText().find("Set Login/Password") == std::string::npos; },
                               5000, "the dialog to close"))
        << term.ScreenText();
    Leave(term);
  }
  EXPECT_TRUE(fs::exists(clone_ + "/demo/users/ALICE/default.nmy"));
  EXPECT_FALSE(fs::exists(clone_ + "/demo/default.nmy"));
  // Rewritten, the file takes the name the client found it by.
  const std::string ini = Read(clone_ + "/demo/users/ALICE/" +
                               (fs::exists(clone_ + "/demo/users/ALICE/MAIL.INI") ? "MAIL.INI" : "mail.ini"));
  EXPECT_NE(ini.find("YOURS=D:\\USERS\\ALICE\\DEFAULT.NMY\r\n"), std::string::npos) << ini;
  {
    e2e::Terminal term;
    ASSERT_TRUE(Start(term, {"bob"}));
    ASSERT_TRUE(term.WaitForText("Mailbox: BOB", 60000)) << term.ScreenText();
    Leave(term);
  }
  EXPECT_FALSE(fs::exists(clone_ + "/demo/users/BOB/default.nmy"));
  // A name that is no demo user is told which there are.
  e2e::Terminal term;
  ASSERT_TRUE(Start(term, {"DAVID"}));
  int code = -1;
  ASSERT_TRUE(term.WaitForExit(60000, &code)) << term.ScreenText();
  EXPECT_EQ(code, 2);
  EXPECT_NE(term.ScreenText().find("the demo users are ALICE, BOB and CAROL"), std::string::npos) << term.ScreenText();
}

}  // namespace

namespace {

// BOB's demo mailbox holds mail from ALICE and CAROL only, and answering
// the newest message reaches its sender.
TEST_F(DemoScript, RepliesToTheDemoMailReachTheirSenders) {
  e2e::Terminal term;
  ASSERT_TRUE(Start(term, {"BOB"}));
  ASSERT_TRUE(term.WaitForText("Mailbox: BOB", 120000)) << term.ScreenText();
  ASSERT_TRUE(term.WaitForText("Two files for the report", 2000)) << term.ScreenText();
  ASSERT_TRUE(term.WaitIdle());
  const std::string list = term.ScreenText();
  for (const char* stranger : {"DAVID", "FACILITIES", "Notes for Bob"})
    EXPECT_EQ(list.find(stranger), std::string::npos) << stranger << "\n" << list;
  EXPECT_NE(list.find("Notes for Alice"), std::string::npos) << list;
  term.Ctrl('r');
  ASSERT_TRUE(term.WaitForText("Reply to Message")) << term.ScreenText();
  ASSERT_TRUE(term.WaitIdle());
  term.Alt('m');
  term.Type("Thank you.");
  term.Press(e2e::Key::kF9);
  ASSERT_TRUE(term.WaitForText("Message sent successfully")) << term.ScreenText();
  term.Press(e2e::Key::kF10);
  ASSERT_TRUE(term.WaitForText("Mailbox: BOB")) << term.ScreenText();
  Leave(term);
}

}  // namespace
