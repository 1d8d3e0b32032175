// NextEvent against the memory console with a frozen clock.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sys/clock.h"
#include "platform/term/console.h"
#include "ui/input/input.h"

namespace {

// Runs NextEvent against a scripted console and a clock that stands still until SetTime moves it.
// NextEvent returns 0 with an event in its argument and 1 when a pass found none; such an empty
// pass is where the console is asked to idle. gTime is the packed time that FrozenClock hands to
// the input code, so ticks, waits and double clicks follow from what a test last set. SetUp starts
// from second 5, and a test that needs another base calls InputResetClock again.
std::uint32_t gTime = 0;
plat::ClockReading FrozenClock() { return {gTime, 0x7B0C0100}; }
// One byte per field, hours on top: 10:00:05.10 is 0x0A00050A. Hundredths stop at 99 while the
// byte holds 256 values, so a step across a second adds more to the stamp than the time that
// passed.
void SetTime(int hour, int min, int sec, int hundredths) {
  gTime = static_cast<std::uint32_t>(hour << 24 | min << 16 | sec << 8 | hundredths);
}

class NextEventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::SetConsole(&con_);
    plat::SetClockSource(FrozenClock);
    // Console, clock source and time come first, because InputResetClock takes its starting second
    // from the clock and MouInit looks for the mouse on the console.
    SetTime(10, 0, 5, 10);
    InputReset();
    InputResetClock();
    ASSERT_EQ(MouInit(), 0);
  }
  void TearDown() override {
    InputReset();
    plat::SetClockSource(nullptr);
    plat::SetConsole(nullptr);
  }
  // The next event that is not "nothing".
  InputEvent Next() {
    InputEvent ev;
    // Empty passes are skipped, but at most ten, so a missing event fails the test instead of
    // looping forever.
    for (int i = 0; i < 10; ++i)
      if (NextEvent(&ev) == 0) return ev;
    ADD_FAILURE() << "no event";
    return ev;
  }
  plat::MemoryConsole con_;
};

TEST_F(NextEventTest, NothingWaitingWaitsUntilTheNextTick) {
  InputEvent ev;
  // A value NextEvent must overwrite: op is set even when it returns 1.
  ev.op = 99;
  EXPECT_EQ(NextEvent(&ev), 1);
  EXPECT_EQ(ev.op, kInDrag);
  EXPECT_EQ(con_.IdleCalls(), 1u);
  EXPECT_EQ(con_.LastIdleMs(), 900u);  // 10:00:05.10 to 10:00:06.00
  SetTime(10, 0, 5, 99);
  EXPECT_EQ(NextEvent(&ev), 1);
  EXPECT_EQ(con_.LastIdleMs(), 10u);
}

unsigned gAskAgainMs = 0;
// Returns 0, so it never supplies an event; its one effect is to ask for an earlier pass, and only
// when gAskAgainMs is not zero.
std::uint16_t AskingHook() {
  if (gAskAgainMs) IdleHookAskAgainIn(gAskAgainMs);
  return 0;
}

TEST_F(NextEventTest, EmptyPassWaitsForTheEarliestThingDue) {
  SetIdleHook(AskingHook);
  struct Case {
    int hundredths;
    unsigned hookMs;
    bool atOnce;
    unsigned waited;
  } cases[] = {
      {10, 0, false, 900},   // the hook has no wish: the tick bounds the wait
      {10, 50, false, 50},   // the hook's next poll comes first
      {90, 250, false, 100}, // the tick comes first
      {10, 50, true, 0},     // the caller has work of its own
      {10, 0, false, 900},   // neither wish outlives its pass
  };
  // The shortest wish wins: at .90 the tick is (100 - 90) * 10 = 100 ms away, less than the hook's
  // 250. The second stays 5 throughout, so no tick comes due and every pass is an empty one.
  for (const Case& c : cases) {
    SetTime(10, 0, 5, c.hundredths);
    gAskAgainMs = c.hookMs;
    if (c.atOnce) InputPollAgainAtOnce();
    InputEvent ev;
    EXPECT_EQ(NextEvent(&ev), 1);
    EXPECT_EQ(con_.LastIdleMs(), c.waited) << c.hundredths << " " << c.hookMs;
  }
  SetIdleHook(nullptr);
}

TEST_F(NextEventTest, MissedSecondsGiveTicksWithoutWaiting) {
  SetTime(10, 0, 8, 50);  // three seconds on from the stored one
  InputEvent ev;
  // Seconds 6, 7 and 8 are owed one tick each, and each call hands out one. Only then does a pass
  // idle, for the 500 ms from 8.50 to 9.00.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(NextEvent(&ev), 0);
    EXPECT_EQ(ev.op, kInTick);
  }
  EXPECT_EQ(con_.IdleCalls(), 0u);
  EXPECT_EQ(NextEvent(&ev), 1);
  EXPECT_EQ(con_.LastIdleMs(), 500u);
}

