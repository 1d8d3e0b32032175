// DlgRun: creates a dialog's controls, draws its window, runs the event
// loop (focused control, event hook, handler, then the default rules) and
// destroys the controls again.  Dialogs nest through the remembered
// current number; each run keeps its own focus state on the C++ stack.
#include <cctype>

#include "ui/dialog/dialog.h"
#include "ui/input/input.h"
#include "ui/screen/screen.h"

namespace {

// Indexed by dialog number. An entry whose def is null counts as not installed, and DlgRun answers
// kDlgErrNoDialog for it.
DialogEntry gTable[kDialogCount];
int gCurrent = -1;
DlgEventHook gHook = nullptr;
MenuKeyQuery gMenuKey = nullptr;
MenuPointQuery gMenuPoint = nullptr;

struct Run {
  DialogDef* def = nullptr;
  uint16_t focus = 0;
  int focusIndex = -1;
  uint16_t previous = 0;
  CtlEventFn focusEvent = nullptr;
  UiEvent pending{EvRefresh, 0, 0};
  uint16_t target = 0;
  bool moving = false;
  bool commandTookInput = false;  // the last command's handling read events (a box)
  MemHandle saved = 0;
  Run* outer = nullptr;
};
Run* gRun = nullptr;

// Relies on the focusable types being numbered without gaps from kCtlListBox to kCtlHelpViewer; a
// new type placed inside that range becomes focusable.
bool IsFocusableType(uint8_t type) { return type >= kCtlListBox && type <= kCtlHelpViewer; }

bool HasNoRect(const DialogItem& item) {
  return item.left == 0 && item.top == 0 && item.right == 0 && item.bottom == 0;
}

// Items that can hold the focus or be addressed by id: labels, lines and
// accelerators carry ids nobody addresses (255, or a KeyCode that may
// equal a real control's id, as Esc = 27 does).
bool IsAddressable(const DialogItem& item) {
  return item.type != kCtlLabel && item.type != kCtlLine && item.type != kCtlAccelerator;
}

// The first match in table order wins. -1 covers an unknown id, a null definition and a null item
// table alike.
int ItemIndexOf(const DialogDef* def, uint16_t id) {
  if (!def || !def->items) return -1;
  for (int i = 0; i < def->count; ++i) {
    if (def->items[i].id == id && IsAddressable(def->items[i])) return i;
  }
  return -1;
}

// Each colour scheme takes three consecutive rows, one per palette kind: kind 1 in scheme 2 gives
// 1 + 3 * 2 = row 7. A number out of range or not installed, such as -1, uses the main kind.
uint16_t PaletteRowFor(int number) {
  const int scheme = ScrScheme();
  uint8_t kind = kPaletteMain;
  if (number >= 0 && number < kDialogCount && gTable[number].def) kind = gTable[number].paletteKind;
  return static_cast<uint16_t>(kind + 3 * scheme);
}

void ApplyPalette() { ScrSetPaletteRow(PaletteRowFor(gCurrent)); }

// Both edges are inclusive, so a rectangle with left equal to right is still one column wide.
bool Contains(const DlgRect& r, int col, int row) {
  return col >= r.left && col <= r.right && row >= r.top && row <= r.bottom;
}

// Draws the window first and then the items in table order, so later items paint over earlier
// ones. The first negative result stops the drawing and is returned; other results become 0.
int16_t DrawDialog(DialogDef* def) {
  ScrPointerHide();
  ScrDrawWindow(def->left, def->top, def->right, def->bottom, !(def->flags & kDlgNoShadow));
  int16_t result = 0;
  for (int i = 0; i < def->count; ++i) {
    const DialogItem& item = def->items[i];
    if (HasNoRect(item)) continue;
    CtlDrawFn draw = CtlTypeOf(item.type).draw;
    if (!draw) continue;
    const DlgRect r = DlgItemRect(def, &item);
    result = draw(item.id, r.left, r.top, r.right, r.bottom, item.label);
    if (result < 0) break;
  }
  ScrPointerShow();
  return result < 0 ? result : 0;
}

// Turns the event into the first half of a focus move to `target`; false
// (event dropped) when no item of the dialog has that id.
bool StartMove(Run& run, uint16_t target, UiEvent* ev) {
  // Only prepares the move. The focus stays where it is until EvFocusChange has passed through
  // Deliver unopposed and ApplyDefaults calls CompleteMove. Callers set run.pending just before
  // this call, so a value left by a failed attempt is overwritten before the next move uses it.
  if (ItemIndexOf(run.def, target) < 0) return false;
  run.target = target;
  run.moving = true;
  *ev = UiEvent{EvFocusChange, static_cast<int16_t>(run.focus), 0};
  return true;
}

// The focus fields change together here, so the EvFocusGained produced below already reaches the
// new control through focusEvent.
void CompleteMove(Run& run, UiEvent* ev) {
  run.moving = false;
  run.previous = run.focus;
  run.focus = run.target;
  run.focusIndex = ItemIndexOf(run.def, run.focus);
  run.focusEvent = run.focusIndex >= 0 ? CtlTypeOf(run.def->items[run.focusIndex].type).event
                                       : nullptr;
  *ev = UiEvent{EvFocusGained, static_cast<int16_t>(run.previous),
                static_cast<int16_t>(run.focus)};
}

// Id of the next (dir 1) or previous (dir -1) focusable item in table
// order, wrapping; the focused id itself when no other item qualifies.
uint16_t NeighbourFocus(const Run& run, int dir) {
  // With no focused item the start is chosen so that the first step lands on item 0 going forward
  // or on item n - 1 going back, and one extra step lets all n items be tried.
  const int n = run.def->count;
  const int from = run.focusIndex >= 0 ? run.focusIndex : (dir > 0 ? n - 1 : 0);
  for (int step = 1; step < n + (run.focusIndex < 0 ? 1 : 0); ++step) {
    // The second "+ n" is needed because % keeps the sign in C++: from 0 going back with n = 4, -1
    // % 4 is -1, and adding 4 gives index 3.
    const int j = ((from + dir * step) % n + n) % n;
    if (IsFocusableType(run.def->items[j].type)) return run.def->items[j].id;
  }
  return run.focus;
}

// The letter must already be upper case. Every '&' is tried, not just the first, and one at the
// very end of the label is ignored.
bool LabelHasHotLetter(const char* label, int letter) {
  if (!label) return false;
  for (const char* p = label; *p; ++p) {
    if (*p == '&' && p[1] != '\0' &&
        std::toupper(static_cast<unsigned char>(p[1])) == letter) {
      return true;
    }
  }
  return false;
}

// Rules are tried in order: menu key, backward keys, forward keys, then accelerators and hot
// letters. The first that matches decides, so a match whose target id is missing drops the key
// instead of trying the next rule.
bool KeyRule(Run& run, UiEvent* ev) {
  const uint16_t key = static_cast<uint16_t>(ev->w1);
  if (gMenuKey) {
    const uint16_t bar = gMenuKey(key);
    if (bar != 0 && bar != run.focus && ItemIndexOf(run.def, bar) >= 0) {
      // The key is saved before StartMove overwrites *ev, so the menu item receives the same key
      // once it has the focus.
      run.pending = *ev;
      return StartMove(run, bar, ev);
    }
  }
  if (key == kKeyShiftTab || key == kKeyUp || key == kKeyLeft) {
    run.pending = UiEvent{EvRefresh, 0, 0};
    return StartMove(run, NeighbourFocus(run, -1), ev);
  }
  if (key == kKeyTab || key == kKeyDown || key == kKeyRight) {
    run.pending = UiEvent{EvRefresh, 0, 0};
    return StartMove(run, NeighbourFocus(run, 1), ev);
  }
  // The key 0x0C73 has the high byte 0x0C, and its low byte 0x73 ('s') becomes 'S', which matches
  // a label such as "&Save".
  const bool altLetter = (key >> 8) == 0x0C;
  const int letter = std::toupper(key & 0xFF);
  for (int i = 0; i < run.def->count; ++i) {
    const DialogItem& item = run.def->items[i];
    const bool accelerator = item.type == kCtlAccelerator && item.id == key;
    if (accelerator || (altLetter && LabelHasHotLetter(item.label, letter))) {
      // The item itself never gets the focus; its param names the control that does, and that
      // control is then sent EvActivate.
      run.pending = UiEvent{EvActivate, 0, 0};
      return StartMove(run, item.param, ev);
    }
  }
  return false;
}

// Runs only after the focused control, the hook and the handler have all answered 0 to the press.
bool PressRule(Run& run, UiEvent* ev) {
  const int col = ev->w1;
  const int row = ev->w2;
  if (gMenuPoint) {
    const uint16_t bar = gMenuPoint(col, row);
    if (bar != 0 && bar != run.focus && ItemIndexOf(run.def, bar) >= 0) {
      run.pending = *ev;
      return StartMove(run, bar, ev);
    }
  }
  const DlgRect window{run.def->left, run.def->top, run.def->right, run.def->bottom};
  if (!Contains(window, col, row)) return false;
  // Table order decides between overlapping items. An item that neither takes the focus nor
  // redirects it is passed over, so a later one under the same point can still match.
  for (int i = 0; i < run.def->count; ++i) {
    const DialogItem& item = run.def->items[i];
    if (HasNoRect(item) || !Contains(DlgItemRect(run.def, &item), col, row)) continue;
    if (IsFocusableType(item.type)) {
      if (item.id == run.focus) return false;  // the control saw it first
      run.pending = *ev;
      return StartMove(run, item.id, ev);
    }
    // A press on a non-focusable item, such as a label, moves the focus to the control named by
    // its param, which then gets EvArm rather than the press.
    if (item.param != 0 && item.type != kCtlOutput) {
      run.pending = UiEvent{EvArm, 0, 0};
      return StartMove(run, item.param, ev);
    }
  }
  return false;
}

// A button's command that showed a box or a dialog (a refusal, say) and
// leaves the dialog open gives the focus back to the control the key or
// click took it from: the user goes on typing there.
bool GiveFocusBack(Run& run, UiEvent* ev) {
  const bool tookInput = run.commandTookInput;
  run.commandTookInput = false;
  if (!tookInput || ev->w1 != static_cast<int16_t>(run.focus) || run.focusIndex < 0 ||
      IsFocusableType(run.def->items[run.focusIndex].type) || run.previous == run.focus)
    return false;
  const int from = ItemIndexOf(run.def, run.previous);
  if (from < 0 || !IsFocusableType(run.def->items[from].type)) return false;
  run.pending = UiEvent{EvRefresh, 0, 0};
  return StartMove(run, run.previous, ev);
}

// The default rules; true when `ev` now holds the next event to process,
// false when it is dropped and the next one must be read.
bool ApplyDefaults(Run& run, UiEvent* ev) {
  switch (ev->op) {
    case EvKey:
      return KeyRule(run, ev);
    case EvPress:
      return PressRule(run, ev);
    case EvFocusRequest: {
      uint16_t target;
      if (ev->w1 == kFocusBack) {
        target = run.previous;
      } else if (ev->w1 == kFocusPrevious) {
        target = NeighbourFocus(run, -1);
      } else if (ev->w1 == kFocusNext) {
        target = NeighbourFocus(run, 1);
      } else {
        target = static_cast<uint16_t>(ev->w1);
      }
      run.pending = UiEvent{EvRefresh, 0, 0};
      return StartMove(run, target, ev);
    }
    case EvFocusChange:
      if (!run.moving) return false;
      CompleteMove(run, ev);
      return true;
    case EvFocusGained:
      *ev = run.pending;
      run.pending = UiEvent{EvRefresh, 0, 0};
      return true;
    case EvCommand:
      return GiveFocusBack(run, ev);
    default:
      return false;
  }
}

int16_t Deliver(Run& run, DlgHandler handler, UiEvent* ev) {
  int16_t r = 0;
  if (run.focusEvent) r = run.focusEvent(run.focus, ev);
  const bool command = ev->op == EvCommand;
  const std::uint32_t seen = InputSeenCount();
  if (r == 0 && gHook) r = gHook(ev);
  if (r == 0 && handler) r = handler(ev);
  run.commandTookInput = command && ev->op == EvCommand && InputSeenCount() != seen;
  return r;
}

// Saves, draws, runs the loop and restores.  Answers a failure code
// (-500, a draw failure) or 0, whatever value ended the loop.
int16_t RunWindow(Run& run, DlgHandler handler) {
  DialogDef* def = run.def;
  const bool shadow = !(def->flags & kDlgNoShadow);
  const bool save = !(def->flags & kDlgNoSave);
  ScrPointerHide();
  if (save) {
    run.saved = ScrSaveUnder(def->left, def->top, def->right, def->bottom, shadow);
    if (run.saved == 0) {
      ScrPointerShow();
      return kErrNoMemory;
    }
  }
  const int16_t drawn = DrawDialog(def);
  ScrPointerShow();
  int16_t result = 0;
  if (drawn < 0) {
    result = drawn;
  } else {
    UiEvent init{EvInit, 0, 0};
    int16_t loop = handler ? handler(&init) : 0;
    run.focus = def->firstFocus;
    run.previous = run.focus;
    run.focusIndex = ItemIndexOf(def, run.focus);
    run.focusEvent =
        run.focusIndex >= 0 ? CtlTypeOf(def->items[run.focusIndex].type).event : nullptr;
    run.pending = UiEvent{EvRefresh, 0, 0};
    UiEvent ev{EvFocusGained, static_cast<int16_t>(run.focus), static_cast<int16_t>(run.focus)};
    while (loop == 0) {
      if (ev.op == EvFocusChange) ev.w1 = static_cast<int16_t>(run.focus);
      loop = Deliver(run, handler, &ev);
      if (loop != 0) {
        if (run.focusEvent) {
          UiEvent leave{EvFocusChange, static_cast<int16_t>(run.focus), 0};
          run.focusEvent(run.focus, &leave);
        }
        break;
      }
      if (!ApplyDefaults(run, &ev)) DlgNextEvent(&ev);
    }
  }
  if (save) {
    ScrPointerHide();
    ScrRestoreUnder(run.saved, def->left, def->top, def->right, def->bottom, shadow);
    ScrPointerShow();
    run.saved = 0;
  }
  return result;
}

}  // namespace

