// The menu bar and the command dispatcher through the real program: keys,
// digits, arrows with wrap, Esc, dimmed bars in pop-ups, the selection
// messages and the mouse.
#include <csignal>
#include <cctype>
#include <string>

#include "tests/support/e2e_fixture.h"
#include "tests/support/e2e_texts.h"
#include "ui/msgbox/codes.h"

namespace screens_test {
namespace {

using e2e::Key;

constexpr const char kViewItem[] = "1. View message";
constexpr const char kLoginItem[] = "1. Login         Ctrl-L";
constexpr const char kAddressesItem[] = "1. Addresses";
constexpr const char kSetupItem[] = "1. Login options";

class MenusE2E : public ScreensE2E {
 protected:
  void SetUp() override {
    Install({{"ALICE", "", "WARN_DELETE=Y"}, {"BOB", "", ""}});
    Seed("ALICE", {Msg("BOB", "first"), Msg("CAROL", "second"), Msg("DAVE", "third")});
  }
  // Column of text in a row (1-based), or 0.
  int ColumnOf(int row, const std::string& text) {
    const std::string r = Row(row);
    const auto at = r.find(text);
    if (at == std::string::npos) return 0;
    // The row is UTF-8; columns count characters.
    int col = 1;
    for (std::size_t i = 0; i < at; ++i)
      if ((static_cast<unsigned char>(r[i]) & 0xC0) != 0x80) ++col;
    return col;
  }
  void DismissBox() {
    term_.Press(Key::kEnter);
    Settle();
  }
};

TEST_F(MenusE2E, CtrlVViewsWithoutOpeningThePullDown) {
  StartAs("ALICE");
  term_.Ctrl('v');
  ASSERT_TRUE(WaitFor("View Message")) << Screen();
  EXPECT_NE(Screen().find("Body of third"), std::string::npos) << Screen();
  EXPECT_EQ(Screen().find(kViewItem), std::string::npos) << Screen();
}

TEST_F(MenusE2E, ArrowsMoveAlongTheBarSkippingLeavesAndWrapping) {
  StartAs("ALICE");
  struct Case {
    Key open;
    Key arrow;
    const char* shown;
  };
  const Case cases[] = {
      {Key::kF3, Key::kRight, kLoginItem},     // F3 then Right: System
      {Key::kF6, Key::kRight, kViewItem},      // Setup wraps to Mailbox, F1 and F2 skipped
      {Key::kF3, Key::kLeft, kSetupItem},      // and back
      {Key::kF5, Key::kLeft, kLoginItem},
  };
  for (const Case& c : cases) {
    term_.Press(c.open);
    Settle();
    term_.Press(c.arrow);
    EXPECT_TRUE(WaitFor(c.shown, 2000)) << c.shown << "\n" << Screen();
    term_.Press(Key::kEsc);
    EXPECT_TRUE(WaitGone(c.shown)) << Screen();
  }
}

TEST_F(MenusE2E, DigitRunsTheNthSelectableItemSeparatorsUncounted) {
  StartAs("ALICE");
  term_.Press(Key::kF4);
  ASSERT_TRUE(WaitFor(kLoginItem)) << Screen();
  term_.Type("4");  // About: the separator after it does not count either way
  ASSERT_TRUE(WaitFor("Dynamic memory:")) << Screen();
  EXPECT_EQ(Screen().find(kLoginItem), std::string::npos);
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone("Dynamic memory:"));
  // In the Mailbox pull-down the 9th item lies past two separators.
  term_.Press(Key::kF3);
  ASSERT_TRUE(WaitFor(kViewItem));
  term_.Type("9");
  EXPECT_TRUE(WaitFor("Are you sure you want to delete ?")) << Screen();
  term_.Press(Key::kEsc);
}

TEST_F(MenusE2E, EscClosesThePullDownAndGivesTheFocusBack) {
  StartAs("ALICE");
  const int top = RowOf("third");
  ASSERT_EQ(term_.CellChar(3, top), U'\u25BA');
  term_.Press(Key::kF3);
  ASSERT_TRUE(WaitFor(kViewItem));
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone(kViewItem)) << Screen();
  // The list has the focus again: Down moves its marker.
  term_.Press(Key::kDown);
  Settle();
  EXPECT_EQ(term_.CellChar(3, RowOf("second")), U'\u25BA') << Screen();
}

