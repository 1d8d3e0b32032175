// The editor instance: everything one editor control keeps between
// events.  It lives in its own pool block, so it is plain data.
#pragma once
#include <cstdint>
#include <type_traits>

#include "editor/gap_text.h"

namespace editor {

constexpr int kLineSlots = 50;            // line before, rows, line after
constexpr int kMaxRows = kLineSlots - 2;  // 48
constexpr Offset kNoAnchor = -1;

constexpr uint16_t kStyleViewOnly = 0x01;
constexpr uint16_t kStyleFramed = 0x02;

// Where the last press landed: only presses on the text rows start drags.
enum PressZone : uint8_t { kPressNone = 0, kPressText, kPressBar };

struct Instance {
  uint16_t id;
  GapText text;
  Offset anchor;  // selection runs between anchor and cursor

  // Line table: starts of display lines.  [0] is the line above the
  // window, [1..rows] the rows, [rows + 1] the line below.  Entries up to
  // `valid` follow from the text as it is now; later ones may be stale.
  Offset lines[kLineSlots];
  int16_t valid;

  // Window, in 1-based screen cells; laidOut is 0 until the first draw.
  int16_t left, top, right, bottom;  // the control's rectangle
  int16_t textLeft, textTop;
  int16_t width, rows;
  int16_t barCol, barTop, barBottom;
  int16_t curCol, curRow;  // cursor within the text area, from 1
  uint8_t laidOut;

  uint8_t viewOnly, framed, modified, focused;
  uint8_t fullShown;  // the status line tells that a key did not fit

  // Scroll bar.
  int16_t thumbRow;    // 0 until drawn
  Offset firstShown;  // display line in the first row, from 1
  Offset totalLines;

  // Background work between events.
  int16_t bgRow;      // next row to recompute and redraw
  uint8_t bgPasses;   // full passes still to make
  Offset countPos;   // line-count scan: where it stands
  Offset countLines;
  Offset countFirst;  // number of the first shown line, once met
  uint8_t countDone;

  // Mouse.
  uint8_t pressZone;
  int16_t lastCol, lastRow;  // position of the last mouse event handled
  uint8_t repeatAction;      // what a held position repeats (mouse.cpp)
  uint32_t repeatStamp;      // clock time of the last action
  uint16_t repeatDelay;      // hundredths until the next repeat
};

static_assert(std::is_trivially_copyable_v<Instance>);

}  // namespace editor