DialogEntry* DlgEntry(int number) {
  if (number < 0 || number >= kDialogCount) return nullptr;
  return &gTable[number];
}

// Only the pointer is kept, so the definition must outlive its entry. An existing handler stays in
// place, and a number out of range is ignored.
void DlgInstall(int number, DialogDef* def, uint8_t paletteKind) {
  if (DialogEntry* e = DlgEntry(number)) {
    e->def = def;
    e->paletteKind = paletteKind;
  }
}

// DlgRun passes the handler on once, after creating the controls, so a change made during the
// event loop takes effect at the next run.
void DlgSetHandler(int number, DlgHandler handler) {
  if (DialogEntry* e = DlgEntry(number)) e->handler = handler;
}

int DlgCurrent() { return gCurrent; }

// The number is not checked: -1 means no dialog, and lookups through DlgEntry then give null.
void DlgSetCurrent(int number) {
  gCurrent = number;
  ApplyPalette();
}

const DialogDef* DlgCurrentDef() {
  const DialogEntry* e = DlgEntry(gCurrent);
  return e ? e->def : nullptr;
}

uint16_t DlgPaletteRow() { return PaletteRowFor(gCurrent); }

// Searches the current dialog only and points into its definition, so changes made through the
// result last beyond the run.
DialogItem* DlgFindItem(uint16_t id) {
  const DialogEntry* e = DlgEntry(gCurrent);
  if (!e || !e->def) return nullptr;
  const int i = ItemIndexOf(e->def, id);
  return i >= 0 ? &e->def->items[i] : nullptr;
}

