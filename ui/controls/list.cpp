// List box (control type 1): texts and marks in a LineStore, optional
// sorting with type-ahead, single or multiple selection, and a scroll bar
// with auto-repeat.  Only the rows on screen are ever drawn, so a list of
// any length costs the same to move through.
#include <cctype>
#include <cstring>
#include <new>
#include <utility>

#include "platform/sys/clock.h"
#include "ui/controls/controls.h"
#include "ui/controls/internal.h"
#include "ui/controls/line_store.h"
#include "ui/controls/locked.h"
#include "ui/controls/scrollbar.h"
#include "ui/input/input.h"
#include "ui/screen/screen.h"

namespace {

// The first three flags come from the creation parameter; the rest are run-time state.
constexpr uint16_t kFlagSorted = 0x01;
constexpr uint16_t kFlagMarkMany = 0x02;
constexpr uint16_t kFlagNoFrame = 0x04;
constexpr uint16_t kFlagPaging = 0x08;
constexpr uint16_t kFlagSuspended = 0x10;
constexpr uint16_t kFlagMultiMode = 0x20;
constexpr uint16_t kFlagMarksHidden = 0x40;
constexpr uint16_t kFlagFocused = 0x80;

// Scroll directions remembered while the button is held.
constexpr int16_t kDirNone = 0;
constexpr int16_t kDirLineUp = 1;
constexpr int16_t kDirLineDown = 2;
constexpr int16_t kDirPageUp = 3;
constexpr int16_t kDirPageDown = 4;
// These two move the current entry, while the line directions above move the view.
constexpr int16_t kDirEntryUp = 5;    // dragging above the entry rows
constexpr int16_t kDirEntryDown = 6;  // dragging below them

// Lives in a pool block reached through its handle. It owns store and line, which ListDestroy
// releases before the block itself.
struct ListInstance {
  int16_t left, top, right, bottom;  // inner rectangle
  uint16_t flags;
  // Kept equal to the store's entry count by insert, delete and clear.
  int32_t count;
  LineStore* store;
  int32_t topIndex;
  int32_t current;
  // Scratch buffer in which DrawRow builds one row; it is 0 until the first ListDraw allocates it.
  MemHandle line;
  ScrollBar bar;
  uint16_t id;
  // Zero until ListDraw has set the rectangle; drawing and mouse handling both wait for it.
  uint16_t drawn;
  // Cell of the last press or drag, used to ignore drags that did not change cell.
  int16_t lastCol, lastRow;
};

// One prefix is shared by all lists, and listId names the one it belongs to. typed holds
// upper-case characters, at most 20 and a NUL; position is the entry the last search stopped at.
struct TypeAhead {
  char typed[21];
  int length;
  int position;
  uint16_t listId;
};
TypeAhead gTypeAhead{};

void EndTypeAhead() {
  // The text cursor is shown only while a prefix exists, so it is hidden only then. A length of 0
  // is what marks type-ahead as idle; listId keeps its old value.
  if (gTypeAhead.length > 0) ScrCursor(false);
  gTypeAhead.length = 0;
  gTypeAhead.position = 0;
  gTypeAhead.typed[0] = '\0';
}

// Both ends are inclusive. Before the first draw the rectangle is all zeros and this answers 1,
// which is why CanDraw tests drawn too.
int VisibleRows(const ListInstance& l) { return l.bottom - l.top + 1; }
bool MultiMode(const ListInstance& l) { return l.flags & kFlagMultiMode; }
bool CanDraw(const ListInstance& l) { return l.drawn && !(l.flags & kFlagSuspended) && VisibleRows(l) > 0; }

// ---- marks ------------------------------------------------------------

// In single-selection mode the current entry carries the current mark;
// it is not stored, so moving costs the same in a list of any length.
uint8_t MarkOf(const ListInstance& l, int i) {
  if (i < 0 || i >= l.count) return 0;
  uint8_t mark = l.store->Mark(i);
  // Once multi mode is on, only stored marks count and the current entry gets no highlight of its
  // own.
  if (!MultiMode(l) && i == l.current) mark |= kListCurrentMark;
  return mark;
}

void ClearMarks(ListInstance& l) { l.store->ClearMarks(); }

// Restores the window rule after any change to current, count or size: the current entry is shown.
// With 5 rows, 20 entries, topIndex 3 and current 12, topIndex becomes 8 and entries 8 to 12 show.
void Scroll(ListInstance& l) {
  const int rows = VisibleRows(l);
  if (rows <= 0) return;
  if (l.current < l.topIndex) l.topIndex = l.current;
  if (l.current > l.topIndex + rows - 1) l.topIndex = l.current - rows + 1;
  // Avoids blank rows below the last entry when enough entries exist: with 5 rows, going from 12
  // entries to 11 pulls topIndex from 7 back to 6.
  if (l.count > rows && l.topIndex > l.count - rows) l.topIndex = l.count - rows;
  if (l.count <= rows) l.topIndex = 0;
}

// ---- drawing ----------------------------------------------------------

void DrawRow(ListInstance& l, int i) {
  if (!CanDraw(l)) return;
  const int rows = VisibleRows(l);
  // Entries outside the window are ignored, so callers may pass one that has just scrolled away.
  if (i < l.topIndex || i >= l.topIndex + rows) return;
  const int row = l.top + i - l.topIndex;
  const int width = l.right - l.left;  // text columns after the marker
  Locked<char> line(l.line);
  if (!line) return;
  ScrPointerHide();
  // Rows past the last entry are blanked, which wipes what a deleted entry left there.
  if (i >= l.count) {
    ScrSetElement(kElListBody);
    ScrFill(l.left, row, l.right, row, ' ');
    ScrPointerShow();
    return;
  }
  {
    char text[kListMaxText + 1];
    l.store->Text(i, text);
    int n = 0;
    for (; n < width && text[n]; ++n) line[n] = text[n];
    // Padding to the full width overwrites the tail of a longer text shown here before.
    for (; n < width; ++n) line[n] = ' ';
  }
  const uint8_t mark = MarkOf(l, i);
  const bool marker = (l.flags & kFlagFocused) && i == l.current;
  ScrSetElement(kElFocusMarker);
  ScrMoveTo(l.left, row);
  const char m = marker ? static_cast<char>(kCharMarker) : ' ';
  ScrWriteN(&m, 1);
  // Either kind of mark gives the highlight, so in single mode the current entry shows as marked.
  // Hiding marks changes only the colour, not the stored bits.
  ScrSetElement(mark != 0 && !(l.flags & kFlagMarksHidden) ? kElListMarked : kElListBody);
  if (width > 0) ScrWriteN(line.get(), width);
  ScrPointerShow();
}

void PlaceTypeAheadCursor(const ListInstance& l) {
  if (gTypeAhead.length == 0 || gTypeAhead.listId != l.id || !CanDraw(l)) return;
  const int row = l.top + l.current - l.topIndex;
  // Column left holds the focus marker and text starts one further on. With left 10 and three
  // typed characters, the text they match fills 11 to 13 and the cursor goes to 14.
  ScrCursorTo(l.left + 1 + gTypeAhead.length, row);
  ScrCursor(true);
}

// Redraws the rows and only updates the scroll bar; DrawAll draws the bar in full, for a first
// draw or when drawing resumes.
void DrawEntries(ListInstance& l) {
  if (!CanDraw(l)) return;
  for (int i = l.topIndex; i < l.topIndex + VisibleRows(l); ++i) DrawRow(l, i);
  ScrollBarUpdate(&l.bar, l.count, l.topIndex);
}

void DrawAll(ListInstance& l) {
  if (!CanDraw(l)) return;
  for (int i = l.topIndex; i < l.topIndex + VisibleRows(l); ++i) DrawRow(l, i);
  ScrollBarDraw(&l.bar, l.count, l.topIndex);
}

// Makes entry n current and shows it: one step past the bottom or top row
// scrolls the other rows by one line instead of redrawing them.
void MoveCurrent(ListInstance& l, int n) {
  if (l.count == 0) return;
  if (n < 0) n = 0;
  if (n >= l.count) n = l.count - 1;
  const int old = l.current;
  const int oldTop = l.topIndex;
  l.current = n;
  Scroll(l);
  // Position and window are already updated here, so a suspended list shows the right state once
  // drawing resumes.
  if (!CanDraw(l)) return;
  const int rows = VisibleRows(l);
  ScrPointerHide();
  // The window stayed put, so only the rows losing and gaining the marker change.
  if (l.topIndex == oldTop) {
    DrawRow(l, old);
    DrawRow(l, n);
  } else if (rows >= 2 && n == old + 1 && l.topIndex == oldTop + 1) {
    // The bottom row stays out of the scrolled area because it still shows the old current entry.
    // With 5 rows from entry 3, moving from 7 to 8 scrolls the upper four rows, then draws 7 in
    // the fourth and 8 in the fifth.
    ScrScrollUp(l.left, l.top, l.right, l.bottom - 1, 1);
    DrawRow(l, old);
    DrawRow(l, n);
  } else if (rows >= 2 && n == old - 1 && l.topIndex == oldTop - 1) {
    // Mirror case: the top row is left out, and the old entry is redrawn in the second row.
    ScrScrollDown(l.left, l.top + 1, l.right, l.bottom, 1);
    DrawRow(l, old);
    DrawRow(l, n);
  } else {
    DrawEntries(l);
  }
  ScrollBarUpdate(&l.bar, l.count, l.topIndex);
  ScrPointerShow();
}

// Moves the view by delta lines; the current entry moves only as far as
// it must to stay shown.
void ScrollView(ListInstance& l, int delta) {
  const int rows = VisibleRows(l);
  // Everything already fits, so there is nothing to scroll.
  if (l.count <= rows) return;
  int top = l.topIndex + delta;
  if (top < 0) top = 0;
  if (top > l.count - rows) top = l.count - rows;
  l.topIndex = top;
  int current = l.current;
  // Drags the current entry along at the window's edge: with topIndex and current both 10, one
  // line down makes both 11.
  if (current < top) current = top;
  if (current > top + rows - 1) current = top + rows - 1;
  l.current = current;
  DrawEntries(l);
}

void Page(ListInstance& l, int direction) {
  // One row less than the window, so a line of the old page stays in view; a one-row list still
  // moves by 1. With 10 rows, paging down takes topIndex 0 and current 3 to 9 and 12, the same
  // screen row.
  const int step = VisibleRows(l) > 1 ? VisibleRows(l) - 1 : 1;
  int current = l.current + direction * step;
  if (current < 0) current = 0;
  if (current >= l.count) current = l.count - 1;
  int top = l.topIndex + direction * step;
  if (top < 0) top = 0;
  l.flags |= kFlagPaging;
  l.topIndex = top;
  l.current = current;
  // Pulls topIndex back when the step ran past the last full page.
  Scroll(l);
  l.flags &= static_cast<uint16_t>(~kFlagPaging);
  DrawEntries(l);
}

void EnterMultiMode(ListInstance& l) { l.flags |= kFlagMultiMode; }

void LeaveMultiMode(ListInstance& l) {
  l.flags &= static_cast<uint16_t>(~kFlagMultiMode);
  // Stored marks go with the mode; otherwise they would stay highlighted beside the current entry.
  ClearMarks(l);
}

void ToggleMark(ListInstance& l, int i) {
  // The exclusive or flips the marked bit and keeps the others.
  if (i >= 0 && i < l.count) l.store->SetMark(i, l.store->Mark(i) ^ kListMarked);
}

void SetMark(ListInstance& l, int i, bool on) {
  if (i < 0 || i >= l.count) return;
  const uint8_t mark = l.store->Mark(i);
  l.store->SetMark(i, on ? mark | kListMarked : mark & static_cast<uint8_t>(~kListMarked));
}

void SingleSelect(ListInstance& l) {
  LeaveMultiMode(l);
  // Any visible row may have lost its mark, so all are redrawn.
  DrawEntries(l);
}

// First entry from the search position on whose text, compared without
// case over the typed length, is not below the typed text.
void TypeAheadSearch(ListInstance& l) {
  if (l.count == 0) return;
  // If every remaining entry sorts below the prefix, the search settles on the last one.
  int found = l.count - 1;
  // Starts at the previous hit, so a growing prefix narrows onward from there. With Alpha, Bar and
  // Bell, typing B stops at Bar (1) and then E moves on to Bell (2).
  for (int i = gTypeAhead.position; i < l.count; ++i) {
    char text[kListMaxText + 1];
    l.store->Text(i, text);
    int cmp = 0;
    for (int k = 0; k < gTypeAhead.length && cmp == 0; ++k) {
      const int a = std::toupper(static_cast<unsigned char>(text[k]));
      const int b = static_cast<unsigned char>(gTypeAhead.typed[k]);
      // An entry shorter than the prefix counts as below it. The nonzero result also ends the loop
      // before it reads past the NUL.
      if (text[k] == '\0') {
        cmp = -1;
      } else {
        cmp = a - b;
      }
    }
    if (cmp >= 0) {
      found = i;
      break;
    }
  }
  gTypeAhead.position = found;
}

bool HasShift() { return KbdShiftState() & kKeyShift; }

// ---- keys -------------------------------------------------------------------

enum class Outcome { NotMine, Consumed, Converted };

// Replaces the input event with a notice for the dialog. It carries the list's id but no entry
// number, so the receiver has to ask the list which entry is current.
Outcome Command(ListInstance& l, UiEvent* ev, int16_t op) {
  *ev = UiEvent{op, static_cast<int16_t>(l.id), 0};
  return Outcome::Converted;
}

// After a consumed key: single-selection lists report the move.
Outcome AfterKey(ListInstance& l, UiEvent* ev) {
  if (!MultiMode(l)) return Command(l, ev, EvCommand);
  return Outcome::Consumed;
}

// Keys handled in the switch return from it. Those that break out go on to the Space and
// type-ahead code below, and whatever remains is left to the dialog.
Outcome HandleKey(ListInstance& l, UiEvent* ev) {
  const uint16_t key = static_cast<uint16_t>(ev->w1);
  const int rows = VisibleRows(l);
  switch (key) {
    case kKeyUp:
    case kKeyDown:
      EndTypeAhead();
      if (l.count) MoveCurrent(l, l.current + (key == kKeyUp ? -1 : 1));
      return AfterKey(l, ev);
    case kKeyPgUp:
    case kKeyPgDn:
      EndTypeAhead();
      if (l.count && rows > 0) Page(l, key == kKeyPgUp ? -1 : 1);
      return AfterKey(l, ev);
    case kKeyHome:
      EndTypeAhead();
      if (l.count) {
        // Setting topIndex first makes MoveCurrent see an unchanged window and redraw two rows at
        // most, so the full DrawEntries below is needed.
        l.topIndex = 0;
        MoveCurrent(l, 0);
        DrawEntries(l);
      }
      return AfterKey(l, ev);
    case kKeyEnd:
      EndTypeAhead();
      if (l.count) MoveCurrent(l, l.count - 1);
      return AfterKey(l, ev);
    case kKeyShiftUp:
    case kKeyShiftDown: {
      const int step = key == kKeyShiftUp ? -1 : 1;
      const int next = l.current + step;
      // At either end, or in an empty list, the key is passed on and nothing changes.
      if (l.count == 0 || next < 0 || next >= l.count) return Outcome::NotMine;
      EndTypeAhead();
      // The first Shift+arrow switches to multi mode and marks the starting entry, so the
      // selection already made is kept.
      if (!MultiMode(l) && (l.flags & kFlagMarkMany)) {
        EnterMultiMode(l);
        SetMark(l, l.current, true);
      }
      const int left = l.current;
      MoveCurrent(l, next);
      if (MultiMode(l)) {
        // The new entry copies the mark of the one being left, so the same key extends marking or
        // unmarking. Starting at 4 in single mode, Shift+Down leaves both 4 and 5 marked.
        SetMark(l, next, MarkOf(l, left) & kListMarked);
        // MoveCurrent drew this row before its mark was set.
        DrawRow(l, next);
      }
      return Command(l, ev, EvCommand);
    }
    case kKeyShiftSpace:
      if (l.flags & kFlagMarkMany) {
        EndTypeAhead();
        if (l.count) {
          EnterMultiMode(l);
          ToggleMark(l, l.current);
          DrawRow(l, l.current);
        }
        return Command(l, ev, EvCommand);
      }
      // Without multiple marking, Shift+Space goes on to act like Space below.
      break;
    case kKeyEnter:
      EndTypeAhead();
      // Choosing with Enter first drops all marks, so the choice is the current entry alone.
      SingleSelect(l);
      return Command(l, ev, EvChoose);
    case kKeyBackspace:
      if (gTypeAhead.length > 0 && gTypeAhead.listId == l.id) {
        // Only the prefix gets shorter; no new search runs and the current entry stays where it
        // is.
        gTypeAhead.typed[--gTypeAhead.length] = '\0';
        if (gTypeAhead.length == 0) {
          EndTypeAhead();
        } else {
          PlaceTypeAheadCursor(l);
        }
        return AfterKey(l, ev);
      }
      return Outcome::NotMine;
    default:
      break;
  }
  const bool typeAheadPending = gTypeAhead.length > 0 && gTypeAhead.listId == l.id;
  const uint16_t plain = key & static_cast<uint16_t>(~kKeyShift);
  // While a prefix is pending, a blank is part of the text being typed, so it is not taken as a
  // selection here.
  if ((key == kKeySpace || key == kKeyShiftSpace) && !typeAheadPending) {
    EndTypeAhead();
    SingleSelect(l);
    return Command(l, ev, EvCommand);
  }
  if ((l.flags & kFlagSorted) && plain >= 32 && plain <= 126) {
    // A prefix begun in another list must not be continued in this one.
    if (gTypeAhead.listId != l.id) EndTypeAhead();
    gTypeAhead.listId = l.id;
    // Further characters beyond 20 are dropped, leaving room for the NUL.
    if (gTypeAhead.length < 20) {
      gTypeAhead.typed[gTypeAhead.length++] = static_cast<char>(std::toupper(plain));
      gTypeAhead.typed[gTypeAhead.length] = '\0';
    }
    if (l.count) {
      TypeAheadSearch(l);
      MoveCurrent(l, gTypeAhead.position);
    }
    // Comes after the move because the cursor row depends on the new current entry and window.
    PlaceTypeAheadCursor(l);
    return AfterKey(l, ev);
  }
  return Outcome::NotMine;
}

// ---- mouse ----------------------------------------------------------------

bool OnScrollBar(const ListInstance& l, int col, int row) {
  // The bar occupies the right frame column, just outside the inner rectangle.
  return col == l.right + 1 && row >= l.top && row <= l.bottom;
}

bool OnEntryArea(const ListInstance& l, int col, int row) {
  return col >= l.left && col <= l.right && row >= l.top && row <= l.bottom;
}

// The right edge between the corners is left out, as that column belongs to the scroll bar.
bool OnFrame(const ListInstance& l, int col, int row) {
  return col >= l.left - 1 && col <= l.right + 1 && (row == l.top - 1 || row == l.bottom + 1 ||
         ((col == l.left - 1) && row >= l.top && row <= l.bottom));
}

void ScrollStep(ListInstance& l, int16_t direction) {
  switch (direction) {
    case kDirLineUp:
      ScrollView(l, -1);
      break;
    case kDirLineDown:
      ScrollView(l, 1);
      break;
    case kDirPageUp:
      Page(l, -1);
      break;
    case kDirPageDown:
      Page(l, 1);
      break;
    case kDirEntryUp:
      if (l.current > 0) MoveCurrent(l, l.current - 1);
      break;
    case kDirEntryDown:
      if (l.current + 1 < l.count) MoveCurrent(l, l.current + 1);
      break;
    default:
      break;
  }
}

void StartRepeat(ListInstance& l, int16_t direction) {
  l.bar.lastDirection = direction;
  // The first repeat is timed from here; later ones use kRepeatNextDelay.
  l.bar.stamp = ClockTime();
  l.bar.delay = kRepeatFirstDelay;
}

// A drag while a scroll is held: repeat when the pause has passed.
bool RepeatDue(ListInstance& l) {
  const uint32_t now = ClockTime();
  // An early call leaves the stamp alone, so frequent drags cannot postpone the next repeat.
  if (ScrollElapsed(l.bar.stamp, now) < l.bar.delay) return false;
  l.bar.stamp = now;
  l.bar.delay = kRepeatNextDelay;
  return true;
}

void PickEntry(ListInstance& l, int i, bool shift) {
  if (shift && (l.flags & kFlagMarkMany)) {
    const int before = l.current;
    const bool wasMulti = MultiMode(l);
    EnterMultiMode(l);
    // Entering from single mode, the entry that was current gets a real mark, or its highlight
    // would vanish.
    if (!wasMulti) ToggleMark(l, before);
    MoveCurrent(l, i);
    ToggleMark(l, i);
    // Marks changed after MoveCurrent had drawn, so both rows are drawn again.
    DrawRow(l, before);
    DrawRow(l, i);
  } else {
    l.flags &= static_cast<uint16_t>(~kFlagMultiMode);
    ClearMarks(l);
    MoveCurrent(l, i);
    DrawEntries(l);
  }
}

Outcome HandleMouse(ListInstance& l, UiEvent* ev) {
  const int col = ev->w1;
  const int row = ev->w2;
  if (!l.drawn) return Outcome::NotMine;
  if (ev->op == EvClick) {
    // Ends a held scroll. The entry was already picked on the press, so the click itself is passed
    // on.
    l.bar.lastDirection = kDirNone;
    return Outcome::NotMine;
  }
  if (ev->op == EvDoubleClick) {
    l.bar.lastDirection = kDirNone;
    if (OnEntryArea(l, col, row) && !HasShift()) {
      EndTypeAhead();
      return Command(l, ev, EvChoose);
    }
    return Outcome::NotMine;
  }
  const bool press = ev->op == EvPress;
  if (!press) {  // a drag
    const bool same = col == l.lastCol && row == l.lastRow;
    l.lastCol = static_cast<int16_t>(col);
    l.lastRow = static_cast<int16_t>(row);
    // Coming back onto the entry rows ends the scrolling that leaving them began.
    const bool entryScroll = l.bar.lastDirection == kDirEntryUp || l.bar.lastDirection == kDirEntryDown;
    if (entryScroll && row >= l.top && row <= l.bottom) l.bar.lastDirection = kDirNone;
    // While a scroll is held, drag events serve as its clock: each one either waits or performs a
    // step, wherever the pointer is by then.
    if (l.bar.lastDirection != kDirNone) {
      if (!RepeatDue(l)) return Outcome::Consumed;
      ScrollStep(l, l.bar.lastDirection);
      return Command(l, ev, EvCommand);
    }
    // Leaving the rows upwards or downwards starts a scroll with an immediate first step; the
    // column plays no part.
    if (row < l.top || row > l.bottom) {
      const int16_t dir = row < l.top ? kDirEntryUp : kDirEntryDown;
      StartRepeat(l, dir);
      ScrollStep(l, dir);
      return Command(l, ev, EvCommand);
    }
    // Without this, a drag within one cell would pick the same entry again and, with Shift held,
    // flip its mark each time.
    if (same) return Outcome::Consumed;
  } else {
    l.lastCol = static_cast<int16_t>(col);
    l.lastRow = static_cast<int16_t>(row);
    l.bar.lastDirection = kDirNone;
  }
  if (OnScrollBar(l, col, row) && press) {
    EndTypeAhead();
    int16_t dir;
    const int thumb = ScrollBarThumbRow(l.bar, l.count, l.topIndex);
    // The bar's end rows step by a line and the rows between page towards the pointer. If the list
    // has one row, this test wins and the step is up.
    if (row == l.top) {
      dir = kDirLineUp;
    } else if (row == l.bottom) {
      dir = kDirLineDown;
    } else if (row < thumb) {
      dir = kDirPageUp;
    } else if (row > thumb) {
      dir = kDirPageDown;
    } else {
      return Outcome::Consumed;  // on the thumb
    }
    StartRepeat(l, dir);
    ScrollStep(l, dir);
    return Command(l, ev, EvCommand);
  }
  if (OnEntryArea(l, col, row)) {
    // With topIndex 10 and top 5, a press on row 7 gives entry 12.
    const int i = l.topIndex + row - l.top;
    if (i >= l.count) return Outcome::Consumed;
    EndTypeAhead();
    // Drags inside the rows arrive here too, so the selection follows the pointer.
    PickEntry(l, i, HasShift());
    return Command(l, ev, EvCommand);
  }
  if (press && OnFrame(l, col, row)) return Outcome::Consumed;
  if (!press) return Outcome::Consumed;  // drags never leave the list
  return Outcome::NotMine;
}

// NotMine leaves the event as it was for the dialog, Converted has rewritten it, and Consumed
// makes ListEvent fetch another.
Outcome HandleOne(ListInstance& l, UiEvent* ev) {
  switch (ev->op) {
    case EvKey: {
      const Outcome outcome = HandleKey(l, ev);
      // A key the list leaves to others is no part of the typed prefix.
      if (outcome == Outcome::NotMine) EndTypeAhead();
      return outcome;
    }
    case EvPress:
    case EvDrag:
    case EvClick:
    case EvDoubleClick:
      return HandleMouse(l, ev);
    case EvFocusGained:
      EndTypeAhead();
      l.flags |= kFlagFocused;
      // Focus changes touch only the marker, so one row is enough, and the event still goes on to
      // the dialog.
      DrawRow(l, l.current);
      return Outcome::NotMine;
    case EvFocusChange:
      EndTypeAhead();
      l.flags &= static_cast<uint16_t>(~kFlagFocused);
      DrawRow(l, l.current);
      return Outcome::NotMine;
    default:
      return Outcome::NotMine;
  }
}

// ---- entry points -----------------------------------------------------------

int16_t ListCreate(uint16_t id, uint16_t param) {
  MemHandle inst = MemAlloc(sizeof(ListInstance));
  LineStore* store = new (std::nothrow) LineStore;
  if (!inst || !store) {
    MemFree(inst);
    delete store;
    return kErrNoMemory;
  }
  {
    Locked<ListInstance> l(inst);
    if (!l) {
      MemFree(inst);
      delete store;
      return kErrLockFailed;
    }
    *l.get() = ListInstance{};
    // Only the three creation flags are accepted; the state bits above them start clear.
    l->flags = param & 0x07;
    l->store = store;
    l->id = id;
    // Matches no screen cell, so a first drag is not taken for a repeat.
    l->lastCol = l->lastRow = -1;
  }
  const int16_t r = CtlAttach(id, inst);
  if (r < 0) {
    // Until CtlAttach succeeds the blocks belong to this function; afterwards ListDestroy frees
    // them.
    MemFree(inst);
    delete store;
  }
  return r;
}

int16_t ListDraw(uint16_t id, int left, int top, int right, int bottom, const char*) {
  const MemHandle h = CtlInstance(id);
  if (h == 0) return kCtlErrNotRegistered;
  Locked<ListInstance> l(h);
  if (!l) return kErrLockFailed;
  // With left 10 and right 30 the inner columns are 11 to 29, so width is 19: one for the marker
  // and 18 for text.
  const int width = right - left - 1;  // inner right - inner left + 1
  if (l->line == 0) {
    l->line = MemAlloc(static_cast<uint32_t>(width > 0 ? width : 0) + 1);
    if (l->line == 0) return kErrNoMemory;
  }
  // Drawing the control also ends a suspension set by ListSetRedraw.
  l->flags &= static_cast<uint16_t>(~(kFlagPaging | kFlagSuspended));
  ScrPointerHide();
  ScrSetElement(kElListBody);
  ScrFill(left, top, right, bottom, ' ');
  if (!(l->flags & kFlagNoFrame)) {
    ScrSetElement(kElListFrame);
    ScrFrame(left, top, right, bottom, kFrameSingle);
  }
  l->left = static_cast<int16_t>(left + 1);
  l->top = static_cast<int16_t>(top + 1);
  l->right = static_cast<int16_t>(right - 1);
  l->bottom = static_cast<int16_t>(bottom - 1);
  ScrollBarInit(&l->bar, right, l->top, l->bottom);
  l->drawn = 1;
  // Entries may have been added before the rectangle was known, so the window is worked out afresh
  // for the real number of rows.
  Scroll(*l.get());
  DrawAll(*l.get());
  ScrPointerShow();
  return 0;
}

int16_t ListEvent(uint16_t id, UiEvent* ev) {
  const MemHandle h = CtlInstance(id);
  if (h == 0) return 0;
  for (;;) {
    Outcome outcome;
    {
      // The lock ends with this block, so the instance is not held locked while DlgNextEvent runs.
      Locked<ListInstance> l(h);
      if (!l) return 0;
      outcome = HandleOne(*l.get(), ev);
    }
    if (outcome != Outcome::Consumed) return 0;
    // A consumed event must not reach the dialog, so the next one is put in its place and offered
    // to the list in turn.
    DlgNextEvent(ev);
  }
}

int16_t ListDestroy(uint16_t id) {
  const MemHandle h = CtlInstance(id);
  if (h == 0) return kCtlErrNotRegistered;
  {
    Locked<ListInstance> l(h);
    if (!l) return kErrLockFailed;
    // Both are reached through the instance, so they go while it is locked; the instance itself is
    // freed after the lock's scope ends.
    delete l->store;
    MemFree(l->line);
  }
  // The prefix is global and would otherwise outlive its list, with the cursor left on.
  if (gTypeAhead.listId == id) EndTypeAhead();
  MemFree(h);
  return CtlDetach(id);
}

// Runs op on the list's instance; the result type is op's.
template <class Op>
auto WithList(uint16_t id, Op op) -> decltype(op(std::declval<ListInstance&>())) {
  // Holds the instance locked for the whole of op. Its own errors come back through the same
  // return value as op's results.
  const MemHandle h = CtlInstance(id);
  if (h == 0) return kCtlErrNotRegistered;
  Locked<ListInstance> l(h);
  if (!l) return kErrLockFailed;
  return op(*l.get());
}

// Where a sorted list has or would put the text; *found tells which.
int SortedSearch(ListInstance& l, const char* text, bool* found) {
  // Entries before lo sort below the text and those from hi on sort above it. For "bee" in ant,
  // cat, dog: cat sets hi to 1, ant sets lo to 1, and 1 is the place to insert.
  int lo = 0;
  int hi = l.count;
  *found = false;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    char entry[kListMaxText + 1];
    l.store->Text(mid, entry);
    // Byte order, so case matters here, unlike in the type-ahead search.
    const int cmp = std::strcmp(entry, text);
    if (cmp == 0) {
      *found = true;
      return mid;
    }
    if (cmp < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

}  // namespace

namespace controls_detail {
int16_t RegisterList() { return CtlRegisterType(kCtlListBox, ListCreate, ListDraw, ListEvent, ListDestroy); }
}  // namespace controls_detail

int32_t ListInsert(uint16_t id, int position, const char* text) {
  return WithList(id, [&](ListInstance& l) -> int32_t {
    if (!text) text = "";
    size_t length = std::strlen(text);
    // The text is cut before the search, so in a sorted list two long texts that differ only past
    // the limit count as duplicates.
    if (length > kListMaxText) length = kListMaxText;
    char cut[kListMaxText + 1];
    std::memcpy(cut, text, length);
    cut[length] = '\0';
    int at;
    if (l.flags & kFlagSorted) {
      if (l.count > 0) {
        bool found = false;
        at = SortedSearch(l, cut, &found);
        if (found) return kListErrDuplicate;
      } else {
        at = 0;
      }
    } else {
      // In an unsorted list any position out of range, such as -1, appends.
      at = position < 0 || position > l.count ? l.count : position;
    }
    // A full list and failed memory give the same error, and in both cases the count and store are
    // unchanged.
    if (l.count >= kListMaxEntries || !l.store->Insert(at, cut, length)) return kErrNoMemory;
    ++l.count;
    Scroll(l);
    DrawEntries(l);
    return at;
  });
}

int16_t ListDelete(uint16_t id, int i) {
  return WithList(id, [&](ListInstance& l) -> int16_t {
    if (i < 0 || i >= l.count) return kListErrIndex;
    l.store->Erase(i);
    --l.count;
    // Deleting an earlier entry shifts the current one down an index: with current 3, deleting 1
    // makes it 2, the same text. Deleting the current entry leaves the index for its successor,
    // unless it was the last.
    if (l.current > 0 && (i < l.current || (i == l.current && l.current == l.count))) --l.current;
    if (l.count > 0 && l.current >= l.count) l.current = l.count - 1;
    if (l.count == 0) l.current = 0;
    Scroll(l);
    DrawEntries(l);
    return 0;
  });
}

int16_t ListClear(uint16_t id) {
  return WithList(id, [&](ListInstance& l) -> int16_t {
    l.count = 0;
    l.topIndex = 0;
    l.current = 0;
    // Texts and marks go together, but the flags, multi mode included, stay as they were.
    l.store->Clear();
    if (gTypeAhead.listId == l.id) EndTypeAhead();
    DrawEntries(l);
    return 0;
  });
}

int32_t ListGetCount(uint16_t id) {
  return WithList(id, [](ListInstance& l) -> int32_t { return l.count; });
}

int16_t ListGetText(uint16_t id, int i, char* buffer, int size) {
  // Done before any check, so a caller that ignores the error finds an empty string.
  if (buffer && size > 0) buffer[0] = '\0';
  return WithList(id, [&](ListInstance& l) -> int16_t {
    if (i < 0 || i >= l.count) return kListErrIndex;
    if (!buffer || size <= 0) return 0;
    char text[kListMaxText + 1];
    int n = l.store->Text(i, text);
    // Cuts the text to leave room for the NUL.
    if (n > size - 1) n = size - 1;
    std::memcpy(buffer, text, static_cast<size_t>(n));
    buffer[n] = '\0';
    return 0;
  });
}

int16_t ListGetLength(uint16_t id, int i) {
  return WithList(id, [&](ListInstance& l) -> int16_t {
    if (i < 0 || i >= l.count) return kListErrIndex;
    return static_cast<int16_t>(l.store->Length(i));
  });
}

int32_t ListGetCurrent(uint16_t id) {
  return WithList(id, [](ListInstance& l) -> int32_t {
    if (l.count == 0) return kListErrEmpty;
    // In multi mode no single entry stands for the selection, so the marks have to be read
    // instead.
    if (MultiMode(l)) return kListErrMultiple;
    return l.current;
  });
}

int16_t ListSetCurrent(uint16_t id, int i) {
  return WithList(id, [&](ListInstance& l) -> int16_t {
    if (i < 0 || i >= l.count) return kListErrIndex;
    ClearMarks(l);
    l.current = i;
    Scroll(l);
    DrawEntries(l);
    return 0;
  });
}

int32_t ListGetTop(uint16_t id) {
  return WithList(id, [](ListInstance& l) -> int32_t { return l.topIndex; });
}

int16_t ListSetTop(uint16_t id, int i) {
  return WithList(id, [&](ListInstance& l) -> int16_t {
    const int rows = VisibleRows(l);
    int top = i < 0 ? 0 : i;
    // The current entry does not move; the requested top gives way to it. With 5 rows and current
    // 10, asking for 2 gives 6 and asking for 15 gives 10.
    if (rows > 0 && l.current - top > rows - 1) top = l.current - rows + 1;
    if (top > l.current) top = l.current;
    if (top < 0) top = 0;
    l.topIndex = top;
    // Also keeps the window from running past the last entry.
    Scroll(l);
    DrawEntries(l);
    return 0;
  });
}

int16_t ListSetMark(uint16_t id, int i, int flag) {
  return WithList(id, [&](ListInstance& l) -> int16_t {
    if (i < 0 || i >= l.count) return kListErrIndex;
    if (MultiMode(l)) {
      SetMark(l, i, flag != 0);
      DrawRow(l, i);
    } else {
      // In single mode the current entry is the selection, so the call moves it instead of storing
      // a mark.
      MoveCurrent(l, i);
    }
    return 0;
  });
}

int16_t ListGetMark(uint16_t id, int i) {
  return WithList(id, [&](ListInstance& l) -> int16_t {
    if (i < 0 || i >= l.count) return kListErrIndex;
    // In single mode the answer includes the current mark, though that bit is not stored.
    return MarkOf(l, i);
  });
}

int32_t ListFind(uint16_t id, const char* text) {
  return WithList(id, [&](ListInstance& l) -> int32_t {
    if (!text) text = "";
    // A sorted list holds each text once, in byte order.
    if ((l.flags & kFlagSorted) && std::strlen(text) <= static_cast<size_t>(kListMaxText)) {
      bool found = false;
      const int at = SortedSearch(l, text, &found);
      return found ? at : kListErrNotFound;
    }
    // Used for unsorted lists and over-long texts. Stored texts are cut to kListMaxText and this
    // one is not, so a longer text finds no match.
    for (int i = 0; i < l.count; ++i) {
      char entry[kListMaxText + 1];
      l.store->Text(i, entry);
      if (std::strcmp(entry, text) == 0) return i;
    }
    return kListErrNotFound;
  });
}

int16_t ListSetRedraw(uint16_t id, int flag) {
  return WithList(id, [&](ListInstance& l) -> int16_t {
    if (flag == 0) {
      // Calls made meanwhile still change entries, marks and position; only drawing stops, which
      // saves work when many entries are added.
      l.flags |= kFlagSuspended;
    } else {
      l.flags &= static_cast<uint16_t>(~kFlagSuspended);
      Scroll(l);
      DrawAll(l);
    }
    return 0;
  });
}

int16_t ListSetMultiple(uint16_t id, int flag) {
  return WithList(id, [&](ListInstance& l) -> int16_t {
    if (flag != 0) {
      EnterMultiMode(l);
    } else {
      LeaveMultiMode(l);
    }
    // The mode decides whether the current entry is highlighted, so the rows need redrawing even
    // if no stored mark changed.
    DrawEntries(l);
    return 0;
  });
}

int16_t ListShowMarks(uint16_t id, int flag) {
  return WithList(id, [&](ListInstance& l) -> int16_t {
    if (flag != 0) {
      l.flags &= static_cast<uint16_t>(~kFlagMarksHidden);
    } else {
      l.flags |= kFlagMarksHidden;
    }
    DrawEntries(l);
    return 0;
  });
}
