// NextEvent: mouse, keyboard, idle hook and clock tick, in that order.
#include <algorithm>

#include "platform/sys/clock.h"
#include "platform/term/console.h"
#include "ui/input/input.h"
#include "ui/input/internal.h"

namespace {

// The gap is a difference of packed stamps, so crossing a second adds 156: from 10.90 (2650) to
// 11.40 (2856) is 206 and counts, to 11.60 (2876) is 226 and does not.
constexpr std::uint16_t kDoubleClickWindow = 220;  // packed seconds*256+1/100

struct Point {
  std::uint16_t col = 0, row = 0;
  bool operator==(const Point&) const = default;
};

// Set from the first poll that sees button 1 down until the first that does not; it tells a press
// from a drag and a release from idle.
bool gPressing = false;
Point gPressAt;
std::uint16_t gPressTime = 0;
bool gHaveClick = false;
Point gClickAt;
std::uint16_t gClickTime = 0;

IdleHook gIdleHook = nullptr;
InputSeenHook gInputSeen = nullptr;
std::uint32_t gSeenCount = 0;
unsigned gHookWaitMs = kIdleWaitMaxMs;
bool gPollAtOnce = false;
bool gClockSet = false;
int gStoredSecond = 0;

// Until the wall clock's second changes; its hundredths are all we see of it.
unsigned MsToNextSecond() {
  const unsigned hundredths = ClockTime() & 0xFF;
  // At 37 hundredths this gives 630 ms; the guard keeps the unsigned subtraction from wrapping.
  return hundredths >= 100 ? 10 : (100 - hundredths) * 10;
}

std::uint16_t Stamp() { return static_cast<std::uint16_t>(ClockTime() & 0xFFFF); }
int CurrentSecond() { return static_cast<int>((ClockTime() >> 8) & 0xFF); }

void Fill(InputEvent* ev, std::uint16_t op, std::uint16_t first = 0,
          std::uint16_t second = 0) {
  ev->op = op;
  ev->first = first;
  ev->second = second;
}

bool MouseEventInto(InputEvent* ev) {
  if (!MouIsOpen()) return false;
  MouseState m = MouPoll();
  const Point here{m.col, m.row};
  if (m.button == kMouButton1) {
    if (!gPressing) {
      gPressing = true;
      gPressAt = here;
      gPressTime = Stamp();
      Fill(ev, kInPress, m.col, m.row);
    } else {
      // Held still: let the terminal catch up instead of spinning.
      if (!input_internal::LastPollWasFresh()) plat::Con().Idle(1);
      Fill(ev, kInDrag, m.col, m.row);
    }
    return true;
  }
  if (!gPressing) return false;
  gPressing = false;
  // gClickTime holds the earlier click's press time, so the span runs from that press to this
  // release.
  const std::uint16_t since = static_cast<std::uint16_t>(Stamp() - gClickTime);
  // Compares the cells where the buttons went down; where they were released does not matter.
  if (gHaveClick && since <= kDoubleClickWindow && gPressAt == gClickAt) {
    gHaveClick = false;  // a third click starts afresh
    gClickTime = 0;
    Fill(ev, kInDoubleClick, m.col, m.row);
  } else {
    gHaveClick = true;
    gClickAt = gPressAt;
    gClickTime = gPressTime;
    Fill(ev, kInClick, m.col, m.row);
  }
  return true;
}

}  // namespace

void InputResetClock() {
  gStoredSecond = CurrentSecond();
  gClockSet = true;
}

// gSeenCount keeps running; clearing gClockSet makes the next NextEvent take the current second
// afresh.
void InputReset() {
  gPressing = false;
  gHaveClick = false;
  gClickTime = 0;
  gPressTime = 0;
  gIdleHook = nullptr;
  gInputSeen = nullptr;
  gHookWaitMs = kIdleWaitMaxMs;
  gPollAtOnce = false;
  gClockSet = false;
  input_internal::ResetMouse();
  MouClose();
}

void SetIdleHook(IdleHook hook) { gIdleHook = hook; }

void SetInputSeenHook(InputSeenHook hook) { gInputSeen = hook; }

std::uint32_t InputSeenCount() { return gSeenCount; }

// The shortest request wins, and it can only shorten the wait NextEvent set before calling the
// hook.
void IdleHookAskAgainIn(unsigned ms) { gHookWaitMs = std::min(gHookWaitMs, ms); }

void InputPollAgainAtOnce() { gPollAtOnce = true; }

int NextEvent(InputEvent* ev) {
  if (!gClockSet) InputResetClock();
  if (MouseEventInto(ev)) {
    ++gSeenCount;
    if (gInputSeen) gInputSeen();
    return 0;
  }
  if (KeyCode key = KbdPoll()) {
    Fill(ev, kInKey, key);
    ++gSeenCount;
    if (gInputSeen) gInputSeen();
    return 0;
  }
  // Reset ahead of the hook, so a request from an earlier pass does not carry over.
  gHookWaitMs = kIdleWaitMaxMs;
  if (gIdleHook) {
    // Hook events carry zero in both words and are not counted as seen input.
    if (std::uint16_t op = gIdleHook()) {
      Fill(ev, op);
      return 0;
    }
  }
  if (CurrentSecond() != gStoredSecond) {
    // Steps by one second instead of jumping to the current one, so late calls catch up: stored 58
    // with the clock at 1 yields three ticks, through 59, 0 and 1.
    gStoredSecond = (gStoredSecond + 1) % 60;
    Fill(ev, kInTick);
    return 0;
  }
  // The op equals a drag's, so only the return value 1 marks the record as empty.
  Fill(ev, kInDrag);
  unsigned wait = std::min(MsToNextSecond(), gHookWaitMs);
  if (gPollAtOnce) wait = 0;
  // Cleared only on an empty pass; a request survives passes that return an event.
  gPollAtOnce = false;
  plat::Con().Idle(wait);
  return 1;
}
