// The harness proved on the demo program, on the real terminal path.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/harness/e2e.h"

namespace {

using e2e::Key;

const char* const kDemo = ORVEL_E2E_DEMO;
const char* const kReady = "Orvel terminal demo";

class DemoTest : public ::testing::Test {
 protected:
  void StartDemo() {
    ASSERT_TRUE(term_.Start({kDemo}));
    ASSERT_TRUE(term_.WaitForText(kReady)) << term_.ScreenText();
  }
  // Sends bytes and waits for the demo to echo the next event.
  bool Expect(const std::string& bytes, const std::string& what) {
    term_.Send(bytes);
    std::string line = "Event " + std::to_string(++events_) + ": " + what;
    bool ok = term_.WaitForRow(9, line);
    if (!ok) ADD_FAILURE() << "wanted \"" << line << "\", row 9 is \"" << term_.RowText(9) << "\"";
    return ok;
  }
  void TearDown() override {
    if (term_.Running()) {
      term_.Press(Key::kEsc);
      int code = 0;
      term_.WaitForExit(5000, &code);
    }
  }
  e2e::Terminal term_;
  int events_ = 0;
};

TEST_F(DemoTest, ScreenReadsBackAsDrawn) {
  StartDemo();
  // Frame characters arrive as Unicode.
  EXPECT_EQ(term_.CellChar(10, 3), U'\u250C');
  EXPECT_EQ(term_.CellChar(70, 3), U'\u2510');
  EXPECT_EQ(term_.CellChar(10, 18), U'\u2514');
  EXPECT_EQ(term_.CellChar(70, 18), U'\u2518');
  EXPECT_EQ(term_.CellChar(40, 3), U'\u2500');
  EXPECT_EQ(term_.CellChar(10, 10), U'\u2502');
  // Shadow: the shaded block, left column and bottom row.
  for (int row = 4; row <= 19; ++row) EXPECT_EQ(term_.CellChar(9, row), U'\u2592') << row;
  for (int col = 10; col <= 69; ++col) EXPECT_EQ(term_.CellChar(col, 19), U'\u2592') << col;
  EXPECT_EQ(term_.CellChar(70, 19), U' ');
  EXPECT_NE(term_.RowText(5).find("Name: demo"), std::string::npos);
  EXPECT_EQ(term_.RowText(5).find("&"), std::string::npos);
  EXPECT_EQ(term_.RowText(25).substr(0, 20), " Orvel terminal demo");

  // Colours as the attribute bytes say (PC order turned into the
  // terminal's, bright colours 8-15).
  struct Expected {
    int col, row, fg, bg;
    const char* what;
  } cells[] = {
      {30, 12, 7, 4, "body: white on blue (0x17)"},
      {10, 3, 12, 4, "frame: light blue on blue (0x19)"},
      {9, 10, 4, 0, "shadow: blue on black (0x01)"},
      {12, 5, 14, 4, "hot letter: light cyan on blue (0x1B)"},
      {13, 5, 14, 0, "label: light cyan on black (0x0B)"},
      {2, 25, 6, 4, "status line: cyan on blue (0x13)"},
      {60, 25, 6, 4, "status line to column 80"},
  };
  for (const auto& c : cells) {
    e2e::CellColours got = term_.Colours(c.col, c.row);
    EXPECT_EQ(got.fg, c.fg) << c.what;
    EXPECT_EQ(got.bg, c.bg) << c.what;
    EXPECT_FALSE(got.blink) << c.what;
  }
}

TEST_F(DemoTest, TypedKeysArriveWithTheirCodes) {
  StartDemo();
  struct {
    std::string bytes;
    const char* code;
  } keys[] = {
      {e2e::AltSequence('x'), "0x0C58"},
      {e2e::AltSequence('X'), "0x0D58"},
      {e2e::KeySequence(Key::kF10, e2e::kShift), "0x0944"},
      {e2e::KeySequence(Key::kF10, e2e::kCtrl), "0x0A44"},
      {e2e::KeySequence(Key::kF1), "0x083B"},
      {e2e::KeySequence(Key::kF1, e2e::kShift), "0x093B"},
      {e2e::KeySequence(Key::kHome), "0x0847"},
      {e2e::KeySequence(Key::kPadMinus), "0x084A"},
      {e2e::KeySequence(Key::kPadPlus), "0x084E"},
      {e2e::KeySequence(Key::kTab, e2e::kShift), "0x090F"},
      {e2e::KeySequence(Key::kDel, e2e::kShift), "0x0953"},
      {e2e::KeySequence(Key::kLeft, e2e::kCtrl), "0x0A4B"},
      {e2e::CtrlSequence('v'), "0x0216"},
      {e2e::CtrlSequence('c'), "0x0203"},  // binary mode: no interrupt
      {e2e::CtrlSequence('s'), "0x0213"},  // nor flow control
      {"A", "0x0141"},
      {e2e::KeySequence(Key::kEnter), "0x000D"},
      {"\x1b[105;5u", "0x0209"},  // Ctrl-I where the terminal tells it apart
  };
  for (const auto& k : keys) Expect(k.bytes, std::string("Key ") + k.code);
}

// Many keys in one burst: once the program is idle, the last one is on
// the screen already, without waiting for its text.
TEST_F(DemoTest, IdleMeansEveryKeyIsHandledAndDrawn) {
  StartDemo();
  std::string burst;
  for (int i = 0; i < 200; ++i) burst += "A";
  term_.Send(burst);
  ASSERT_TRUE(term_.WaitIdle());
  EXPECT_NE(term_.RowText(9).find("Event 200: Key 0x0141"), std::string::npos) << term_.RowText(9);
  // A lone Esc is decided only after the terminal's latency; idle waits
  // for that too, and here the Esc ends the program.
  term_.Press(Key::kEsc);
  ASSERT_TRUE(term_.WaitIdle());
  EXPECT_FALSE(term_.Running()) << term_.ScreenText();
}

// Tests wait in small steps until their clock runs out: every step must
// last what it asks, or a loop of them ends long before its time.
TEST_F(DemoTest, PumpWaitsAtLeastWhatItIsAsked) {
  StartDemo();
  using Clock = std::chrono::steady_clock;
  for (int ms : {1, 3}) {
    const auto start = Clock::now();
    for (int i = 0; i < 100; ++i) term_.Pump(ms);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(100 * ms)) << "Pump(" << ms << ")";
  }
  // Without a program too.
  e2e::Terminal idle;
  const auto start = Clock::now();
  for (int i = 0; i < 50; ++i) idle.Pump(1);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(50));
}