// Refers to the innermost running dialog.
uint16_t DlgFocusedId() { return gRun ? gRun->focus : 0; }

// Item coordinates count from 1 inside the window: with the window's left at 10, an item with left
// 1 starts at column 10 + 1 - 1 = 10.
DlgRect DlgItemRect(const DialogDef* def, const DialogItem* item) {
  return DlgRect{def->left + item->left - 1, def->top + item->top - 1,
                 def->left + item->right - 1, def->top + item->bottom - 1};
}

void DlgNextEvent(UiEvent* ev) {
  InputEvent in;
  // Asks again as long as NextEvent answers 1, so callers get an event only after a different
  // answer.
  while (NextEvent(&in) == 1) {
  }
  ev->op = static_cast<int16_t>(in.op);
  ev->w1 = static_cast<int16_t>(in.first);
  ev->w2 = static_cast<int16_t>(in.second);
}

void DlgSetEventHook(DlgEventHook hook) { gHook = hook; }

void DlgSetMenuQueries(MenuKeyQuery keyQuery, MenuPointQuery pointQuery) {
  gMenuKey = keyQuery;
  gMenuPoint = pointQuery;
}

int16_t DlgRedraw() {
  const DialogEntry* e = DlgEntry(gCurrent);
  if (!e || !e->def) return 0;
  ApplyPalette();
  return DrawDialog(e->def);
}

