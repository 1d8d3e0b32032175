// Names bound to Unix accounts on a group mailroom set up as README's "A
// mailroom for several Unix users": every member of the group can read the
// passwords out of NAMES.DAT, so a client run by one member must not log
// in as another member's bound name, whatever password is typed; and no
// member can change the binding.  Real Unix users, real clients.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/harness/e2e.h"
#include "tests/support/installation.h"
#include "tests/support/shell_run.h"

namespace {

namespace fs = std::filesystem;
using e2e::Key;

constexpr const char kDenied[] = "Permission denied.";

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class BoundNames : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root: it creates Unix users with useradd and runs clients as them";
    const std::string tag = std::to_string(::getpid() % 100000);
    group_ = "obg" + tag;
    // Names that differ in their first seven letters: each has a mailbox
    // folder of its own.
    ann_ = "oba" + tag;
    ben_ = "obb" + tag;
    ASSERT_EQ(Shell("groupadd " + group_).code, 0);
    made_ = true;
    for (const std::string& u : {ann_, ben_}) ASSERT_NO_FATAL_FAILURE(MakeUnixUser(u));
    annName_ = Upper(ann_);
    benName_ = Upper(ben_);
    ASSERT_EQ(::chmod(inst_.Root().c_str(), 0755), 0);
    srv_ = inst_.Path("srv");
    ASSERT_EQ(Shell("install -d -g " + group_ + " -m 2770 " + srv_).code, 0);
    ASSERT_EQ(Shell("install -d -g " + group_ + " -m 3770 " + srv_ + "/mailboxes").code, 0);
    ASSERT_EQ(Shell("install -d -g " + group_ + " -m 2750 " + srv_ + "/users").code, 0);
    ASSERT_EQ(Shell(std::string(QUAYADM_PATH) + " init " + srv_ + "/mailroom --group " + group_).code, 0);
    inst_.WriteIni("srv/ORVELSYS.INI", "OS2_DISPATCHER=" + inst_.Link(QUAYNET_PATH) + "\nDATA=" + srv_ +
                                           "/mailroom\nUSERS_DIR=" + srv_ + "/users\nMAILBOXPATH=" + srv_ +
                                           "/mailboxes\n");
    // The tests' own /etc/orvel/bindings, which quayadm writes as well.
    bindings_ = inst_.Path("etc/bindings");
    ::setenv("ORVEL_BINDINGS", bindings_.c_str(), 1);
    for (const auto& [name, user, password] :
         {std::tuple{annName_, ann_, "tulip"}, std::tuple{benName_, ben_, "rose"}})
      ASSERT_NO_FATAL_FAILURE(AddUser(name, user, password));
  }
  void TearDown() override {
    ::unsetenv("ORVEL_BINDINGS");
    if (!made_) return;
    for (const std::string& u : unixUsers_) Shell("userdel " + u);
    Shell("groupdel " + group_);
  }
  void MakeUnixUser(const std::string& user) {
    ASSERT_EQ(Shell("useradd -M -N " + user).code, 0) << user;
    unixUsers_.push_back(user);
  }
  // quayadm adduser of `name` bound to `user`.
  void AddUser(const std::string& name, const std::string& user, const std::string& password) {
    const ShellRun r = Shell("printf '" + password + "\\n' | " + QUAYADM_PATH + " -m " + srv_ + "/mailroom adduser " +
                             name + " --unix-user " + user + " --password-stdin");
    ASSERT_EQ(r.code, 0) << r.out;
    ASSERT_TRUE(Has(r.out, name + " logs in only as the Unix user " + user + "\n")) << r.out;
  }
  ShellRun Adm(const std::string& args) { return Shell(std::string(QUAYADM_PATH) + " -m " + srv_ + "/mailroom " + args); }
  // setpriv with the groups of a fresh login of `user`.
  std::vector<std::string> As(const std::string& user) {
    const struct passwd* pw = ::getpwnam(user.c_str());
    if (!pw) return {};
    return {"setpriv", "--reuid=" + user, "--regid=" + std::to_string(pw->pw_gid), "--init-groups", "--"};
  }
  // The user's client, started in the user's own folder (its mail.ini),
  // asked for `name` on the command line.
  bool StartAs(e2e::Terminal& term, const std::string& user, const std::string& name = "") {
    std::vector<std::string> argv = As(user);
    argv.push_back(ORVELVIO_PATH);
    if (!name.empty()) argv.push_back(name);
    return term.Start(argv, {"ORVELSYS=" + srv_, "ORVEL_BINDINGS=" + bindings_, "ORVEL_SOUND=none"},
                      srv_ + "/users/" + Upper(user).substr(0, 8));
  }
  // The refusal, taken away with Enter.
  void Refused(e2e::Terminal& term) {
    ASSERT_TRUE(term.WaitForText(kDenied)) << term.ScreenText();
    term.Press(Key::kEnter);
  }
  void TypeLogin(e2e::Terminal& term, const std::string& name, const std::string& password) {
    ASSERT_TRUE(term.WaitForText("F10-Login")) << term.ScreenText();
    term.WaitIdle();
    term.Type(name);
    term.Press(Key::kEnter);
    term.Type(password);
    term.Press(Key::kEnter);
  }
  // The mailboxes a client opened (each with its MAILBOX.IDX).
  int Mailboxes() const {
    int n = 0;
    for (const auto& e : fs::directory_iterator(srv_ + "/mailboxes")) n += fs::exists(e.path() / "MAILBOX.IDX");
    return n;
  }
  void End(e2e::Terminal& term) {
    term.Signal(SIGTERM);
    EXPECT_TRUE(term.WaitForExit(5000, nullptr));
  }

  Installation inst_;
  bool made_ = false;
  std::string group_, ann_, ben_, annName_, benName_, srv_, bindings_;
  std::vector<std::string> unixUsers_;
};