// A wait for what a box keeps from coming gives up on the box and says
// why; the limits here are far beyond the test's own time limit.
TEST_F(DemoTest, AWaitGivesUpOnABoxThatStopsTheProgram) {
  StartDemo();
  const std::string box = "SORRY!\nUnable to find help file.";
  term_.Ctrl('b');
  EXPECT_FALSE(term_.WaitForText("never drawn", 600000));
  EXPECT_EQ(term_.StoppedOnBox(), box) << term_.ScreenText();
  EXPECT_EQ(term_.MessageBoxText(), box);
  // Again with no key in between: the box is still all there is.
  EXPECT_FALSE(term_.WaitForRow(9, "never drawn", 600000));
  EXPECT_EQ(term_.StoppedOnBox(), box);
  // The box's own text is there to be found.
  EXPECT_TRUE(term_.WaitForText("Unable to find help file.", 100));
  term_.Press(Key::kEnter);
  EXPECT_TRUE(term_.WaitForRow(9, "Event 2: Box answer -11028")) << term_.ScreenText();
  EXPECT_EQ(term_.StoppedOnBox(), "");
  EXPECT_EQ(term_.MessageBoxText(), "");
}

// Waits that a box does not stop: the box's text itself, a box the wait
// started with, and what a key already sent brings once it closes the box
// (a lone Esc, which the program holds a moment, among them).
TEST_F(DemoTest, AWaitGoesOnWhileTheBoxIsAnswered) {
  StartDemo();
  term_.Ctrl('w');
  ASSERT_TRUE(term_.WaitForText("Are you sure you want to exit Orvel ?")) << term_.ScreenText();
  ASSERT_TRUE(term_.WaitIdle());  // the whole box, not the part drawn so far
  EXPECT_EQ(term_.MessageBoxText(), "WARNING\nAre you sure you want to exit Orvel ?");
  EXPECT_FALSE(term_.WaitForRow(9, "never drawn", 700));
  EXPECT_EQ(term_.StoppedOnBox(), "");
  for (Key answer : {Key::kEsc, Key::kF10}) {
    term_.Press(answer);
    const std::string line = answer == Key::kEsc ? "Box answer 2" : "Box answer 1";
    EXPECT_TRUE(term_.WaitForRow(9, line, 30000)) << term_.ScreenText();
    EXPECT_EQ(term_.StoppedOnBox(), "");
    if (answer == Key::kEsc) {
      term_.Ctrl('w');
      ASSERT_TRUE(term_.WaitForText("Esc-No")) << term_.ScreenText();
      ASSERT_TRUE(term_.WaitIdle());
    }
  }
}

