/*
 * Draws the menu bar of the dialog on top and its pull-down, and turns keys and mouse events into
 * selections and commands. Creating a bar control pushes its header on a stack and destroying it
 * pops it; drawing on the bar, hot keys and hit tests all work on the header on top. At most one
 * pull-down is open, with the screen cells under it kept until it closes. Handlers answer by
 * rewriting the event they were given: a leaf becomes EvMenuCommand, a moved selection
 * EvMenuHighlight, and an untouched event is left to the dialog engine. The current selections
 * live in the shared menu table, so they outlast the drawing.
 */
#include "shell/menu/menu_bar.h"

#include "shell/menu/menu_table.h"
#include "ui/input/input.h"
#include "ui/mem/mem.h"
#include "ui/screen/screen.h"

namespace {

constexpr int kStackMax = 16;
constexpr int kBarRow = 1;

// Holds table indexes of bar headers. A bar with control id n has its header at index n - 1.
int gStack[kStackMax];
int gDepth = 0;
bool gKeysEnabled = true;
int gOpen = -1;           // bar item whose pull-down is shown
// Zero when no pull-down is open, and also when the open one saved nothing.
MemHandle gSaved = 0;     // screen under it
int gUnderMouse = -1;

// Screen cells counted from 1, with all four edges inside the box.
struct Box {
  int left, top, right, bottom;
};

MenuRecord& Rec(int i) { return MenuTable()[i]; }

// The header of the bar on top, or -1 with an empty stack; callers test for that before using it
// as an index.
int Top() { return gDepth > 0 ? gStack[gDepth - 1] : -1; }

uint16_t PaletteRowOf(const MenuRecord& r) {
  const DialogEntry* e = DlgEntry(r.palette);
  const uint8_t kind = e && e->def ? e->paletteKind : kPalettePopup;
  // Each colour scheme takes three palette rows, so kind 1 under scheme 2 gives row 7.
  return static_cast<uint16_t>(kind + 3 * ScrScheme());
}

void Element(const MenuRecord& r, int element) { ScrSetElementOf(PaletteRowOf(r), element); }

bool IsBarLeaf(const MenuRecord& r) { return (r.flags & kMenuBarLeaf) == kMenuBarLeaf; }
// A header also has an opens link, but that leads to the bar's own items, so it is ruled out here.
bool OpensPullDown(const MenuRecord& r) { return r.opens != kMenuNone && !(r.flags & kMenuBarHeader); }

// ---- geometry ------------------------------------------------------------

// Items' area of a pull-down group, grown by the frame when there is one.
Box PullDownBox(int opener) {
  const int first = Rec(opener).opens;
  const int end = MenuGroupEnd(first);
  // The width comes from the first label alone, while the rows are searched for the lowest and
  // highest. A first item at column 10 with width 12 and rows 3 to 6 gives columns 10 to 21; a
  // frame widens that to columns 9 to 22 and rows 2 to 7.
  Box b{Rec(first).column, Rec(first).row, Rec(first).column + MenuLabelWidth(Rec(first)) - 1,
        Rec(first).row};
  for (int i = first; i < end; ++i) {
    if (Rec(i).row < b.top) b.top = Rec(i).row;
    if (Rec(i).row > b.bottom) b.bottom = Rec(i).row;
  }
  if (Rec(opener).flags & kMenuFrame) b = Box{b.left - 1, b.top - 1, b.right + 1, b.bottom + 1};
  return b;
}

// The box and its shadow: what the saved area covers.
Box SavedArea(int opener) {
  // Computed anew on opening and on closing, so an item's position, first label width and frame or
  // shadow flags must not change in between, or the saved cells would be put back in the wrong
  // shape.
  Box b = PullDownBox(opener);
  if (Rec(opener).flags & kMenuShadow) {
    // The shadow falls to the left and below, and is clipped to the screen afterwards.
    b.left -= 1;
    b.bottom += 1;
  }
  if (b.left < 1) b.left = 1;
  if (b.bottom > kScreenRows) b.bottom = kScreenRows;
  return b;
}

// ---- drawing ---------------------------------------------------------------

// A disabled item shows as disabled even when it is the selection.
void DrawLabel(const MenuRecord& r, bool selected) {
  int element = kElMenuItem;
  if (!MenuSelectable(r)) {
    element = kElMenuDisabled;
  } else if (selected) {
    element = kElMenuSelected;
  }
  Element(r, element);
  ScrMoveTo(r.column, r.row);
  ScrWrite(r.label);
}

void DrawBar(int header) {
  // BarDestroy passes -1 here when the last bar has gone.
  if (header < 0) return;
  const MenuRecord& h = Rec(header);
  const int first = h.opens;
  const int end = MenuGroupEnd(first);
  ScrPointerHide();
  Element(Rec(first), kElMenuItem);
  ScrFill(1, kBarRow, kScreenCols, kBarRow, ' ');
  for (int i = first; i < end; ++i) DrawLabel(Rec(i), i == h.selection);
  ScrPointerShow();
}

void DrawPullDownItem(int opener, int i) {
  const MenuRecord& r = Rec(i);
  const bool selected = Rec(opener).selection == i;
  DrawLabel(r, selected);
  // The marker overwrites the label's leading blank, so it is drawn after the label. A label that
  // starts with anything else keeps its first character and gets no marker.
  if (selected && r.label[0] == ' ') {
    Element(r, kElMenuMarker);
    ScrMoveTo(r.column, r.row);
    const char marker = static_cast<char>(kCharMarker);
    ScrWriteN(&marker, 1);
  }
}

void DrawPullDownItems(int opener) {
  const int first = Rec(opener).opens;
  const int end = MenuGroupEnd(first);
  ScrPointerHide();
  for (int i = first; i < end; ++i) DrawPullDownItem(opener, i);
  ScrPointerShow();
}

void ClosePullDown() {
  if (gOpen < 0) return;
  // The area is worked out from gOpen, so gOpen may be cleared only after the restore. Without
  // saved cells the screen is left as it is and the pull-down merely counts as closed.
  const Box area = SavedArea(gOpen);
  if (gSaved) {
    ScrPointerHide();
    ScrRestore(area.left, area.top, area.right, area.bottom, static_cast<const uint8_t*>(MemLock(gSaved)));
    MemUnlock(gSaved);
    ScrPointerShow();
    MemFree(gSaved);
    gSaved = 0;
  }
  gOpen = -1;
}

void OpenPullDown(int opener) {
  if (gOpen == opener) return;
  // The old box has to go first: gSaved holds a single area, and saving now would otherwise catch
  // the old box's cells.
  ClosePullDown();
  const MenuRecord& o = Rec(opener);
  const Box box = PullDownBox(opener);
  const Box area = SavedArea(opener);
  ScrPointerHide();
  if (o.flags & kMenuSaveUnder) {
    // Two bytes per cell, edges included. Columns 8 to 22 and rows 2 to 8 make 15 by 7 cells, or
    // 210 bytes.
    const uint32_t bytes = static_cast<uint32_t>((area.right - area.left + 1) * (area.bottom - area.top + 1) * 2);
    gSaved = MemAlloc(bytes);
    if (gSaved) {
      auto* cells = static_cast<uint8_t*>(MemLock(gSaved));
      // Saved before the frame and shadow are drawn, so that closing brings back what was there.
      ScrSave(area.left, area.top, area.right, area.bottom, cells);
      MemUnlock(gSaved);
    }
  }
  if (o.flags & kMenuFrame) {
    Element(o, kElMenuFrame);
    ScrFill(box.left, box.top, box.right, box.bottom, ' ');
    ScrFrame(box.left, box.top, box.right, box.bottom, kFrameSingle);
  }
  if (o.flags & kMenuShadow) {
    Element(o, kElMenuShadow);
    // For a box of columns 9 to 22 and rows 2 to 7 the shadow is column 8 down to row 8, then row
    // 8 from column 9 to 21. Either part is left out when the box already touches that screen
    // edge.
    if (box.left > 1) ScrFill(box.left - 1, box.top, box.left - 1, area.bottom, kCharShadow);
    if (box.bottom < kScreenRows) ScrFill(box.left, box.bottom + 1, box.right - 1, box.bottom + 1, kCharShadow);
  }
  gOpen = opener;
  DrawPullDownItems(opener);
  ScrPointerShow();
}

void CloseAll() { ClosePullDown(); }

// ---- selection -------------------------------------------------------------

int HighlightId() {
  // Zero tells the receiver of the highlight event that no pull-down is open.
  if (gOpen < 0) return 0;
  return Rec(Rec(gOpen).selection).command;
}

void SetEvent(UiEvent* ev, int16_t op, int16_t w1) { *ev = UiEvent{op, w1, 0}; }

void Highlight(UiEvent* ev) { SetEvent(ev, EvMenuHighlight, static_cast<int16_t>(HighlightId())); }

void SelectOnBar(int item) {
  const int header = Top();
  if (header < 0) return;
  if (Rec(header).selection != item) {
    // The selection is an index into the whole table, not an offset in the group, and is kept in
    // eight bits, so selectable records must stay at index 255 or below.
    Rec(header).selection = static_cast<uint8_t>(item);
    DrawBar(header);
  }
}

void SelectInPullDown(int item) {
  if (gOpen < 0 || Rec(gOpen).selection == item) return;
  const int old = Rec(gOpen).selection;
  // Stored before drawing, because DrawPullDownItem compares with it: the old item is then drawn
  // plain and the new one selected.
  Rec(gOpen).selection = static_cast<uint8_t>(item);
  ScrPointerHide();
  DrawPullDownItem(gOpen, old);
  DrawPullDownItem(gOpen, item);
  ScrPointerShow();
}

// Runs a leaf (command event) or opens the pull-down of a bar item.
void Activate(int item, UiEvent* ev) {
  MenuRecord& r = Rec(item);
  if (r.flags & kMenuLeaf) {
    // Closed before the command event goes out, so the command's screen starts from the restored
    // cells.
    CloseAll();
    SetEvent(ev, EvMenuCommand, static_cast<int16_t>(r.command));
    return;
  }
  if (OpensPullDown(r)) {
    SelectOnBar(item);
    r.openLink = static_cast<int16_t>(Top());
    OpenPullDown(item);
  }
  Highlight(ev);
}

// Items reachable from the bar on top, in table order: each bar item
// followed at once by the items of its pull-down.
template <class Visit>
int Reachable(Visit visit) {
  // Returns the first item that visit accepts, or -1. Pull-downs are searched whether open or not,
  // which is what lets a hot key run a command directly.
  const int header = Top();
  if (header < 0) return -1;
  const int first = Rec(header).opens;
  const int end = MenuGroupEnd(first);
  for (int i = first; i < end; ++i) {
    if (visit(i)) return i;
    if (!OpensPullDown(Rec(i))) continue;
    const int sub = Rec(i).opens;
    const int subEnd = MenuGroupEnd(sub);
    for (int j = sub; j < subEnd; ++j)
      if (visit(j)) return j;
  }
  return -1;
}

int FindKey(uint16_t key) {
  // Without this test a key of 0 would match any selectable record whose key field is 0.
  if (key == 0) return -1;
  return Reachable([&](int i) { return MenuSelectable(Rec(i)) && Rec(i).key == key; });
}

// Next selectable item of a group in direction dir, wrapping; bar leaves
// are skipped on the bar.
int Step(int group, int from, int dir, bool onBar) {
  const int end = MenuGroupEnd(group);
  const int n = end - group;
  for (int k = 1; k <= n; ++k) {
    // The extra n keeps the remainder from going negative. In a group from 5 to 8, going back from
    // 5 gives -1 % 4 = -1, then 3, and so item 8. The last try is the starting item itself, and if
    // nothing fits from is returned unchanged.
    const int i = group + ((from - group + dir * k) % n + n) % n;
    const MenuRecord& r = Rec(i);
    if (!MenuSelectable(r)) continue;
    if (onBar && IsBarLeaf(r)) continue;
    return i;
  }
  return from;
}

void HandleKey(UiEvent* ev) {
  const uint16_t key = static_cast<uint16_t>(ev->w1);
  const int header = Top();
  if (header < 0) return;
  // Keys named in the menu table come first, so an item may claim a key that would otherwise be
  // handled below.
  const int found = FindKey(key);
  if (found >= 0) {
    // Moves the highlight only when the item belongs to the open pull-down; one found on the bar
    // or in a closed pull-down is activated without it.
    if (Rec(found).group != Rec(header).opens && gOpen >= 0 && Rec(found).group == Rec(gOpen).opens)
      SelectInPullDown(found);
    Activate(found, ev);
    return;
  }
  if (key == kKeyEnter) {
    // With no pull-down open, Enter acts on the bar's own selection.
    Activate(gOpen >= 0 ? Rec(gOpen).selection : Rec(header).selection, ev);
    return;
  }
  if (key == kKeyEsc) {
    CloseAll();
    SetEvent(ev, EvFocusRequest, kFocusBack);
    return;
  }
  if (key >= '1' && key <= '9') {
    if (gOpen < 0) return;  // the engine's
    int wanted = key - '0';
    const int first = Rec(gOpen).opens;
    const int end = MenuGroupEnd(first);
    for (int i = first; i < end; ++i) {
      // Digits count selectable items only. With a disabled second item, key 2 picks the third.
      if (!MenuSelectable(Rec(i))) continue;
      if (--wanted == 0) {
        SelectInPullDown(i);
        Activate(i, ev);
        return;
      }
    }
    return;  // fewer items: the engine's
  }
  if ((key == kKeyUp || key == kKeyDown) && gOpen >= 0) {
    SelectInPullDown(Step(Rec(gOpen).opens, Rec(gOpen).selection, key == kKeyUp ? -1 : 1, false));
  } else if (key == kKeyLeft || key == kKeyRight) {
    // An open pull-down counts as the starting point, otherwise the bar's selection.
    const int from = gOpen >= 0 ? gOpen : Rec(header).selection;
    const int next = Step(Rec(header).opens, from, key == kKeyLeft ? -1 : 1, true);
    // If the only item to go to is the one already open, nothing is redrawn. With nothing open the
    // step goes through even then, so the pull-down still opens.
    if (next != from || gOpen < 0) {
      SelectOnBar(next);
      if (OpensPullDown(Rec(next))) OpenPullDown(next);
    }
  }
  Highlight(ev);
}

// Item under the pointer in an open box; false when the pointer is on no
// open box.
bool HitTest(int col, int row, int* item) {
  *item = -1;
  const int header = Top();
  if (header < 0) return false;
  // The bar row counts as an open box over its full width, so a gap between labels returns true
  // with item -1.
  if (row == kBarRow && col >= 1 && col <= kScreenCols) {
    const int first = Rec(header).opens;
    const int end = MenuGroupEnd(first);
    for (int i = first; i < end; ++i) {
      const MenuRecord& r = Rec(i);
      if (col >= r.column && col < r.column + MenuLabelWidth(r)) *item = i;
    }
    return true;
  }
  if (gOpen < 0) return false;
  // The shadow is not part of the box, so a pointer on it misses.
  const Box box = PullDownBox(gOpen);
  if (col < box.left || col > box.right || row < box.top || row > box.bottom) return false;
  // By row alone: the frame cells beside a label belong to its item.
  const int first = Rec(gOpen).opens;
  const int end = MenuGroupEnd(first);
  for (int i = first; i < end; ++i)
    if (Rec(i).row == row) *item = i;
  return true;
}

bool IsHighlighted(int item) {
  const MenuRecord& r = Rec(item);
  // A bar item counts as highlighted when its pull-down is open, not merely when it is the bar's
  // selection; otherwise a press on the selected item would never open it.
  if (r.flags & kMenuBarItem) return gOpen == item;
  return gOpen >= 0 && Rec(gOpen).selection == item;
}

void HandleMouse(UiEvent* ev) {
  int item;
  if (!HitTest(ev->w1, ev->w2, &item)) return;  // the engine's
  gUnderMouse = item;
  // A leaf runs on a click alone. Press and drag over it fall through and just move the highlight.
  if (ev->op == EvClick && item >= 0 && (Rec(item).flags & kMenuLeaf) && MenuSelectable(Rec(item))) {
    Activate(item, ev);
    return;
  }
  // There is nothing to move here, but the pointer is on the menu, so the event is replaced
  // instead of being left to the engine.
  if (item < 0 || !MenuSelectable(Rec(item)) || IsBarLeaf(Rec(item)) || IsHighlighted(item)) {
    SetEvent(ev, EvRefresh, 0);
    return;
  }
  if (Rec(item).flags & kMenuBarItem) {
    Activate(item, ev);
    return;
  }
  SelectInPullDown(item);
  Highlight(ev);
}

// ---- entry points ---------------------------------------------------------

int16_t BarCreate(uint16_t id, uint16_t) {
  // The id check keeps later header lookups within the bars, and a full stack is refused before
  // anything is pushed.
  if (id < 1 || id > kMenuBarCount || gDepth >= kStackMax) return kErrNoMemory;
  gStack[gDepth++] = id - 1;
  return 0;
}

int16_t BarDraw(uint16_t id, int, int, int, int, const char*) {
  if (id < 1 || id > kMenuBarCount) return 0;
  DrawBar(id - 1);
  return 0;
}

int16_t BarEvent(uint16_t id, UiEvent* ev) {
  switch (ev->op) {
    case EvFocusGained:
      if (static_cast<uint16_t>(ev->w2) == id) gUnderMouse = -1;
      break;
    case EvFocusChange:
      // A pull-down must not stay open once the focus change names this bar in w1.
      if (static_cast<uint16_t>(ev->w1) == id) CloseAll();
      break;
    case EvKey:
      HandleKey(ev);
      break;
    case EvPress:
    case EvDrag:
    case EvClick:
      HandleMouse(ev);
      break;
    case EvDoubleClick: {
      // Handled as a press, so a double click opens or highlights but does not run a leaf. The
      // result is copied back so that the caller sees the rewritten event.
      UiEvent press{EvPress, ev->w1, ev->w2};
      HandleMouse(&press);
      *ev = press;
      break;
    }
    default:
      break;
  }
  return 0;
}

int16_t BarDestroy(uint16_t) {
  // The pull-down belongs to the bar on top, so it closes before the pop. The id is ignored and
  // the top entry goes, which requires bars to be destroyed in the reverse order of creation.
  CloseAll();
  if (gDepth > 0) --gDepth;
  DrawBar(Top());
  return 0;
}

}  // namespace