TEST_F(NextEventTest, KeyIsOpFourWithTheCode) {
  con_.PushBytes("\x1bx");
  InputEvent ev = Next();
  EXPECT_EQ(ev.op, kInKey);
  EXPECT_EQ(ev.first, 0x0C58);
}

TEST_F(NextEventTest, ClickTwiceInOneSecondIsADoubleClick) {
  std::vector<std::uint16_t> ops;
  SetTime(10, 0, 5, 10);
  InputScriptPress(10, 4);
  // Each event is taken before the clock moves on, so it is handled at the time set just above it.
  // Both clicks end within second 5, at .20 and .50.
  ops.push_back(Next().op);
  SetTime(10, 0, 5, 20);
  InputScriptRelease(10, 4);
  ops.push_back(Next().op);
  SetTime(10, 0, 5, 40);
  InputScriptPress(10, 4);
  ops.push_back(Next().op);
  SetTime(10, 0, 5, 50);
  InputScriptRelease(10, 4);
  InputEvent last = Next();
  ops.push_back(last.op);
  EXPECT_EQ(ops, (std::vector<std::uint16_t>{kInPress, kInClick, kInPress, kInDoubleClick}));
  EXPECT_EQ(last.first, 10);
  EXPECT_EQ(last.second, 4);
}

TEST_F(NextEventTest, ClicksAcrossASecondBoundaryStaySingle) {
  // 0.7 s apart, but 5.60 -> 6.30 is 226 apart on the packed stamp.
  std::vector<std::uint16_t> ops;
  SetTime(10, 0, 5, 60);
  InputScriptPress(3, 3);
  ops.push_back(Next().op);
  SetTime(10, 0, 5, 70);
  InputScriptRelease(3, 3);
  ops.push_back(Next().op);
  SetTime(10, 0, 6, 10);
  InputScriptPress(3, 3);
  ops.push_back(Next().op);
  // The new second adds 256 to the stamp while the hundredths fall by 30, which makes the 226.
  SetTime(10, 0, 6, 30);
  InputScriptRelease(3, 3);
  ops.push_back(Next().op);
  EXPECT_EQ(ops, (std::vector<std::uint16_t>{kInPress, kInClick, kInPress, kInClick}));
}

TEST_F(NextEventTest, DoubleClickNeedsTheSamePlace) {
  InputScriptClick(3, 3);
  InputScriptClick(4, 3);
  std::vector<std::uint16_t> ops;
  for (int i = 0; i < 4; ++i) ops.push_back(Next().op);
  EXPECT_EQ(ops, (std::vector<std::uint16_t>{kInPress, kInClick, kInPress, kInClick}));
}

TEST_F(NextEventTest, ThirdClickStartsAfresh) {
  // Even at second 0, where the forgotten click's stamp 0 is within reach.
  SetTime(10, 0, 0, 10);
  for (int i = 0; i < 3; ++i) InputScriptClick(7, 7);
  std::vector<std::uint16_t> ops;
  // A double click uses up both of its clicks: the third, though at the same place and time, has
  // none left to pair with.
  for (int i = 0; i < 6; ++i) ops.push_back(Next().op);
  EXPECT_EQ(ops, (std::vector<std::uint16_t>{kInPress, kInClick, kInPress,
                                             kInDoubleClick, kInPress, kInClick}));
}

TEST_F(NextEventTest, PressAndReleaseQueuedTogetherBothArrive) {
  InputScriptPress(20, 10);
  InputScriptRelease(20, 10);
  con_.PushBytes("k");
  EXPECT_EQ(Next().op, kInPress);
  EXPECT_EQ(Next().op, kInClick);
  InputEvent key = Next();
  EXPECT_EQ(key.op, kInKey);
  EXPECT_EQ(key.first, 'k');
}

TEST_F(NextEventTest, DragWhileHeldCarriesThePosition) {
  InputScriptPress(5, 5);
  InputScriptDrag(6, 5);
  InputScriptDrag(9, 6);
  InputScriptRelease(9, 6);
  // Declarators are initialised from left to right, so a to d follow the queue; as arguments of
  // one call their order would be open.
  InputEvent a = Next(), b = Next(), c = Next(), d = Next();
  EXPECT_EQ(a.op, kInPress);
  EXPECT_EQ(b.op, kInDrag);
  EXPECT_EQ(b.first, 6);
  EXPECT_EQ(c.op, kInDrag);
  EXPECT_EQ(c.first, 9);
  EXPECT_EQ(c.second, 6);
  EXPECT_EQ(d.op, kInClick);
  EXPECT_EQ(d.first, 9);
  // Held with nothing new: op 0 at the same place, still an event.
  InputScriptPress(2, 2);
  Next();
  InputEvent held;
  EXPECT_EQ(NextEvent(&held), 0);
  EXPECT_EQ(held.op, kInDrag);
  EXPECT_EQ(held.first, 2);
}