TEST_F(DemoTest, MouseClicksAndDragsArriveAtTheirCells) {
  StartDemo();
  ASSERT_NE(term_.ScreenText().find("Mouse: on"), std::string::npos);
  Expect(e2e::MouseSequence(30, 10, 1, false), "Press 30,10");
  Expect(e2e::MouseSequence(30, 10, 1, true), "Click 30,10");
  Expect(e2e::MouseSequence(20, 12, 1, false), "Press 20,12");
  Expect(e2e::MouseSequence(25, 14, 1, false, true), "Drag 25,14");
  Expect(e2e::MouseSequence(25, 14, 1, true), "Click 25,14");
  // The right button gives no click.
  term_.Click(5, 5, 2);
  Expect(e2e::MouseSequence(80, 25, 1, false), "Press 80,25");
  Expect(e2e::MouseSequence(80, 25, 1, true), "Click 80,25");
}

// The demo numbers every event it shows; the count says when it has taken
// all four events of a pair of clicks, however slowly it runs.
int ShownEventCount(const std::string& row) {
  const size_t at = row.find("Event ");
  return at == std::string::npos ? 0 : std::atoi(row.c_str() + at + 6);
}

TEST_F(DemoTest, DoubleClickOnOneCell) {
  StartDemo();
  // Two quick clicks are a double click unless the clock's second turns
  // between them; a later pair then is.
  bool sawDouble = false;
  for (int attempt = 0; attempt < 4 && !sawDouble; ++attempt) {
    const int before = ShownEventCount(term_.RowText(9));
    term_.Click(33, 8);
    term_.Click(33, 8);
    // Press, click, press, double click.
    const std::string last = "Event " + std::to_string(before + 4) + ":";
    ASSERT_TRUE(term_.WaitForRow(9, last, 10000)) << term_.RowText(9);
    sawDouble = term_.RowText(9).find("Double 33,8") != std::string::npos;
  }
  EXPECT_TRUE(sawDouble) << term_.RowText(9);
}

TEST(Harness, SmallTerminalGetsTheSizeMessage) {
  e2e::Terminal term(80, 24);
  ASSERT_TRUE(term.Start({kDemo}));
  int code = -100;
  ASSERT_TRUE(term.WaitForExit(10000, &code));
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(term.WaitForText("at least 80 columns by 25 rows", 1000)) << term.ScreenText();
  EXPECT_NE(term.Output().find("this one has 80 columns by 24 rows"), std::string::npos);
}

