// The dialog engine against the memory console with scripted input: event
// order, default rules, focus moves, nesting, the saved screen and create
// failures.
#include <gtest/gtest.h>

#include "tests/support/toolkit_fixture.h"

namespace toolkit_test {
namespace {

constexpr int kDlg = 5;
// A second entry, so that an inner dialog can run while the outer one stays installed under kDlg.
constexpr int kInner = 6;

// The login dialog's items: two fields with their labels, two buttons with
// their accelerators, the menu bar.
std::vector<DialogItem> LoginItems() {
  // In labels and accelerators the second value names the control they act on: label 9 leads to
  // field 9, the F10 accelerator to button 12. The third value is the item's own id, or the key
  // for an accelerator.
  return {
      {kCtlLabel, 9, kIdNone, 4, 2, 12, 2, "&Username:"},
      {kCtlTextField, 2, 9, 13, 2, 35, 2, nullptr},
      {kCtlLabel, 10, kIdNone, 4, 4, 12, 4, "&Password:"},
      {kCtlTextField, 3, 10, 13, 4, 28, 4, nullptr},
      {kCtlButton, 12, 12, 7, 6, 15, 6, "F10-&Login"},
      {kCtlAccelerator, 12, kKeyF10, 0, 0, 0, 0, nullptr},
      {kCtlButton, 11, 11, 23, 6, 32, 6, "Esc-&Cancel"},
      {kCtlAccelerator, 11, kKeyEsc, 0, 0, 0, 0, nullptr},
      {kCtlMenuBar, 0, 2, 1, 1, 80, 1, nullptr},
  };
}

uint16_t gFocusAtEnd = 0;
// Ends the run at the first command, or at the end of the script if none comes, so a lost command
// fails the test instead of hanging it. The event that ended the run is then the handler's last
// log entry, and gFocusAtEnd is the focus at that moment.
int16_t EndOnCommand(UiEvent* ev) {
  gLog.push_back({kByHandler, ev->op, ev->w1, ev->w2});
  gFocusAtEnd = DlgFocusedId();
  if (ev->op == EvCommand) return 1;
  return ev->op == kEvScriptEnd ? 1 : 0;
}

std::vector<plat::Cell> gScreenAtEnd;
// The screen has to be copied while the dialog is still up, since DlgRun puts the old contents
// back before it returns. The focus is stored at each event, so its last value is the one that
// remains.
int16_t RecordFocusAtEnd(UiEvent* ev) {
  gFocusAtEnd = DlgFocusedId();
  if (ev->op == kEvScriptEnd) gScreenAtEnd = ScreenNow();
  return LoggingHandler(ev);
}

TEST_F(ToolkitTest, F10InLoginPressesTheLoginButtonThroughActivate) {
  TestDialog login(LoginItems(), 9, 22, 8, 59, 14);
  login.Install(kDlg, EndOnCommand);
  InputScriptKey(kKeyF10);
  ASSERT_EQ(DlgRun(kDlg), 0);
  ASSERT_FALSE(gLog.empty());
  EXPECT_EQ(gLog.back(), (Logged{kByHandler, EvCommand, 12, 0}));
  EXPECT_EQ(gFocusAtEnd, 12);
  // The focus left field 9 and reached button 12 on the way.
  EXPECT_TRUE(Logs(kByHandler, EvFocusChange, 9));
  EXPECT_TRUE(Logs(kByHandler, EvFocusGained, 9));
}

TEST_F(ToolkitTest, EscAcceleratorReachesTheButtonNotItself) {
  // Esc is 27, the same number as a button id in the compose forms.
  std::vector<DialogItem> items = {
      {kCtlTextField, 0, 19, 2, 2, 20, 2, nullptr},
      {kCtlButton, 27, 27, 0, 0, 0, 0, nullptr},
      {kCtlAccelerator, 27, kKeyEsc, 0, 0, 0, 0, nullptr},
  };
  TestDialog d(items, 19, 1, 2, 80, 24);
  d.Install(kDlg, EndOnCommand);
  InputScriptKey(kKeyEsc);
  ASSERT_EQ(DlgRun(kDlg), 0);
  EXPECT_EQ(gLog.back(), (Logged{kByHandler, EvCommand, 27, 0}));
}

TEST_F(ToolkitTest, AltLetterMovesTheFocusToTheLabelsControl) {
  TestDialog login(LoginItems(), 9, 22, 8, 59, 14);
  login.Install(kDlg, RecordFocusAtEnd);
  InputScriptKey(KeyAlt('P'));
  ASSERT_EQ(DlgRun(kDlg), 0);
  EXPECT_EQ(gFocusAtEnd, 10);
  // The field shows the focus marker; the other lost it.
  const int fieldLeft = 22 + 13 - 1;
  EXPECT_EQ(CellOf(gScreenAtEnd, fieldLeft, 8 + 4 - 1).ch, kCharMarker);
  EXPECT_EQ(CellOf(gScreenAtEnd, fieldLeft, 8 + 2 - 1).ch, ' ');
  // The activation reaches the handler unchanged: the field only redraws.
  EXPECT_TRUE(Logs(kByHandler, EvActivate, 0));
}

TEST_F(ToolkitTest, AltLetterOnAButtonLabelPressesIt) {
  TestDialog login(LoginItems(), 9, 22, 8, 59, 14);
  login.Install(kDlg, EndOnCommand);
  // The letter is given in lower case although the label has a capital C: hot letters match in
  // either case.
  InputScriptKey(KeyAlt('c'));
  ASSERT_EQ(DlgRun(kDlg), 0);
  EXPECT_EQ(gLog.back(), (Logged{kByHandler, EvCommand, 11, 0}));
}

TEST_F(ToolkitTest, HotLetterNamingNoControlLeavesTheFocus) {
  std::vector<DialogItem> items = {
      {kCtlLabel, 99, kIdNone, 2, 2, 10, 2, "&Nowhere"},
      {kProbeType, 0, 30, 2, 3, 10, 3, nullptr},
  };
  TestDialog d(items, 30, 10, 5, 40, 12);
  d.Install(kDlg, RecordFocusAtEnd);
  InputScriptKey(KeyAlt('N'));
  ASSERT_EQ(DlgRun(kDlg), 0);
  EXPECT_EQ(gFocusAtEnd, 30);
  // The key reached the probe and no focus move followed before the end.
  const std::vector<Logged> expected = {
      {30, EvFocusGained, 30, 30}, {30, EvRefresh, 0, 0},
      {30, EvKey, static_cast<int16_t>(KeyAlt('N')), 0}, {30, kEvScriptEnd, 0, 0},
      {30, EvFocusChange, 30, 0}};
  EXPECT_EQ(LogOf(30), expected);
}

TEST_F(ToolkitTest, TabWithOneFocusableItemKeepsTheFocusThere) {
  std::vector<DialogItem> items = {
      {kProbeType, 0, 30, 2, 2, 20, 4, nullptr},
      {kCtlButton, 31, 31, 2, 6, 10, 6, "&OK"},
      {kCtlLabel, 0, kIdNone, 12, 6, 20, 6, "Label"},
  };
  TestDialog d(items, 30, 10, 5, 40, 12);
  d.Install(kDlg, RecordFocusAtEnd);
  InputScriptKey(kKeyTab);
  ASSERT_EQ(DlgRun(kDlg), 0);
  EXPECT_EQ(gFocusAtEnd, 30);
  // Buttons and labels are no Tab stops, so the search wraps round to item 30 itself. The move is
  // still carried out in full: the control loses the focus, gains it from itself (30, 30) and is
  // refreshed.
  const std::vector<Logged> expected = {
      {30, EvFocusGained, 30, 30}, {30, EvRefresh, 0, 0},       {30, EvKey, kKeyTab, 0},
      {30, EvFocusChange, 30, 0},  {30, EvFocusGained, 30, 30}, {30, EvRefresh, 0, 0},
      {30, kEvScriptEnd, 0, 0},    {30, EvFocusChange, 30, 0},
  };
  EXPECT_EQ(LogOf(30), expected);
}

TEST_F(ToolkitTest, FocusOrderWrapsAndStopsOnlyAtTypesOneToSix) {
  std::vector<DialogItem> items = {
      {kProbeType, 0, 41, 2, 2, 10, 2, nullptr},
      {kCtlButton, 42, 42, 2, 3, 10, 3, "B"},
      {kProbeType, 0, 43, 2, 4, 10, 4, nullptr},
      {kCtlLabel, 0, kIdNone, 2, 5, 10, 5, "L"},
      {kProbeType, 0, 44, 2, 6, 10, 6, nullptr},
      {kCtlOutput, 0, 45, 2, 7, 10, 7, nullptr},
  };
  struct Case {
    std::vector<KeyCode> keys;
    uint16_t focus;
  };
  // The stops are 41, 43 and 44; button 42, the label and output 45 are passed over. Down and
  // Right go forward like Tab, so from 41 they reach 43 and then 44; Up and Left go back, through
  // 44 to 43.
  const Case cases[] = {
      {{kKeyTab}, 43},
      {{kKeyDown, kKeyRight}, 44},
      {{kKeyTab, kKeyTab, kKeyTab}, 41},  // wraps after the last item
      {{kKeyShiftTab}, 44},               // and backwards before the first
      {{kKeyUp, kKeyLeft}, 43},
  };
  for (const Case& c : cases) {
    gLog.clear();
    TestDialog d(items, 41, 10, 5, 40, 14);
    d.Install(kDlg, RecordFocusAtEnd);
    for (KeyCode k : c.keys) InputScriptKey(k);
    ASSERT_EQ(DlgRun(kDlg), 0);
    EXPECT_EQ(gFocusAtEnd, c.focus) << "after " << c.keys.size() << " keys";
  }
}

// A handler that asks for focus moves by EvFocusRequest on scripted keys.
int16_t FocusRequester(UiEvent* ev) {
  // The handler makes its request by overwriting the event in place. Once a line has matched, op
  // is no longer EvKey, so the later lines cannot match as well.
  if (ev->op == EvKey && ev->w1 == 'b') *ev = UiEvent{EvFocusRequest, kFocusBack, 0};
  if (ev->op == EvKey && ev->w1 == 'n') *ev = UiEvent{EvFocusRequest, kFocusNext, 0};
  if (ev->op == EvKey && ev->w1 == 'p') *ev = UiEvent{EvFocusRequest, kFocusPrevious, 0};
  if (ev->op == EvKey && ev->w1 == 'j') *ev = UiEvent{EvFocusRequest, 44, 0};
  return RecordFocusAtEnd(ev);
}

TEST_F(ToolkitTest, FocusRequestsNextPreviousBackAndById) {
  std::vector<DialogItem> items = {
      {kProbeType, 0, 41, 2, 2, 10, 2, nullptr},
      {kProbeType, 0, 43, 2, 4, 10, 4, nullptr},
      {kProbeType, 0, 44, 2, 6, 10, 6, nullptr},
  };
  struct Case {
    std::string keys;
    uint16_t focus;
  };
  // Back means the control that had the focus before, not the one earlier in the table: "jb" jumps
  // from 41 to 44 and returns to 41, where previous would give 43. "nnnb" goes 43, 44, wraps to 41
  // and returns to 44.
  const Case cases[] = {
      {"n", 43}, {"p", 44}, {"j", 44}, {"nb", 41}, {"nnb", 43}, {"jb", 41}, {"nnnb", 44},
  };
  for (const Case& c : cases) {
    TestDialog d(items, 41, 10, 5, 40, 14);
    d.Install(kDlg, FocusRequester);
    for (char k : c.keys) InputScriptKey(static_cast<KeyCode>(k));
    ASSERT_EQ(DlgRun(kDlg), 0);
    EXPECT_EQ(gFocusAtEnd, c.focus) << c.keys;
  }
}

// A button command that shows a box (reads input of its own) and leaves
// the dialog open gives the focus back to the control it came from; a
// handler's own focus request is kept; without a box the button keeps it.
bool gBoxOnCommand = false;
bool gHandlerMoves = false;
char gTextAtEnd[8] = "";
// Answers 0 to the command so that the dialog stays open, then notes at the script end where the
// focus is and what that field contains.
int16_t ButtonStaysOpen(UiEvent* ev) {
  if (ev->op == EvCommand && ev->w1 == 12) {
    if (gBoxOnCommand) {
      InputEvent answer;
      // Stands in for a message box by reading input inside the command. It must stop at the
      // closing Enter, because the q queued behind it is expected in the field.
      while (NextEvent(&answer) == 1) {
      }
    }
    if (gHandlerMoves) *ev = UiEvent{EvFocusRequest, 10, 0};
  }
  if (ev->op == kEvScriptEnd) {
    gFocusAtEnd = DlgFocusedId();
    // Emptied first, so that text from an earlier case cannot pass for this one's when the focused
    // control is a button and has no field text.
    gTextAtEnd[0] = '\0';
    FieldGetText(gFocusAtEnd, gTextAtEnd, sizeof gTextAtEnd);
    return 1;
  }
  return 0;
}

TEST_F(ToolkitTest, AButtonCommandThatShowedABoxGivesTheFocusBack) {
  struct Case {
    const char* how;
    bool click;         // the login button clicked, or its accelerator F10
    bool box;           // the command reads a key, as a message box does
    bool handlerMoves;  // the handler asks for field 10 itself
    uint16_t focus;
  };
  const Case cases[] = {
      {"F10, box", false, true, false, 9},
      {"click, box", true, true, false, 9},
      {"handler's request", false, true, true, 10},
      {"no box", false, false, false, 12},
  };
  for (const Case& c : cases) {
    TestDialog login(LoginItems(), 9, 22, 8, 59, 14);
    login.Install(kDlg, ButtonStaysOpen);
    gBoxOnCommand = c.box;
    gHandlerMoves = c.handlerMoves;
    if (c.click) {
      // The login button covers columns 28 to 36 of row 13; this clicks (29,13).
      InputScriptClick(22 + 8 - 1, 8 + 6 - 1);
    } else {
      InputScriptKey(kKeyF10);
    }
    // Queued just for the box cases. Without a box the Enter would go to the focused button and
    // press it again.
    if (c.box) InputScriptKey(kKeyEnter);  // closes the box
    InputScriptKey(static_cast<KeyCode>('q'));
    ASSERT_EQ(DlgRun(kDlg), 0);
    EXPECT_EQ(gFocusAtEnd, c.focus) << c.how;
    // With the focus still on the button, the q went to no field and there is no text to compare.
    if (c.focus == 12) continue;
    EXPECT_STREQ(gTextAtEnd, "Q") << c.how << ": the key reached the field (upper-cased)";
  }
}

TEST_F(ToolkitTest, PressesOnLabelsWithoutTargetAndOnOutputFieldsDoNothing) {
  std::vector<DialogItem> items = {
      {kProbeType, 0, 30, 2, 2, 20, 2, nullptr},
      {kCtlLabel, 0, kIdNone, 2, 4, 20, 4, "Plain label"},
      {kCtlOutput, kOutputCentred, 50, 2, 5, 20, 5, "shown"},
      {kCtlLabel, 31, kIdNone, 2, 6, 8, 6, "&Other:"},
      {kProbeType, 0, 31, 9, 6, 20, 6, nullptr},
  };
  // Window (10,5)-(40,14): item rows are 5 + top - 1.
  TestDialog d(items, 30, 10, 5, 40, 14);
  d.Install(kDlg, RecordFocusAtEnd);
  InputScriptClick(12, 8);  // on the plain label
  InputScriptClick(12, 9);  // on the output field
  ASSERT_EQ(DlgRun(kDlg), 0);
  EXPECT_EQ(gFocusAtEnd, 30);
  // Checks that neither click reached the other probe, not even with a passing focus event.
  EXPECT_TRUE(LogOf(31).empty());

  // The same press on a label that names a control arms that control.
  gLog.clear();
  TestDialog again(items, 30, 10, 5, 40, 14);
  again.Install(kDlg, RecordFocusAtEnd);
  // Row 5 + 6 - 1 = 10 is the label that names control 31. The click is on the label's own
  // columns, not on the control, which starts further right.
  InputScriptClick(12, 10);
  ASSERT_EQ(DlgRun(kDlg), 0);
  EXPECT_EQ(gFocusAtEnd, 31);
  EXPECT_TRUE(Logs(31, EvArm, 0));
}

TEST_F(ToolkitTest, PressOnAnUnfocusedControlMovesTheFocusAndRedeliversThePress) {
  std::vector<DialogItem> items = {
      {kProbeType, 0, 30, 2, 2, 20, 2, nullptr},
      {kProbeType, 0, 31, 2, 4, 20, 4, nullptr},
  };
  TestDialog d(items, 30, 10, 5, 40, 14);
  d.Install(kDlg, RecordFocusAtEnd);
  // Row 5 + 4 - 1 = 8 belongs to control 31, while 30 has the focus.
  InputScriptClick(15, 8);
  ASSERT_EQ(DlgRun(kDlg), 0);
  EXPECT_EQ(gFocusAtEnd, 31);
  const std::vector<Logged> probe = LogOf(31);
  ASSERT_GE(probe.size(), 3u);
  // The control first gains the focus, with the old and new ids 30 and 31, and then gets the press
  // that caused the move, in screen coordinates. The press comes where a move by Tab delivers
  // EvRefresh.
  EXPECT_EQ(probe[0], (Logged{31, EvFocusGained, 30, 31}));
  EXPECT_EQ(probe[1], (Logged{31, EvPress, 15, 8}));
  EXPECT_EQ(probe[2], (Logged{31, EvClick, 15, 8}));
}

// Menu queries answer with the id of the menu bar item, here 2, or 0 when the point or key is not
// the menu's.
uint16_t PointOnMenuRow(int, int row) { return row == 1 ? 2 : 0; }
uint16_t NoMenuKey(uint16_t) { return 0; }

TEST_F(ToolkitTest, PressOutsideIsDroppedAndTheMenuRowGoesToTheMenuBar) {
  // The probe stands in for the menu bar control.
  ASSERT_EQ(CtlRegisterType(kCtlMenuBar, ProbeCreate, nullptr, ProbeEvent, nullptr), 0);
  std::vector<DialogItem> items = {
      {kProbeType, 0, 30, 2, 2, 20, 2, nullptr},
      {kCtlMenuBar, 0, 2, 1, 1, 80, 1, nullptr},
  };
  TestDialog d(items, 30, 10, 5, 40, 14);
  d.Install(kDlg, RecordFocusAtEnd);
  // Set once for both runs: the second click also depends on PointOnMenuRow.
  DlgSetMenuQueries(NoMenuKey, PointOnMenuRow);
  InputScriptClick(60, 20);  // outside the window
  ASSERT_EQ(DlgRun(kDlg), 0);
  EXPECT_EQ(gFocusAtEnd, 30);
  EXPECT_TRUE(LogOf(2).empty());

  gLog.clear();
  TestDialog again(items, 30, 10, 5, 40, 14);
  again.Install(kDlg, RecordFocusAtEnd);
  // Row 1 is outside the window as well, which starts at row 5. What sets it apart from the
  // dropped click is the answer of the point query.
  InputScriptClick(5, 1);
  ASSERT_EQ(DlgRun(kDlg), 0);
  EXPECT_EQ(gFocusAtEnd, 2);
  EXPECT_TRUE(Logs(2, EvPress, 5));
}

uint16_t MenuTakesCtrlD(uint16_t key) { return key == KeyCtrl('D') ? 2 : 0; }

TEST_F(ToolkitTest, MenuKeysMoveTheFocusToTheMenuBarWithTheKey) {
  ASSERT_EQ(CtlRegisterType(kCtlMenuBar, ProbeCreate, nullptr, ProbeEvent, nullptr), 0);
  std::vector<DialogItem> items = {
      {kProbeType, 0, 30, 2, 2, 20, 2, nullptr},
      {kCtlMenuBar, 0, 2, 1, 1, 80, 1, nullptr},
  };
  TestDialog d(items, 30, 10, 5, 40, 14);
  d.Install(kDlg, RecordFocusAtEnd);
  DlgSetMenuQueries(MenuTakesCtrlD, nullptr);
  InputScriptKey(KeyCtrl('D'));
  ASSERT_EQ(DlgRun(kDlg), 0);
  EXPECT_EQ(gFocusAtEnd, 2);
  const std::vector<Logged> bar = LogOf(2);
  ASSERT_GE(bar.size(), 2u);
  // The key that caused the move follows the focus directly and is not used up by it, so the menu
  // bar can act on it at once.
  EXPECT_EQ(bar[0], (Logged{2, EvFocusGained, 30, 2}));
  EXPECT_EQ(bar[1], (Logged{2, EvKey, static_cast<int16_t>(KeyCtrl('D')), 0}));
}

int16_t gHookAnswer = 0;
int16_t LoggingHook(UiEvent* ev) {
  gLog.push_back({kByHook, ev->op, ev->w1, ev->w2});
  // The condition covers both comparisons: gHookAnswer is returned for the q key alone, and 0 lets
  // other events go on to the handler.
  return ev->op == EvKey && ev->w1 == 'q' ? gHookAnswer : 0;
}

TEST_F(ToolkitTest, EventsGoToTheControlThenTheHookThenTheHandler) {
  std::vector<DialogItem> items = {{kProbeType, 0, 30, 2, 2, 20, 2, nullptr}};
  TestDialog d(items, 30, 10, 5, 40, 14);
  d.Install(kDlg, LoggingHandler);
  DlgSetEventHook(LoggingHook);
  // Any non-zero answer ends the run, so 7 does as well as 1. It is not passed on as a result:
  // DlgRun still returns 0.
  gHookAnswer = 7;
  InputScriptKey('x');
  InputScriptKey('q');
  ASSERT_EQ(DlgRun(kDlg), 0);
  // Keeps just the keys and the loss of focus, since the log also holds the events of the
  // start-up.
  std::vector<Logged> keys;
  for (const Logged& l : gLog)
    if (l.op == EvKey || l.op == EvFocusChange) keys.push_back(l);
  const std::vector<Logged> expected = {
      {30, EvKey, 'x', 0},      {kByHook, EvKey, 'x', 0}, {kByHandler, EvKey, 'x', 0},
      {30, EvKey, 'q', 0},      {kByHook, EvKey, 'q', 0},
      {30, EvFocusChange, 30, 0},  // the hook ended it: the control hears, the handler not
  };
  EXPECT_EQ(keys, expected);
}

int16_t EndOnInit(UiEvent* ev) {
  gLog.push_back({kByHandler, ev->op, ev->w1, ev->w2});
  return ev->op == EvInit ? 1 : 0;
}

TEST_F(ToolkitTest, HandlerEndingOnInitRestoresTheScreenBeforeAnyFocusEvent) {
  // The pattern gives the screen known contents, so that a window left behind or a wrongly
  // restored cell shows in the comparison.
  FillPattern();
  const auto before = Snapshot();
  std::vector<DialogItem> items = {{kProbeType, 0, 30, 2, 2, 20, 2, nullptr}};
  TestDialog d(items, 30, 10, 5, 40, 14);
  d.Install(kDlg, EndOnInit);
  ASSERT_EQ(DlgRun(kDlg), 0);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(LogOf(30).empty());
  EXPECT_EQ(gLog, (std::vector<Logged>{{kByHandler, EvInit, 0, 0}}));
}

std::vector<plat::Cell> gDuringRun;
// At EvInit the window and its items are already drawn but no focus event has been sent. Ending
// there gives a copy of the plain drawing to compare with.
int16_t SnapshotOnInit(UiEvent* ev) {
  if (ev->op == EvInit) {
    gDuringRun = ScreenNow();
    return 1;
  }
  return 0;
}

TEST_F(ToolkitTest, NoSaveFlagLeavesTheDrawingOnScreen) {
  FillPattern();
  std::vector<DialogItem> items = {{kProbeType, 0, 30, 2, 2, 20, 2, nullptr}};
  TestDialog d(items, 30, 10, 5, 40, 14, kDlgNoSave);
  d.Install(kDlg, SnapshotOnInit);
  ASSERT_EQ(DlgRun(kDlg), 0);
  // With kDlgNoSave the screen after the run equals the one during it. The checks below make sure
  // that something was drawn at all: the top left and bottom right corners, and the shadow one
  // column left of and one row below the window.
  EXPECT_EQ(Snapshot(), gDuringRun);
  EXPECT_EQ(Ch(10, 5), kFrameSingle[4]);
  EXPECT_EQ(Ch(40, 14), kFrameSingle[2]);
  EXPECT_EQ(Ch(9, 15), kCharShadow);
}

TEST_F(ToolkitTest, WindowShadowAndSaveAreaFollowTheNoShadowFlag) {
  for (uint8_t flags : {uint8_t{0}, kDlgNoShadow}) {
    FillPattern();
    const auto before = Snapshot();
    std::vector<DialogItem> items = {{kProbeType, 0, 30, 2, 2, 20, 2, nullptr}};
    TestDialog d(items, 30, 10, 5, 40, 14, flags);
    d.Install(kDlg, SnapshotOnInit);
    ASSERT_EQ(DlgRun(kDlg), 0);
    // This holds for both flags, so the saved area has to include the shadow cells when there is a
    // shadow; saving just the window would leave them on the screen.
    EXPECT_EQ(Snapshot(), before) << "flags " << int(flags);
    // What the run drew: the shadow falls to the lower left only with a shadow.
    const plat::Cell shadowCell = gDuringRun[14 * kScreenCols + 8];  // (9,15)
    if (flags & kDlgNoShadow) {
      EXPECT_EQ(shadowCell, before[14 * kScreenCols + 8]);
    } else {
      EXPECT_EQ(shadowCell.ch, kCharShadow);
      EXPECT_EQ(shadowCell.attr, ElementAttr(kRowPopup, kElShadow));
    }
  }
}

std::vector<plat::Cell> gBeforeInner;
// Starts at -2 because -1 is what DlgCurrent answers when no dialog runs; an inner handler that
// was never called can thus be told apart.
int gCurrentInInner = -2;
int16_t InnerHandler(UiEvent* ev) {
  if (ev->op == EvInit) gCurrentInInner = DlgCurrent();
  return ev->op == kEvScriptEnd ? 1 : 0;
}
// Starts the inner dialog from within the outer handler, once the outer script is used up. The
// inner run needs a script end event of its own to finish.
int16_t OuterRunsInner(UiEvent* ev) {
  if (ev->op == kEvScriptEnd) {
    gBeforeInner = ScreenNow();
    EXPECT_EQ(DlgRun(kInner), 0);
    // Holds the number of the current dialog here, not a control id. It is read after the inner
    // run but before the outer one ends.
    gFocusAtEnd = static_cast<uint16_t>(DlgCurrent());
    return 1;
  }
  return 0;
}

TEST_F(ToolkitTest, NestedDialogRestoresWhatItCoveredAndTheCurrentNumber) {
  for (uint8_t innerFlags : {uint8_t{0}, static_cast<uint8_t>(kDlgNoSave | kDlgRedrawParent)}) {
    FillPattern();
    const auto before = Snapshot();
    std::vector<DialogItem> outerItems = {
        {kCtlTextField, 0, 30, 3, 2, 30, 2, nullptr},
        {kCtlLabel, 0, kIdNone, 3, 4, 20, 4, "&Outer label"},
    };
    std::vector<DialogItem> innerItems = {{kCtlTextField, 0, 60, 3, 2, 12, 2, nullptr}};
    TestDialog outer(outerItems, 30, 5, 3, 60, 20);
    // The inner window and its shadow lie wholly within the outer window. Even when the inner one
    // saves nothing, the outer's saved screen therefore covers all that was drawn.
    TestDialog inner(innerItems, 60, 20, 6, 45, 12, innerFlags);
    outer.Install(kDlg, OuterRunsInner, kPaletteForm);
    inner.Install(kInner, InnerHandler, kPalettePopup);
    ASSERT_EQ(DlgRun(kDlg), 0);
    EXPECT_EQ(gCurrentInInner, kInner);
    EXPECT_EQ(gFocusAtEnd, kDlg);  // current again once the inner one ended
    EXPECT_EQ(DlgCurrent(), -1);
    EXPECT_EQ(Snapshot(), before) << "flags " << int(innerFlags);
  }
}

std::vector<plat::Cell> gAfterInner;
// Takes one copy of the screen on each side of the inner run, both while the outer dialog is still
// open. Its own restoring at the end therefore cannot hide a fault of the inner one.
int16_t OuterSnapsAfterInner(UiEvent* ev) {
  if (ev->op == kEvScriptEnd) {
    gBeforeInner = ScreenNow();
    EXPECT_EQ(DlgRun(kInner), 0);
    gAfterInner = ScreenNow();
    return 1;
  }
  return 0;
}

TEST_F(ToolkitTest, InnerDialogShowsOuterAgainBySaveOrByRedraw) {
  // An inner window that saves nothing has the outer one redrawn, asked or not.
  for (uint8_t innerFlags : {uint8_t{0}, static_cast<uint8_t>(kDlgNoSave | kDlgRedrawParent), kDlgNoSave}) {
    std::vector<DialogItem> outerItems = {
        {kCtlLabel, 0, kIdNone, 3, 4, 20, 4, "&Outer label"},
        {kCtlOutput, 0, 31, 3, 6, 30, 6, "output text"},
    };
    std::vector<DialogItem> innerItems = {{kCtlOutput, 0, 61, 3, 2, 12, 2, "inner"}};
    TestDialog outer(outerItems, 31, 5, 3, 60, 20);
    TestDialog inner(innerItems, 61, 20, 6, 45, 12, innerFlags);
    outer.Install(kDlg, OuterSnapsAfterInner, kPaletteForm);
    inner.Install(kInner, InnerHandler, kPalettePopup);
    ASSERT_EQ(DlgRun(kDlg), 0);
    EXPECT_EQ(gAfterInner, gBeforeInner) << "flags " << int(innerFlags);
  }
}

// A control type whose create fails for one id and that counts destroys.
int gDestroyCalls = 0;
// Id 71 fails before it is attached; the others get instance 1, which makes it visible later
// whether they were detached.
int16_t FailingCreate(uint16_t id, uint16_t) {
  if (id == 71) return -500;
  return CtlAttach(id, 1);
}
// Passes on the result of CtlDetach, so destroying an id that was never attached gives a negative
// code, which can replace the one from create.
int16_t CountingDestroy(uint16_t id) {
  ++gDestroyCalls;
  return CtlDetach(id);
}

TEST_F(ToolkitTest, CreateFailureDestroysEveryItemAndReturnsTheLastNegativeCode) {
  ASSERT_EQ(CtlRegisterType(kProbeType, FailingCreate, nullptr, ProbeEvent, CountingDestroy), 0);
  FillPattern();
  const auto before = Snapshot();
  std::vector<DialogItem> items = {
      {kProbeType, 0, 70, 2, 2, 20, 2, nullptr},
      {kProbeType, 0, 71, 2, 3, 20, 3, nullptr},
      {kProbeType, 0, 72, 2, 4, 20, 4, nullptr},
  };
  TestDialog d(items, 70, 10, 5, 40, 14);
  d.Install(kDlg, LoggingHandler);
  gDestroyCalls = 0;
  // 72 was never created: its destroy answers -126, the last negative code.
  EXPECT_EQ(DlgRun(kDlg), kCtlErrNotRegistered);
  EXPECT_EQ(gDestroyCalls, 3);
  EXPECT_TRUE(gLog.empty());  // no EvInit, nothing shown
  EXPECT_EQ(Snapshot(), before);
  // Instance 0 shows that item 70, which was created properly before the failure, has been
  // detached again.
  EXPECT_EQ(CtlInstance(70), 0);
  EXPECT_EQ(DlgCurrent(), -1);
}

TEST_F(ToolkitTest, NoMemoryForTheSavedScreenAnswers500WithoutDrawing) {
  FillPattern();
  const auto before = Snapshot();
  std::vector<DialogItem> items = {{kCtlLabel, 0, kIdNone, 2, 2, 10, 2, "Label"}};
  TestDialog d(items, 0, 10, 5, 40, 14);
  d.Install(kDlg, LoggingHandler);
  // Takes memory in blocks of 512 until none is left. Smaller remainders may stay free, so the
  // test depends on the saved screen needing more than that.
  std::vector<MemHandle> hog;
  while (MemHandle h = MemAlloc(512)) hog.push_back(h);
  EXPECT_EQ(DlgRun(kDlg), -500);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(gLog.empty());
  // The blocks must go back before the second run. That run then shows that the failed one left
  // the dialog entry usable.
  for (MemHandle h : hog) MemFree(h);
  EXPECT_EQ(DlgRun(kDlg), 0);
}

int16_t FailingDraw(uint16_t, int, int, int, int, const char*) { return -777; }

TEST_F(ToolkitTest, DrawFailureEndsTheRunWithItsCode) {
  ASSERT_EQ(CtlRegisterType(kProbeType, ProbeCreate, FailingDraw, ProbeEvent, nullptr), 0);
  FillPattern();
  const auto before = Snapshot();
  std::vector<DialogItem> items = {{kProbeType, 0, 30, 2, 2, 20, 2, nullptr}};
  TestDialog d(items, 30, 10, 5, 40, 14);
  d.Install(kDlg, LoggingHandler);
  // The draw code comes back unchanged, unlike the create failure above, where a later code takes
  // over. Neither the handler nor the control hears of the run, and the screen is put back.
  EXPECT_EQ(DlgRun(kDlg), -777);
  EXPECT_TRUE(gLog.empty());
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(ToolkitTest, RunningAnEmptyEntryFails) {
  // A number with no dialog installed gives the same error whether it is positive or negative;
  // none of them is looked up blindly.
  EXPECT_EQ(DlgRun(40), kDlgErrNoDialog);
  EXPECT_EQ(DlgRun(43), kDlgErrNoDialog);
  EXPECT_EQ(DlgRun(-1), kDlgErrNoDialog);
}

TEST_F(ToolkitTest, PaletteRowIsKindPlusThreeTimesTheScheme) {
  std::vector<DialogItem> items = {{kCtlLabel, 0, kIdNone, 2, 2, 10, 2, "Label"}};
  TestDialog d(items, 0, 10, 5, 40, 14);
  d.Install(kDlg, LoggingHandler, kPaletteForm);
  for (int scheme = 0; scheme < kSchemeCount; ++scheme) {
    ScrSetScheme(scheme);
    // The row depends on the current dialog, so it is enough to make one current without running
    // it. For scheme 2 the row is kPaletteForm + 6. With no current dialog the kind counts as 0,
    // which leaves 3 * scheme.
    DlgSetCurrent(kDlg);
    EXPECT_EQ(DlgPaletteRow(), kPaletteForm + 3 * scheme);
    EXPECT_EQ(ScrPaletteRow(), kPaletteForm + 3 * scheme);
    DlgSetCurrent(-1);
    EXPECT_EQ(DlgPaletteRow(), 3 * scheme);
  }
  // The scheme is not tied to the dialog and would otherwise stay at the last one tried.
  ScrSetScheme(0);
}

uint16_t gRowAfterInner = 0;
int16_t OuterNotesRowAfterInner(UiEvent* ev) {
  if (ev->op == kEvScriptEnd) {
    EXPECT_EQ(DlgRun(kInner), 0);
    // Read while the outer dialog is still running, since its own end may change the row once
    // more.
    gRowAfterInner = ScrPaletteRow();
    return 1;
  }
  return 0;
}

TEST_F(ToolkitTest, InnerDialogGivesThePaletteRowBack) {
  std::vector<DialogItem> outerItems = {{kCtlLabel, 0, kIdNone, 3, 4, 20, 4, "Outer"}};
  std::vector<DialogItem> innerItems = {{kCtlLabel, 0, kIdNone, 3, 2, 12, 2, "Inner"}};
  TestDialog outer(outerItems, 0, 5, 3, 60, 20);
  TestDialog inner(innerItems, 0, 20, 6, 45, 12);
  outer.Install(kDlg, OuterNotesRowAfterInner, kPaletteForm);
  inner.Install(kInner, InnerHandler, kPalettePopup);
  ASSERT_EQ(DlgRun(kDlg), 0);
  // The inner dialog used the popup row in between, so this value must have been set again when it
  // ended. Scheme 0 adds nothing to the kind.
  EXPECT_EQ(gRowAfterInner, kPaletteForm);
}

int16_t RedrawInSchemeTwo(UiEvent* ev) {
  if (ev->op == kEvScriptEnd) {
    // The scheme changes while the dialog is open, so the redraw has to work out the row afresh
    // and not reuse the one from the start. The copy is taken before scheme 0 is set again.
    ScrSetScheme(2);
    EXPECT_EQ(DlgRedraw(), 0);
    gScreenAtEnd = ScreenNow();
    ScrSetScheme(0);
    return 1;
  }
  return 0;
}

TEST_F(ToolkitTest, RedrawAfterASchemeChangeUsesTheNewSchemesRow) {
  std::vector<DialogItem> items = {{kCtlLabel, 0, kIdNone, 3, 2, 12, 2, "&Label"}};
  TestDialog d(items, 0, 10, 5, 40, 14);
  d.Install(kDlg, RedrawInSchemeTwo, kPalettePopup);
  ASSERT_EQ(DlgRun(kDlg), 0);
  const uint16_t row = kPalettePopup + 3 * 2;
  // If both rows had the same frame colour, a redraw in the old scheme would pass unnoticed.
  ASSERT_NE(ElementAttr(row, kElFrame), ElementAttr(kPalettePopup, kElFrame));
  EXPECT_EQ(CellOf(gScreenAtEnd, 10, 5).attr, ElementAttr(row, kElFrame));
  // The label starts at column 10 + 3 - 1 = 12 and row 5 + 2 - 1 = 6, so its hot letter L is at
  // (12,6) and the first ordinary letter at (13,6).
  EXPECT_EQ(CellOf(gScreenAtEnd, 12, 6).attr, ElementAttr(row, kElHotLetter));
  EXPECT_EQ(CellOf(gScreenAtEnd, 13, 6).attr, ElementAttr(row, kElLabel));
}

}  // namespace
}  // namespace toolkit_test