// Ben knows Ann's password (anyone in the group can read it out of
// NAMES.DAT): asked for on the command line, typed in the Login dialog at
// start and through Login later, Ann's name is refused each time, and
// Ben's own bound name logs in.
TEST_F(BoundNames, AnotherAccountCannotLogInAsABoundNameEvenWithItsPassword) {
  e2e::Terminal term;
  ASSERT_TRUE(StartAs(term, ben_, annName_));
  Refused(term);
  // The name field is free again and empty: the name is what was refused.
  TypeLogin(term, annName_, "tulip");
  Refused(term);
  TypeLogin(term, benName_, "rose");
  ASSERT_TRUE(term.WaitForText("Mailbox: " + benName_)) << term.ScreenText();

  term.WaitIdle();
  term.Ctrl('l');
  TypeLogin(term, annName_, "tulip");
  Refused(term);
  ASSERT_TRUE(term.WaitForText("F10-Login")) << term.ScreenText();
  term.Press(Key::kEsc);
  term.WaitIdle();
  EXPECT_TRUE(Has(term.ScreenText(), "Mailbox: " + benName_)) << term.ScreenText();
  End(term);
  EXPECT_EQ(Mailboxes(), 1) << "Ben's client opened Ann's mailbox as well as his own";

  // Ann's own client logs in as Ann.
  e2e::Terminal annTerm;
  ASSERT_TRUE(StartAs(annTerm, ann_));
  TypeLogin(annTerm, annName_, "tulip");
  ASSERT_TRUE(annTerm.WaitForText("Mailbox: " + annName_)) << annTerm.ScreenText();
  End(annTerm);
}

// Two names alike in their first seven characters share a mailbox folder
// name but for its last character, and their Unix users cannot enter each
// other's folder: the second to start gets the next folder, and mail
// waiting for them arrives there; the first still opens theirs, and once
// the first is deleted with their folder the second still opens theirs.
TEST_F(BoundNames, NamesAlikeInTheirFirstSevenCharactersGetAMailboxEach) {
  const std::string stem = "ob" + std::to_string(100000 + ::getpid() % 100000).substr(1);
  const std::string first = stem + "a", second = stem + "b";
  const std::string firstName = Upper(first), secondName = Upper(second), folder = srv_ + "/mailboxes/" + Upper(stem);
  for (const auto& [name, user, password] : {std::tuple{firstName, first, "lily"}, std::tuple{secondName, second, "iris"}}) {
    ASSERT_NO_FATAL_FAILURE(MakeUnixUser(user));
    ASSERT_NO_FATAL_FAILURE(AddUser(name, user, password));
  }
#ifdef QUEUE_MAIL_PATH
  const std::string queue = std::string(QUEUE_MAIL_PATH) + " " + QUAYNET_PATH + " " + srv_ + "/mailroom " + secondName +
                            " " + firstName + " 'next door' 1";
  ASSERT_EQ(std::system(queue.c_str()), 0) << queue;
#endif
  for (const auto& [name, user, password] :
       {std::tuple{firstName, first, "lily"}, std::tuple{secondName, second, "iris"}, std::tuple{firstName, first, "lily"}}) {
    SCOPED_TRACE(name);
    e2e::Terminal term;
    ASSERT_TRUE(StartAs(term, user));
    TypeLogin(term, name, password);
#ifdef QUEUE_MAIL_PATH
    if (name == secondName) {
      ASSERT_TRUE(term.WaitForText(name + ": 1 Messages received.")) << term.ScreenText();
      term.Press(Key::kEnter);
      EXPECT_TRUE(term.WaitForText("next door")) << term.ScreenText();
    }
#endif
    ASSERT_TRUE(term.WaitForText("Mailbox: " + name)) << term.ScreenText();
    term.WaitIdle();
    EXPECT_FALSE(Has(term.ScreenText(), "File access violation")) << term.ScreenText();
    End(term);
  }
  for (const auto& [suffix, user, name] : {std::tuple{"0", first, firstName}, std::tuple{"1", second, secondName}}) {
    struct stat st {};
    ASSERT_EQ(::stat((folder + suffix).c_str(), &st), 0) << folder << suffix;
    const struct passwd* pw = ::getpwnam(user.c_str());
    ASSERT_NE(pw, nullptr);
    EXPECT_EQ(st.st_uid, pw->pw_uid) << folder << suffix;
    EXPECT_EQ(st.st_mode & 07777, 0700u) << folder << suffix;
    EXPECT_EQ(Bytes(folder + suffix + "/MAILBOX.IDX").substr(0, name.size() + 1), name + std::string(1, '\0'));
  }
  EXPECT_EQ(Mailboxes(), 2);

  // The first goes, folder and mailbox: the second keeps theirs.
  const ShellRun r = Adm("deluser " + firstName + " --purge --yes");
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_FALSE(fs::exists(folder + "0")) << r.out;
  e2e::Terminal term;
  ASSERT_TRUE(StartAs(term, second));
  TypeLogin(term, secondName, "iris");
  ASSERT_TRUE(term.WaitForText("Mailbox: " + secondName)) << term.ScreenText();
#ifdef QUEUE_MAIL_PATH
  EXPECT_TRUE(term.WaitForText("next door")) << term.ScreenText();
#endif
  End(term);
  EXPECT_FALSE(fs::exists(folder + "0"));
  EXPECT_EQ(Mailboxes(), 1);
}