TEST(Harness, ExitRestoresTheUsersScreen) {
  e2e::Terminal term;
  term.Print("user line one\r\nuser prompt $ ");
  ASSERT_TRUE(term.Start({kDemo}));
  ASSERT_TRUE(term.WaitForText(kReady));
  EXPECT_EQ(term.ScreenText().find("user line one"), std::string::npos);
  term.Press(Key::kEsc);  // a lone ESC, after the latency
  int code = -100;
  ASSERT_TRUE(term.WaitForExit(10000, &code));
  EXPECT_EQ(code, 0);
  EXPECT_NE(term.RowText(1).find("user line one"), std::string::npos) << term.ScreenText();
  EXPECT_EQ(term.ScreenText().find(kReady), std::string::npos);
  // The banner was written before the full screen and stays.
  EXPECT_NE(term.ScreenText().find("Orvel demo starting"), std::string::npos);
}

// A test may run the program again on one terminal, as a user starts it
// again: the second run is waited for as the first was, though it is slow
// to draw and the first has ended.
TEST(Harness, ASecondRunOnOneTerminalIsItsOwn) {
  e2e::Terminal term;
  ASSERT_TRUE(term.Start({kDemo}));
  ASSERT_TRUE(term.WaitForText(kReady));
  term.Signal(SIGTERM);
  int code = 0;
  ASSERT_TRUE(term.WaitForExit(10000, &code));
  EXPECT_EQ(code, -SIGTERM);
  const std::string slowStart = std::string("sleep 0.3; exec ") + kDemo;
  ASSERT_TRUE(term.Start({"/bin/sh", "-c", slowStart}));
  EXPECT_TRUE(term.Running());
  ASSERT_TRUE(term.WaitForText(kReady, 10000)) << term.ScreenText();
  term.Press(Key::kEsc);
  code = -100;
  ASSERT_TRUE(term.WaitForExit(10000, &code));
  EXPECT_EQ(code, 0);
}

TEST(Harness, SigtermRestoresTheTerminal) {
  const int signals[] = {SIGTERM, SIGHUP};
  for (int sig : signals) {
    e2e::Terminal term;
    term.Print("before the program\r\n");
    ASSERT_TRUE(term.Start({kDemo}));
    ASSERT_TRUE(term.WaitForText(kReady));
    term.Signal(sig);
    int code = 0;
    ASSERT_TRUE(term.WaitForExit(10000, &code));
    EXPECT_EQ(code, -sig);
    EXPECT_NE(term.RowText(1).find("before the program"), std::string::npos)
        << "signal " << sig << "\n" << term.ScreenText();
    EXPECT_EQ(term.ScreenText().find(kReady), std::string::npos);
    // Mouse reporting and the keyboard protocols are switched off again.
    const std::string& out = term.Output();
    EXPECT_GT(out.rfind("\x1b[?1002l"), out.rfind("\x1b[?1002h"));
    EXPECT_GT(out.rfind("\x1b[<u"), out.rfind("\x1b[>1u"));
  }
}

TEST_F(DemoTest, ShrinkingShowsANoticeUntilLargeEnough) {
  StartDemo();
  term_.Resize(70, 25);
  EXPECT_TRUE(term_.WaitForText("at least 80 columns by 25 rows")) << term_.ScreenText();
  term_.Resize(80, 25);
  EXPECT_TRUE(term_.WaitForText(kReady)) << term_.ScreenText();
  EXPECT_EQ(term_.CellChar(10, 3), U'\u250C');
  // Still reading keys.
  Expect(e2e::KeySequence(Key::kF2), "Key 0x083C");
}

}  // namespace

