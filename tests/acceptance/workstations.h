// Three workstations on one mailroom: a client per user in a terminal of
// its own, each started in its own directory with its own MAIL.INI, and
// the files they share read back as an administrator would (the mailroom
// through quayadm and the dispatcher, mailboxes through the store).
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/support/queue_reader.h"
#include "tests/harness/e2e.h"

namespace acceptance {

using send_test::Arrived;

// Long enough for a loaded two-core machine; every wait ends as soon as
// the text shows.
constexpr int kWaitMs = 30000;

struct Workstation {
  std::string user;
  std::string startDir;  // host path
  std::unique_ptr<e2e::Terminal> term;

  bool WaitFor(const std::string& text, int ms = kWaitMs) { return term->WaitForText(text, ms); }
  bool WaitGone(const std::string& text, int ms = kWaitMs);
  std::string Screen() const { return term->ScreenText(); }
  std::string Row(int row) const { return term->RowText(row); }
  int RowOf(const std::string& text) const;
  void Settle(int ms = 150) { term->Pump(ms); }
  void Fill(const std::string& text);  // types and presses Enter
  // Closes an "Incoming Mail" pop-up when one is up (Esc-Cancel).
  void ClosePopups();
  // F2, then the header fields in order (To, From, Cc, Blind Cc, Subject,
  // Attachments) each ended with Enter: the focus is then in the text.
  void OpenCreate(const std::vector<std::string>& fields);
  // F9 on a compose form titled `form`, the password when the message is
  // enciphered, "Message sent successfully" and F10 closing the form.
  void SendForm(const std::string& form, const std::string& password = "");
  // Answers the "Encryption Password" dialog.
  void GivePassword(const std::string& password);
};

struct Account {
  std::string name;
  std::string password;
};

// The three users of every story, with their passwords.
inline const std::vector<Account> kThreeUsers = {{"ALICE", "APPLE"}, {"BOB", "BANANA"}, {"CAROL", "CHERRY"}};

class Workstations : public ::testing::Test {
 protected:
  Workstations();
  ~Workstations() override;

  // quayadm init, then add for each user (password through stdin).
  void MakeMailroom(const std::vector<Account>& users);
  // Runs quayadm with the mailroom; its exit code, output into *out.
  int Quayadm(const std::string& args, std::string* out = nullptr, const std::string& input = "");
  // ORVELSYS.INI, shared by every workstation (dispatcher, mailroom,
  // mailbox root), with extra lines.
  void WriteSystemIni(const std::string& extra = "");
  // The user's start directory with MAIL.INI holding `lines`.
  Workstation& Prepare(const std::string& user, const std::string& lines = "");
  // A file the user keeps in the start directory (names files, texts).
  void WriteStartFile(const std::string& user, const std::string& name, const std::string& bytes);
  Workstation& Ws(const std::string& user) { return desks_.at(user); }

  // Starts the client in its start directory (ORVELSYS set, sound off).
  void Launch(Workstation& ws, const std::vector<std::string>& args = {},
              const std::vector<std::string>& env = {});
  // Starts with the user name on the command line and types the
  // password into the Login dialog that the silent try leaves. When the
  // login took mail in, the New Messages line goes into *received and
  // its box is closed; a box nobody expected fails the test.
  void LaunchWithPassword(Workstation& ws, const std::string& password, std::string* received = nullptr);
  // LaunchWithPassword for each prepared account, side by side.
  void LaunchAll(const std::vector<Account>& accounts);
  // Ctrl-X, yes, exit code 0 and the user's terminal back as it was.
  void Exit(Workstation& ws);
  void ExpectTerminalRestored(Workstation& ws);

  // Messages of a mailbox, oldest first, read through the store.
  std::vector<Arrived> Mailbox(const std::string& user);
  // Queue files waiting or taken in the mailroom.
  int Waiting() const;
  // Waits until every queue is empty, letting the clients run.
  bool WaitQueuesEmpty(int ms = 120000);
  // The raw bytes of every file of a user's mailbox directory but its index.
  std::vector<std::string> MailboxFiles(const std::string& user) const;
  // Copies waiting in a queue, taken out through the dispatcher by this
  // process logged in as the user.
  std::vector<Arrived> TakeQueue(const std::string& user, const std::string& password);
  // The mailroom holds only its registry, routes and counters; quayadm
  // check finds nothing; every start directory holds only the files the
  // user put there and those named in `allowed`.
  void ExpectNothingLeftBehind(const std::map<std::string, std::set<std::string>>& allowed = {});

  std::string root_, room_, boxes_;
  std::map<std::string, Workstation> desks_;
  std::map<std::string, std::set<std::string>> ownFiles_;  // per user, upper case
  bool bound_ = false;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
// '\n' becomes CR LF.
std::string Crlf(const std::string& lines);

}  // namespace acceptance

namespace acceptance {

// A driver process sending `count` messages through the dispatcher, its
// standard output collected in a file.
struct Driver {
  pid_t pid = -1;
  std::string output;  // host path
};
Driver StartDriver(const std::string& room, int process, int count, const std::vector<std::string>& users,
                   const std::string& outputPath);
// Exit code, or -signal.
int WaitDriver(const Driver& d);
// The message numbers whose send the driver confirmed.
std::set<int> Confirmed(const Driver& d);

// Every subject of the mailbox list on screen, read page by page from the
// top (the list is left at its first line).
std::set<std::string> ListedSubjects(Workstation& ws, const std::string& prefix);

}  // namespace acceptance