TEST_F(MenusE2E, PopUpsShowTheDimmedBarWhereOnlyF1Works) {
  StartAs("ALICE");
  term_.Ctrl('l');
  ASSERT_TRUE(WaitFor("F10-Login")) << Screen();
  EXPECT_EQ(Row(1).find("F3-Mailbox"), std::string::npos) << Row(1);
  EXPECT_NE(Row(1).find("Mailbox"), std::string::npos) << Row(1);
  for (Key k : {Key::kF2, Key::kF3, Key::kF4, Key::kF5, Key::kF6}) term_.Press(k);
  Settle(300);
  for (const char* item : {kViewItem, kLoginItem, kAddressesItem, kSetupItem})
    EXPECT_EQ(Screen().find(item), std::string::npos) << item;
  EXPECT_NE(Screen().find("F10-Login"), std::string::npos);
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone("F10-Login"));
  EXPECT_NE(Row(1).find("F3-Mailbox"), std::string::npos) << Row(1);
}

TEST_F(MenusE2E, CommandsNeedingOneItemRefuseTwoMarked) {
  StartAs("ALICE");
  term_.Press(Key::kDown, e2e::kShift);  // marks the top two lines
  Settle();
  for (char key : {'v', 'r', 'f', 'e'}) {
    term_.Ctrl(key);
    EXPECT_TRUE(WaitFor(e2e_texts::MessageText(kMsgOnlyOne), 2000)) << key << "\n" << Screen();
    DismissBox();
    EXPECT_TRUE(WaitGone(e2e_texts::MessageText(kMsgOnlyOne))) << key;
  }
}

TEST_F(MenusE2E, CommandsNeedingAnItemRefuseAnEmptyList) {
  Seed("BOB", {});
  StartAs("BOB");
  ASSERT_TRUE(WaitFor("Mailbox: BOB (EMPTY)")) << Screen();
  struct Case {
    const char* how;
    std::string keys;
  };
  const Case cases[] = {
      {"Save to file", e2e::KeySequence(Key::kF3) + "4"},
      {"Print item", e2e::CtrlSequence('p')},
      {"Delete item", e2e::CtrlSequence('d')},
      {"View message", e2e::CtrlSequence('v')},
  };
  for (const Case& c : cases) {
    term_.Send(c.keys);
    EXPECT_TRUE(WaitFor(e2e_texts::MessageText(kMsgSelectItem), 2000)) << c.how << "\n" << Screen();
    DismissBox();
    EXPECT_TRUE(WaitGone(e2e_texts::MessageText(kMsgSelectItem))) << c.how;
  }
}

TEST_F(MenusE2E, OnTheViewScreenCtrlPStepsBackAndCtrlVForward) {
  StartAs("ALICE");
  term_.Ctrl('v');
  ASSERT_TRUE(WaitFor("Body of third"));
  term_.Ctrl('p');
  ASSERT_TRUE(WaitFor("Body of second")) << Screen();
  term_.Ctrl('p');
  ASSERT_TRUE(WaitFor("Body of first")) << Screen();
  term_.Ctrl('v');
  EXPECT_TRUE(WaitFor("Body of second")) << Screen();
}

TEST_F(MenusE2E, MouseOpensAPullDownRunsALeafAndAnswersTheExitQuestion) {
  StartAs("ALICE");
  term_.Click(ColumnOf(1, "F4-System"), 1);
  ASSERT_TRUE(WaitFor(kLoginItem)) << Screen();
  Settle();
  const int aboutRow = RowOf("4. About");
  term_.Click(ColumnOf(aboutRow, "4. About"), aboutRow);
  ASSERT_TRUE(WaitFor("Dynamic memory:")) << Screen();
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitGone("Dynamic memory:")) << Screen();

  // Exit Orvel by mouse, then No and Yes by mouse.
  for (const char* answer : {"Esc-No", "F10-Ok"}) {
    term_.Click(ColumnOf(1, "F4-System"), 1);
    ASSERT_TRUE(WaitFor("5. Exit Orvel")) << Screen();
    Settle();
    const int exitRow = RowOf("5. Exit Orvel");
    term_.Click(ColumnOf(exitRow, "5. Exit Orvel"), exitRow);
    ASSERT_TRUE(WaitFor("Are you sure you want to exit Orvel ?")) << Screen();
    Settle();
    const int buttons = RowOf(answer);
    term_.Click(ColumnOf(buttons, answer) + 1, buttons);
    if (std::string(answer) == "Esc-No") {
      EXPECT_TRUE(WaitGone("Are you sure you want to exit Orvel ?")) << Screen();
      EXPECT_TRUE(term_.Running());
    }
  }
  EXPECT_EQ(WaitExit(), 0);
}

