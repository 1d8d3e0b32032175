// Start-up failures name their cause: a mailroom the user may not enter
// is "permission denied" with the group that owns it (in the client and
// in quayadm), and a client that found no ORVELSYS.INI says where it
// looked.
#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/installation.h"
#include "tests/harness/e2e.h"

namespace {

namespace fs = std::filesystem;

std::string Flat(const e2e::Terminal& term) {
  std::string screen = term.ScreenText();
  std::erase(screen, '\n');
  return screen;
}

std::string Capture(const std::string& command) {
  std::string out;
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (!p) return out;
  char buf[1024];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  ::pclose(p);
  return out;
}

class FailureCauses : public ::testing::Test {
 protected:
  // A directory closed to the user is opened again, so it can be removed.
  void TearDown() override {
    if (!reopen_.empty()) ::chmod(reopen_.c_str(), 0770);
  }
  Installation inst_;
  std::string reopen_;
};

// Started from a home directory with no variable: nothing to read, and
// standard error lists every place ORVELSYS.INI was looked for.
TEST_F(FailureCauses, NoSettingsFileSaysWhereItLooked) {
  fs::create_directories(inst_.Path("home"));
  e2e::Terminal term;
  ASSERT_TRUE(term.Start({ORVELVIO_PATH, "alice"}, {"ORVEL_SOUND=none"}, inst_.Path("home")));
  ASSERT_TRUE(term.WaitForText("File NAMES.DAT not found in \\")) << term.ScreenText();
  term.Press(e2e::Key::kEnter);
  int code = -1;
  ASSERT_TRUE(term.WaitForExit(5000, &code));
  EXPECT_EQ(code, 1);
  const std::string programDir = fs::path(ORVELVIO_PATH).parent_path().string();
  const std::string says = "orvelvio: File NAMES.DAT not found in \\ (DATA is not set) [no ORVELSYS.INI in " +
                           inst_.Path("home/") + ", $ORVELSYS (not set), " + programDir + "/, ";
  EXPECT_TRUE(term.WaitUntil([&] { return Flat(term).find(says) != std::string::npos; }, 1000, says))
      << term.ScreenText();
}

// The mailroom's group is one the user is not in.  Root runs the programs
// as the user nobody (root may enter anything); another user closes the
// mailroom to itself.
TEST_F(FailureCauses, MailroomThatRefusesTheUserIsPermissionDeniedWithItsGroup) {
  ASSERT_TRUE(inst_.MakeMailroom({"ALICE"}));
  inst_.WriteIni("users/ALICE/NAME.TXT", "ALICE\n");
  inst_.WriteIni("users/ALICE/mail.ini", "WARN_DELETE=Y\n");
  const std::string library = inst_.Link(QUAYNET_PATH);
  inst_.WriteIni("ORVELSYS.INI", "OS2_DISPATCHER=" + library + "\nDATA=" + inst_.Path("mailroom") +
                                     "\nUSERS_DIR=" + inst_.Path("users") + "\n");
  std::vector<std::string> runAs;
  std::string group;
  if (::geteuid() == 0) {
    const struct passwd* nobody = ::getpwnam("nobody");
    if (!nobody) GTEST_SKIP() << "running as root and there is no user nobody to run the programs as";
    // The rest of the installation is readable by anyone; the mailroom
    // stays its group's (root's), 2770.
    ASSERT_EQ(::chmod(inst_.Root().c_str(), 0755), 0);
    fs::permissions(inst_.Path("users"), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    runAs = {"setpriv", "--reuid=" + std::to_string(nobody->pw_uid), "--regid=" + std::to_string(nobody->pw_gid),
             "--clear-groups", "--"};
    group = "root";
  } else {
    ASSERT_EQ(::chmod(inst_.Path("mailroom").c_str(), 0), 0);
    reopen_ = inst_.Path("mailroom");
    const struct group* g = ::getgrgid(::getegid());
    ASSERT_NE(g, nullptr);
    group = g->gr_name;
  }
  const std::string refused = ::geteuid() == 0 ? "Permission denied: not in the group " + group
                                               : "Permission denied (group " + group + ", mode 0000)";

  std::vector<std::string> argv = runAs;
  argv.insert(argv.end(), {ORVELVIO_PATH, "alice"});
  e2e::Terminal term;
  ASSERT_TRUE(term.Start(argv, {"ORVELSYS=" + inst_.Root(), "ORVEL_SOUND=none"}, inst_.Root()));
  ASSERT_TRUE(term.WaitForText(refused)) << term.ScreenText();
  EXPECT_TRUE(term.WaitForText(inst_.Path("mailroom/"), 100)) << term.ScreenText();
  EXPECT_TRUE(term.WaitForText("SORRY!", 100)) << term.ScreenText();
  term.Press(e2e::Key::kEnter);
  int code = -1;
  ASSERT_TRUE(term.WaitForExit(5000, &code));
  EXPECT_EQ(code, 1);
  const std::string says = "orvelvio: " + refused + " " + inst_.Path("mailroom/");
  EXPECT_TRUE(term.WaitUntil([&] { return Flat(term).find(says) != std::string::npos; }, 1000, says))
      << term.ScreenText();
  EXPECT_EQ(Flat(term).find("NAMES.DAT not found"), std::string::npos) << term.ScreenText();

  // quayadm check says the same instead of "cannot find the mailroom".
  std::string command;
  for (const std::string& a : runAs) command += a + " ";
  const std::string out = Capture(command + QUAYADM_PATH " -m '" + inst_.Path("mailroom") + "' check");
  EXPECT_NE(out.find("permission denied: " + inst_.Path("mailroom/") + " belongs to the group " + group), std::string::npos)
      << out;
  EXPECT_EQ(out.find("not a mailroom"), std::string::npos) << out;
}

}  // namespace
