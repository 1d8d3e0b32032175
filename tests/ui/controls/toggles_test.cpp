// Check boxes, option buttons, buttons, output fields, labels and lines.
#include <gtest/gtest.h>

#include "tests/support/toolkit_fixture.h"

namespace toolkit_test {
namespace {

constexpr int kDlg = 9;
constexpr uint16_t kCheck = 40, kOptA = 41, kOptB = 42, kOptOther = 43, kButton = 44, kOutput = 45,
                   kCentred = 46;
// Window (10,5)-(50,15): item (x,y) is screen (9+x, 4+y).
constexpr int kCheckCol = 12, kCheckRow = 6;
// The button item starts at (3,8), so the offsets give column 9 + 3 = 12 and row 4 + 8 = 12. It
// runs to item column 10, which is screen column 19.
constexpr int kButtonCol = 12, kButtonRow = 12;

// The order matters: the option test reads items_[2] to items_[4] as A, B and the other group's
// option. In an option's parameter word the low byte is the group and 0x0100 marks it selected, so
// 0x0102 starts out selected in group 2.
std::vector<DialogItem> Items() {
  return {
      {kCtlCheckBox, 0, kCheck, 3, 2, 5, 2, nullptr},
      {kCtlLabel, kCheck, kIdNone, 7, 2, 14, 2, "&Certify"},
      {kCtlOption, 0x0001, kOptA, 3, 4, 5, 4, nullptr},
      {kCtlOption, 0x0001, kOptB, 3, 5, 5, 5, nullptr},
      {kCtlOption, 0x0102, kOptOther, 3, 6, 5, 6, nullptr},
      {kCtlButton, kButton, kButton, 3, 8, 10, 8, "F10-&Go"},
      {kCtlAccelerator, kButton, kKeyF10, 0, 0, 0, 0, nullptr},
      {kCtlOutput, 0, kOutput, 15, 2, 24, 2, "initial text"},
      {kCtlOutput, kOutputCentred, kCentred, 15, 3, 24, 3, "mid"},
      {kCtlLine, 0, kIdNone, 2, 9, 39, 9, nullptr},
      {kCtlLine, 0, kIdNone, 26, 4, 36, 7, nullptr},
  };
}

uint16_t gFocus = 0;
// Stores the focus before passing the event on, so gFocus is already current for whatever
// InspectingHandler does with the same event.
int16_t Handler(UiEvent* ev) {
  gFocus = DlgFocusedId();
  return InspectingHandler(ev);
}

class TogglesTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    items_ = Items();
  }
  // Runs the dialog once. The script is called before DlgRun and so queues its input up front,
  // while init and check are left in globals for use during the run. Any of the three may be null.
  // A failed ASSERT here leaves Run but not the calling test.
  void Run(uint16_t focus, std::function<void()> init, std::function<void()> script,
           std::function<void()> check) {
    dialog_ = std::make_unique<TestDialog>(items_, focus, 10, 5, 50, 15);
    // Keep the table's state across runs: the dialog works on items_.
    dialog_->def.items = items_.data();
    dialog_->Install(kDlg, Handler);
    gOnInit = std::move(init);
    gAtEnd = std::move(check);
    if (script) script();
    ASSERT_EQ(DlgRun(kDlg), 0);
  }
  // Counts the commands the handler logged for one id, adding 1 for each match. The log builds up
  // over runs, so a test that counts per run has to clear gLog in between.
  int Commands(uint16_t id) const {
    int n = 0;
    for (const Logged& l : gLog) n += l.id == kByHandler && l.op == EvCommand && l.w1 == id;
    return n;
  }
  std::vector<DialogItem> items_;
  std::unique_ptr<TestDialog> dialog_;
};

