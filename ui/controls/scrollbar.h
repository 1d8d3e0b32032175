// The one-column scroll bar of list boxes and the help viewer: arrows at
// both ends, a track of 0xB1 and a thumb placed by the shown line.
#pragma once
#include <cstdint>

struct ScrollBar {
  uint8_t arrowElement;  // 18
  uint8_t trackElement;  // 17
  uint8_t thumbElement;  // 16
  int16_t column;
  int16_t top;
  int16_t bottom;
  int16_t track;         // bottom - top - 1
  int32_t count;         // lines
  int32_t first;         // first shown line
  int16_t lastThumb;     // 0: not drawn yet
  uint32_t stamp;        // ClockTime of the last repeat step
  uint16_t delay;        // hundredths until the next repeat step
  int16_t lastDirection; // 0 none; see ListBox
};

void ScrollBarInit(ScrollBar* bar, int column, int top, int bottom);
// Thumb row for count lines with `first` shown at the top.
int ScrollBarThumbRow(const ScrollBar& bar, int count, int first);
// Draws arrows, track and thumb.
void ScrollBarDraw(ScrollBar* bar, int count, int first);
// Redraws only when the thumb row changes.
void ScrollBarUpdate(ScrollBar* bar, int count, int first);

// Hundredths of a second from one ClockTime stamp to a later one, with the
// minute wrap of the seconds.
int ScrollElapsed(uint32_t from, uint32_t to);
// Auto-repeat pacing: the first repeat waits this long, later ones less.
constexpr uint16_t kRepeatFirstDelay = 25;
constexpr uint16_t kRepeatNextDelay = 10;