TEST_F(MenusE2E, AClickInAPullDownTakesTheItemOfItsRowFramesIncluded) {
  StartAs("ALICE");
  struct Case {
    const char* where;
    int column;  // offset from the label's first cell
    int row;     // offset from the item's row
    bool runs;
  };
  // The System pull-down's labels are 27 cells wide inside a one-cell frame.
  const Case cases[] = {
      {"on the label", 2, 0, true},
      {"left frame cell", -1, 0, true},
      {"right frame cell", 27, 0, true},
      {"frame row above the first item", 2, -4, false},
  };
  for (const Case& c : cases) {
    term_.Press(Key::kF4);
    ASSERT_TRUE(WaitFor(kLoginItem)) << c.where;
    Settle();
    const int aboutRow = RowOf("4. About");
    const int labelColumn = ColumnOf(aboutRow, "4. About") - 2;
    term_.Click(labelColumn + c.column, aboutRow + c.row);
    if (c.runs) {
      ASSERT_TRUE(WaitFor("Dynamic memory:", 2000)) << c.where << "\n" << Screen();
      term_.Press(Key::kEnter);
      ASSERT_TRUE(WaitGone("Dynamic memory:")) << c.where;
    } else {
      Settle(300);
      EXPECT_EQ(Screen().find("Dynamic memory:"), std::string::npos) << c.where;
      EXPECT_NE(Screen().find(kLoginItem), std::string::npos) << c.where << "\n" << Screen();
      term_.Press(Key::kEsc);
      ASSERT_TRUE(WaitGone(kLoginItem)) << c.where;
    }
  }
}

TEST_F(MenusE2E, DoubleClickOnALineViewsIt) {
  StartAs("ALICE");
  const int row = RowOf("second");
  const int col = ColumnOf(row, "second");
  // The two clicks are timed by the program as it takes them; a machine
  // slow enough to part them past the window gets another pair.
  bool viewed = false;
  for (int attempt = 0; attempt < 4 && !viewed; ++attempt) {
    term_.Click(col, row);
    term_.Click(col, row);
    Settle();
    viewed = Screen().find("Body of second") != std::string::npos;
  }
  EXPECT_TRUE(viewed) << Screen();
  EXPECT_TRUE(term_.WaitForRow(25, "View Message")) << Row(25);
}

}  // namespace
}  // namespace screens_test

