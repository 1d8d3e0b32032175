/*
 * Draws an instance on the character screen. DrawControl paints the border, all rows and the
 * scroll bar, while the ScreenPainter methods repaint single parts as the core asks for them.
 * Rows, bar and cursor are skipped until laidOut is set, since the text geometry is not known
 * before. Output is bracketed by hiding and showing the mouse pointer, and each hide has its
 * matching show, also where these calls nest.
 */
#include "editor/screen_painter.h"

#include <algorithm>

#include "platform/term/console.h"
#include "ui/input/input.h"
#include "ui/screen/screen.h"

namespace editor {

namespace {

constexpr uint8_t kArrowUp = 0x18;
constexpr uint8_t kArrowDown = 0x19;
constexpr uint8_t kTrack = 0xB1;

int TextRight(const Instance& e) { return e.textLeft + e.width - 1; }
int TextBottom(const Instance& e) { return e.textTop + e.rows - 1; }

// The pointer is taken off the screen only when it lies on the row.
class PointerOffRow {
 public:
  explicit PointerOffRow(int row) {
    if (!MouIsOpen()) return;
    int r, c;
    plat::Con().PointerPos(&r, &c);
    // PointerPos counts rows from 0 and the callers from 1, so pointer row 4 matches screen row 5.
    // The flag makes the destructor show only a pointer that was hidden here.
    hidden_ = r + 1 == row;
    if (hidden_) ScrPointerHide();
  }
  ~PointerOffRow() {
    if (hidden_) ScrPointerShow();
  }

 private:
  bool hidden_ = false;
};

void PutCell(int col, int row, uint8_t ch, int element) {
  ScrSetElement(element);
  ScrMoveTo(col, row);
  const char c = static_cast<char>(ch);
  ScrWriteN(&c, 1);
}

}  // namespace

ScreenPainter& Screen() {
  static ScreenPainter painter;
  return painter;
}

void ScreenPainter::ScrollUp(const Instance& e) {
  ScrPointerHide();
  ScrScrollUp(e.textLeft, e.textTop, TextRight(e), TextBottom(e), 1);
  ScrPointerShow();
}

void ScreenPainter::ScrollDown(const Instance& e) {
  ScrPointerHide();
  ScrScrollDown(e.textLeft, e.textTop, TextRight(e), TextBottom(e), 1);
  ScrPointerShow();
}

void ScreenPainter::DrawRow(const Instance& e, int row) {
  if (!e.laidOut || row < 1 || row > e.rows) return;
  uint8_t text[kScreenCols + 1];
  const int n = RowText(e, row, text);
  int width = std::min<int>(e.width, kScreenCols);
  // Blanks up to the full width wipe out what a longer line left on this row.
  for (int i = n; i < width; ++i) text[i] = ' ';
  int selFrom = 0, selTo = 0;
  // The result needs no test: both ends start at 0, an empty range that no byte falls into.
  SelectionRange(e, &selFrom, &selTo);
  const int start = e.lines[row];
  const int screenRow = e.textTop + row - 1;
  PointerOffRow pointer(screenRow);
  // Runs of one element: selected bytes in 19, the rest (and the
  // padding) in 0.
  int i = 0;
  // With width 10, 6 bytes from start 100 and a selection of [102, 104), this writes 2 plain
  // cells, 2 selected ones, then 6 plain ones including the padding.
  while (i < width) {
    const bool selected = i < n && start + i >= selFrom && start + i < selTo;
    int j = i + 1;
    while (j < width && (j < n && start + j >= selFrom && start + j < selTo) == selected) ++j;
    ScrSetElement(selected ? kElFieldFocused : kElBody);
    ScrMoveTo(e.textLeft + i, screenRow);
    ScrWriteN(reinterpret_cast<const char*>(text + i), j - i);
    i = j;
  }
}

void ScreenPainter::DrawThumb(const Instance& e, int oldRow) {
  if (!e.laidOut) return;
  ScrPointerHide();
  // The old cell is turned back into track before the new one is marked, so a thumb that did not
  // move still ends up visible. The strict bounds keep both off the arrow cells.
  if (oldRow > e.barTop && oldRow < e.barBottom) PutCell(e.barCol, oldRow, kTrack, kElScrollTrack);
  if (e.thumbRow > e.barTop && e.thumbRow < e.barBottom)
    PutCell(e.barCol, e.thumbRow, kTrack, kElFocusMarker);
  ScrPointerShow();
}

void DrawAllRows(Instance* e) {
  if (!e->laidOut) return;
  // Entries of the line table may be stale, and DrawRow takes its line starts from there.
  RelayoutAll(e);
  for (int k = 1; k <= e->rows; ++k) Screen().DrawRow(*e, k);
}

void DrawScrollBar(Instance* e) {
  if (!e->laidOut) return;
  ScrPointerHide();
  PutCell(e->barCol, e->barTop, kArrowUp, kElScrollArrows);
  for (int r = e->barTop + 1; r < e->barBottom; ++r) PutCell(e->barCol, r, kTrack, kElScrollTrack);
  // A bar only one cell high keeps just the up arrow.
  if (e->barBottom > e->barTop) PutCell(e->barCol, e->barBottom, kArrowDown, kElScrollArrows);
  e->thumbRow = static_cast<int16_t>(ThumbRow(*e));
  // The track has just been redrawn, so there is no old thumb to erase and 0 is passed.
  Screen().DrawThumb(*e, 0);
  ScrPointerShow();
}

void DrawControl(Instance* e) {
  ScrPointerHide();
  ScrSetElement(kElFrame);
  if (e->framed) {
    ScrFrame(e->left, e->top, e->right, e->bottom, kFrameSingle);
  } else {
    // Without a frame the four edges still belong to the control and are blanked; the inside is
    // left to the row drawing.
    ScrFill(e->left, e->top, e->right, e->top, ' ');
    ScrFill(e->left, e->bottom, e->right, e->bottom, ' ');
    ScrFill(e->left, e->top, e->left, e->bottom, ' ');
    ScrFill(e->right, e->top, e->right, e->bottom, ' ');
  }
  DrawAllRows(e);
  DrawScrollBar(e);
  ScrPointerShow();
}

void PlaceCursor(const Instance& e) {
  if (!e.laidOut || !e.focused) return;
  // Both origins count from 1, hence the - 1: textLeft 3 with curCol 1 gives column 3.
  ScrCursorTo(e.textLeft + e.curCol - 1, e.textTop + e.curRow - 1);
}

}  // namespace editor