namespace {

TEST(Harness, EightColourTerminalShowsBrightAsBold) {
  e2e::Terminal term;
  ASSERT_TRUE(term.Start({kDemo}, {"TERM=xterm"}));
  ASSERT_TRUE(term.WaitForText(kReady));
  struct {
    int col, row, fg, bg;
    bool bold;
    const char* what;
  } cells[] = {
      {10, 3, 4, 4, true, "frame: light blue on blue"},
      {30, 12, 7, 4, false, "body: white on blue"},
      {13, 5, 6, 0, true, "label: light cyan on black"},
  };
  for (const auto& c : cells) {
    e2e::CellColours got = term.Colours(c.col, c.row);
    EXPECT_EQ(got.fg, c.fg) << c.what;
    EXPECT_EQ(got.bg, c.bg) << c.what;
    EXPECT_EQ(got.bold, c.bold) << c.what;
  }
  term.Press(Key::kEsc);
  int code = -100;
  EXPECT_TRUE(term.WaitForExit(10000, &code));
  EXPECT_EQ(code, 0);
}

}  // namespace

namespace {

// The same keys arrive with the same codes whatever TERM says, because the
// program decodes the sequences itself; frames still draw as Unicode.
TEST(Harness, OtherTerminalsGiveTheSameKeys) {
  struct KeyCase {
    std::string bytes;
    const char* code;
  };
  struct TermCase {
    const char* term;
    std::vector<KeyCase> keys;
  } terms[] = {
      {"tmux-256color",
       {{"\x1bOP", "0x083B"}, {"\x1b[1~", "0x0847"}, {"\x1b[4~", "0x084F"}, {"\x1b[Z", "0x090F"},
        {"\x1b[1;5D", "0x0A4B"}, {"\x1b[21;2~", "0x0944"}, {"\x1bx", "0x0C58"}}},
      {"screen-256color",
       {{"\x1bOP", "0x083B"}, {"\x1b[1~", "0x0847"}, {"\x1b[4~", "0x084F"}, {"\x1b[3~", "0x0853"},
        {"\x1b[5~", "0x0849"}, {"\x1bOA", "0x0848"}}},
      {"linux",
       {{"\x1b[[A", "0x083B"}, {"\x1b[[E", "0x083F"}, {"\x1b[1~", "0x0847"}, {"\x1b[4~", "0x084F"},
        {"\x1b[3~", "0x0853"}, {"\x1b[A", "0x0848"}, {"\x1b[6~", "0x0851"}}},
  };
  for (const TermCase& t : terms) {
    e2e::Terminal term;
    ASSERT_TRUE(term.Start({kDemo}, {std::string("TERM=") + t.term}));
    ASSERT_TRUE(term.WaitForText(kReady)) << t.term << "\n" << term.ScreenText();
    EXPECT_EQ(term.CellChar(10, 3), U'\u250C') << t.term;
    EXPECT_EQ(term.CellChar(9, 10), U'\u2592') << t.term;
    int events = 0;
    for (const KeyCase& k : t.keys) {
      term.Send(k.bytes);
      const std::string line = "Event " + std::to_string(++events) + ": Key " + k.code;
      EXPECT_TRUE(term.WaitForRow(9, line)) << t.term << ": wanted \"" << line << "\", row 9 is \""
                                            << term.RowText(9) << "\"";
    }
    term.Press(Key::kEsc);
    int code = -100;
    EXPECT_TRUE(term.WaitForExit(10000, &code)) << t.term;
    EXPECT_EQ(code, 0) << t.term;
  }
}

}  // namespace

TEST(Harness, ProgramStartsInTheGivenDirectory) {
  char tmpl[] = "/tmp/orvel-harness-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  e2e::Terminal term;
  ASSERT_TRUE(term.Start({"/bin/sh", "-c", "pwd; sleep 1"}, {}, dir));
  EXPECT_TRUE(term.WaitForText(dir, 5000)) << term.ScreenText();
  int code = -100;
  ASSERT_TRUE(term.WaitForExit(10000, &code));
  EXPECT_EQ(code, 0);
  // A start directory that cannot be entered never runs the program.
  e2e::Terminal missing;
  ASSERT_TRUE(missing.Start({"/bin/sh", "-c", "exit 0"}, {}, dir + "/absent"));
  ASSERT_TRUE(missing.WaitForExit(10000, &code));
  EXPECT_EQ(code, 126);
  rmdir(dir.c_str());
}