namespace screens_test {
namespace {

// One key table whatever TERM says: the xterm, VT220, rxvt and Linux
// console forms of the function keys open the same pull-downs under every
// TERM (tmux with TERM=linux sends the xterm forms).
class KeyFormsE2E : public ScreensE2E, public ::testing::WithParamInterface<const char*> {};

TEST_P(KeyFormsE2E, EveryFormOfTheFunctionKeysOpensItsPullDown) {
  const struct {
    const char* form;
    const char* bytes;
    const char* opens;
  } cases[] = {
      {"F3 xterm/VT220", "\x1bOR", kViewItem},       {"F3 rxvt", "\x1b[13~", kViewItem},
      {"F3 Linux console", "\x1b[[C", kViewItem},    {"F3 xterm CSI", "\x1b[1;1R", kViewItem},
      {"F4 xterm/VT220", "\x1bOS", kLoginItem},      {"F4 rxvt", "\x1b[14~", kLoginItem},
      {"F4 Linux console", "\x1b[[D", kLoginItem},   {"F6", "\x1b[17~", kSetupItem},
  };
  Install({{"ALICE", "", ""}});
  Seed("ALICE", {Msg("BOB", "first")});
  Start({}, {"ORVELUSER=ALICE", std::string("TERM=") + GetParam()});
  ASSERT_TRUE(WaitFor("Mailbox: ALICE")) << Screen();
  Settle();
  for (const auto& c : cases) {
    term_.Send(c.bytes);
    EXPECT_TRUE(WaitFor(c.opens, 2000)) << GetParam() << ": " << c.form << "\n" << Screen();
    term_.Press(Key::kEsc);
    EXPECT_TRUE(WaitGone(c.opens)) << GetParam() << ": " << c.form;
    Settle(60);
  }
}
INSTANTIATE_TEST_SUITE_P(Terms, KeyFormsE2E,
                         ::testing::Values("xterm-256color", "tmux-256color", "screen-256color",
                                           "rxvt-unicode", "vt220", "linux"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// Leaving gives the terminal back as it was under every TERM: the
// alternate screen is left, and a terminal without one is cleared, so no
// sender, subject or text being written stays under the prompt.
struct LeaveCase {
  const char* term;
  bool signal;  // SIGTERM while composing, or Ctrl-X and F10 on the list
};
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.term << (c.signal ? " SIGTERM" : " exit"); }

class LeaveE2E : public ScreensE2E, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveE2E, NothingOfTheProgramStaysOnTheScreen) {
  const LeaveCase& c = GetParam();
  Install({{"ALICE", "", ""}});
  Seed("ALICE", {Msg("BOB", "Quarterly figures")});
  term_.Print("user prompt $ ");
  Start({}, {"ORVELUSER=ALICE", std::string("TERM=") + c.term});
  ASSERT_TRUE(WaitFor("Quarterly figures")) << Screen();
  Settle();
  if (c.signal) {
    term_.Press(Key::kF2);
    ASSERT_TRUE(WaitFor("Create Message")) << Screen();
    for (int i = 0; i < 6; ++i) term_.Press(Key::kEnter);
    term_.Type("words being composed");
    ASSERT_TRUE(WaitFor("words being composed")) << Screen();
    term_.Signal(SIGTERM);
    int code = 0;
    ASSERT_TRUE(term_.WaitForExit(10000, &code));
  } else {
    ExitOrvel();
  }
  term_.Pump(100);
  for (const char* left : {"Quarterly figures", "BOB", "words being composed", "Mailbox: ALICE", "F2-Create"})
    EXPECT_EQ(Screen().find(left), std::string::npos) << c.term << ": " << left << "\n" << Screen();
  // Where the terminal keeps the user's screen, it comes back.
  if (std::string(c.term) != "linux") {
    EXPECT_NE(Screen().find("user prompt $"), std::string::npos) << Screen();
  }
}
INSTANTIATE_TEST_SUITE_P(Terms, LeaveE2E,
                         ::testing::Values(LeaveCase{"xterm-256color", false}, LeaveCase{"xterm-256color", true},
                                           LeaveCase{"screen-256color", false}, LeaveCase{"linux", false},
                                           LeaveCase{"linux", true}),
                         [](const ::testing::TestParamInfo<LeaveCase>& info) {
                           std::string name = std::string(info.param.term) + (info.param.signal ? "_signal" : "_exit");
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// A terminal shrunk below 80x25 shows the notice wrapped to its width,
// and keys typed meanwhile do nothing to the hidden screen.
TEST_F(MenusE2E, SizeNoticeWrapsAndKeysWaitUntilTheScreenIsBack) {
  StartAs("ALICE");
  term_.Resize(60, 25);
  ASSERT_TRUE(WaitFor("Orvel needs a terminal")) << Screen();
  Settle();
  std::string flat;
  for (int r = 1; r <= term_.Rows(); ++r) {
    std::string row = Row(r);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    if (!row.empty()) flat += (flat.empty() ? "" : " ") + row;
  }
  EXPECT_EQ(flat,
            "Orvel needs a terminal of at least 80 columns by 25 rows; this one has 60 columns by 25 "
            "rows. Enlarge the window to go on.")
      << Screen();
  term_.Ctrl('x');  // Exit Orvel, were it not dropped
  term_.Press(Key::kF3);
  Settle(200);
  term_.Resize(80, 25);
  ASSERT_TRUE(WaitFor("Mailbox: ALICE")) << Screen();
  Settle(300);
  EXPECT_EQ(Screen().find("Are you sure you want to exit Orvel ?"), std::string::npos) << Screen();
  EXPECT_EQ(Screen().find(kViewItem), std::string::npos) << Screen();
  term_.Ctrl('x');
  EXPECT_TRUE(WaitFor("Are you sure you want to exit Orvel ?")) << Screen();
}

}  // namespace
}  // namespace screens_test
