// Where the client finds the installation's ORVELSYS.INI: the start
// directory, $ORVELSYS, the program's directory, then etc/orvel of the
// program's tree, so users need no variable once an administrator put
// the file there; and what it says about the file it used or missed.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/installation.h"
#include "tests/harness/e2e.h"

namespace {

namespace fs = std::filesystem;

class SettingsSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(inst_.MakeMailroom({"ALICE"}));
    inst_.WriteIni("users/ALICE/NAME.TXT", "ALICE\n");
    inst_.WriteIni("users/ALICE/mail.ini", "WARN_DELETE=Y\n");
    // A copy of the program in a tree of its own: bin/, and etc/orvel/
    // beside it, as cmake --install lays them out.
    fs::create_directories(inst_.Path("tree/bin"));
    fs::copy_file(ORVELVIO_PATH, program_);
    fs::create_directories(inst_.Path("home"));
    library_ = inst_.Link(QUAYNET_PATH);
  }
  // An ORVELSYS.INI in dir whose mailboxes go to boxes/<label>.
  void WriteSystemIni(const std::string& dir, const std::string& label) {
    fs::create_directories(inst_.Path("boxes/" + label));
    inst_.WriteIni(dir + "/ORVELSYS.INI", "OS2_DISPATCHER=" + library_ + "\nDATA=" + inst_.Path("mailroom") +
                                              "\nUSERS_DIR=" + inst_.Path("users") + "\nMAILBOXPATH=" +
                                              inst_.Path("boxes/" + label) + "\n");
  }

  Installation inst_;
  const std::string program_ = inst_.Path("tree/bin/orvelvio");
  std::string library_;
};

// Each case puts ORVELSYS.INI in some of the places; the first place in
// the order is the one whose MAILBOXPATH the mailbox follows.
TEST_F(SettingsSearch, FirstOfStartDirVariableProgramDirAndEtcOrvelWins) {
  const struct {
    const char* name;
    std::vector<std::string> places;  // where the file is (label = place)
    bool setVariable;
    const char* wins;
  } cases[] = {
      {"etc/orvel alone, no variable", {"tree/etc/orvel"}, false, "tree/etc/orvel"},
      {"program's directory before etc/orvel", {"tree/bin", "tree/etc/orvel"}, false, "tree/bin"},
      {"variable before both", {"sys", "tree/bin", "tree/etc/orvel"}, true, "sys"},
      {"start directory before all", {"home", "sys", "tree/bin", "tree/etc/orvel"}, true, "home"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* dir : {"home", "sys", "tree/bin", "tree/etc/orvel"}) fs::remove(inst_.Path(std::string(dir) + "/ORVELSYS.INI"));
    fs::remove_all(inst_.Path("boxes"));
    for (const std::string& place : c.places) WriteSystemIni(place, place);
    std::vector<std::string> env = {"ORVEL_SOUND=none"};
    if (c.setVariable) env.push_back("ORVELSYS=" + inst_.Path("sys"));
    e2e::Terminal term;
    ASSERT_TRUE(term.Start({program_, "alice"}, env, inst_.Path("home")));
    ASSERT_TRUE(term.WaitForText("Mailbox: ALICE")) << term.ScreenText();
    // About names the file read (the field keeps the end of a long path).
    const std::string used = inst_.Path(std::string(c.wins) + "/ORVELSYS.INI");
    term.Press(e2e::Key::kF4);
    term.Type("4");
    EXPECT_TRUE(term.WaitForText("Installation settings:")) << term.ScreenText();
    EXPECT_TRUE(term.WaitForText(used.size() <= 39 ? used : "..." + used.substr(used.size() - 36), 1000))
        << term.ScreenText();
    term.Signal(SIGTERM);
    EXPECT_TRUE(term.WaitForExit(5000, nullptr));
    for (const std::string& place : c.places)
      EXPECT_EQ(fs::exists(inst_.Path("boxes/" + place + "/ALICE0/MAILBOX.IDX")), place == c.wins) << place;
  }
}

}  // namespace
