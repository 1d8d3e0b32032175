// Scroll bar drawing and the thumb formula.
#include "ui/controls/scrollbar.h"

#include "ui/screen/screen.h"

namespace {
constexpr char kArrowUp = 0x18;
constexpr char kArrowDown = 0x19;

void Cell(int col, int row, int element, char ch) {
  ScrSetElement(element);
  ScrMoveTo(col, row);
  ScrWriteN(&ch, 1);
}
}  // namespace

// Draws nothing. The whole record is reset first, so lastThumb is 0 and an update that comes
// before any draw has no old thumb to erase.
void ScrollBarInit(ScrollBar* bar, int column, int top, int bottom) {
  *bar = ScrollBar{};
  bar->arrowElement = kElScrollArrows;
  bar->trackElement = kElScrollTrack;
  bar->thumbElement = kElFocusMarker;
  bar->column = static_cast<int16_t>(column);
  bar->top = static_cast<int16_t>(top);
  bar->bottom = static_cast<int16_t>(bottom);
  bar->track = static_cast<int16_t>(bottom - top - 1);
}

int ScrollBarThumbRow(const ScrollBar& bar, int count, int first) {
  if (bar.track <= 0) return bar.top + 1;
  // True while count is at most track + 2, the bar's full height with both arrows. Past this test
  // the divisor below is at least 1 for a positive count.
  if (count / (bar.track + 3) == 0) return bar.top + 1;
  // With top 5, bottom 16, count 32 and first 10, track is 10 and the row is 6 + 9 * 10 / 20 = 10.
  // The 64-bit product keeps long lists from overflowing.
  int row = bar.top + 1 + static_cast<int>(static_cast<int64_t>(bar.track - 1) * first / (count - bar.track - 2));
  if (row > bar.bottom - 1) row = bar.bottom - 1;
  if (row < bar.top + 1) row = bar.top + 1;
  return row;
}

void ScrollBarDraw(ScrollBar* bar, int count, int first) {
  bar->count = count;
  bar->first = first;
  if (bar->bottom <= bar->top) return;
  ScrPointerHide();
  Cell(bar->column, bar->top, bar->arrowElement, kArrowUp);
  Cell(bar->column, bar->bottom, bar->arrowElement, kArrowDown);
  const int thumb = ScrollBarThumbRow(*bar, count, first);
  for (int row = bar->top + 1; row < bar->bottom; ++row) {
    if (row == thumb) {
      Cell(bar->column, row, bar->thumbElement, static_cast<char>(kCharShadow));
    } else {
      Cell(bar->column, row, bar->trackElement, static_cast<char>(kCharShadow));
    }
  }
  // Without a track no thumb was drawn, so 0 is kept instead of the row the formula returns.
  bar->lastThumb = static_cast<int16_t>(bar->track > 0 ? thumb : 0);
  ScrPointerShow();
}

void ScrollBarUpdate(ScrollBar* bar, int count, int first) {
  bar->count = count;
  bar->first = first;
  if (bar->track <= 0) return;
  const int thumb = ScrollBarThumbRow(*bar, count, first);
  if (thumb == bar->lastThumb) return;
  ScrPointerHide();
  // Only a row strictly between the arrows is erased, so an arrow is never overwritten.
  if (bar->lastThumb > bar->top && bar->lastThumb < bar->bottom) {
    Cell(bar->column, bar->lastThumb, bar->trackElement, static_cast<char>(kCharShadow));
  }
  Cell(bar->column, thumb, bar->thumbElement, static_cast<char>(kCharShadow));
  bar->lastThumb = static_cast<int16_t>(thumb);
  ScrPointerShow();
}

int ScrollElapsed(uint32_t from, uint32_t to) {
  const int s0 = static_cast<int>((from >> 8) & 0xFF);
  const int h0 = static_cast<int>(from & 0xFF);
  const int s1 = static_cast<int>((to >> 8) & 0xFF);
  const int h1 = static_cast<int>(to & 0xFF);
  int elapsed = (s1 - s0) * 100 + (h1 - h0);
  // From 59.90 to 0.15 the sum is -5975, and adding a minute gives 25.
  if (s1 < s0) elapsed += 6000;
  return elapsed;
}
