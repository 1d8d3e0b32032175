/*
 * Drives the part-printing functions against an in-memory device with a scripted retry question,
 * and once against a real shell command. A test opens a part, writes lines and ends it. The device
 * functions reached through gPrintDevice log the accepted bytes in the current FakePrinter, and a
 * refusal leads to Answer, which takes the next scripted reply. The device, the hook and the
 * script are globals, so they must be set before a part is opened. Comparing openings with
 * questions asked shows what was sent, repeated or given up.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/fs/dosfs.h"
#include "shell/print/print_device.h"
#include "ui/files/files.h"
#include "ui/msgbox/codes.h"

namespace {

// A device that keeps what it is given per opening and refuses when told.
struct FakePrinter {
  std::vector<std::string> openings;  // bytes of each opening
  int openFailures = 0;               // the next n opens fail
  int failWrite = -1;                 // this write (counted over the run) fails
  bool failWritesFromThere = false;   // and every later one too
  int closeFailures = 0;              // the next n closes fail
  int writes = 0;
  // Counts attempts, refused ones included, while openings grows only when an open succeeds.
  int opens = 0;
};
FakePrinter* gFake = nullptr;

int16_t FakeOpen(const char*) {
  ++gFake->opens;
  if (gFake->openFailures > 0) {
    --gFake->openFailures;
    return -1220;
  }
  gFake->openings.emplace_back();
  return 7;
}
int32_t FakeWrite(int16_t, const void* bytes, uint32_t count) {
  // Numbered from 0 and not restarted by a new opening, so a retry moves past a single failWrite
  // instead of hitting it again.
  const int n = gFake->writes++;
  // The last test keeps the default of -1 from failing every write when only failWritesFromThere
  // is set. A refused write leaves no bytes behind.
  if (n == gFake->failWrite || (gFake->failWritesFromThere && n > gFake->failWrite && gFake->failWrite >= 0))
    return -1200;
  gFake->openings.back().append(static_cast<const char*>(bytes), count);
  return static_cast<int32_t>(count);
}
int16_t FakeClose(int16_t) {
  // A refused close leaves the logged bytes in place, so an opening can look complete and still
  // count as failed.
  if (gFake->closeFailures > 0) {
    --gFake->closeFailures;
    return -1200;
  }
  return 0;
}

// The retry question: answers from a script, counting what it was asked.
std::vector<bool> gAnswers;
int gAsked = 0;
int16_t Answer(int16_t code, int16_t) {
  EXPECT_EQ(code, kMsgPrinterNotReady);
  // A script that has run out answers no, so an unexpected extra question ends the retrying
  // instead of looping.
  const bool yes = gAsked < static_cast<int>(gAnswers.size()) && gAnswers[gAsked];
  ++gAsked;
  // 0 tells the caller to try again; handing the code back means no.
  return yes ? 0 : code;
}

class PrintPart : public ::testing::Test {
 protected:
  void SetUp() override {
    gFake = &fake;
    // The fake functions reach their state through gFake, so it is set before they are installed.
    gPrintDevice = PrintDevice{FakeOpen, FakeWrite, FakeClose};
    gAnswers.clear();
    gAsked = 0;
    ErrHookReset();
    ErrHookPush(Answer);
    PrintSetDeviceName("LPT1");
  }
  void TearDown() override {
    // Charset and device outlive the fixture object, so both are put back for whichever test runs
    // next.
    PrintSetCharset(plat::HostCharset{plat::HostCharset::kCp437, {}});
    PrintTakeReplaced();
    gPrintDevice = FilePrintDevice();
    ErrHookReset();
    gFake = nullptr;
  }
  // One part of three lines.
  void ThreeLines() {
    const int16_t h = PrintOpenPart();
    PrintWriteLine(h, "one");
    PrintWriteLine(h, "two");
    PrintWriteLine(h, "three");
    PrintEndPart(h);
  }
  FakePrinter fake;
};

// Width 79 less an indent of 2 leaves 77 characters of text to a line, so 90 x's print as 77 and
// 13.
TEST_F(PrintPart, WrappedTextAsLinesOfTheWidthAfterTheIndent) {
  const std::string hundred = std::string(59, 'a') + " " + std::string(40, 'b');
  const std::string ninety(90, 'x');
  struct Case {
    const char* what;
    std::string text;
    std::string printed;
  };
  // The text of 77 characters with blanks still breaks at its last blank, giving "aa bb" and 71
  // c's, while 77 characters without a blank stay on one line. Empty lines keep their indent.
  const Case cases[] = {
      {"blank at 60 of 100", hundred, "  " + std::string(59, 'a') + "\r\n  " + std::string(40, 'b') + "\r\n"},
      {"90 without blanks", ninety, "  " + std::string(77, 'x') + "\r\n  " + std::string(13, 'x') + "\r\n"},
      {"line feeds end lines", "ab\ncd\n", "  ab\r\n  cd\r\n"},
      {"CR LF is one line end", "ab\r\ncd", "  ab\r\n  cd\r\n"},
      {"empty lines stay", "a\r\n\r\n\r\nb", "  a\r\n  \r\n  \r\n  b\r\n"},
      {"exactly the width", std::string(77, 'y') + "\nz", "  " + std::string(77, 'y') + "\r\n  z\r\n"},
      {"exactly the width before CR LF", std::string(77, 'y') + "\r\nz",
       "  " + std::string(77, 'y') + "\r\n  z\r\n"},
      {"a CR alone is text", "a\rb", "  a\rb\r\n"},
      {"a full line breaks at its last blank", "aa bb " + std::string(71, 'c') + "\r\n",
       "  aa bb\r\n  " + std::string(71, 'c') + "\r\n"},
      {"nothing", "", ""},
  };
  for (const Case& c : cases) {
    // Assigning over the member keeps its address, so gFake stays valid while the log and counters
    // start afresh.
    fake = FakePrinter{};
    const int16_t h = PrintOpenPart();
    ASSERT_EQ(PrintWriteWrapped(h, c.text.c_str(), 2, 79), 0) << c.what;
    PrintEndPart(h);
    ASSERT_EQ(fake.openings.size(), 1u) << c.what;
    // The form feed comes from ending the part, so even the empty text prints "\f".
    EXPECT_EQ(fake.openings[0], c.printed + "\f") << c.what;
  }
  EXPECT_EQ(gAsked, 0);
}

// The printer charset: lines are cut by characters, then sent in the
// charset; a retry sends the converted bytes again; what a narrow charset
// cannot hold is counted.
TEST_F(PrintPart, TextIsSentInThePrinterCharsetAfterWrapping) {
  // Byte 0x82 is e-acute in code page 437 and becomes the two bytes C3 A9 in UTF-8. Cutting by
  // bytes after conversion would break the line far too early; 80 characters must give 77 and 3.
  std::string e77, e3;
  for (int i = 0; i < 77; ++i) e77 += "\xC3\xA9";
  for (int i = 0; i < 3; ++i) e3 += "\xC3\xA9";
  PrintSetCharset(plat::HostCharset{plat::HostCharset::kUtf8, {}});
  // Write 0 is the full first line and write 1 the remaining three characters, so the first
  // opening keeps one line and the second holds both.
  fake.failWrite = 1;
  gAnswers = {true};
  const int16_t h = PrintOpenPart();
  ASSERT_EQ(PrintWriteWrapped(h, std::string(80, '\x82').c_str(), 2, 79), 0);
  PrintEndPart(h);
  ASSERT_EQ(fake.openings.size(), 2u);
  EXPECT_EQ(fake.openings[0], "  " + e77 + "\r\n");
  EXPECT_EQ(fake.openings[1], "  " + e77 + "\r\n  " + e3 + "\r\n\f");
  EXPECT_EQ(PrintTakeReplaced(), 0u);

  fake = FakePrinter{};
  PrintSetCharset(plat::CharsetNamed("ISO-8859-15"));
  const int16_t h2 = PrintOpenPart();
  PrintWriteLine(h2, "\x82\xC4");
  PrintEndPart(h2);
  ASSERT_EQ(fake.openings.size(), 1u);
  // ISO-8859-15 has e-acute at E9 but no box-drawing line for C4, which goes out as a question
  // mark and is counted once.
  EXPECT_EQ(fake.openings[0], "\xE9?\r\n\f");
  EXPECT_EQ(PrintTakeReplaced(), 1u);

  fake = FakePrinter{};
  PrintSetCharset(plat::HostCharset{plat::HostCharset::kCp437, {}});
  const int16_t h3 = PrintOpenPart();
  PrintWriteLine(h3, "\x82\xC4");
  PrintEndPart(h3);
  // With code page 437 as the printer charset the bytes pass through unchanged.
  EXPECT_EQ(fake.openings[0], "\x82\xC4\r\n\f");
}

// A line and its CR LF go out in one write, so refusing write 1 loses all of "two". The retry must
// also repeat "one", because a new opening starts with nothing.
TEST_F(PrintPart, YesSendsThePartAgainOnAFreshOpening) {
  fake.failWrite = 1;  // "two"
  gAnswers = {true};
  ThreeLines();
  EXPECT_EQ(gAsked, 1);
  ASSERT_EQ(fake.openings.size(), 2u);
  EXPECT_EQ(fake.openings[0], "one\r\n");
  EXPECT_EQ(fake.openings[1], "one\r\ntwo\r\nthree\r\n\f");
}

TEST_F(PrintPart, NoAbandonsThePartAndTheNextPartAsksAgain) {
  fake.failWrite = 1;
  fake.failWritesFromThere = true;
  gAnswers = {false, false};
  const int16_t h = PrintOpenPart();
  EXPECT_EQ(PrintWriteLine(h, "one"), 0);
  EXPECT_EQ(PrintWriteLine(h, "two"), kMsgPrinterNotReady);
  EXPECT_EQ(PrintWriteLine(h, "three"), kMsgPrinterNotReady);  // at once, no question
  EXPECT_TRUE(PrintPartAbandoned());
  PrintEndPart(h);
  EXPECT_EQ(gAsked, 1);
  ThreeLines();
  EXPECT_EQ(gAsked, 2);
  // One opening for each part: after a no the device is not opened again for the same part.
  EXPECT_EQ(fake.opens, 2);
}

TEST_F(PrintPart, ADeviceThatCannotBeOpenedAsksAtTheFirstLine) {
  // The first refusal meets PrintOpenPart and the second the retry after the first yes; the second
  // yes then succeeds.
  fake.openFailures = 2;
  gAnswers = {true, true};
  const int16_t h = PrintOpenPart();
  EXPECT_EQ(h, kPrintErrOpen);
  EXPECT_EQ(gAsked, 0);  // opening says nothing
  // The error value from opening is still passed as the handle, and the lines after the recovery
  // print through it too.
  EXPECT_EQ(PrintWriteLine(h, "one"), 0);
  EXPECT_EQ(gAsked, 2);  // the first yes found it still missing
  PrintWriteLine(h, "two");
  PrintEndPart(h);
  ASSERT_EQ(fake.openings.size(), 1u);
  EXPECT_EQ(fake.openings[0], "one\r\ntwo\r\n\f");
}

// Some devices report trouble only on closing, when all lines have been accepted, so the part must
// still be repeatable at that point.
TEST_F(PrintPart, ADeviceThatRefusesAtTheEndIsAskedAbout) {
  struct Case {
    std::vector<bool> answers;
    std::size_t openings;
    int asked;
  };
  // No: given up after one question.  Yes: the whole part again.
  const Case cases[] = {{{false}, 1, 1}, {{true}, 2, 1}};
  for (const Case& c : cases) {
    fake = FakePrinter{};
    fake.closeFailures = 1;
    gAnswers = c.answers;
    gAsked = 0;
    ThreeLines();
    EXPECT_EQ(gAsked, c.asked);
    ASSERT_EQ(fake.openings.size(), c.openings);
    // This holds for the no as well, since the fake logged the whole part before refusing the
    // close.
    EXPECT_EQ(fake.openings.back(), "one\r\ntwo\r\nthree\r\n\f");
  }
}

// The real device layer: a print command that fails (lp with no such
// queue) is a refused part, not silent success.
TEST(PrintDeviceCommand, ExitStatusIsCheckedWhenThePartEnds) {
  // mkdtemp writes the final name into its argument, which therefore has to be a writable array.
  char tmpl[] = "/tmp/orvel-print-XXXXXX";
  const std::string root = mkdtemp(tmpl);
  setenv("ORVEL_DRIVES", "C=/", 1);
  plat::DrivesReload();
  const std::string marker = root + "/tried", out = root + "/out";
  // Fails the first time, prints the second.
  setenv("ORVEL_DEVICES",
         ("LPT2=|if [ -e " + marker + " ]; then cat > " + out + "; else touch " + marker + "; cat >/dev/null; exit 2; fi")
             .c_str(),
         1);
  gPrintDevice = FilePrintDevice();
  ErrHookReset();
  gAnswers = {true};
  gAsked = 0;
  ErrHookPush(Answer);
  PrintSetDeviceName("lpt2");
  const int16_t h = PrintOpenPart();
  // The command starts and reads all its input before exiting with 2, so neither opening nor
  // writing fails; only the exit status shows the refusal.
  ASSERT_GT(h, 0);
  PrintWriteLine(h, "hello");
  PrintEndPart(h);
  ErrHookReset();
  unsetenv("ORVEL_DEVICES");
  EXPECT_EQ(gAsked, 1);
  std::ifstream in(out, std::ios::binary);
  const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Only the second run writes this file, so its content proves that the part was sent again in
  // full.
  EXPECT_EQ(got, "hello\r\n\f");
  std::filesystem::remove_all(root);
}

}  // namespace
