// Button (control type 7): armed by a press, shown pressed while the
// pointer holds it, pressed by a release inside it, Enter or its
// accelerator; a release outside sends the focus back.
#include "ui/controls/controls.h"
#include "ui/controls/internal.h"
#include "ui/controls/locked.h"
#include "ui/input/input.h"
#include "ui/screen/screen.h"

namespace {

// Set while a press is pending. Drags and clicks are passed on untouched without it, and a release
// clears it.
constexpr uint16_t kArmed = 0x01;
// Records what is on the screen, so that a drag redraws only when the pointer crosses the button's
// edge.
constexpr uint16_t kShownPressed = 0x02;

struct ButtonInstance {
  // Only the pointer is kept, and later events draw from it again, so the caller's string must
  // outlive the button.
  const char* label;
  int16_t left, top, right, bottom;
  uint16_t state;
  uint16_t drawn;
};

void Show(ButtonInstance& b, bool pressed) {
  // Returns before the pointer is hidden, so that hide and show calls stay paired.
  if (!b.drawn || !b.label) return;
  ScrPointerHide();
  ScrMoveTo(b.left, b.top);
  if (pressed) {
    const uint16_t row = ScrPaletteRow();
    // The label is drawn in the kElLabel colours, so the pressed pair has to be in place before
    // ScrLabel runs.
    ScrSetElementPair(row, kElLabel, ScrElementPair(row, kElButtonPressed));
    ScrLabel(b.label, true);
    ScrSetElementPair(row, kElLabel, ScrElementPair(row, kElButton));
    b.state |= kShownPressed;
  } else {
    ScrLabel(b.label, false);
    b.state &= static_cast<uint16_t>(~kShownPressed);
  }
  ScrPointerShow();
}

bool Inside(const ButtonInstance& b, int col, int row) {
  // All four edges belong to the button: left 10 and right 17 cover eight columns.
  return b.drawn && col >= b.left && col <= b.right && row >= b.top && row <= b.bottom;
}

int16_t ButtonCreate(uint16_t id, uint16_t) {
  MemHandle h = MemAlloc(sizeof(ButtonInstance));
  if (h == 0) return kErrNoMemory;
  {
    Locked<ButtonInstance> b(h);
    if (!b) {
      MemFree(h);
      return kErrLockFailed;
    }
    *b.get() = ButtonInstance{};
    // Armed from the start, so a drag or click counts even when no EvArm came before it.
    b->state = kArmed;
  }
  const int16_t r = CtlAttach(id, h);
  // Until CtlAttach succeeds the block belongs to this function; afterwards ButtonDestroy frees
  // it.
  if (r < 0) MemFree(h);
  return r;
}

int16_t ButtonDraw(uint16_t id, int left, int top, int right, int bottom, const char* label) {
  const MemHandle h = CtlInstance(id);
  if (h == 0) return kCtlErrNotRegistered;
  Locked<ButtonInstance> b(h);
  if (!b) return kErrLockFailed;
  b->label = label;
  b->left = static_cast<int16_t>(left);
  b->top = static_cast<int16_t>(top);
  b->right = static_cast<int16_t>(right);
  b->bottom = static_cast<int16_t>(bottom);
  // Must be set before Show, which does nothing while it is zero.
  b->drawn = 1;
  Show(*b.get(), false);
  return 0;
}

// Handles one event; true when consumed (the button keeps reading).
bool HandleOne(ButtonInstance& b, uint16_t id, UiEvent* ev) {
  // Returning false ends the button's reading and hands the event, often rewritten here, back to
  // the dialog.
  switch (ev->op) {
    case EvArm:
      b.state |= kArmed;
      return false;
    case EvDrag:
      if (!(b.state & kArmed)) return false;
      {
        const bool inside = Inside(b, ev->w1, ev->w2);
        if (inside != static_cast<bool>(b.state & kShownPressed)) Show(b, inside);
      }
      return true;
    case EvClick:
    case EvDoubleClick:
      if (!(b.state & kArmed)) return false;
      // The position is tested before *ev is overwritten, since w1 and w2 then carry the button's
      // id or the focus request.
      if (Inside(b, ev->w1, ev->w2)) {
        *ev = UiEvent{EvCommand, static_cast<int16_t>(id), 0};
      } else {
        *ev = UiEvent{EvFocusRequest, kFocusBack, 0};
      }
      // Disarmed after the release, so another click without a new EvArm is not taken as a press.
      b.state &= static_cast<uint16_t>(~kArmed);
      Show(b, false);
      return false;
    case EvActivate:
      *ev = UiEvent{EvCommand, static_cast<int16_t>(id), 0};
      return false;
    case EvKey:
      if (static_cast<uint16_t>(ev->w1) == kKeyEnter) {
        *ev = UiEvent{EvCommand, static_cast<int16_t>(id), 0};
      }
      return false;
    default:
      return false;
  }
}

int16_t ButtonEvent(uint16_t id, UiEvent* ev) {
  const MemHandle h = CtlInstance(id);
  if (h == 0) return 0;
  // Reads on for as long as HandleOne consumes events. The lock lasts for one event only and is
  // released before DlgNextEvent, so the block is not held locked while waiting. The result
  // travels in *ev; the return value is 0 on every path.
  for (;;) {
    bool consumed;
    {
      Locked<ButtonInstance> b(h);
      if (!b) return 0;
      consumed = HandleOne(*b.get(), id, ev);
    }
    if (!consumed) return 0;
    DlgNextEvent(ev);
  }
}

int16_t ButtonDestroy(uint16_t id) {
  const MemHandle h = CtlInstance(id);
  if (h == 0) return kCtlErrNotRegistered;
  MemFree(h);
  return CtlDetach(id);
}

}  // namespace

namespace controls_detail {
int16_t RegisterButton() { return CtlRegisterType(kCtlButton, ButtonCreate, ButtonDraw, ButtonEvent, ButtonDestroy); }
}  // namespace controls_detail
