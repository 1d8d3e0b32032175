// The setup dialogs through the real program: Set Printer Port, Set
// Colors and Set Mailbox path, with what they leave in MAIL.INI.
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/e2e_fixture.h"
#include "tests/support/e2e_texts.h"
#include "ui/files/files.h"

namespace screens_test {
namespace {

using e2e::Key;

// Each test drives one dialog of the F6 menu by keys and judges it by the screen. MAIL.INI is read
// back only after ExitOrvel, so whatever the program writes on its way out is already in it.
class SetupE2E : public ScreensE2E {
 protected:
  std::string MailIni() const { return root_ + "/users/ALICE/mail.ini"; }
  // Works on a copy of `env`, with ALICE's login added last. Returns once her mailbox title is up
  // and the screen has settled, so the next key meets a finished main screen. A failed ASSERT
  // leaves only this helper, not the calling test.
  void StartAlice(const std::vector<std::string>& env = {}) {
    std::vector<std::string> full = env;
    full.push_back("ORVELUSER=ALICE");
    Start({}, full);
    ASSERT_TRUE(WaitFor("Mailbox: ALICE")) << Screen();
    Settle();
  }
  // `item` is the digit typed in the F6 menu: '2' for colors, '3' for the printer port, '5' for
  // the mailbox path. Call it from the main screen, as F6 is pressed first.
  void Setup(char item, const std::string& title) {
    term_.Press(Key::kF6);
    term_.Type(std::string(1, item));
    ASSERT_TRUE(WaitFor(title)) << Screen();
    Settle();
  }
  // True when the option of `label` shows as selected.
  bool Selected(const std::string& label) { return Row(RowOf(label)).find("(*)") != std::string::npos; }
};

TEST_F(SetupE2E, PrinterPortComparesExactlySoLowerCaseKeepsTheGroupsChoice) {
  Install({{"ALICE", "", ""}});  // MSDOSPRINTER stays at its built-in "lpt1"
  Seed("ALICE", {Msg("BOB", "hello")});
  const std::string lpt3 = root_ + "/lpt3.out";
  // Only LPT3 is mapped to this file, so text arriving there shows which port was used.
  StartAlice({"ORVEL_DEVICES=LPT3=" + lpt3});
  Setup('3', "Set Printer Port");
  term_.Alt('3');
  Settle();
  ASSERT_TRUE(Selected("3. LPT3:")) << Screen();
  term_.Press(Key::kEsc);  // cancelled: no setting changes, the group keeps LPT3
  ASSERT_TRUE(WaitGone("Set Printer Port")) << Screen();
  Setup('3', "Set Printer Port");
  EXPECT_TRUE(Selected("3. LPT3:")) << Screen();
  EXPECT_FALSE(Selected("1. LPT1:")) << "lpt1 is not LPT1\n" << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Set Printer Port")) << Screen();
  // Printing now goes to LPT3.
  term_.Press(Key::kF3);
  term_.Type("7");
  ASSERT_TRUE(WaitFor("Number of copies to print:")) << Screen();
  // Accepts the number of copies the field was preset with.
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Number of copies to print:")) << Screen();
  ExitOrvel();
  // rfind from position 0 yields 0 only if the output starts with this heading.
  EXPECT_EQ(ReadHostFile(lpt3).rfind("Mailbox list for ALICE\r\n", 0), 0u);
  EXPECT_NE(ReadHostFile(MailIni()).find("\r\nMSDOSPRINTER=LPT3\r\n"), std::string::npos) << ReadHostFile(MailIni());
}

// Nothing is selected by hand: the group already shows LPT1 while the setting is still "lpt1". The
// two differ when compared exactly, so F10 counts as a change and the upper-case name is written.
TEST_F(SetupE2E, PrinterPortOkOnTheSamePortInOtherCaseStillWritesIt) {
  Install({{"ALICE", "", ""}});
  StartAlice();
  Setup('3', "Set Printer Port");
  ASSERT_TRUE(Selected("1. LPT1:")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Set Printer Port")) << Screen();
  ExitOrvel();
  EXPECT_NE(ReadHostFile(MailIni()).find("MSDOSPRINTER=LPT1\r\n"), std::string::npos) << ReadHostFile(MailIni());
}

// Cells whose colours come from the main screen's palette row, the menu
// bar's and the status line's (none under a bar label, whose selection
// the menu keys move).
struct Probe {
  int col, row;
};
// Given as column, then row, both counted from 1: {76, 1} is the right part of the menu bar, {2,
// 25} the start of the status line.
constexpr Probe kProbes[] = {{76, 1}, {1, 2}, {10, 3}, {10, 5}, {10, 12}, {2, 25}, {60, 25}};

// Compares colours, bold and reverse only; blink is left out.
bool SameColours(const e2e::CellColours& a, const e2e::CellColours& b) {
  return a.fg == b.fg && a.bg == b.bg && a.bold == b.bold && a.reverse == b.reverse;
}

// Takes three sets of probes: `before` in scheme 1, `changed` after the switch in the running
// program, and `fresh` from a second start that reads the saved COLOR=2. The last two must agree
// cell by cell.
TEST_F(SetupE2E, MonochromeRedrawsInItsColoursWritesColorOnceAndAgainChangesNothing) {
  Install({{"ALICE", "", ""}});
  Seed("ALICE", {Msg("BOB", "hello")});
  StartAlice();
  std::vector<e2e::CellColours> before;
  for (const Probe& p : kProbes) before.push_back(term_.Colours(p.col, p.row));
  Setup('2', "Set Colors");
  ASSERT_TRUE(Selected("Color scheme 1:")) << Screen();
  term_.Alt('m');
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Set Colors")) << Screen();
  Settle();
  std::vector<e2e::CellColours> changed;
  for (const Probe& p : kProbes) changed.push_back(term_.Colours(p.col, p.row));
  ExitOrvel();
  const std::string written = ReadHostFile(MailIni());
  EXPECT_NE(written.find("\r\nCOLOR=2\r\n"), std::string::npos) << written;

  // What a start in monochrome shows is what the change showed.
  std::ofstream(MailIni(), std::ios::app) << "; kept as typed\r\n";
  StartAlice();
  int differing = 0;
  for (std::size_t i = 0; i < std::size(kProbes); ++i) {
    const e2e::CellColours fresh = term_.Colours(kProbes[i].col, kProbes[i].row);
    EXPECT_TRUE(SameColours(changed[i], fresh)) << kProbes[i].col << "," << kProbes[i].row << ": " << changed[i].fg
                                                << "/" << changed[i].bg << " then " << fresh.fg << "/" << fresh.bg
                                                << " before " << before[i].fg << "/" << before[i].bg;
    // Without this count the test would also pass if choosing monochrome changed nothing on
    // screen. One differing probe is enough, since some cells may look alike in both schemes.
    if (!SameColours(before[i], fresh)) ++differing;
  }
  EXPECT_GT(differing, 0) << "monochrome looks like scheme 1";
  // Chosen again: nothing to write, so the file keeps its lower-case line.
  Setup('2', "Set Colors");
  ASSERT_TRUE(Selected("Monochrome:")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Set Colors")) << Screen();
  ExitOrvel();
  EXPECT_NE(ReadHostFile(MailIni()).find("; kept as typed\r\n"), std::string::npos) << ReadHostFile(MailIni());
}

TEST_F(SetupE2E, MailboxPathRefusesAMissingDirectoryAndAGoodOneServesTheNextOpenMailbox) {
  Install({{"ALICE", "", "PROTECTED=N"}});
  Seed("ALICE", {Msg("BOB", "for alice")});
  const std::string shared = mailboxes_;
  // Seed puts mailboxes under `mailboxes_`, so it points at the other directory just while CAROL's
  // is made. It is restored before the program starts, which leaves ALICE alone in the shared
  // directory.
  mailboxes_ = root_ + "/other";
  std::filesystem::create_directories(mailboxes_);
  Seed("CAROL", {Msg("DAVE", "for carol")});
  mailboxes_ = shared;
  StartAlice();
  // Replaces the path in the dialog and submits it, but does not wait for the outcome, because the
  // two calls expect different ones: a message box, then a closed dialog.
  const auto typePath = [&](const std::string& path) {
    Setup('5', "Set Mailbox path");
    term_.Press(Key::kEnd);
    // Backspace deletes to the left, hence End first. A preset path longer than 72 characters
    // would keep its beginning in front of the typed one.
    for (int i = 0; i < 72; ++i) term_.Press(Key::kBackspace);
    term_.Type(path);
    term_.Press(Key::kF10);
  };
  typePath(root_ + "/missing");
  ASSERT_TRUE(WaitFor(e2e_texts::MessageText(kDirErrChange))) << Screen();
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitGone(e2e_texts::MessageText(kDirErrChange))) << Screen();
  EXPECT_TRUE(WaitFor("Set Mailbox path")) << "the dialog stays";
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone("Set Mailbox path")) << Screen();
  typePath(root_ + "/other");
  ASSERT_TRUE(WaitGone("Set Mailbox path")) << Screen();
  term_.Ctrl('o');
  ASSERT_TRUE(WaitFor("Open Mailbox")) << Screen();
  Settle();
  // RowOf gives 0 for text that is not on screen. CAROL listed and ALICE absent means the list
  // comes from the new directory alone.
  EXPECT_GT(RowOf("CAROL"), 0) << Screen();
  EXPECT_EQ(RowOf("ALICE"), 0) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitFor("Mailbox: CAROL")) << Screen();
  EXPECT_TRUE(WaitFor("for carol")) << Screen();
  ExitOrvel();
  // The new path served the running program, yet no such key may appear anywhere in the file.
  EXPECT_EQ(ReadHostFile(MailIni()).find("MAILBOXPATH"), std::string::npos) << "not written";
}

}  // namespace
}  // namespace screens_test
