// The administrator's first day: a mailroom for three users with
// passwords, every user's client started in its own directory, a wrong
// and a right password, and the auto-login list saved and used.
#include <sys/stat.h>

#include <filesystem>

#include "tests/acceptance/workstations.h"

namespace acceptance {
namespace {

using e2e::Key;

constexpr const char kIncorrect[] = "Incorrect username or password.";

std::string DosUpper(const std::string& host) {
  std::string out = "C:";
  for (char c : host) out += c == '/' ? '\\' : static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return out;
}

class FirstDay : public Workstations {
 protected:
  // Setup, Login options: the name and password, Auto Login always,
  // Auto Password when asked.
  void SaveAutoLogin(Workstation& ws, const std::string& password, bool withPassword) {
    ws.term->Press(Key::kF6);
    ASSERT_TRUE(ws.WaitFor("1. Login options")) << ws.Screen();
    ws.term->Type("1");
    ASSERT_TRUE(ws.WaitFor("Set Login/Password")) << ws.Screen();
    ws.Settle();
    ws.term->Type(ws.user);
    ws.term->Press(Key::kTab);
    ws.term->Type(password);
    ws.term->Press(Key::kTab);  // onto Change Password: name and password are checked
    ws.term->Press(Key::kTab);  // Auto Login
    if (withPassword) {
      ws.term->Press(Key::kTab);  // Auto Password ticks Auto Login with it
      ws.term->Press(Key::kSpace);
    } else {
      ws.term->Press(Key::kSpace);
    }
    ws.Settle(300);
    ASSERT_EQ(ws.Screen().find(kIncorrect), std::string::npos) << ws.Screen();
    EXPECT_NE(ws.Row(ws.RowOf("Auto Login:")).find("[Y]"), std::string::npos) << ws.Screen();
    EXPECT_NE(ws.Row(ws.RowOf("Auto Password:")).find(withPassword ? "[Y]" : "[N]"), std::string::npos)
        << ws.Screen();
    ws.term->Press(Key::kF10);
    ASSERT_TRUE(ws.WaitGone("Set Login/Password")) << ws.Screen();
  }
};

TEST_F(FirstDay, ThreeUsersLogInAndTheAutoLoginListCarriesToTheNextStart) {
  const std::vector<Account>& accounts = kThreeUsers;
  MakeMailroom(accounts);
  WriteSystemIni();
  for (const Account& a : accounts) Prepare(a.name);

  // The registry keeps digests: no password is readable in the mailroom.
  const std::string names = ReadFile(room_ + "/NAMES.DAT");
  ASSERT_FALSE(names.empty());
  for (const Account& a : accounts) EXPECT_EQ(names.find(a.password), std::string::npos) << a.name;
  std::string listed;
  ASSERT_EQ(Quayadm("list", &listed), 0) << listed;
  for (const Account& a : accounts) EXPECT_NE(listed.find(a.name), std::string::npos) << listed;

  // ALICE mistypes her password once.
  Workstation& alice = Ws("ALICE");
  Launch(alice, {"alice"});
  ASSERT_TRUE(alice.WaitFor("F10-Login")) << alice.Screen();
  alice.Settle();
  EXPECT_EQ(alice.Screen().find(kIncorrect), std::string::npos) << "the silent first try is silent";
  alice.Fill("pear");
  ASSERT_TRUE(alice.WaitFor(kIncorrect)) << alice.Screen();
  alice.term->Press(Key::kEnter);
  ASSERT_TRUE(alice.WaitGone(kIncorrect)) << alice.Screen();
  ASSERT_TRUE(alice.WaitFor("F10-Login")) << alice.Screen();
  alice.Settle();
  alice.Fill("apple");  // typed in lower case: passwords are upper case
  ASSERT_TRUE(alice.WaitFor("Mailbox: ALICE")) << alice.Screen();

  // BOB is named by the environment, CAROL on the command line; all three
  // run side by side.
  Workstation& bob = Ws("BOB");
  Launch(bob, {}, {"ORVELUSER=bob"});
  ASSERT_TRUE(bob.WaitFor("F10-Login")) << bob.Screen();
  bob.Settle();
  bob.Fill("BANANA");
  ASSERT_TRUE(bob.WaitFor("Mailbox: BOB")) << bob.Screen();
  Workstation& carol = Ws("CAROL");
  LaunchWithPassword(carol, "cherry");
  for (Workstation* ws : {&alice, &bob, &carol}) {
    EXPECT_NE(ws->Row(25).find("Mailbox: " + ws->user), std::string::npos) << ws->Screen();
    EXPECT_TRUE(ws->term->Running()) << ws->user;
  }

  // ALICE keeps her password in the list, BOB only his name.
  SaveAutoLogin(alice, "apple", true);
  SaveAutoLogin(bob, "banana", false);
  for (Workstation* ws : {&alice, &bob}) {
    const std::string list = ws->startDir + "/default.nmy";
    ASSERT_TRUE(std::filesystem::exists(list)) << ws->user;
    struct stat st {};
    ASSERT_EQ(stat(list.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << ws->user << ": the list holds passwords";
    const std::string ini = ReadFile(ws->startDir + "/MAIL.INI");
    EXPECT_NE(ini.find("YOURS=" + DosUpper(ws->startDir) + "\\DEFAULT.NMY\r\n"), std::string::npos) << ini;
  }
  EXPECT_EQ(ReadFile(alice.startDir + "/default.nmy"), "[YOUR]\r\nALICE;APPLE\r\n");
  EXPECT_EQ(ReadFile(bob.startDir + "/default.nmy"), "[YOUR]\r\nBOB\r\n");
  EXPECT_FALSE(std::filesystem::exists(carol.startDir + "/default.nmy"));
  for (Workstation* ws : {&alice, &bob, &carol}) Exit(*ws);

  // Next morning, nobody names himself: ALICE's list logs her in with no
  // dialog at all; BOB's list names him and asks only for the password.
  Launch(alice);
  ASSERT_TRUE(alice.WaitFor("Mailbox: ALICE")) << alice.Screen();
  EXPECT_EQ(alice.Screen().find("F10-Login"), std::string::npos) << alice.Screen();
  Launch(bob);
  ASSERT_TRUE(bob.WaitFor("F10-Login")) << bob.Screen();
  bob.Settle();
  EXPECT_NE(bob.Screen().find("BOB"), std::string::npos) << bob.Screen();
  bob.Fill("banana");
  ASSERT_TRUE(bob.WaitFor("Mailbox: BOB")) << bob.Screen();
  // CAROL has no list: without a name the client cannot know her.
  Launch(carol);
  ASSERT_TRUE(carol.WaitFor("F10-Login")) << carol.Screen();
  carol.Settle();
  carol.Fill("carol");
  carol.Fill("cherry");
  ASSERT_TRUE(carol.WaitFor("Mailbox: CAROL")) << carol.Screen();
  for (Workstation* ws : {&alice, &bob, &carol}) Exit(*ws);

  ExpectNothingLeftBehind({{"ALICE", {"DEFAULT.NMY"}}, {"BOB", {"DEFAULT.NMY"}}});
}

}  // namespace
}  // namespace acceptance
