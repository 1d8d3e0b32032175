/*
 * Builds a mailroom, mailboxes and one start directory per user under a single test root, runs
 * real clients there in terminals, and inspects what they leave on disk. A test makes the
 * mailroom, writes the system settings and prepares each desk before it launches a client; after
 * that it works through keys typed and screen text awaited. Desks, the files the test itself put
 * there and the dispatcher binding are kept in the fixture, whose destructor ends the clients
 * before deleting the tree. The load driver is a separate process, followed through its output
 * file.
 */
#include "tests/acceptance/workstations.h"

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "delivery/binding.h"
#include "platform/fs/dosfs.h"
#include "store/criteria.h"
#include "store/mailbox.h"
#include "store/message.h"
#include "tests/support/e2e_fixture.h"
#include "tests/support/mailroom_listing.h"

namespace acceptance {
namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so callers can poll for one that does not
// exist yet.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Expects bare newlines: "a\nb" becomes "a\r\nb", while a "\r\n" already there would gain a second
// "\r".
std::string Crlf(const std::string& lines) {
  std::string out;
  for (char c : lines) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

namespace {

std::string Upper(std::string s) {
  // The cast to unsigned char matters: toupper is undefined for negative values other than EOF,
  // which a plain char above 127 may be.
  for (char& c : s) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return s;
}

// A quote inside closes the string, adds an escaped quote and opens it again: a'b becomes
// 'a'\''b'.
std::string ShellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

// Output is pumped before each look, so the screen tested is a fresh one. Text that has not
// appeared yet also counts as gone; wait for it first.
bool Workstation::WaitGone(const std::string& text, int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    term->Pump(30);
    if (Screen().find(text) == std::string::npos) return true;
  }
  return false;
}

int Workstation::RowOf(const std::string& text) const {
  for (int r = 1; r <= term->Rows(); ++r)
    if (term->RowText(r).find(text) != std::string::npos) return r;
  return 0;
}

void Workstation::Fill(const std::string& text) {
  term->Type(text);
  term->Press(e2e::Key::kEnter);
}

// Settles first, so a popup about to open is seen. Each round allows 5000 ms for the box to go and
// 300 ms for the next to show, which gives the 5300 in the limit.
void Workstation::ClosePopups() {
  Settle(200);
  // Time enough for ten of them.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(10 * 5300);
  while (Screen().find("Incoming Mail") != std::string::npos && std::chrono::steady_clock::now() < until) {
    term->Press(e2e::Key::kEsc);
    WaitGone("Incoming Mail", 5000);
    Settle(300);
  }
}

// Fields are given in the order of the form, and an empty string just steps over one. After the
// sixth the callers type straight into the message text.
void Workstation::OpenCreate(const std::vector<std::string>& fields) {
  term->Press(e2e::Key::kF2);
  // A failed ASSERT leaves only this helper; the calling test runs on unless it checks
  // HasFatalFailure.
  ASSERT_TRUE(WaitFor("Create Message")) << Screen();
  Settle();
  for (const std::string& text : fields) Fill(text);
}

void Workstation::SendForm(const std::string& form, const std::string& password) {
  term->Press(e2e::Key::kF9);
  if (!password.empty()) GivePassword(password);
  ASSERT_TRUE(WaitFor("Message sent successfully")) << Screen();
  term->Press(e2e::Key::kF10);
  ASSERT_TRUE(WaitGone(form)) << Screen();
}

void Workstation::GivePassword(const std::string& password) {
  ASSERT_TRUE(WaitFor("Encryption Password")) << Screen();
  term->Type(password);
  term->Press(e2e::Key::kF10);
}

// Counts names with a dot, except counters and the two DAT files. A name without a dot, such as a
// message still being written, is not counted.
int Workstations::Waiting() const {
  int n = 0;
  for (const auto& e : fs::directory_iterator(room_)) {
    const std::string name = Upper(e.path().filename().string());
    const auto dot = name.find('.');
    if (dot != std::string::npos && name.substr(dot) != ".CNT" && name != "NAMES.DAT" && name != "ROUTES.DAT") ++n;
  }
  return n;
}

// The clients' terminals are pumped while waiting, so their output keeps being read as they empty
// the queues. The last count decides, even when the time has run out.
bool Workstations::WaitQueuesEmpty(int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (Waiting() > 0 && std::chrono::steady_clock::now() < until)
    for (auto& [name, ws] : desks_)
      if (ws.term) ws.Settle(30);
  return Waiting() == 0;
}

Workstations::Workstations() {
  root_ = e2e::MakeTestDir("accept");
  // Only named here; quayadm init creates it in MakeMailroom.
  room_ = root_ + "/mailroom";
  boxes_ = root_ + "/mailboxes";
  fs::create_directories(boxes_);
}

// Clients are ended before the tree is removed, so they do not write into directories being
// deleted. The dispatcher is stopped only if TakeQueue started it.
Workstations::~Workstations() {
  for (auto& [name, ws] : desks_) {
    if (ws.term && ws.term->Running()) {
      ws.term->Signal(SIGTERM);
      int code = 0;
      ws.term->WaitForExit(5000, &code);
    }
  }
  if (bound_) DispatcherStop();
  fs::remove_all(root_);
}

// The arguments go to the shell as they are, so callers quote paths themselves. The input is piped
// in with a newline added, and the result is the exit status of quayadm, the last command of the
// pipe; -1 means the shell did not exit normally.
int Workstations::Quayadm(const std::string& args, std::string* out, const std::string& input) {
  const std::string outFile = root_ + "/quayadm.out";
  std::string command = std::string(QUAYADM_PATH) + " -m " + ShellQuote(room_) + " " + args;
  // init names the mailroom in its own arguments, so -m is left out.
  if (args.rfind("init ", 0) == 0) command = std::string(QUAYADM_PATH) + " " + args;
  command = "printf '%s\\n' " + ShellQuote(input) + " | " + command + " >" + ShellQuote(outFile) + " 2>&1";
  const int status = std::system(command.c_str());
  if (out) *out = ReadFile(outFile);
  fs::remove(outFile);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Workstations::MakeMailroom(const std::vector<Account>& users) {
  std::string out;
  ASSERT_EQ(Quayadm("init " + ShellQuote(room_), &out), 0) << out;
  for (const Account& a : users) {
    const std::string args = "add " + a.name + (a.password.empty() ? "" : " --password-stdin");
    ASSERT_EQ(Quayadm(args, &out, a.password), 0) << args << "\n" << out;
  }
}

void Workstations::WriteSystemIni(const std::string& extra) {
  // Through a link: the build's own path may be too long for the value.
  const std::string library = e2e::ShortLink(root_, QUAYNET_PATH, "quaynet.so");
  // Launch hands this directory to the client in ORVELSYS, so the file must be written before the
  // first launch.
  WriteFile(root_ + "/system/ORVELSYS.INI",
            Crlf("OS2_DISPATCHER=" + library + "\nDATA=" + room_ + "\nMAILBOXPATH=" + boxes_ +
                 "\n" + extra + "\n"));
}

Workstation& Workstations::Prepare(const std::string& user, const std::string& lines) {
  Workstation& ws = desks_[user];
  ws.user = user;
  ws.startDir = root_ + "/desks/" + user;
  fs::create_directories(ws.startDir);
  WriteFile(ws.startDir + "/MAIL.INI", Crlf("; settings of " + user + "\n" + lines + "\n"));
  // Remembered in upper case, the form in which ExpectNothingLeftBehind compares names.
  ownFiles_[user].insert("MAIL.INI");
  return ws;
}

void Workstations::WriteStartFile(const std::string& user, const std::string& name, const std::string& bytes) {
  // The desk must have been prepared: at() throws for an unknown user.
  WriteFile(desks_.at(user).startDir + "/" + name, bytes);
  ownFiles_[user].insert(Upper(name));
}

void Workstations::Launch(Workstation& ws, const std::vector<std::string>& args,
                          const std::vector<std::string>& env) {
  ws.term = std::make_unique<e2e::Terminal>();
  // Stands for the shell the client was started from; ExpectTerminalRestored looks for this prompt
  // after the exit.
  ws.term->Print(ws.user + "'s shell $ ");
  std::vector<std::string> argv = {ORVELVIO_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> full = env;
  full.push_back("ORVELSYS=" + root_ + "/system");
  full.push_back("ORVEL_SOUND=none");
  ASSERT_TRUE(ws.term->Start(argv, full, ws.startDir));
}

void Workstations::LaunchWithPassword(Workstation& ws, const std::string& password, std::string* received) {
  Launch(ws, {Upper(ws.user)});
  ASSERT_TRUE(ws.WaitFor("F10-Login")) << ws.Screen();
  ws.Settle();
  ws.Fill(password);
  const std::string title = "Mailbox: " + ws.user;
  const char* const box = " Messages received.";
  // Waiting mail brings up the New Messages box, otherwise the mailbox opens directly, so either
  // one ends the wait.
  ws.term->WaitUntil(
      [&] { return ws.Screen().find(title) != std::string::npos || ws.Screen().find(box) != std::string::npos; },
      kWaitMs, "the mailbox or the New Messages box");
  if (ws.Screen().find(box) != std::string::npos) {
    // A null pointer says that no mail is expected, and the box is then a failure. Without a box
    // the caller's string stays unchanged.
    ASSERT_NE(received, nullptr) << "mail at login nobody expected:\n" << ws.Screen();
    ws.Settle();
    const std::string row = ws.Row(ws.RowOf(box));
    // Cuts the message out of the row: with "BOB: " at column 2 and the box text of 19 characters
    // at 8, the length is 8 + 19 - 2 = 25, giving "BOB: 2 Messages received."
    const std::size_t at = row.find(ws.user + ": ");
    *received = row.substr(at, row.find(box) + std::string(box).size() - at);
    ws.term->Press(e2e::Key::kF10);
  }
  ASSERT_TRUE(ws.WaitFor(title)) << ws.Screen();
  ws.Settle();
}

void Workstations::LaunchAll(const std::vector<Account>& accounts) {
  for (const Account& a : accounts) {
    LaunchWithPassword(Ws(a.name), a.password);
    // A failed ASSERT in LaunchWithPassword returns only from there, so the loop has to stop
    // itself.
    if (HasFatalFailure()) return;
  }
}

void Workstations::Exit(Workstation& ws) {
  ws.term->Ctrl('x');
  ASSERT_TRUE(ws.WaitFor("Are you sure you want to exit Orvel ?")) << ws.Screen();
  ws.term->Press(e2e::Key::kF10);
  int code = -1000;
  ASSERT_TRUE(ws.term->WaitForExit(kWaitMs, &code)) << ws.Screen();
  EXPECT_EQ(code, 0) << ws.user;
  ExpectTerminalRestored(ws);
}

void Workstations::ExpectTerminalRestored(Workstation& ws) {
  const std::string& out = ws.term->Output();
  EXPECT_NE(ws.term->RowText(1).find(ws.user + "'s shell $ "), std::string::npos) << ws.term->ScreenText();
  EXPECT_EQ(ws.term->ScreenText().find("Mailbox: "), std::string::npos) << ws.term->ScreenText();
  EXPECT_GT(out.rfind("\x1b[?1049l"), out.rfind("\x1b[?1049h")) << ws.user;
  EXPECT_GT(out.rfind("\x1b[?1002l"), out.rfind("\x1b[?1002h")) << ws.user;
}

// Reads the mailbox files directly, without a client, and returns the messages in the reverse of
// the store's own walk.
std::vector<Arrived> Workstations::Mailbox(const std::string& user) {
  screens_test::EnsureStorePool();
  std::vector<Arrived> out;
  const std::string root = boxes_ + "/";
  MailboxSlot* box = OpenMailbox(user.c_str(), root.c_str());
  if (!box) return out;  // no mailbox yet: nothing arrived
  // NextSummary is given no index, so the numbers are gathered first and no message is read in the
  // middle of the walk.
  std::vector<int32_t> indexes;
  IndexSummary s;
  for (int32_t i = FirstSummary(box, kDefaultCriteria, s); i >= 0; i = NextSummary(box, kDefaultCriteria, s))
    indexes.push_back(i);
  std::reverse(indexes.begin(), indexes.end());
  for (int32_t i : indexes) {
    MessageRecord m;
    MessageRecordInit(m);
    EXPECT_EQ(ReadStoredMessage(box, i, m), 0) << user << " message " << i;
    out.push_back(send_test::Decode(m));
    MessageRecordRelease(m);
  }
  MailboxClose(box, false);
  return out;
}

// Returns raw file contents, so a test can search for an attachment's bytes. A missing directory
// gives an empty list.
std::vector<std::string> Workstations::MailboxFiles(const std::string& user) const {
  char dir[9];
  MailboxDirName(user.c_str(), '0', dir);
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(boxes_ + "/" + dir, ec))
    if (Upper(e.path().filename().string()) != "MAILBOX.IDX") out.push_back(ReadFile(e.path().string()));
  return out;
}

std::vector<Arrived> Workstations::TakeQueue(const std::string& user, const std::string& password) {
  if (!bound_) {
    screens_test::EnsureStorePool();
    // Maps drive C: to the root, so an absolute path with "C:" in front is valid for the
    // dispatcher; it has to be set before the reload.
    setenv("ORVEL_DRIVES", "C=/", 1);
    plat::DrivesReload();
    EXPECT_EQ(DispatcherStart((std::string("C:") + QUAYNET_PATH).c_str(), 0, 0, 0, 0, ("C:" + room_).c_str()), 0);
    bound_ = true;
  }
  // Once a name is registered here, registering it again does not ask for
  // the password, which the reader below does not know.
  char app[] = "MLNORVEL";
  // Copies, because NetSubmitName takes pointers to writable characters.
  std::string name = user, secret = password;
  EXPECT_EQ(NetSubmitName(app, name.data(), secret.data()), 0) << user;
  return send_test::TakeQueue(user.c_str());
}

// Stricter than Waiting: a mailroom file without a dot fails here too. Start directories may hold
// what the test put there and the names in allowed, given in capitals.
void Workstations::ExpectNothingLeftBehind(const std::map<std::string, std::set<std::string>>& allowed) {
  std::string report;
  EXPECT_EQ(Quayadm("check", &report), 0) << report;
  for (const std::string& entry : testing_mailroom::MailroomListing(room_)) {
    const std::string name = Upper(entry);
    const bool counter = name.size() > 4 && name.substr(name.size() - 4) == ".CNT";
    EXPECT_TRUE(name == "NAMES.DAT" || name == "ROUTES.DAT" || counter) << "left in the mailroom: " << name;
  }
  for (const auto& [user, ws] : desks_) {
    for (const auto& entry : fs::directory_iterator(ws.startDir)) {
      const std::string name = Upper(entry.path().filename().string());
      const bool own = ownFiles_[user].count(name) > 0;
      const auto extra = allowed.find(user);
      const bool expected = extra != allowed.end() && extra->second.count(name) > 0;
      EXPECT_TRUE(own || expected) << "left in " << user << "'s start directory: " << name;
    }
  }
}

}  // namespace acceptance

namespace acceptance {

Driver StartDriver(const std::string& room, int process, int count, const std::vector<std::string>& users,
                   const std::string& outputPath) {
  Driver d;
  d.output = outputPath;
  // Built before the fork; the child's argv points into these strings until execv replaces the
  // process.
  std::vector<std::string> args = {LOAD_DRIVER_PATH, QUAYNET_PATH, room, std::to_string(process),
                                   std::to_string(count)};
  args.insert(args.end(), users.begin(), users.end());
  d.pid = fork();
  if (d.pid == 0) {
    FILE* out = freopen(outputPath.c_str(), "w", stdout);
    if (!out) _exit(127);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit keeps the child from running the test program's exit
    // handlers and flushing its copied buffers.
    _exit(127);
  }
  return d;
}

// An exit gives its status, a signal its negative number, so SIGKILL gives -9. A second call for
// the same driver returns -1000, since the process has already been reaped.
int WaitDriver(const Driver& d) {
  int status = 0;
  if (waitpid(d.pid, &status, 0) != d.pid) return -1000;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// May be called while the driver runs, as it flushes after each line; the whole file is read again
// each time. "sent 0" and "sent 1" give {0, 1}.
std::set<int> Confirmed(const Driver& d) {
  std::set<int> out;
  std::istringstream in(ReadFile(d.output));
  std::string word;
  int n = 0;
  while (in >> word >> n)
    if (word == "sent") out.insert(n);
  return out;
}

std::set<std::string> ListedSubjects(Workstation& ws, const std::string& prefix) {
  std::set<std::string> seen;
  auto readPage = [&] {
    std::size_t added = 0;
    for (int r = 1; r <= ws.term->Rows(); ++r) {
      const std::string row = ws.Row(r);
      const std::size_t at = row.find(prefix);
      if (at == std::string::npos) continue;
      // The subject runs from the prefix to the next space, so the prefix may contain spaces
      // itself: "Load 9-" picks "Load 9-12" out of a row.
      std::size_t end = at + prefix.size();
      while (end < row.size() && row[end] != ' ') ++end;
      added += seen.insert(row.substr(at, end - at)).second ? 1 : 0;
    }
    return added;
  };
  ws.term->Press(e2e::Key::kHome);
  ws.Settle(300);
  readPage();
  // Ends after two pages in a row with no new subject; a single one may just be a screen not yet
  // redrawn.
  for (int still = 0; still < 2;) {
    ws.term->Press(e2e::Key::kPgDn);
    ws.Settle(300);
    still = readPage() == 0 ? still + 1 : 0;
  }
  ws.term->Press(e2e::Key::kHome);
  ws.Settle(200);
  return seen;
}

}  // namespace acceptance