TEST_F(NextEventTest, MouseComesBeforeKeysWhenBothWait) {
  // What arrived first is taken first; a key behind a press waits for it.
  con_.PushBytes("z");
  InputScriptPress(1, 1);
  EXPECT_EQ(Next().op, kInKey);
  EXPECT_EQ(Next().op, kInPress);
}

TEST_F(NextEventTest, ButtonTwoIsNoClick) {
  con_.PushMouse(4, 4, plat::kMouseButton2);
  con_.PushMouse(4, 4, 0);
  InputEvent ev;
  int events = 0;
  // Time does not move here, so no tick can be counted by mistake.
  for (int i = 0; i < 4; ++i) events += NextEvent(&ev) == 0;
  EXPECT_EQ(events, 0);
}

TEST_F(NextEventTest, ThreeSecondsGapGivesThreeTicks) {
  SetTime(10, 0, 58, 0);
  // Replaces the second 5 stored by SetUp with 58. The step to 1 then wraps, 1 - 58 + 60 = 3, and
  // gives three ticks.
  InputResetClock();
  SetTime(10, 0, 1, 0);  // 58 -> 1 passes 59 and 0
  std::vector<std::uint16_t> ops;
  InputEvent ev;
  for (int i = 0; i < 4; ++i) {
    int r = NextEvent(&ev);
    // 0xFFFF marks a pass that returned 1, because its op alone would read as kInDrag.
    ops.push_back(r == 0 ? ev.op : 0xFFFF);
  }
  EXPECT_EQ(ops, (std::vector<std::uint16_t>{kInTick, kInTick, kInTick, 0xFFFF}));
}

std::uint16_t gHookAnswer = 0;
int gHookCalls = 0;
std::uint16_t Hook() {
  ++gHookCalls;
  return gHookAnswer;
}

TEST_F(NextEventTest, IdleHookAnswerIsTheOp) {
  gHookCalls = 0;
  SetIdleHook(Hook);
  gHookAnswer = kInMailWaiting;
  InputEvent ev = Next();
  EXPECT_EQ(ev.op, kInMailWaiting);
  // Keys come first: the hook is not asked while one waits.
  con_.PushBytes("q");
  int before = gHookCalls;
  EXPECT_EQ(Next().op, kInKey);
  EXPECT_EQ(gHookCalls, before);
  // A zero answer lets the tick and then "nothing" through.
  gHookAnswer = 0;
  SetTime(10, 0, 6, 0);
  EXPECT_EQ(Next().op, kInTick);
  EXPECT_EQ(NextEvent(&ev), 1);
  SetIdleHook(nullptr);
}

TEST_F(NextEventTest, NoMouseMeansKeyboardOnly) {
  InputReset();
  con_.SetMouseAvailable(false);
  EXPECT_EQ(MouInit(), kErrNoMouse);
  EXPECT_FALSE(MouIsOpen());
  // MouInit has failed, so this click must vanish and the key be the first event.
  InputScriptClick(3, 3);
  con_.PushBytes("m");
  InputEvent ev = Next();
  EXPECT_EQ(ev.op, kInKey);
  EXPECT_EQ(ev.first, 'm');
  MouseState m = MouPoll();
  EXPECT_EQ(m.col, 0);
  EXPECT_EQ(m.button, kMouNone);
}

TEST_F(NextEventTest, MouPollReportsPositionAndButtons) {
  // PushMouse counts from 0 and MouPoll from 1, hence 79, 24 comes back as 80, 25.
  con_.PushMouse(79, 24, plat::kMouseButton2);
  MouseState m = MouPoll();
  EXPECT_EQ(m.col, 80);
  EXPECT_EQ(m.row, 25);
  EXPECT_EQ(m.button, kMouButton2);
  // Both buttons keep the state seen before.
  con_.PushMouse(79, 24, plat::kMouseButton1 | plat::kMouseButton2);
  EXPECT_EQ(MouPoll().button, kMouButton2);
  // An empty queue answers the pointer with the last state.
  m = MouPoll();
  EXPECT_EQ(m.col, 80);
  EXPECT_EQ(m.button, kMouButton2);
}

TEST_F(NextEventTest, SgrMouseBytesBecomeClicks) {
  // SGR reports give button, column and row, the last two counted from 1; a final M is a press, a
  // final m a release.
  con_.PushBytes("\x1b[<0;12;7M\x1b[<0;12;7m");
  InputEvent p = Next(), c = Next();
  EXPECT_EQ(p.op, kInPress);
  EXPECT_EQ(p.first, 12);
  EXPECT_EQ(p.second, 7);
  EXPECT_EQ(c.op, kInClick);
}

TEST_F(NextEventTest, ShiftClickShowsInTheShiftState) {
  // In an SGR report, 4 added to the button number means that Shift was held.
  con_.PushBytes("\x1b[<4;2;2M");
  Next();
  EXPECT_EQ(KbdShiftState(), kKeyShift);
}

}  // namespace