TEST_F(TogglesTest, CheckBoxKeys) {
  struct Case {
    int initial;
    std::vector<KeyCode> keys;
    const char* shown;
    int commands;
  };
  // Space and Enter toggle, while Y and N set a fixed state in either case. A command is sent per
  // accepted key, even when the state stays the same; x is not accepted and sends none.
  const Case cases[] = {
      {1, {'N'}, "[N]", 1},
      {1, {'N', 'N'}, "[N]", 2},  // N again keeps [N] and reports again
      {0, {'y'}, "[Y]", 1},
      {0, {'Y', 'n'}, "[N]", 2},
      {0, {kKeySpace}, "[Y]", 1},
      {1, {kKeyEnter}, "[N]", 1},
      {1, {kKeyPadPlus}, "[N]", 1},  // 0x084E is N with the extended bit ignored
      {1, {static_cast<KeyCode>(kKeyShift | 'N')}, "[N]", 1},
      {0, {'x'}, "[N]", 0},
  };
  for (const Case& c : cases) {
    gLog.clear();
    // The starting state has to be set from init, because the dialog resets its check boxes when
    // it starts.
    Run(kCheck, [&] { ASSERT_EQ(CheckSet(kCheck, c.initial), 0); },
        [&] {
          for (KeyCode k : c.keys) InputScriptKey(k);
        },
        [&] {
          EXPECT_EQ(Text(kCheckCol, kCheckRow, 3), c.shown);
          EXPECT_EQ(CheckGet(kCheck), std::string(c.shown) == "[Y]" ? 1 : 0);
        });
    EXPECT_EQ(Commands(kCheck), c.commands) << c.shown;
  }
}

// The first run leaves the box at 1, and the second reads 0 in init although it works on the same
// items_. Options differ: their selection is kept in the table.
TEST_F(TogglesTest, CheckBoxIsResetWhenTheDialogStarts) {
  Run(kCheck, nullptr, [] { InputScriptKey('y'); }, [] { EXPECT_EQ(CheckGet(kCheck), 1); });
  Run(kCheck, [] { EXPECT_EQ(CheckGet(kCheck), 0); }, nullptr,
      [this] { EXPECT_EQ(Text(kCheckCol, kCheckRow, 3), "[N]"); });
}

TEST_F(TogglesTest, ClickOnAnUnfocusedCheckBoxTogglesItOnce) {
  // Column 13 is the middle of the three cells. The box starts at [N], so handling the click
  // twice, once for the focus and once for the press, would end at [N] again with two commands.
  Run(kOptA, nullptr, [] { InputScriptClick(kCheckCol + 1, kCheckRow); }, [this] {
    EXPECT_EQ(gFocus, kCheck);
    EXPECT_EQ(Text(kCheckCol, kCheckRow, 3), "[Y]");
  });
  EXPECT_EQ(Commands(kCheck), 1);
  // The label's hot letter activates it the same way.
  gLog.clear();
  Run(kOptA, nullptr, [] { InputScriptKey(KeyAlt('C')); }, [] { EXPECT_EQ(CheckGet(kCheck), 1); });
  EXPECT_EQ(Commands(kCheck), 1);
}

TEST_F(TogglesTest, OptionSelectionClearsItsGroupOnlyAndOutlivesTheRun) {
  Run(kOptB, nullptr, [] { InputScriptKey(kKeySpace); }, [this] {
    EXPECT_EQ(OptionIsSelected(kOptB), kOptionSelected);
    EXPECT_EQ(OptionIsSelected(kOptA), 0);
    EXPECT_EQ(OptionIsSelected(kOptOther), kOptionSelected);
    // Option B is item row 5, so screen row 4 + 5 = 9; option A is one row higher.
    EXPECT_EQ(Text(12, 9, 3), "(*)");
    EXPECT_EQ(Text(12, 8, 3), "( )");
  });
  EXPECT_EQ(Commands(kOptB), 1);
  EXPECT_EQ(items_[3].param, 0x0101);  // in the table's parameter word
  // Init already sees B selected, because the first run left 0x0100 in its parameter word.
  // Selecting A must then clear that bit in group 1 and leave group 2 at 0x0102.
  Run(kOptA, [] { EXPECT_EQ(OptionIsSelected(kOptB), kOptionSelected); },
      [] { InputScriptKey('*'); }, [] {
        EXPECT_EQ(OptionIsSelected(kOptA), kOptionSelected);
        EXPECT_EQ(OptionIsSelected(kOptB), 0);
      });
  EXPECT_EQ(items_[2].param, 0x0101);
  EXPECT_EQ(items_[3].param, 0x0001);
  EXPECT_EQ(items_[4].param, 0x0102);
}

