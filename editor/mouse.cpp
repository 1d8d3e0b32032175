/*
 * Turns mouse events into cursor moves, selection and scrolling. A press records its zone and
 * cell, which later drags consult; a drag extends the selection or scrolls, depending on where the
 * pointer is, and a click event ends the gesture. Repeating has no timer of its own: it advances
 * only when a drag event arrives with an unchanged cell and the delay has run out.
 */
#include "editor/mouse.h"

#include "platform/sys/clock.h"
#include "ui/controls/scrollbar.h"

namespace editor {

namespace {

enum Repeat : uint8_t { kRepeatNone = 0, kRepeatUp, kRepeatDown, kRepeatBar };

// Cells count from 1: with textTop 5, screen row 5 gives 1 and row 4 gives 0, just outside.
int TextRow(const Instance& e, int row) { return row - e.textTop + 1; }
int TextCol(const Instance& e, int col) { return col - e.textLeft + 1; }
bool InTextCols(const Instance& e, int col) {
  const int c = TextCol(e, col);
  return c >= 1 && c <= e.width;
}
bool InTextRows(const Instance& e, int row) {
  const int r = TextRow(e, row);
  return r >= 1 && r <= e.rows;
}
bool OnBar(const Instance& e, int col, int row) {
  return col == e.barCol && row >= e.barTop && row <= e.barBottom;
}

// Arrows scroll by a line, the track pages, the thumb does nothing.
void BarAction(Instance* e, int row, Painter& p) {
  if (row == e->barTop) {
    ScrollBack(e, p);
  } else if (row == e->barBottom) {
    ScrollForward(e, p);
  } else if (row < e->thumbRow) {
    PageUp(e, p);
  } else if (row > e->thumbRow) {
    PageDown(e, p);
  }
}

void StartRepeat(Instance* e, uint8_t action) {
  e->repeatAction = action;
  e->repeatStamp = ClockTime();
  e->repeatDelay = kRepeatFirstDelay;
}

void DoRepeatable(Instance* e, uint8_t action, int row, Painter& p) {
  switch (action) {
    case kRepeatUp:
      StartSelectionIfNone(e);
      MoveUp(e, p);
      break;
    case kRepeatDown:
      StartSelectionIfNone(e);
      MoveDown(e, p);
      break;
    case kRepeatBar:
      BarAction(e, row, p);
      break;
    default:
      break;
  }
}

MouseOutcome Press(Instance* e, int col, int row, Painter& p) {
  e->lastCol = static_cast<int16_t>(col);
  e->lastRow = static_cast<int16_t>(row);
  e->repeatAction = kRepeatNone;
  if (InTextRows(*e, row) && InTextCols(*e, col)) {
    e->pressZone = kPressText;
    MoveToCell(e, TextRow(*e, row), TextCol(*e, col), p);
    // Set after the move, which may stop at the end of a shorter line. The selection stays empty
    // until a drag moves the cursor away.
    e->anchor = static_cast<Offset>(Cursor(*e));
    return MouseOutcome::kUsed;
  }
  if (OnBar(*e, col, row)) {
    e->pressZone = kPressBar;
    EndSelection(e);
    BarAction(e, row, p);
    StartRepeat(e, kRepeatBar);
    return MouseOutcome::kUsed;
  }
  e->pressZone = kPressNone;
  EndSelection(e);
  // The row just under the text: with textTop 3 and 10 rows, screen row 13. The zone is
  // kPressNone, so drags that follow are dropped.
  if (TextRow(*e, row) == e->rows + 1 && InTextCols(*e, col)) {
    MoveDown(e, p);
    return MouseOutcome::kUsed;
  }
  return MouseOutcome::kReturned;
}

MouseOutcome Drag(Instance* e, int col, int row, Painter& p) {
  if (e->pressZone == kPressNone) return MouseOutcome::kDropped;
  if (col == e->lastCol && row == e->lastRow) {
    // Held still: only the edges and the scroll bar repeat.
    if (e->repeatAction == kRepeatNone) return MouseOutcome::kDropped;
    const uint32_t now = ClockTime();
    if (ScrollElapsed(e->repeatStamp, now) < e->repeatDelay) return MouseOutcome::kDropped;
    DoRepeatable(e, e->repeatAction, row, p);
    e->repeatStamp = now;
    e->repeatDelay = kRepeatNextDelay;
    return MouseOutcome::kUsed;
  }
  e->lastCol = static_cast<int16_t>(col);
  e->lastRow = static_cast<int16_t>(row);
  // A new cell cancels the repeat; it is armed again below only for an edge or the bar.
  e->repeatAction = kRepeatNone;
  if (col < e->left || col > e->right) return MouseOutcome::kDropped;
  uint8_t action = kRepeatNone;
  // Rows are tested before the bar column, so above or below the text the cursor moves even in
  // that column.
  if (row < e->textTop) {
    action = kRepeatUp;
  } else if (row > e->textTop + e->rows - 1) {
    action = kRepeatDown;
  } else if (col == e->barCol) {
    action = kRepeatBar;
  } else if (InTextCols(*e, col)) {
    // Must come before the move, or the selection would start at the new cell.
    StartSelectionIfNone(e);
    MoveToCell(e, TextRow(*e, row), TextCol(*e, col), p);
    return MouseOutcome::kUsed;
  } else {
    return MouseOutcome::kDropped;
  }
  DoRepeatable(e, action, row, p);
  StartRepeat(e, action);
  return MouseOutcome::kUsed;
}

}  // namespace

MouseOutcome HandleMouse(Instance* e, const UiEvent& ev, Painter& p) {
  switch (ev.op) {
    case EvPress:
      return Press(e, ev.w1, ev.w2, p);
    case EvDrag:
      return Drag(e, ev.w1, ev.w2, p);
    case EvClick:
      // An anchor still at the cursor means nothing was selected; without a selection the anchor
      // is -1 and matches no cursor position.
      if (e->anchor == Cursor(*e)) EndSelection(e);
      e->pressZone = kPressNone;
      e->repeatAction = kRepeatNone;
      return MouseOutcome::kUsed;
    default:
      return MouseOutcome::kDropped;
  }
}

}  // namespace editor
