// Search, save, print: BOB's mailbox holds last year's mail and today's
// from ALICE and CAROL; he searches by sender and date range, saves the
// two found messages to one file with word wrap and prints the list to
// the file that stands for his printer.
#include <chrono>
#include <ctime>

#include "tests/acceptance/workstations.h"
#include "tests/support/e2e_fixture.h"
#include "tests/support/list_stamp.h"
#include "platform/sys/clock.h"
#include "store/criteria.h"
#include "store/mailbox.h"
#include "tools/demoseed/seed.h"

namespace acceptance {
namespace {

using e2e::Key;
using screens_test::ListLine;
using screens_test::Stamp;
using screens_test::StampInRow;

// Longer than the wrap width of 76 and without a space, so a wrapped save has to break it inside
// the word, into 76 and 4 characters.
const std::string kLong(80, 'x');

class SearchSavePrint : public Workstations {
 protected:
  // The text goes in as two lines with no Enter after the second. SendForm returns after the form
  // has closed, so messages sent one after another arrive in a known order.
  void Send(Workstation& ws, const std::string& subject, const std::string& firstLine) {
    ws.OpenCreate({"BOB", "", "", "", subject, ""});
    ws.term->Type(firstLine);
    ws.term->Press(Key::kEnter);
    ws.term->Type(kLong);
    ws.SendForm("Create Message");
  }
};

// A saved message: a blank line, the header, the body wrapped at 76.
std::string Saved(const std::string& subject, const std::string& firstLine, const Stamp& when) {
  // From is fixed to ALICE, so this fits her messages alone. The 80 characters of kLong come out
  // as one line of 76 and one of 4.
  return "\r\nTo: BOB\r\nFrom: ALICE\r\nSubject: " + subject + "\r\nDate: " + when.date + "    Time: " + when.time +
         "\r\n\r\n" + firstLine + "\r\n" + kLong.substr(0, 76) + "\r\n" + kLong.substr(76) + "\r\n";
}

TEST_F(SearchSavePrint, FoundMessagesAreSavedWrappedAndTheListPrinted) {
  MakeMailroom(kThreeUsers);
  WriteSystemIni();
  Prepare("ALICE");
  Prepare("BOB", "MSDOSPRINTER=LPT2");
  Prepare("CAROL");
  // The seeding and the change of date below use the store inside the test process, not through a
  // client, so its pool has to be there first.
  screens_test::EnsureStorePool();
  SeedMessage old;
  old.from = "ALICE";
  old.to = "BOB";
  old.subject = "Last year's budget";
  old.body = "Old figures.\r\n";
  old.isNew = false;
  old.date = plat::PackDate(2020, 3, 1);
  ASSERT_EQ(SeedMailbox(boxes_ + "/", "BOB", {old}), 0);
  {  // writing stamps today: the summary gets its year back
    MailboxSlot* box = OpenMailbox("BOB", (boxes_ + "/").c_str());
    ASSERT_NE(box, nullptr);
    IndexSummary s;
    const int32_t index = FirstSummary(box, kDefaultCriteria, s);
    ASSERT_GE(index, 0);
    s.date = old.date;
    // WriteSummary is given no index, so the slot is pointed at the entry just found before the
    // call.
    box->currentIndex = index;
    ASSERT_EQ(WriteSummary(box, s), 0);
    MailboxClose(box, false);
  }
  Workstation& alice = Ws("ALICE");
  Workstation& bob = Ws("BOB");
  Workstation& carol = Ws("CAROL");
  LaunchWithPassword(alice, "apple");
  LaunchWithPassword(carol, "cherry");
  const std::string printer = root_ + "/printer.out";
  // Started by hand because LaunchWithPassword passes no environment. LPT2, the printer named in
  // BOB's MAIL.INI, is mapped to a plain file here.
  Launch(bob, {"bob"}, {"ORVEL_DEVICES=LPT2=" + printer});
  ASSERT_TRUE(bob.WaitFor("F10-Login")) << bob.Screen();
  bob.Settle();
  bob.Fill("banana");
  ASSERT_TRUE(bob.WaitFor("Mailbox: BOB")) << bob.Screen();

  Send(alice, "Budget one", "First draft.");
  Send(carol, "Lunch", "Noon?");
  Send(alice, "Budget two", "Second draft.");
  for (const char* s : {"Budget one", "Lunch", "Budget two"}) ASSERT_TRUE(bob.WaitFor(s)) << bob.Screen();
  ASSERT_TRUE(WaitQueuesEmpty());
  bob.Settle(300);
  // The clients choose the times, so they are read off the list and built into the expected
  // printout and saved file.
  const Stamp one = StampInRow(bob.Row(bob.RowOf("Budget one")));
  const Stamp two = StampInRow(bob.Row(bob.RowOf("Budget two")));

  // ALICE's mail of today only.
  const std::time_t now = std::time(nullptr);
  char today[16];
  std::strftime(today, sizeof today, "%m-%d-%y", std::localtime(&now));
  bob.term->Ctrl('s');
  ASSERT_TRUE(bob.WaitFor("F10-Search")) << bob.Screen();
  bob.Settle();
  // Each condition has a message to keep out: the sender drops CAROL's "Lunch", the date range
  // drops ALICE's message of 2020.
  bob.term->Alt('n');
  bob.term->Type("ALICE");
  bob.term->Alt('d');
  bob.term->Type(today);
  bob.term->Alt('e');
  bob.term->Type(today);
  bob.term->Press(Key::kF10);
  ASSERT_TRUE(bob.WaitGone("F10-Search")) << bob.Screen();
  ASSERT_TRUE(bob.WaitFor("Mailbox: BOB (SEARCHED)")) << bob.Screen();
  bob.Settle(300);
  EXPECT_GT(bob.RowOf("Budget one"), 0) << bob.Screen();
  EXPECT_GT(bob.RowOf("Budget two"), 0) << bob.Screen();
  // RowOf counts rows from 1, so 0 means the text is on no row.
  EXPECT_EQ(bob.RowOf("Lunch"), 0) << bob.Screen();
  EXPECT_EQ(bob.RowOf("Last year's budget"), 0) << bob.Screen();

  // Print the found list first, while both are still new.
  bob.term->Press(Key::kF3);
  bob.term->Type("7");
  ASSERT_TRUE(bob.WaitFor("Number of copies to print:")) << bob.Screen();
  bob.Settle();
  bob.term->Press(Key::kF10);
  // The later message stands first, and a form feed ends the page.
  const std::string list = "Mailbox list for BOB\r\n\r\n" + ListLine("1--N", "ALICE", "Budget two", two) +
                           ListLine("1--N", "ALICE", "Budget one", one) + "\f";
  // Waits for the expected length only; the comparison after it still catches wrong or surplus
  // bytes.
  const auto printed = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
  while (ReadFile(printer).size() < list.size() && std::chrono::steady_clock::now() < printed) bob.Settle(50);
  EXPECT_EQ(ReadFile(printer), list);

  // Both found messages into one file, wrapped.
  bob.term->Press(Key::kHome);
  // Home goes to the first row and Shift+Down extends the selection to the second, so the save
  // covers both messages.
  bob.term->Press(Key::kDown, e2e::kShift);
  bob.Settle();
  bob.term->Press(Key::kF3);
  ASSERT_TRUE(bob.WaitFor("4. Save to file")) << bob.Screen();
  bob.term->Type("4");
  ASSERT_TRUE(bob.WaitFor("F10-Save")) << bob.Screen();
  bob.Settle();
  // Typed without an extension; the file is looked for as budget.txt.
  bob.term->Type("budget");
  bob.term->Alt('w');
  bob.term->Press(Key::kF10);
  ASSERT_TRUE(bob.WaitGone("F10-Save")) << bob.Screen();
  for (Workstation* ws : {&alice, &bob, &carol}) Exit(*ws);

  EXPECT_EQ(ReadFile(bob.startDir + "/budget.txt"),
            Saved("Budget two", "Second draft.", two) + Saved("Budget one", "First draft.", one));
  // The name is in capitals because directory entries are compared in upper case. The printer file
  // lies outside the start directories and needs no entry.
  ExpectNothingLeftBehind({{"BOB", {"BUDGET.TXT"}}});
}

}  // namespace
}  // namespace acceptance
