// Printing through the real program into a file or a command standing for
// the printer: copies, marked items, the viewed message, the mailbox list
// and "Printer not ready, retry?".
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/e2e_fixture.h"
#include "tests/support/list_stamp.h"
#include "tests/support/e2e_texts.h"
#include "ui/msgbox/codes.h"

namespace screens_test {
namespace {

using e2e::Key;

constexpr const char kCopiesLabel[] = "Number of copies to print:";
constexpr const char kRetry[] = "Printer not ready, retry?";

// A rendered message as the printer gets it: two blanks before each line.
std::string Printed(const std::string& from, const std::string& subject, const Stamp& when) {
  return "  To: ALICE\r\n  From: " + from + "\r\n  Subject: " + subject + "\r\n  Date: " + when.date +
         "    Time: " + when.time + "\r\n  \r\n  Body of " + subject + "\r\n\f";
}

class PrintE2E : public ScreensE2E {
 protected:
  std::string PrinterFile() const { return root_ + "/printer.out"; }
  // Seeds ALICE's mailbox; the list then reads first, second, third and
  // the current line is "second" (the oldest new one).
  void InstallAlice(const std::string& mailIni = "") {
    Install({{"ALICE", "", mailIni}});
    Seed("ALICE", {Msg("DAVE", "third"), Msg("CAROL", "second", true), Msg("BOB", "first", true)});
  }
  void StartWith(const std::string& devices) {
    Start({}, {"ORVELUSER=ALICE", "ORVEL_DEVICES=" + devices});
    ASSERT_TRUE(WaitFor("Mailbox: ALICE")) << Screen();
    Settle();
  }
  // Answers the Print dialog with `copies` typed over its "1".
  void GiveCopies(const std::string& copies, Key submit = Key::kF10) {
    ASSERT_TRUE(WaitFor(kCopiesLabel)) << Screen();
    Settle();
    term_.Press(Key::kEnd);
    term_.Press(Key::kBackspace);
    term_.Type(copies);
    term_.Press(submit);
  }
  // Waits until the printer file holds `bytes` bytes.
  std::string WaitForPrinted(std::size_t bytes, int ms = 5000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::string got;
    while (std::chrono::steady_clock::now() < until) {
      got = ReadHostFile(PrinterFile());
      if (got.size() >= bytes) break;
      term_.Pump(30);
    }
    return got;
  }
  Stamp StampOf(const std::string& subject) { return StampInRow(Row(RowOf(subject))); }
};

TEST_F(PrintE2E, TwoCopiesOfTwoMarkedItemsPrintInListOrderAndMarkBothRead) {
  InstallAlice();
  StartWith("LPT1=" + PrinterFile());
  const Stamp first = StampOf("first"), second = StampOf("second");
  term_.Press(Key::kUp, e2e::kShift);  // marks "second" and "first"
  Settle();
  term_.Ctrl('p');
  GiveCopies("2");
  ASSERT_TRUE(WaitFor("Are you sure you want to print")) << Screen();
  EXPECT_TRUE(WaitFor("2 copies?")) << Screen();
  term_.Press(Key::kF10);
  const std::string one = Printed("BOB", "first", first) + Printed("CAROL", "second", second);
  EXPECT_EQ(WaitForPrinted(2 * one.size()), one + one);
  ExitOrvel();
  const auto stored = StoredMessages("ALICE");
  ASSERT_EQ(stored.size(), 3u);
  for (const auto& s : stored) EXPECT_FALSE(s.isNew) << s.subject;
}

// A list of new messages loses each line as it is printed and marked read:
// the second marked line must still be the one the user marked.
TEST_F(PrintE2E, TwoMarkedFromAListOfNewMessagesAreTheTwoPrinted) {
  Install({{"ALICE", "", ""}});
  // The list reads A, B, C, D, E; B and E were read.
  Seed("ALICE", {Msg("EVE", "E", false), Msg("DAVE", "D", true), Msg("CAROL", "C", true), Msg("BOB", "B", false),
                 Msg("ANN", "A", true)});
  StartWith("LPT1=" + PrinterFile());
  const Stamp a = StampOf("ANN"), c = StampOf("CAROL");
  term_.Ctrl('s');
  ASSERT_TRUE(WaitFor("F10-Search")) << Screen();
  Settle();
  term_.Alt('w');
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitFor("Mailbox: ALICE (SEARCHED)")) << Screen();
  Settle();
  ASSERT_EQ(RowOf("BOB"), 0) << Screen();
  term_.Press(Key::kHome);
  term_.Press(Key::kDown, e2e::kShift);  // A and C
  Settle();
  term_.Ctrl('p');
  GiveCopies("1");
  const std::string both = Printed("ANN", "A", a) + Printed("CAROL", "C", c);
  EXPECT_EQ(WaitForPrinted(both.size()), both);
  ExitOrvel();
  std::string stillNew;
  for (const auto& m : StoredMessages("ALICE"))
    if (m.isNew) stillNew += m.subject;
  EXPECT_EQ(stillNew, "D");
}

TEST_F(PrintE2E, TheViewedMessageAndThenTheMailboxList) {
  InstallAlice();
  StartWith("LPT1=" + PrinterFile());
  const Stamp first = StampOf("first"), second = StampOf("second"), third = StampOf("third");
  term_.Press(Key::kEnter);  // views "second"
  ASSERT_TRUE(WaitFor("Body of second")) << Screen();
  term_.Press(Key::kF8);
  term_.Type("7");
  ASSERT_TRUE(WaitFor(kCopiesLabel)) << Screen();
  Settle();
  // The dialog shows the dimmed bar of the screen it was opened from.
  EXPECT_NE(Row(1).find("Options"), std::string::npos) << Row(1);
  EXPECT_EQ(Row(1).find("Mailbox"), std::string::npos) << Row(1);
  GiveCopies("1");
  const std::string message = Printed("CAROL", "second", second);
  ASSERT_EQ(WaitForPrinted(message.size()), message);
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone("Body of second")) << Screen();
  term_.Press(Key::kF3);
  term_.Type("7");
  ASSERT_TRUE(WaitFor(kCopiesLabel)) << Screen();
  Settle();
  EXPECT_NE(Row(1).find("Mailbox"), std::string::npos) << Row(1);
  GiveCopies("1");
  const std::string list = "Mailbox list for ALICE\r\n\r\n" + ListLine("1--N", "BOB", "first", first) +
                           ListLine("1---", "CAROL", "second", second) + ListLine("1---", "DAVE", "third", third) +
                           "\f";
  EXPECT_EQ(WaitForPrinted(message.size() + list.size()), message + list);
}