TEST_F(TogglesTest, OptionSelectAndOperationsOnUnknownIds) {
  Run(kOptA, nullptr, nullptr, [] {
    EXPECT_EQ(OptionSelect(kOptA), 0);
    EXPECT_EQ(OptionSelect(kOptA), 0);  // selecting again changes nothing
    EXPECT_EQ(OptionIsSelected(kOptA), kOptionSelected);
    EXPECT_EQ(CheckGet(kOptA), kCtlErrNotRegistered);  // not a check box
    EXPECT_EQ(OptionIsSelected(kCheck), kCtlErrNotRegistered);
    EXPECT_EQ(CheckSet(77, 1), kCtlErrNotRegistered);
    EXPECT_EQ(OptionSelect(77), kCtlErrNotRegistered);
  });
  EXPECT_EQ(CheckGet(kCheck), kCtlErrNotRegistered);  // no dialog runs
}

TEST_F(TogglesTest, ButtonPressedAndReleasedInsideIsACommand) {
  Run(kCheck, nullptr, [] { InputScriptClick(kButtonCol + 2, kButtonRow); }, nullptr);
  EXPECT_EQ(Commands(kButton), 1);
}

// The drag ends at (42,14), inside the window but past the button's last column 19. EvArm shows
// that the press did take hold, so the missing command is due to the place of the release.
TEST_F(TogglesTest, ButtonReleasedOutsideSendsTheFocusBack) {
  Run(kCheck, nullptr, [] {
    InputScriptPress(kButtonCol + 2, kButtonRow);
    InputScriptDrag(kButtonCol + 30, kButtonRow + 2);
    InputScriptRelease(kButtonCol + 30, kButtonRow + 2);
  },
      [] { EXPECT_EQ(DlgFocusedId(), kCheck); });
  EXPECT_EQ(Commands(kButton), 0);
  EXPECT_TRUE(Logs(kByHandler, EvArm, 0));
  EXPECT_TRUE(Logs(kByHandler, EvFocusRequest, kFocusBack));
}

TEST_F(TogglesTest, ButtonShowsPressedWhileHeldInsideAndNormalOutside) {
  const uint16_t row = kRowPopup;
  const uint8_t pressed = ElementAttr(row, kElButtonPressed);
  const uint8_t normal = ElementAttr(row, kElLabel);
  const uint8_t hot = ElementAttr(row, kElHotLetter);
  // If both colours were equal, the two snapshots below could not tell a held button from a normal
  // one.
  ASSERT_NE(pressed, normal);
  std::vector<uint8_t> heldInside, heldOutside;
  // "F10-&Go": F10-Go at columns 12..17, the G at 16.
  auto attrs = [this] {
    std::vector<uint8_t> a;
    for (int c = kButtonCol; c < kButtonCol + 6; ++c) a.push_back(Attr(c, kButtonRow));
    return a;
  };
  Run(kCheck, nullptr, [&] {
    InputScriptPress(kButtonCol + 1, kButtonRow);
    InputScriptDrag(kButtonCol + 3, kButtonRow);
    // Steps through the held states by idle calls: the first takes the colours with the pointer
    // inside and queues the drag out, the second takes them again and queues the release. Queuing
    // everything at once would leave no moment to look at the screen.
    con_.onIdle = [&] {
      heldInside = attrs();
      InputScriptDrag(kButtonCol + 3, kButtonRow + 3);
      con_.onIdle = [&] {
        heldOutside = attrs();
        InputScriptRelease(kButtonCol + 3, kButtonRow + 3);
      };
    };
  },
      nullptr);
  // While held, all six cells have the pressed colour, the hot letter included. Outside, the G
  // gets its own colour back at index 16 - 12 = 4.
  EXPECT_EQ(heldInside, std::vector<uint8_t>(6, pressed));
  EXPECT_EQ(heldOutside, (std::vector<uint8_t>{normal, normal, normal, normal, hot, normal}));
  // Element 4 is back to the normal label pair afterwards.
  EXPECT_EQ(ElementAttr(row, kElLabel), ElementAttr(row, kElButton));
}