int16_t MenuBarRegister() {
  MenuTable();
  if (CtlRegisterType(kCtlMenuBar, BarCreate, BarDraw, BarEvent, BarDestroy) < 0) return kErrNoMemory;
  return 0;
}

uint16_t MenuKeyOwner(uint16_t key) {
  if (!gKeysEnabled || Top() < 0) return 0;
  // The header index plus one is the control id again, the reverse of BarCreate; 0 means that no
  // bar wants the key.
  return FindKey(key) >= 0 ? static_cast<uint16_t>(Top() + 1) : 0;
}

uint16_t MenuPointOwner(int column, int row) {
  if (!gKeysEnabled || Top() < 0) return 0;
  int item;
  // Gaps on the bar and disabled items give 0, although HitTest counts them as inside the menu.
  if (!HitTest(column, row, &item) || item < 0 || !MenuSelectable(Rec(item))) return 0;
  return static_cast<uint16_t>(Top() + 1);
}

void MenuSetKeysEnabled(bool on) { gKeysEnabled = on; }
bool MenuKeysEnabled() { return gKeysEnabled; }
int MenuStackDepth() { return gDepth; }
int MenuTopHeader() { return Top(); }
int MenuOpenItem() { return gOpen; }

void MenuReset() {
  // Frees the saved cells without putting them back, so the screen keeps whatever was drawn.
  if (gSaved) MemFree(gSaved);
  gSaved = 0;
  gOpen = -1;
  gDepth = 0;
  gUnderMouse = -1;
  gKeysEnabled = true;
  MenuTableReset();
}