// The viewed message through a pipe and through a file: in the locale's
// UTF-8, or as code page 437 bytes with PRINTER_CHARSET=CP437.
struct PrintCharsetCase {
  const char* what;
  const char* settings;
  bool pipe;
  std::string body;
};
void PrintTo(const PrintCharsetCase& c, std::ostream* os) { *os << c.what; }

class PrintCharsetE2E : public PrintE2E, public ::testing::WithParamInterface<PrintCharsetCase> {};

TEST_P(PrintCharsetE2E, TheMessageGoesToThePrinterInItsCharset) {
  const PrintCharsetCase& c = GetParam();
  Install({{"ALICE", "", c.settings}});
  SeedMessage m = Msg("BOB", "accents");
  m.body = "Caf\x82 \xC4 \xE1\r\n";
  Seed("ALICE", {m});
  StartWith(c.pipe ? "LPT1=|cat > " + PrinterFile() : "LPT1=" + PrinterFile());
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitFor("Caf\xC3\xA9")) << Screen();
  term_.Press(Key::kF8);
  term_.Type("7");
  GiveCopies("1");
  const std::string want = "\r\n  " + c.body + "\r\n\f";
  std::string printed;
  ASSERT_TRUE(term_.WaitUntil([&] {
    printed = ReadHostFile(PrinterFile());
    return printed.find(want) != std::string::npos;
  }, 10000, "the printed message")) << printed;
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitFor("Mailbox: ALICE")) << Screen();
  ExitOrvel();
}