// Nor may Ben change Ann's password, or check it to keep it in his
// auto-login list, in Setup, Login options; his own name he may.
TEST_F(BoundNames, SetLoginRefusesAnotherAccountsBoundName) {
  e2e::Terminal term;
  ASSERT_TRUE(StartAs(term, ben_));
  TypeLogin(term, benName_, "rose");
  ASSERT_TRUE(term.WaitForText("Mailbox: " + benName_)) << term.ScreenText();
  for (const auto& [name, password, refused] :
       {std::tuple{annName_, "tulip", true}, std::tuple{benName_, "rose", false}}) {
    SCOPED_TRACE(name);
    term.WaitIdle();
    term.Press(Key::kF6);
    term.Type("1");
    ASSERT_TRUE(term.WaitForText("Set Login/Password")) << term.ScreenText();
    term.WaitIdle();
    term.Type(name);
    term.Press(Key::kTab);
    term.Type(password);
    term.Press(Key::kTab);  // to Change Password: the name and password are checked
    term.Press(Key::kSpace);
    if (refused) {
      Refused(term);
      EXPECT_FALSE(term.WaitForText("Verify:", 300)) << term.ScreenText();
    } else {
      EXPECT_TRUE(term.WaitForText("Verify:")) << term.ScreenText();
      term.Press(Key::kEsc);
    }
    term.WaitIdle();
    term.Press(Key::kEsc);
    term.WaitIdle();
  }
  End(term);
}

// Ben's auto-login list names Ann with her password: the list logs in no
// one but him.
TEST_F(BoundNames, TheAutoLoginListLogsInABoundNameOnlyForItsAccount) {
  const std::string folder = srv_ + "/users/" + benName_.substr(0, 8) + "/";
  const struct passwd* ben = ::getpwnam(ben_.c_str());
  ASSERT_NE(ben, nullptr);
  {
    std::ofstream(folder + "default.nmy", std::ios::binary) << "[YOUR]\r\n" << annName_ << ";TULIP\r\n" << benName_ << ";ROSE\r\n";
    std::ofstream(folder + "mail.ini", std::ios::binary | std::ios::app) << "YOURS=" << folder << "default.nmy\r\n";
  }
  for (const char* f : {"default.nmy", "mail.ini"}) {
    ASSERT_EQ(::chown((folder + f).c_str(), ben->pw_uid, ben->pw_gid), 0);
    ASSERT_EQ(::chmod((folder + f).c_str(), 0600), 0);
  }
  e2e::Terminal term;
  ASSERT_TRUE(StartAs(term, ben_));
  Refused(term);
  ASSERT_TRUE(term.WaitForText("F10-Login")) << term.ScreenText();
  term.Press(Key::kEsc);
  ASSERT_TRUE(term.WaitForText("Mailbox: " + benName_)) << term.ScreenText();
  End(term);
  EXPECT_EQ(Mailboxes(), 1) << "Ben's client opened Ann's mailbox as well as his own";
}

