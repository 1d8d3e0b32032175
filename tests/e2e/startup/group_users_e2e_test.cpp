// quayadm adduser and deluser on a group mailroom laid out as README's "A
// mailroom for several Unix users": one command puts a real Unix user in
// the group, registers the name and makes the folder, and the client then
// runs as that user; deluser --purge takes the folder and mailbox away.
// A layout that differs is refused, naming what is missing.
#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <functional>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/installation.h"
#include "tests/support/shell_run.h"
#include "tests/harness/e2e.h"

namespace {

namespace fs = std::filesystem;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The fixture runs in two ways. As root it makes a group and two accounts and later deletes them;
// otherwise it borrows the caller's own group and makes no account, so a test that needs the
// accounts has to skip itself. Either way a complete, valid layout stands under srv_ before a test
// body begins.
class GroupUsers : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = ::geteuid() == 0;
    // At most five digits of the process id go into the names: process 1234567 gives the group
    // ovg34567 and the accounts ov34567a and ov34567b.
    const std::string tag = std::to_string(::getpid() % 100000);
    if (root_) {
      group_ = "ovg" + tag;
      userA_ = "ov" + tag + "a";
      userB_ = "ov" + tag + "b";
      ASSERT_EQ(Shell("groupadd " + group_).code, 0);
      // -M makes no home directory and -N no group named after the user. Neither account is in
      // group_ yet, so a membership found later was put there by adduser.
      for (const std::string& u : {userA_, userB_}) ASSERT_EQ(Shell("useradd -M -N " + u).code, 0) << u;
      // From here on TearDown has accounts and a group to delete.
      made_ = true;
      // The client later runs as userB_, which has to pass through this directory to reach srv_.
      ASSERT_EQ(::chmod(inst_.Root().c_str(), 0755), 0);
    } else {
      const struct group* g = ::getgrgid(::getegid());
      ASSERT_NE(g, nullptr);
      group_ = g->gr_name;
    }
    // adduser binds the name to the account: in a file of the test's own.
    ::setenv("ORVEL_BINDINGS", inst_.Path("etc/bindings").c_str(), 1);
    // README's commands, as root would type them.
    srv_ = inst_.Path("srv");
    // The leading 2 is the set-group-ID bit: what is created inside inherits the group, whoever
    // creates it.
    ASSERT_EQ(Shell("install -d -g " + group_ + " -m 2770 " + srv_).code, 0);
    // 3770 adds the sticky bit: members may create mailboxes here, but one member cannot remove or
    // rename another's.
    ASSERT_EQ(Shell("install -d -g " + group_ + " -m 3770 " + srv_ + "/mailboxes").code, 0);
    // Members may enter and list users but not create in it; the folders there are made by
    // adduser, running as root.
    ASSERT_EQ(Shell("install -d -g " + group_ + " -m 2750 " + srv_ + "/users").code, 0);
    const ShellRun init = Shell(std::string(QUAYADM_PATH) + " init " + srv_ + "/mailroom --group " + group_);
    ASSERT_EQ(init.code, 0) << init.out;
    WriteSystemIni(true);
  }
  void TearDown() override {
    ::unsetenv("ORVEL_BINDINGS");
    if (!made_) return;
    for (const std::string& u : {userA_, userB_}) Shell("userdel " + u);
    Shell("groupdel " + group_);
  }
  void WriteSystemIni(bool withMailboxes) {
    inst_.WriteIni("srv/ORVELSYS.INI", "OS2_DISPATCHER=" + inst_.Link(QUAYNET_PATH) + "\nDATA=" + srv_ +
                                           "/mailroom\nUSERS_DIR=" + srv_ + "/users\n" +
                                           (withMailboxes ? "MAILBOXPATH=" + srv_ + "/mailboxes\n" : ""));
  }
  // The arguments pass through the shell, so callers quote names that contain a space and may
  // append redirections.
  ShellRun Adm(const std::string& args) { return Shell(std::string(QUAYADM_PATH) + " -m " + srv_ + "/mailroom " + args); }

  Installation inst_;
  bool root_ = false;
  bool made_ = false;
  std::string group_, userA_, userB_, srv_;
};