INSTANTIATE_TEST_SUITE_P(
    Table, PrintCharsetE2E,
    ::testing::Values(
        PrintCharsetCase{"Utf8Pipe", "", true, "Caf\xC3\xA9 \xE2\x94\x80 \xC3\x9F"},
        PrintCharsetCase{"Utf8File", "", false, "Caf\xC3\xA9 \xE2\x94\x80 \xC3\x9F"},
        PrintCharsetCase{"Cp437Pipe", "PRINTER_CHARSET=CP437", true, "Caf\x82 \xC4 \xE1"},
        // The text files' setting leaves the printer alone.
        PrintCharsetCase{"TextFilesOnly", "TEXT_FILES=CP437", false, "Caf\xC3\xA9 \xE2\x94\x80 \xC3\x9F"}),
    [](const ::testing::TestParamInfo<PrintCharsetCase>& info) { return std::string(info.param.what); });

TEST_F(PrintE2E, TheCopiesFieldTakesOnlyANumberAndMoreThanOneIsConfirmed) {
  InstallAlice();
  StartWith("LPT1=" + PrinterFile());
  struct Case {
    const char* typed;
    Key submit;            // F10-Print or Enter in the field
    const char* question;  // the box's extra line, or null for "Invalid number."
    Key answer;
  };
  const Case cases[] = {
      {"x", Key::kF10, nullptr, Key::kEnter},
      {"1x", Key::kEnter, nullptr, Key::kEnter},
      {"", Key::kF10, " copies?", Key::kF10},  // empty is 0: asked, then nothing printed
      {"3", Key::kEnter, "3 copies?", Key::kEsc},
  };
  for (const Case& c : cases) {
    term_.Press(Key::kF3);
    term_.Type("7");
    GiveCopies(c.typed, c.submit);
    if (!c.question) {
      ASSERT_TRUE(WaitFor(e2e_texts::MessageText(kMsgInvalidNumber))) << Screen();
      term_.Press(c.answer);
      ASSERT_TRUE(WaitGone(e2e_texts::MessageText(kMsgInvalidNumber))) << Screen();
      EXPECT_TRUE(WaitFor(kCopiesLabel)) << "the dialog stays";
      term_.Press(Key::kEsc);
    } else {
      ASSERT_TRUE(WaitFor("Are you sure you want to print")) << c.typed << "\n" << Screen();
      EXPECT_TRUE(WaitFor(c.question)) << Screen();
      term_.Press(c.answer);
    }
    ASSERT_TRUE(WaitGone(kCopiesLabel)) << c.typed << "\n" << Screen();
  }
  Settle(300);
  struct stat st;
  EXPECT_NE(stat(PrinterFile().c_str(), &st), 0) << "nothing was printed";
}

// The "1" the field starts with is replaced by the first digit typed; a
// key that moves the cursor first keeps it.
TEST_F(PrintE2E, TheFirstDigitTypedReplacesThePresetOne) {
  InstallAlice();
  StartWith("LPT1=" + PrinterFile());
  const struct {
    bool moveFirst;
    const char* question;
  } cases[] = {{false, "2 copies?"}, {true, "12 copies?"}};
  for (const auto& c : cases) {
    term_.Press(Key::kF3);
    term_.Type("7");
    ASSERT_TRUE(WaitFor(kCopiesLabel)) << Screen();
    Settle();
    if (c.moveFirst) term_.Press(Key::kEnd);
    term_.Type("2");
    term_.Press(Key::kF10);
    ASSERT_TRUE(WaitFor("Are you sure you want to print")) << Screen();
    EXPECT_NE(Screen().find(std::string(" ") + c.question), std::string::npos) << Screen();
    term_.Press(Key::kEsc);
    ASSERT_TRUE(WaitGone(kCopiesLabel)) << Screen();
  }
}