// With the login-name option (VAR4=1) the dispatcher takes the name the
// workstation's NetWare login gives, with no password at all; Ben's
// workstation giving Ann's name logs in no one, and Ann's waiting mail
// stays in the mailroom while Ben's client runs as Ben.
TEST_F(BoundNames, TheWorkstationsLoginNameIsNoWayAroundABinding) {
#if defined(QUEUE_MAIL_PATH) && defined(FAKENW_DIR)
  inst_.WriteIni("srv/ORVELSYS.INI", "OS2_DISPATCHER=" + inst_.Link(QUAYNET_PATH) + "\nDATA=" + srv_ +
                                         "/mailroom\nUSERS_DIR=" + srv_ + "/users\nMAILBOXPATH=" + srv_ +
                                         "/mailboxes\nVAR4=1\n");
  const std::string queue = std::string(QUEUE_MAIL_PATH) + " " + QUAYNET_PATH + " " + srv_ + "/mailroom " +
                            annName_ + " " + benName_ + " 'for ann' 1";
  ASSERT_EQ(std::system(queue.c_str()), 0) << queue;
  const auto waitingForAnn = [&] {
    int n = 0;
    for (const auto& e : fs::directory_iterator(srv_ + "/mailroom"))
      n += e.path().filename().string().starts_with(annName_.substr(0, 5)) && e.path().extension() == ".000";
    return n;
  };
  ASSERT_EQ(waitingForAnn(), 1);
  std::vector<std::string> argv = As(ben_);
  argv.push_back(ORVELVIO_PATH);
  e2e::Terminal term;
  ASSERT_TRUE(term.Start(argv,
                         {"ORVELSYS=" + srv_, "ORVEL_BINDINGS=" + bindings_, "ORVEL_SOUND=none",
                          "LD_LIBRARY_PATH=" FAKENW_DIR, "FAKENW_LOGIN=" + annName_},
                         srv_ + "/users/" + benName_.substr(0, 8)));
  TypeLogin(term, benName_, "rose");
  ASSERT_TRUE(term.WaitForText("Mailbox: " + benName_)) << term.ScreenText();
  // Past the next poll of every registered queue.
  EXPECT_FALSE(term.WaitUntil([&] { return waitingForAnn() == 0; }, 3000, "Ann's mail to be taken"));
  End(term);
  EXPECT_EQ(waitingForAnn(), 1) << "Ben's client received Ann's mail";
  EXPECT_EQ(Mailboxes(), 1);
#else
  GTEST_SKIP() << "needs queue_mail and the fake NetWare library";
#endif
}

// Ben cannot write the binding file, nor have quayadm write it; a binding
// file that is his (as one a careless admin gave him would be) is not
// trusted: with it no name logs in, his own neither, and check says why.
TEST_F(BoundNames, AGroupMemberCannotForgeTheBinding) {
  const std::string before = Bytes(bindings_);
  std::string as;
  for (const std::string& a : As(ben_)) as += a + " ";
  ShellRun r = Shell(as + "sh -c 'printf \"" + ben_ + " " + annName_ + "\\n\" >" + bindings_ + "'");
  EXPECT_NE(r.code, 0) << r.out;
  r = Shell(as + "env ORVEL_BINDINGS=" + bindings_ + " " + QUAYADM_PATH + " -m " + srv_ + "/mailroom bind " + annName_ +
         " " + ben_);
  EXPECT_EQ(r.code, 3) << r.out;
  EXPECT_TRUE(Has(r.out, "needs root")) << r.out;
  EXPECT_EQ(Bytes(bindings_), before);

  const struct passwd* ben = ::getpwnam(ben_.c_str());
  ASSERT_NE(ben, nullptr);
  ASSERT_EQ(::chown(bindings_.c_str(), ben->pw_uid, ben->pw_gid), 0);
  r = Shell(as + "sh -c 'printf \"" + ben_ + " " + annName_ + "\\n" + ben_ + " " + benName_ + "\\n\" >" + bindings_ + "'");
  ASSERT_EQ(r.code, 0) << r.out;

  e2e::Terminal term;
  ASSERT_TRUE(StartAs(term, ben_, annName_));
  Refused(term);
  TypeLogin(term, benName_, "rose");
  ASSERT_TRUE(term.WaitForText(kDenied)) << term.ScreenText();
  End(term);
  EXPECT_EQ(Mailboxes(), 0);

  r = Adm("check");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_TRUE(Has(r.out, "problem: the binding file " + bindings_ +
                             " is not owned by root: the client logs in no name until it is mended or removed"))
      << r.out;
}

}  // namespace