int16_t DlgRun(int number) {
  DialogEntry* entry = DlgEntry(number);
  if (!entry || !entry->def) return kDlgErrNoDialog;
  DialogDef* def = entry->def;
  const int remembered = gCurrent;
  DlgSetCurrent(number);

  Run run;
  run.def = def;
  run.outer = gRun;
  gRun = &run;

  int16_t last = 0;
  bool created = true;
  for (int i = 0; i < def->count; ++i) {
    CtlCreateFn create = CtlTypeOf(def->items[i].type).create;
    if (!create) continue;
    const int16_t r = create(def->items[i].id, def->items[i].param);
    if (r < 0) {
      last = r;
      created = false;
      break;
    }
  }
  if (created) {
    const int16_t r = RunWindow(run, entry->handler);
    if (r < 0) last = r;
  }
  for (int i = 0; i < def->count; ++i) {
    CtlDestroyFn destroy = CtlTypeOf(def->items[i].type).destroy;
    if (!destroy) continue;
    const int16_t r = destroy(def->items[i].id);
    if (r < 0) last = r;
  }

  gRun = run.outer;
  DlgSetCurrent(remembered);
  // A window that saved nothing leaves its drawing behind: the dialog
  // underneath draws itself again over it.
  if (remembered != -1 && (def->flags & (kDlgRedrawParent | kDlgNoSave))) DlgRedraw();
  return last;
}