// A print command that fails the first time (as lp does for a printer it
// cannot reach) and writes to a file the second.
TEST_F(PrintE2E, ACommandThatFailsIsAskedAboutAndYesPrintsThePartAgain) {
  InstallAlice();
  const std::string marker = root_ + "/tried";
  StartWith("LPT1=|if [ -e " + marker + " ]; then cat > " + PrinterFile() + "; else touch " + marker +
            "; cat >/dev/null; exit 1; fi");
  term_.Press(Key::kF3);
  term_.Type("7");
  GiveCopies("1");
  ASSERT_TRUE(WaitFor(kRetry)) << Screen();
  Settle();
  EXPECT_NE(Row(25).find("Printing..."), std::string::npos) << Row(25);
  EXPECT_TRUE(term_.Colours(2, 25).blink);
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone(kRetry)) << Screen();
  EXPECT_TRUE(WaitGone("Printing...")) << Row(25);
  ExitOrvel();
  const std::string printed = ReadHostFile(PrinterFile());
  EXPECT_EQ(printed.rfind("Mailbox list for ALICE\r\n\r\n", 0), 0u) << printed;
  EXPECT_EQ(printed.size(), 26u + 3 * 80 + 1);
  EXPECT_EQ(printed.back(), '\f');
}

// Printing reads a message as viewing does: a new certified one sends its
// read receipt, once however many copies.
TEST_F(PrintE2E, PrintingANewCertifiedMessageSendsOneReadReceipt) {
  Install({{"ALICE", "", ""}, {"BOB", "", ""}});
  SeedMessage certified = Msg("BOB", "Contract", true);
  certified.handling = 0x08;
  Seed("ALICE", {Msg("CAROL", "plain"), certified});
  StartWith("LPT1=" + PrinterFile());
  ASSERT_NE(Row(RowOf("Contract")).find("N"), std::string::npos) << Screen();
  term_.Ctrl('p');
  GiveCopies("2");
  ASSERT_TRUE(WaitFor("2 copies?")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone(kCopiesLabel)) << Screen();
  ExitOrvel();
  const std::string printed = ReadHostFile(PrinterFile());
  const std::size_t first = printed.find("  Subject: Contract\r\n");
  ASSERT_NE(first, std::string::npos) << printed;
  EXPECT_NE(printed.find("  Subject: Contract\r\n", first + 1), std::string::npos) << "two copies";
  const std::string status = std::string(QUAYADM_PATH) + " -m " + root_ + "/mailroom status";
  std::string report;
  if (FILE* out = popen(status.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, out)) report += buffer;
    pclose(out);
  }
  const std::size_t bob = report.find("(BOB (MLNORVEL)):");
  ASSERT_NE(bob, std::string::npos) << report;
  const std::string line = report.substr(bob, report.find('\n', bob) - bob);
  EXPECT_NE(line.find(", 1 waiting,"), std::string::npos) << report;
}

// Out of the box: no mapping, and LPT1 reaches the default queue through
// the lp on PATH (here one that keeps the job in a file).
TEST_F(PrintE2E, AnUnmappedPrinterPortPrintsThroughLp) {
  InstallAlice();
  const std::string bin = root_ + "/bin";
  std::filesystem::create_directories(bin);
  std::ofstream(bin + "/lp") << "#!/bin/sh\nprintf '%s' \"$*\" > " << root_ << "/lp.args; cat > " << PrinterFile()
                             << "\n";
  std::filesystem::permissions(bin + "/lp", std::filesystem::perms::owner_all);
  Start({}, {"ORVELUSER=ALICE", "PATH=" + bin + ":/usr/bin:/bin"});
  ASSERT_TRUE(WaitFor("Mailbox: ALICE")) << Screen();
  Settle();
  term_.Press(Key::kF3);
  term_.Type("7");
  GiveCopies("1");
  ASSERT_TRUE(WaitGone(kCopiesLabel)) << Screen();
  ExitOrvel();
  const std::string printed = ReadHostFile(PrinterFile());
  EXPECT_EQ(printed.rfind("Mailbox list for ALICE\r\n\r\n", 0), 0u) << printed;
  EXPECT_EQ(printed.back(), '\f');
  EXPECT_EQ(ReadHostFile(root_ + "/lp.args"), "") << "the default destination";
}

