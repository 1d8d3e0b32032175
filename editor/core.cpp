/*
 * Lays a gap-buffer text out in display lines for one window and keeps cursor, selection and line
 * count in step with it. The shared state is the table `lines`: slot 0 is the line above the
 * window, slots 1 to `rows` are the shown lines, the slot after them is the line below, and
 * `valid` is the last slot known to be right. Moves and edits change the gap, which is also the
 * cursor, and end in Settle, which finds the cursor's row and scrolls to it. BackgroundStep later
 * recomputes and draws the rows one by one and counts lines for the thumb.
 */
#include "editor/core.h"

#include <algorithm>

#include "editor/wrap.h"

namespace editor {

namespace {

int Width(const Instance& e) { return std::max<int>(e.width, 1); }
int Rows(const Instance& e) { return e.rows; }
int LastSlot(const Instance& e) { return e.rows + 1; }

// Row of the line table that holds pos, among the entries known to be
// right; -1 when pos lies before them all.
int RowOf(const Instance& e, int pos) {
  // Searched from the bottom, so the last start at or before pos wins: with 0, 10 and 20 in slots
  // 1 to 3, pos 14 gives row 2.
  for (int k = std::min<int>(e.valid, LastSlot(e)); k >= 0; --k)
    if (e.lines[k] <= pos) return k;
  return -1;
}

// Recomputes the entries after `valid` up to slot `upTo`.
void FillTable(Instance* e, GapView& v, int upTo) {
  upTo = std::min(upTo, LastSlot(*e));
  // An entry is worked out from the one before it, so filling starts at `valid` and leaves no
  // gaps.
  for (int k = std::max<int>(e->valid, 0); k < upTo; ++k)
    e->lines[k + 1] = static_cast<Offset>(NextLineStart(v, e->lines[k], Width(*e)));
  if (e->valid < upTo) e->valid = static_cast<int16_t>(upTo);
}

// Window one line further up the text (the rows move down).
void StepBack(Instance* e, GapView& v, Painter& p, bool paint) {
  // Copied from the last slot down, so no entry is overwritten before it has moved.
  for (int k = LastSlot(*e); k > 0; --k) e->lines[k] = e->lines[k - 1];
  e->lines[0] = static_cast<Offset>(PrevLineStart(v, e->lines[1], Width(*e)));
  // The right entries moved along: if slots up to 4 were right, now those up to 5 are, as far as
  // the table goes.
  e->valid = static_cast<int16_t>(std::min(e->valid + 1, LastSlot(*e)));
  if (paint) {
    p.ScrollDown(*e);
    p.DrawRow(*e, 1);
  }
}

// Window one line further down (the rows move up).  Needs the whole
// table right.
void StepForward(Instance* e, GapView& v, Painter& p, bool paint) {
  FillTable(e, v, LastSlot(*e));
  // Here the copy runs upwards for the same reason. Just the last slot is then unknown, and it
  // follows from the last row.
  for (int k = 0; k < LastSlot(*e); ++k) e->lines[k] = e->lines[k + 1];
  e->lines[LastSlot(*e)] =
      static_cast<Offset>(NextLineStart(v, e->lines[Rows(*e)], Width(*e)));
  if (paint) {
    p.ScrollUp(*e);
    p.DrawRow(*e, Rows(*e));
  }
}

// Puts the line holding pos in the first row.
void Reanchor(Instance* e, GapView& v, int pos) {
  // Found from the text itself, without the old entries; the slots after 1 may be stale until they
  // are filled.
  e->lines[1] = static_cast<Offset>(LineContaining(v, pos, Width(*e)));
  e->lines[0] = static_cast<Offset>(PrevLineStart(v, e->lines[1], Width(*e)));
  e->valid = 1;
}

void DrawAll(Instance* e, GapView& v, Painter& p) {
  FillTable(e, v, LastSlot(*e));
  for (int k = 1; k <= Rows(*e); ++k) p.DrawRow(*e, k);
}

void ShiftAfterInsert(Instance* e, int pos, int n) {
  // A line starting at pos keeps its start, since the new bytes belong to it: 3 bytes inserted at
  // 10 leave 10 alone and turn 20 into 23.
  for (auto& line : e->lines)
    if (line > pos) line = static_cast<Offset>(line + n);
}

void ShiftAfterDelete(Instance* e, int from, int to) {
  // Deleting 10 to 15 turns a start of 20 into 15 and one of 12 into 10.
  for (auto& line : e->lines) {
    if (line >= to)
      line = static_cast<Offset>(line - (to - from));
    else if (line > from)
      line = static_cast<Offset>(from);
  }
}

// An edit at pos may re-wrap the line before pos's row and everything
// after it.
void InvalidateFrom(Instance* e, int pos) {
  // With pos in row 3, `valid` drops to 2: row 2 still starts where it did, but a word may now fit
  // at its end, so the start of row 3 is open. With pos in slot 0 it drops to -1, which makes
  // Settle anchor the window anew.
  e->valid = static_cast<int16_t>(std::min<int>(e->valid, RowOf(*e, pos) - 1));
}

int ClampPos(const Instance& e, int pos) { return std::clamp(pos, 0, Length(e)); }

// Position at column col (from 1) of the line [start, next), or the end
// of a shorter line.
int PosInLine(const Instance& e, const GapView& v, int start, int next, int col) {
  return ClampPos(e, std::min(start + col - 1, LineEnd(v, start, next)));
}

void DeleteRange(Instance* e, int from, int to, Painter& p) {
  if (to <= from) return;
  // Must come before the shift, because RowOf compares pos with the old line starts.
  InvalidateFrom(e, from);
  GapMoveTo(&e->text, from);
  GapEraseForward(&e->text, to - from);
  ShiftAfterDelete(e, from, to);
  e->modified = 1;
  Settle(e, p);
}

class Silent : public Painter {};

}  // namespace

Painter& NoPainter() {
  static Silent silent;
  return silent;
}

void ResetView(Instance* e) {
  e->anchor = kNoAnchor;
  for (auto& line : e->lines) line = 0;
  e->lines[0] = -1;
  e->lines[1] = 0;
  e->valid = 1;
  e->curRow = 1;
  e->curCol = 1;
  RestartBackground(e);
}

void SetWindow(Instance* e, int left, int top, int right, int bottom) {
  const int in = e->framed ? 1 : 0;
  const int textLeft = left + in;
  const int textTop = top + in;
  const int barCol = right - in;
  const int barBottom = bottom - in;
  // The bar's column is not text: framed from 0 to 79, the text starts at 1, the bar is at 78 and
  // the width is 77.
  const int width = std::max(barCol - textLeft, 1);
  const int rows = std::clamp(barBottom - textTop + 1, 1, kMaxRows);
  const bool sameShape = e->laidOut && e->width == width && e->rows == rows;
  e->left = static_cast<int16_t>(left);
  e->top = static_cast<int16_t>(top);
  e->right = static_cast<int16_t>(right);
  e->bottom = static_cast<int16_t>(bottom);
  e->textLeft = static_cast<int16_t>(textLeft);
  e->textTop = static_cast<int16_t>(textTop);
  e->barCol = static_cast<int16_t>(barCol);
  e->barTop = static_cast<int16_t>(textTop);
  e->barBottom = static_cast<int16_t>(textTop + rows - 1);
  e->width = static_cast<int16_t>(width);
  e->rows = static_cast<int16_t>(rows);
  // ThumbRow gives at least 1 for a window whose top is 0 or more, so the next UpdateThumb draws
  // the thumb.
  e->thumbRow = 0;
  if (!sameShape) {
    GapView v(e->text);
    // Another width moves the line breaks, so the window is anchored at the line that now holds
    // the first character shown before. A window that only moved keeps its table.
    const int firstShown = e->laidOut ? e->lines[1] : 0;
    e->laidOut = 1;
    Reanchor(e, v, ClampPos(*e, firstShown));
  }
  RestartBackground(e);
  Settle(e, NoPainter());
}

// Looks for the k with lines[k] <= cursor < lines[k + 1], starting at slot 0. Callers rely on
// curRow and curCol matching the cursor afterwards, and on the table being filled up to the slot
// after curRow.
void Settle(Instance* e, Painter& p) {
  if (!e->laidOut) return;
  GapView v(e->text);
  const int cur = Cursor(*e);
  bool quiet = false;
  // The table gives no base, or the cursor lies above slot 0: the cursor's line becomes the first
  // row and the window is drawn whole.
  if (e->valid < 0 || cur < e->lines[0]) {
    Reanchor(e, v, cur);
    quiet = true;
  }
  int steps = 0;
  int k = 0;
  for (;;) {
    if (e->valid < k + 1) {
      e->lines[k + 1] = static_cast<int16_t>(NextLineStart(v, e->lines[k], Width(*e)));
      e->valid = static_cast<int16_t>(k + 1);
    }
    if (cur < e->lines[k + 1]) break;
    if (k < Rows(*e)) {
      ++k;
      continue;
    }
    // Below the window: one line at a time, but a long jump is drawn
    // once at the end instead of row by row.
    if (++steps > Rows(*e)) quiet = true;
    StepForward(e, v, p, !quiet);
  }
  // The cursor is in the line just above the window, so one step back brings it into row 1.
  if (k == 0) {
    StepBack(e, v, p, !quiet);
    k = 1;
  }
  if (quiet) DrawAll(e, v, p);
  e->curRow = static_cast<int16_t>(k);
  e->curCol = static_cast<int16_t>(cur - e->lines[k] + 1);
}

void RelayoutAll(Instance* e) {
  if (!e->laidOut) return;
  Settle(e, NoPainter());
  {
    GapView v(e->text);
    // Slot 0 stays as the base and the rest is worked out again; the cursor may then fall in
    // another row, hence the second Settle.
    e->valid = 0;
    FillTable(e, v, LastSlot(*e));
  }
  Settle(e, NoPainter());
}

void MoveTo(Instance* e, int pos, Painter& p) {
  GapMoveTo(&e->text, ClampPos(*e, pos));
  Settle(e, p);
}

void MoveLeft(Instance* e, Painter& p) {
  int pos = Cursor(*e);
  if (pos > 0) {
    GapView v(e->text);
    // Line feeds are skipped, so the cursor does not stop inside a CR LF pair: in ab CR LF cd it
    // goes from 4 to 2.
    --pos;
    while (pos > 0 && v.at(pos) == kLF) --pos;
  }
  MoveTo(e, pos, p);
}

void MoveRight(Instance* e, Painter& p) {
  int pos = Cursor(*e);
  const int len = Length(*e);
  if (pos < len) {
    GapView v(e->text);
    ++pos;
    while (pos < len && v.at(pos) == kLF) ++pos;
  }
  MoveTo(e, pos, p);
}

void MoveUp(Instance* e, Painter& p) {
  if (!e->laidOut) return;
  Settle(e, p);
  const int c = e->curRow;
  if (c == 1 && ShowsStart(*e)) return;
  GapView v(e->text);
  // From row 1 this reads slot 0, and MoveTo scrolls that line in. Settle rewrites curCol, so a
  // column lost on a shorter line does not come back.
  MoveTo(e, PosInLine(*e, v, e->lines[c - 1], e->lines[c], e->curCol), p);
}

void MoveDown(Instance* e, Painter& p) {
  if (!e->laidOut) return;
  Settle(e, p);
  const int c = e->curRow;
  GapView v(e->text);
  const int next = e->lines[c + 1];
  // A line start past the length means there is no further line.
  if (next > Length(*e)) return;
  // Worked out here, because from the last row it would be slot rows + 2, which the table does not
  // have.
  const int after = NextLineStart(v, next, Width(*e));
  MoveTo(e, PosInLine(*e, v, next, after, e->curCol), p);
}

void MoveHome(Instance* e, Painter& p) {
  if (!e->laidOut) return;
  Settle(e, p);
  MoveTo(e, e->lines[e->curRow], p);
}

void MoveEnd(Instance* e, Painter& p) {
  if (!e->laidOut) return;
  Settle(e, p);
  GapView v(e->text);
  const int c = e->curRow;
  MoveTo(e, ClampPos(*e, LineEnd(v, e->lines[c], e->lines[c + 1])), p);
}

bool ShowsStart(const Instance& e) { return e.lines[1] <= 0; }

bool ShowsEnd(Instance* e) {
  GapView v(e->text);
  FillTable(e, v, LastSlot(*e));
  return e->lines[LastSlot(*e)] > Length(*e);
}

void PageUp(Instance* e, Painter& p) {
  if (!e->laidOut) return;
  Settle(e, p);
  const int row = e->curRow, col = e->curCol;
  int steps = 0;
  {
    GapView v(e->text);
    // One step less than the window has rows, so a line stays in view: with 10 rows and 9 steps,
    // the old first row ends up in row 10.
    while (steps < Rows(*e) - 1 && !ShowsStart(*e)) {
      StepBack(e, v, p, true);
      ++steps;
    }
    if (steps == 0) return;
    FillTable(e, v, row + 1);
  }
  GapView v(e->text);
  // The cursor takes the same cell over the new text; left at its old position, it would make
  // Settle scroll back towards it.
  MoveTo(e, PosInLine(*e, v, e->lines[row], e->lines[row + 1], col), p);
}

void PageDown(Instance* e, Painter& p) {
  if (!e->laidOut) return;
  Settle(e, p);
  const int row = e->curRow, col = e->curCol;
  int steps = 0;
  {
    GapView v(e->text);
    while (steps < Rows(*e) - 1 && !ShowsEnd(e)) {
      StepForward(e, v, p, true);
      ++steps;
    }
    if (steps == 0) return;
    FillTable(e, v, row + 1);
  }
  GapView v(e->text);
  MoveTo(e, PosInLine(*e, v, e->lines[row], e->lines[row + 1], col), p);
}

void MoveToCell(Instance* e, int row, int col, Painter& p) {
  if (!e->laidOut) return;
  // A cell outside the window is pulled to the nearest row and to column 1 or more; PosInLine
  // limits the right side.
  row = std::clamp(row, 1, Rows(*e));
  col = std::max(col, 1);
  GapView v(e->text);
  FillTable(e, v, row + 1);
  MoveTo(e, PosInLine(*e, v, e->lines[row], e->lines[row + 1], col), p);
}

bool ScrollBack(Instance* e, Painter& p) {
  if (!e->laidOut || ShowsStart(*e)) return false;
  Settle(e, p);
  const int col = e->curCol;
  int pos = Cursor(*e);
  {
    GapView v(e->text);
    StepBack(e, v, p, true);
    FillTable(e, v, LastSlot(*e));
    const int last = Rows(*e);
    // The cursor fell out below the window. It goes to the last row, or MoveTo would undo the
    // scroll to reach it.
    if (pos >= e->lines[last + 1]) pos = PosInLine(*e, v, e->lines[last], e->lines[last + 1], col);
  }
  MoveTo(e, pos, p);
  return true;
}

bool ScrollForward(Instance* e, Painter& p) {
  if (!e->laidOut || ShowsEnd(e)) return false;
  Settle(e, p);
  const int col = e->curCol;
  int pos = Cursor(*e);
  {
    GapView v(e->text);
    StepForward(e, v, p, true);
    if (pos < e->lines[1]) pos = PosInLine(*e, v, e->lines[1], e->lines[2], col);
  }
  MoveTo(e, pos, p);
  return true;
}

void StartSelectionIfNone(Instance* e) {
  if (e->anchor == kNoAnchor) e->anchor = static_cast<Offset>(Cursor(*e));
}

void EndSelection(Instance* e) { e->anchor = kNoAnchor; }

bool SelectionRange(const Instance& e, int* from, int* to) {
  if (e.anchor == kNoAnchor) return false;
  const int cur = Cursor(e);
  *from = std::min<int>(e.anchor, cur);
  *to = std::max<int>(e.anchor, cur);
  // The end is exclusive and the cursor may lie on either side: anchor 8 and cursor 3 give 3 to 8.
  // Equal positions count as no selection.
  return *from < *to;
}

int16_t InsertBytes(Instance* e, const uint8_t* bytes, int n, Painter& p) {
  if (n <= 0) return 0;
  // Read before the insert, which moves the cursor past the new bytes.
  const int pos = Cursor(*e);
  const int16_t r = GapInsert(&e->text, bytes, n);
  if (r < 0) return r;
  InvalidateFrom(e, pos);
  ShiftAfterInsert(e, pos, n);
  e->modified = 1;
  Settle(e, p);
  return 0;
}

int16_t InsertNewline(Instance* e, Painter& p) {
  const uint8_t cr = kCR, lf = kLF;
  const int pos = Cursor(*e);
  int16_t r = GapInsert(&e->text, &cr, 1);
  if (r < 0) return r;
  r = GapInsert(&e->text, &lf, 1);
  if (r < 0) {
    GapEraseBackward(&e->text, 1);  // a CR never stands alone
    return r;
  }
  InvalidateFrom(e, pos);
  ShiftAfterInsert(e, pos, 2);
  e->modified = 1;
  Settle(e, p);
  return 0;
}

void DeleteForward(Instance* e, Painter& p) {
  const int pos = Cursor(*e);
  const int len = Length(*e);
  if (pos >= len) return;
  int end = pos + 1;
  {
    GapView v(e->text);
    while (end < len && v.at(end) == kLF) ++end;
  }
  DeleteRange(e, pos, end, p);
}

void DeleteBackward(Instance* e, Painter& p) {
  if (Cursor(*e) == 0) return;
  // MoveLeft and DeleteForward both treat CR LF as one: at 4 in ab CR LF cd the cursor goes to 2,
  // then bytes 2 and 3 are erased.
  MoveLeft(e, p);
  DeleteForward(e, p);
}

void DeleteSelection(Instance* e, Painter& p) {
  int from, to;
  const bool any = SelectionRange(*e, &from, &to);
  // Cleared after the range is read and before the delete, which adjusts the line table but not
  // the anchor.
  e->anchor = kNoAnchor;
  if (any) DeleteRange(e, from, to, p);
}

void CopyText(const Instance& e, int from, int to, char* out) {
  // `out` needs to - from + 1 bytes, the last one for the terminator.
  GapCopyOut(e.text, from, to, out);
  out[to - from] = 0;
}

int RowText(const Instance& e, int row, uint8_t* out) {
  if (!e.laidOut || row < 1 || row > e.rows) return 0;
  GapView v(e.text);
  const int start = e.lines[row];
  // Stale entries can be out of order, so a negative length becomes 0.
  int n = std::max(e.lines[row + 1] - start, 0);
  while (n > 0) {
    const uint8_t c = v.at(start + n - 1);
    if (c != kCR && c != kLF && c != kSoftBreak) break;
    --n;
  }
  n = std::min(n, Width(e));
  for (int i = 0; i < n; ++i) {
    const uint8_t c = v.at(start + i);
    out[i] = c == kSoftBreak ? ' ' : c;
  }
  return n;
}

void RestartBackground(Instance* e) {
  // Two passes over the rows and a new count from the start; the previous totals stay in use until
  // that count is finished.
  e->bgRow = 1;
  e->bgPasses = 2;
  e->countPos = 0;
  e->countLines = 0;
  e->countFirst = 1;
  e->countDone = 0;
}

namespace {

// One display line further in the count; at the end of the text the
// total and the number of the first shown line are stored.
void CountStep(Instance* e, GapView& v, Painter& p) {
  // The end shows as a line start past the length, so an empty text counts as one line.
  if (e->countPos > Length(*e)) {
    e->totalLines = e->countLines;
    e->firstShown = e->countFirst;
    e->countDone = 1;
    UpdateThumb(e, p);
    return;
  }
  // With lines at 0, 10 and 20 and the first row at 20, countFirst goes from 1 to 3.
  if (e->countPos < e->lines[1]) ++e->countFirst;
  ++e->countLines;
  e->countPos = static_cast<Offset>(NextLineStart(v, e->countPos, Width(*e)));
}

}  // namespace

void CountAllLines(Instance* e, Painter& p) {
  if (!e->laidOut) return;
  e->countPos = 0;
  e->countLines = 0;
  e->countFirst = 1;
  e->countDone = 0;
  GapView v(e->text);
  while (!e->countDone) CountStep(e, v, p);
}

// Does at most one row and one counted line per call, and returns false when neither was left, so
// callers can fit it between events or repeat it to the end.
bool BackgroundStep(Instance* e, Painter& p) {
  if (!e->laidOut) return false;
  bool worked = false;
  GapView v(e->text);
  if (e->bgPasses > 0) {
    // Rows are taken in order, so the entry of row k is right here and
    // an entry that comes out different invalidates those after it.
    const int k = e->bgRow;
    if (k == 1) {
      const int first = NextLineStart(v, e->lines[0], Width(*e));
      if (first != e->lines[1]) {
        e->lines[1] = static_cast<Offset>(first);
        e->valid = 1;
      }
    }
    const int next = NextLineStart(v, e->lines[k], Width(*e));
    if (next != e->lines[k + 1]) {
      // A changed start makes the later ones doubtful: for k = 3, slot 4 is stored and `valid`
      // becomes 4 even if it was 10.
      e->lines[k + 1] = static_cast<Offset>(next);
      e->valid = static_cast<int16_t>(k + 1);
    } else if (e->valid < k + 1) {
      e->valid = static_cast<int16_t>(k + 1);
    }
    p.DrawRow(*e, k);
    if (++e->bgRow > Rows(*e)) {
      e->bgRow = 1;
      --e->bgPasses;
    }
    // A recomputed row can only confirm the cursor's; should it ever
    // disagree, the cursor is placed again.
    const int cur = Cursor(*e);
    // The cursor's row can be checked once its own entry and the next one are right.
    if (e->curRow <= e->valid - 1 &&
        (cur < e->lines[e->curRow] || cur >= e->lines[e->curRow + 1]))
      Settle(e, p);
    worked = true;
  }
  if (!e->countDone) {
    CountStep(e, v, p);
    worked = true;
  }
  return worked;
}

int ThumbRow(const Instance& e) {
  const int r = e.rows, n = e.totalLines, f = e.firstShown;
  int row = e.barTop + 1;
  if (n > r) row = e.barTop + 1 + ((r - 3) * (f - 1)) / (n - r);
  // In a very short bar the upper limit would fall below the lower one, which std::clamp does not
  // allow; the max prevents that.
  return std::clamp<int>(row, e.barTop + 1, std::max(e.barBottom - 1, e.barTop + 1));
}

void UpdateThumb(Instance* e, Painter& p) {
  if (!e->laidOut) return;
  const int row = ThumbRow(*e);
  if (row == e->thumbRow) return;
  const int old = e->thumbRow;
  // Stored before drawing, so the painter finds the new row in the instance and gets the old one
  // as an argument.
  e->thumbRow = static_cast<int16_t>(row);
  p.DrawThumb(*e, old);
}

}  // namespace editor