// Each case spoils one part of the layout; adduser names it and leaves the
// registry as it was.
TEST_F(GroupUsers, AddUserRefusesALayoutThatDiffersNamingWhatIsMissing) {
  const struct {
    const char* name;
    std::function<void()> spoil;
    std::string says;
    // Appended straight after ALICE, so a value has to begin with a space.
    std::string args = "";
  } cases[] = {
      {"no ORVELSYS.INI", [&] { fs::remove(srv_ + "/ORVELSYS.INI"); },
       "no ORVELSYS.INI with DATA=" + srv_ + "/mailroom (looked at " + srv_ + "/ORVELSYS.INI"},
      {"no MAILBOXPATH", [&] { WriteSystemIni(false); }, "ORVELSYS.INI sets no MAILBOXPATH"},
      {"USERS_DIR not the group's", [&] { ::chmod((srv_ + "/users").c_str(), 0700); },
       "USERS_DIR " + srv_ + "/users is not the group " + group_ + "'s (install -d -g " + group_ + " -m 2750)"},
      {"no such Unix user", [] {}, "there is no Unix user nosuchuser (give --unix-user USER)", " --unix-user nosuchuser"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both the settings file and the mode are put back before each case; otherwise the damage of
    // an earlier case would cause the refusal in a later one.
    WriteSystemIni(true);
    ::chmod((srv_ + "/users").c_str(), 02750);
    c.spoil();
    // With /dev/null as input a prompt meets end of file at once instead of holding up the test.
    const ShellRun r = Adm("adduser ALICE" + c.args + " </dev/null");
    EXPECT_EQ(r.code, 3) << r.out;
    EXPECT_TRUE(Has(r.out, c.says)) << r.out;
    EXPECT_FALSE(Has(Adm("list").out, "ALICE")) << "registered all the same";
    EXPECT_TRUE(fs::is_empty(srv_ + "/users"));
  }
  if (!root_) {
    WriteSystemIni(true);
    ::chmod((srv_ + "/users").c_str(), 02750);
    // The caller's own account surely exists, and the layout is whole again, so what remains to
    // refuse is the missing root privilege.
    const std::string me = ::getpwuid(::geteuid())->pw_name;
    const ShellRun r = Adm("adduser ALICE --unix-user " + me + " </dev/null");
    EXPECT_EQ(r.code, 3) << r.out;
    EXPECT_TRUE(Has(r.out, "adduser needs root")) << r.out;
  }
}

TEST_F(GroupUsers, AddUserDoesTheWholeTaskAndTheUserRunsTheClientAsThemselves) {
  if (!root_) GTEST_SKIP() << "needs root: it creates Unix users with useradd and runs the client as them";
  std::string nameA = userA_;
  // No --unix-user is given for this name, so adduser has to get from OV34567A to the account
  // ov34567a by itself. The cast keeps toupper's argument in its valid range.
  for (char& c : nameA) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string nameB = "FRONT DESK";
  ShellRun r = Shell("printf 'secret\\n' | " + std::string(QUAYADM_PATH) + " -m " + srv_ + "/mailroom adduser " + nameA +
                " --password-stdin");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(Has(r.out, "added the Unix user " + userA_ + " to the group " + group_)) << r.out;
  r = Adm("adduser '" + nameB + "' --unix-user " + userB_ + " </dev/null");
  ASSERT_EQ(r.code, 0) << r.out;

  // The group, the registry, the folders: each the user's.
  const struct group* g = ::getgrnam(group_.c_str());
  ASSERT_NE(g, nullptr);
  std::vector<std::string> members;
  // gr_mem ends with a null pointer and lists supplementary members, which is how adduser's change
  // shows.
  for (char** m = g->gr_mem; *m; ++m) members.push_back(*m);
  EXPECT_NE(std::find(members.begin(), members.end(), userA_), members.end());
  EXPECT_NE(std::find(members.begin(), members.end(), userB_), members.end());
  const std::string list = Adm("list").out;
  EXPECT_TRUE(Has(list, nameA)) << list;
  EXPECT_TRUE(Has(list, nameB)) << list;
  // A folder name is the first eight characters with the space replaced: FRONT DESK is cut to
  // FRONT DE and becomes FRONT_DE.
  const struct {
    std::string folder, name, unixUser;
  } folders[] = {{srv_ + "/users/" + nameA.substr(0, 8), nameA, userA_}, {srv_ + "/users/FRONT_DE", nameB, userB_}};
  for (const auto& f : folders) {
    SCOPED_TRACE(f.folder);
    const struct passwd* pw = ::getpwnam(f.unixUser.c_str());
    ASSERT_NE(pw, nullptr);
    for (const std::string& path : {f.folder, f.folder + "/NAME.TXT", f.folder + "/mail.ini"}) {
      struct stat st {};
      ASSERT_EQ(::stat(path.c_str(), &st), 0) << path;
      EXPECT_EQ(st.st_uid, pw->pw_uid) << path;
      EXPECT_EQ(st.st_gid, g->gr_gid) << path;
    }
    std::ifstream in(f.folder + "/NAME.TXT", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), f.name + "\r\n");
  }

  // The client as the Unix user FRONT DESK's, with the group from the
  // group file as a new login would have it.
  const struct passwd* pwB = ::getpwnam(userB_.c_str());
  ASSERT_NE(pwB, nullptr);
  {
    e2e::Terminal term;
    // --init-groups loads the supplementary groups of userB_. Its primary group is not group_, so
    // without them the 2770 directories would stay closed to the client.
    ASSERT_TRUE(term.Start({"setpriv", "--reuid=" + userB_, "--regid=" + std::to_string(pwB->pw_gid), "--init-groups",
                            "--", ORVELVIO_PATH},
                           {"ORVELSYS=" + srv_, "ORVELUSER=front desk", "ORVEL_SOUND=none"}, inst_.Root()));
    ASSERT_TRUE(term.WaitForText("Mailbox: FRONT DESK")) << term.ScreenText();
    term.Signal(SIGTERM);
    EXPECT_TRUE(term.WaitForExit(5000, nullptr));
  }
  struct stat st {};
  // The mailbox folder keeps seven characters and ends in a digit: FRONT_D and 0. The client made
  // it while running as userB_, hence the owner; this has to be checked before the purge removes
  // it.
  ASSERT_EQ(::stat((srv_ + "/mailboxes/FRONT_D0/MAILBOX.IDX").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, pwB->pw_uid);

  // deluser --purge says what it deletes, then deletes it.
  r = Adm("deluser '" + nameB + "' --purge </dev/null");
  // Without --yes and with no one to answer, the purge is refused and the folder has to survive.
  EXPECT_EQ(r.code, 3) << r.out;
  EXPECT_TRUE(Has(r.out, "give --yes")) << r.out;
  EXPECT_TRUE(fs::exists(srv_ + "/users/FRONT_DE"));
  r = Adm("deluser '" + nameB + "' --purge --yes");
  ASSERT_EQ(r.code, 0) << r.out;
  // The newline in the expected text pins the end of the path, so a longer path would not match.
  EXPECT_TRUE(Has(r.out, "will delete " + srv_ + "/users/FRONT_DE\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "will delete " + srv_ + "/mailboxes/FRONT_D0\n")) << r.out;
  EXPECT_FALSE(fs::exists(srv_ + "/users/FRONT_DE"));
  EXPECT_FALSE(fs::exists(srv_ + "/mailboxes/FRONT_D0"));
  EXPECT_FALSE(Has(Adm("list").out, nameB));
  // Without --purge only the registration goes.
  r = Adm("deluser " + nameA);
  ASSERT_EQ(r.code, 0) << r.out;
  // folders[0] is the entry of nameA, whose files stay although the name leaves the registry.
  EXPECT_TRUE(fs::exists(folders[0].folder));
  EXPECT_FALSE(Has(Adm("list").out, nameA));
}

}  // namespace