TEST_F(PrintE2E, APrinterThatCannotBeOpenedAsksOncePerPart) {
  InstallAlice("MSDOSPRINTER=COM1");  // serial ports print only where mapped
  StartWith("LPT1=" + PrinterFile());
  term_.Press(Key::kUp, e2e::kShift);
  Settle();
  term_.Ctrl('p');
  GiveCopies("2");
  ASSERT_TRUE(WaitFor("2 copies?")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitFor(kRetry)) << Screen();
  // No gives up the part, both items with it; the second copy asks again.
  term_.Press(Key::kEsc);
  Settle(300);
  ASSERT_NE(Screen().find(kRetry), std::string::npos) << Screen();
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone(kRetry)) << Screen();
  Settle(300);
  // A third question would have taken this Esc; the main screen asks to exit.
  term_.Press(Key::kEsc);
  EXPECT_TRUE(WaitFor("Are you sure you want to exit Orvel ?")) << Screen();
  EXPECT_EQ(Screen().find("Printing..."), std::string::npos) << Screen();
}

TEST_F(PrintE2E, EveryNamesListIncludingTheEmptyOnesAndNoStoredPassword) {
  const std::string dir = root_ + "/users/ALICE/";
  Install({{"ALICE", "", "YOURS=" + dir + "default.nmy\nTHEIRS=" + dir + "alice.nmt\nGROUP=" + dir + "alice.nmg"},
           {"BOB", "SECRET", ""}});
  const auto write = [](const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  };
  // The auto-login list logs BOB in with his stored password.
  write(dir + "default.nmy", "[YOUR]\r\nALICE\r\nBOB;SECRET\r\n");
  write(dir + "alice.nmt", "[THEIR]\r\nCAROL;HQ:CAROL\r\n");
  write(dir + "alice.nmg", "[MAILLIST]\r\n>*TEAM\r\nBOB\r\nCAROL;HQ:CAROL\r\n");
  Seed("ALICE", {Msg("BOB", "hello")});
  StartWith("LPT1=" + PrinterFile());
  term_.Press(Key::kF5);
  term_.Type("6");
  ASSERT_TRUE(WaitFor("Print Names Lists")) << Screen();
  for (char hot : {'u', 'a', 'm', 'b', 'l'}) term_.Alt(hot);
  term_.Press(Key::kF10);
  GiveCopies("1");
  // Auto-login, personal book, public book, personal lists, public lists.
  const std::string expected =
      "Auto Login List\r\n\r\n     ALICE (Auto Password OFF)\r\n     BOB (Auto Password ON)\r\n\f"
      "Personal Address Book Contents\r\n\r\n     Name                      Route\r\n"
      "     CAROL                    HQ:CAROL\r\n\f"
      "Public Address Book Contents\r\n\r\nAddress book is empty\r\n\f"
      "Personal Mailing Lists\r\n\r\nGroup   User                      Route\r\n*TEAM\r\n"
      "        BOB                      \r\n        CAROL                    HQ:CAROL\r\n\r\n\f"
      "Public Mailing Lists\r\n\r\nMailing List is empty\r\n\f";
  const std::string printed = WaitForPrinted(expected.size());
  EXPECT_EQ(printed, expected);
  EXPECT_EQ(printed.find("SECRET"), std::string::npos);
}

