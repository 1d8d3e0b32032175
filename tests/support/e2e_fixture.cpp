/*
 * Sets up one installation under a temporary root_, drives the client in term_ and reads mailboxes
 * back through the store. Install writes the ORVELSYS.INI that Start points the client to, so it
 * comes first; Seed fills the mailboxes the client then opens. Seeding and reading back use a pool
 * of the test process, not the client's. The destructor ends a client still running before it
 * deletes the tree.
 */
#include "tests/support/e2e_fixture.h"

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "store/criteria.h"
#include "store/mailbox.h"
#include "ui/mem/mem.h"

namespace screens_test {
namespace {

constexpr uint32_t kSeedPool = 1024 * 1024;

// True only for exit status 0. The redirection follows the whole string, so in Install's pipe it
// silences quayadm and not echo, whose output must still get through.
bool Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

void WriteCrlf(const std::string& path, const std::string& lines) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::string crlf;
  for (char c : lines) {
    // Lines come in with a bare '\n': "A\nB\n" is written as A CR LF B CR LF, and a '\r' already
    // there would be doubled.
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  std::ofstream(path, std::ios::binary) << crlf;
}

// One pool for the whole test process: the store keeps handles of its
// own between calls, which a fresh pool would leave dangling.
void EnsurePool() {
  // The static runs MemInit once; a failure is remembered, so every later call fails the test
  // again.
  static const bool ready = MemInit(kSeedPool) == 0;
  ASSERT_TRUE(ready);
}

}  // namespace

void EnsureStorePool() { EnsurePool(); }

SeedMessage Msg(const std::string& from, const std::string& subject, bool isNew) {
  SeedMessage m;
  m.from = from;
  m.to = "ALICE";
  m.subject = subject;
  m.body = "Body of " + subject + "\r\n";
  m.isNew = isNew;
  return m;
}

ScreensE2E::ScreensE2E() {
  root_ = e2e::MakeTestDir("screens");
  mailboxes_ = root_ + "/mailboxes";
  std::filesystem::create_directories(mailboxes_);
}

ScreensE2E::~ScreensE2E() {
  // A test that failed midway can leave the client running; it gets up to three seconds to end
  // before its files go.
  if (term_.Running()) {
    term_.Signal(SIGTERM);
    int code = 0;
    term_.WaitForExit(3000, &code);
  }
  std::filesystem::remove_all(root_);
}

void ScreensE2E::Install(const std::vector<UserSpec>& users, const std::string& systemExtra) {
  const std::string room = root_ + "/mailroom";
  ASSERT_TRUE(Shell(std::string(QUAYADM_PATH) + " init " + room));
  for (const UserSpec& u : users) {
    std::string add = std::string(QUAYADM_PATH) + " -m " + room + " add " + u.name;
    // Without a password quayadm gets an empty input, so it can't wait for one. Otherwise echo
    // pipes the password in from between single quotes, so it must hold none itself.
    if (u.password.empty()) {
      add += " </dev/null";
    } else {
      add = "echo '" + u.password + "' | " + add + " --password-stdin";
    }
    ASSERT_TRUE(Shell(add)) << add;
    WriteCrlf(root_ + "/users/" + u.name + "/NAME.TXT", u.name + "\n");
    WriteCrlf(root_ + "/users/" + u.name + "/mail.ini", "; " + u.name + "\n" + u.mailIniExtra + "\n");
  }
  // Through a link: the build's own path may be too long for the value.
  const std::string library = e2e::ShortLink(root_, QUAYNET_PATH, "quaynet.so");
  WriteCrlf(root_ + "/ORVELSYS.INI", "OS2_DISPATCHER=" + library + "\nDATA=" + room +
                                         "\nUSERS_DIR=" + root_ + "/users\nMAILBOXPATH=" + mailboxes_ +
                                         "\n" + systemExtra);
}

void ScreensE2E::Seed(const std::string& user, const std::vector<SeedMessage>& messages) {
  EnsurePool();
  ASSERT_EQ(SeedMailbox(mailboxes_ + "/", user, messages), 0);
}

std::vector<ScreensE2E::Stored> ScreensE2E::StoredMessages(const std::string& user) {
  std::vector<Stored> out;
  EnsurePool();
  const std::string root = mailboxes_ + "/";
  MailboxSlot* box = OpenMailbox(user.c_str(), root.c_str());
  // EXPECT and not ASSERT, since ASSERT returns without a value and this function has one to
  // return.
  EXPECT_NE(box, nullptr);
  if (box) {
    IndexSummary s;
    for (int32_t i = FirstSummary(box, kDefaultCriteria, s); i >= 0; i = NextSummary(box, kDefaultCriteria, s))
      out.push_back({s.subject, s.isNew != 0});
    MailboxClose(box, false);
  }
  return out;
}

void ScreensE2E::Start(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  std::vector<std::string> argv = {ORVELVIO_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> full = env;
  full.push_back("ORVELSYS=" + root_);
  // Silent unless the test listens to the tones itself.
  bool sound = false;
  // rfind from position 0 matches only at the start, so the name inside another entry's value
  // doesn't count.
  for (const std::string& e : env) sound = sound || e.rfind("ORVEL_SOUND=", 0) == 0;
  if (!sound) full.push_back("ORVEL_SOUND=none");
  ASSERT_TRUE(term_.Start(argv, full));
}

void ScreensE2E::StartAs(const std::string& user, const std::vector<std::string>& args) {
  Start(args, {"ORVELUSER=" + user});
  ASSERT_TRUE(WaitFor("Mailbox: " + user)) << Screen();
  Settle();
}

bool ScreensE2E::WaitFor(const std::string& text, int ms) {
  if (!term_.WaitForText(text, ms)) return false;
  term_.WaitIdle();
  return true;
}

// A torn frame can lack text the whole one still shows.
bool ScreensE2E::WaitGone(const std::string& text, int ms) {
  // The deadline is looked at between rounds, so a WaitIdle under way can carry the call past ms.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    term_.Pump(30);
    if (Screen().find(text) != std::string::npos) continue;
    term_.WaitIdle();
    if (Screen().find(text) == std::string::npos) return true;
  }
  return false;
}

void ScreensE2E::Settle(int ms) {
  term_.Pump(ms);
  term_.WaitIdle();
}

int ScreensE2E::RowOf(const std::string& text) const {
  for (int r = 1; r <= term_.Rows(); ++r)
    if (term_.RowText(r).find(text) != std::string::npos) return r;
  return 0;
}

int ScreensE2E::WaitExit(int ms) {
  // Outside the 0 to 255 of an exit status, so a timeout can't pass for a clean exit.
  int code = -1000;
  if (!term_.WaitForExit(ms, &code)) return -1000;
  return code;
}

void ScreensE2E::ExitOrvel() {
  term_.Ctrl('x');
  ASSERT_TRUE(WaitFor("Are you sure you want to exit Orvel ?")) << Screen();
  term_.Press(e2e::Key::kF10);
  ASSERT_EQ(WaitExit(), 0);
}

std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace screens_test
