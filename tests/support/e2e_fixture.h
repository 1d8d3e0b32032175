// A throw-away installation for the screens' end-to-end tests: a mailroom
// made with quayadm, settings, users and mailboxes written through the
// store, and the real program in a pseudo-terminal.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/e2e.h"
#include "tools/demoseed/seed.h"

namespace screens_test {

struct UserSpec {
  std::string name;
  std::string password;      // registered with the dispatcher; empty for none
  std::string mailIniExtra;  // lines added to the user's MAIL.INI, '\n'-separated
};

class ScreensE2E : public ::testing::Test {
 protected:
  ScreensE2E();
  ~ScreensE2E() override;

  // Mailroom, ORVELSYS.INI and each user's directory with NAME.TXT and
  // MAIL.INI (WARN_DELETE and PROTECTED as given).
  void Install(const std::vector<UserSpec>& users, const std::string& systemExtra = "");
  // Writes messages into a user's mailbox through the store.
  void Seed(const std::string& user, const std::vector<SeedMessage>& messages);
  // Starts the program with ORVELSYS set and the given switches and
  // environment entries (for example "ORVELUSER=ALICE").
  void Start(const std::vector<std::string>& args, const std::vector<std::string>& env = {});
  // Starts as `user` and waits for its mailbox title.
  void StartAs(const std::string& user, const std::vector<std::string>& args = {});

  // The waits end on a whole frame (see Terminal::WaitIdle), so what a
  // test reads next is not half drawn; their limits allow for a loaded
  // machine and cost nothing when the screen comes in time.
  bool WaitFor(const std::string& text, int ms = 15000);
  bool WaitGone(const std::string& text, int ms = 10000);
  std::string Screen() const { return term_.ScreenText(); }
  std::string Row(int row) const { return term_.RowText(row); }
  // Row of the screen holding text, or 0.
  int RowOf(const std::string& text) const;
  // Lets the program settle: reads output for a moment, then until the
  // program has handled every key and drawn a whole frame.
  void Settle(int ms = 150);
  int WaitExit(int ms = 15000);
  // Ctrl-X, yes to the exit question, and a clean exit.
  void ExitOrvel();

  // The summary flags of a stored mailbox, read through the store.
  struct Stored {
    std::string subject;
    bool isNew;
  };
  std::vector<Stored> StoredMessages(const std::string& user);

  std::string root_;
  std::string mailboxes_;
  e2e::Terminal term_;
};

// A host file's bytes ("" when it cannot be read).
std::string ReadHostFile(const std::string& path);

// The test process's own pool, shared by every helper that reads or
// writes mailboxes through the store.
void EnsureStorePool();

// A message from `from` with the given subject (body "Body of SUBJECT").
SeedMessage Msg(const std::string& from, const std::string& subject, bool isNew = false);

}  // namespace screens_test