// A names list goes through the same stream: in the locale's UTF-8, its
// columns still counted in characters.
TEST_F(PrintE2E, ANamesListIsPrintedInThePrinterCharset) {
  const std::string dir = root_ + "/users/ALICE/";
  Install({{"ALICE", "", "THEIRS=" + dir + "alice.nmt"}});
  std::ofstream(dir + "alice.nmt", std::ios::binary) << "[THEIR]\r\nJOS\x90;HQ:JOS\x90\r\n";
  Seed("ALICE", {Msg("BOB", "hello")});
  StartWith("LPT1=" + PrinterFile());
  term_.Press(Key::kF5);
  term_.Type("6");
  ASSERT_TRUE(WaitFor("Print Names Lists")) << Screen();
  term_.Alt('a');
  term_.Press(Key::kF10);
  GiveCopies("1");
  const std::string expected =
      "Personal Address Book Contents\r\n\r\n     Name                      Route\r\n"
      "     JOS\xC3\x89                     HQ:JOS\xC3\x89\r\n\f";
  EXPECT_EQ(WaitForPrinted(expected.size()), expected);
}

// One box at a time: each kind prints its own list and nothing else.
TEST_F(PrintE2E, EachNamesListPrintedAloneIsThatList) {
  const std::string dir = root_ + "/users/ALICE/";
  Install({{"ALICE", "", "YOURS=" + dir + "a.nmy\nTHEIRS=" + dir + "a.nmt\nGROUP=" + dir + "a.nmg\nAUXTHEIRS=" + dir +
                             "p.nmt\nAUXGROUP=" + dir + "p.nmg\nUSEPUBLIC=Y"}});
  const auto write = [](const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  };
  write(dir + "a.nmy", "[YOUR]\r\nALICE\r\n");
  write(dir + "a.nmt", "[THEIR]\r\nPERSON;HQ:PERSON\r\n");
  write(dir + "a.nmg", "[MAILLIST]\r\n>*MINE\r\nMEMBER\r\n");
  write(dir + "p.nmt", "[THEIR]\r\nPUBLIC;HUB:PUBLIC\r\n");
  write(dir + "p.nmg", "[MAILLIST]\r\n>*ALL\r\nEVERYONE;HUB:EVERYONE\r\n");
  StartWith("LPT1=" + PrinterFile());
  struct Case {
    char hot;
    const char* printed;
  };
  const Case cases[] = {
      {'u', "Auto Login List\r\n\r\n     ALICE (Auto Password OFF)\r\n\f"},
      {'a', "Personal Address Book Contents\r\n\r\n     Name                      Route\r\n"
            "     PERSON                   HQ:PERSON\r\n\f"},
      {'m', "Personal Mailing Lists\r\n\r\nGroup   User                      Route\r\n*MINE\r\n"
            "        MEMBER                   \r\n\r\n\f"},
      {'b', "Public Address Book Contents\r\n\r\n     Name                      Route\r\n"
            "     PUBLIC                   HUB:PUBLIC\r\n\f"},
      {'l', "Public Mailing Lists\r\n\r\nGroup   User                      Route\r\n*ALL\r\n"
            "        EVERYONE                 HUB:EVERYONE\r\n\r\n\f"},
  };
  std::string before;
  for (const Case& c : cases) {
    term_.Press(Key::kF5);
    term_.Type("6");
    ASSERT_TRUE(WaitFor("Print Names Lists")) << Screen();
    Settle();
    term_.Alt(c.hot);
    term_.Press(Key::kF10);
    GiveCopies("1");
    const std::string expected = c.printed;
    const std::string printed = WaitForPrinted(before.size() + expected.size());
    ASSERT_EQ(printed.substr(0, before.size()), before) << c.hot;
    EXPECT_EQ(printed.substr(before.size()), expected) << c.hot;
    before = printed;
  }
}

}  // namespace
}  // namespace screens_test