TEST_F(TogglesTest, EnterAndAcceleratorPressTheButton) {
  Run(kCheck, nullptr, [] { InputScriptKey(kKeyF10); }, nullptr);
  EXPECT_EQ(Commands(kButton), 1);
  gLog.clear();
  // Alt-G presses the button and leaves the focus on it, so the Enter that follows presses it a
  // second time: two commands.
  Run(kCheck, nullptr, [] {
    InputScriptKey(KeyAlt('G'));
    InputScriptKey(kKeyEnter);
  },
      nullptr);
  EXPECT_EQ(Commands(kButton), 2);
}

TEST_F(TogglesTest, OutputFieldsShowTheirLabelCutToWidthAndCentred) {
  // Output 45 is columns 24..33 of row 6; 46 the same on row 7.
  Run(kCheck, nullptr, nullptr, [this] {
    EXPECT_EQ(Text(24, 6, 10), "initial te");
    EXPECT_EQ(Text(24, 7, 10), "   mid    ");  // 24 + (10 - 3) / 2 = 27
    char buffer[32];
    EXPECT_EQ(OutputGetText(kOutput, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "initial te");
    EXPECT_EQ(OutputSetText(kOutput, "new"), 0);
    // A shorter text is padded with blanks to the width of 10, so nothing of "initial te" stays
    // behind. For "ab" the centring gives (10 - 2) / 2 = 4 blanks in front.
    EXPECT_EQ(Text(24, 6, 10), "new       ");
    EXPECT_EQ(OutputSetText(kCentred, "ab"), 0);
    EXPECT_EQ(Text(24, 7, 10), "    ab    ");
    // The text is cut when it is stored, not just when drawn: reading it back gives 10 characters.
    // A buffer of 4 then receives three characters and the terminating zero, still with result 0.
    EXPECT_EQ(OutputSetText(kOutput, "a text that is far too long"), 0);
    EXPECT_EQ(OutputGetText(kOutput, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "a text tha");
    EXPECT_EQ(OutputGetText(kOutput, buffer, 4), 0);
    EXPECT_STREQ(buffer, "a t");
    EXPECT_EQ(Attr(24, 6), ElementAttr(kRowPopup, kElBody));
  });
  EXPECT_EQ(OutputSetText(kOutput, "x"), kCtlErrNotRegistered);
}

TEST_F(TogglesTest, LabelsAndLinesDraw) {
  Run(kCheck, nullptr, nullptr, [this] {
    // "&Certify" at (7,2): Certify from column 16 of row 6, C as hot letter.
    EXPECT_EQ(Text(16, 6, 7), "Certify");
    EXPECT_EQ(Attr(16, 6), ElementAttr(kRowPopup, kElHotLetter));
    EXPECT_EQ(Attr(17, 6), ElementAttr(kRowPopup, kElLabel));
    // The line (2,9)-(39,9): 0xC4 on row 13 from column 11 to 48.
    EXPECT_EQ(Text(11, 13, 38), std::string(38, '\xC4'));
    EXPECT_EQ(Attr(11, 13), ElementAttr(kRowPopup, kElFrame));
    // The box (26,4)-(36,7): columns 35..45, rows 8..11.
    EXPECT_EQ(Ch(35, 8), 0xDA);
    EXPECT_EQ(Ch(45, 11), 0xD9);
    EXPECT_EQ(Ch(35, 9), 0xB3);
  });
}

}  // namespace
}  // namespace toolkit_test
