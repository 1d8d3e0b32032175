// Editing and cursor movement on an instance: the text, the cursor, the
// selection and the line table.  What reaches the screen goes through a
// Painter, so the same steps run with or without a screen.
#pragma once
#include <cstdint>

#include "editor/instance.h"

namespace editor {

class Painter {
 public:
  virtual ~Painter() = default;
  // The text rows move up (a later line enters at the bottom) or down.
  virtual void ScrollUp(const Instance&) {}
  virtual void ScrollDown(const Instance&) {}
  virtual void DrawRow(const Instance&, int /*row*/) {}
  virtual void DrawThumb(const Instance&, int /*oldRow*/) {}
};

// A painter that draws nothing: for instances without a window yet.
Painter& NoPainter();

inline int Cursor(const Instance& e) { return GapCursor(e.text); }
inline int Length(const Instance& e) { return GapLength(e.text); }
inline bool HasSelection(const Instance& e) { return e.anchor != kNoAnchor; }

// Fresh state for a new text: cursor at the start, window at the top.
void ResetView(Instance* e);
// Takes the window geometry (1-based cells of the control's rectangle).
void SetWindow(Instance* e, int left, int top, int right, int bottom);

// Keeps the cursor inside the window (scrolling one line at a time),
// recomputes the line table down to the line after the cursor's row and
// sets curRow / curCol.
void Settle(Instance* e, Painter& p);

// Settles, then recomputes every entry of the window from the line above
// it, as a full background pass would.
void RelayoutAll(Instance* e);

// ---- moves (each ends with Settle) ----
void MoveLeft(Instance* e, Painter& p);
void MoveRight(Instance* e, Painter& p);
void MoveUp(Instance* e, Painter& p);
void MoveDown(Instance* e, Painter& p);
void MoveHome(Instance* e, Painter& p);
void MoveEnd(Instance* e, Painter& p);
void PageUp(Instance* e, Painter& p);
void PageDown(Instance* e, Painter& p);
void MoveTo(Instance* e, int pos, Painter& p);
// Cursor to a cell of the text area (row, column from 1), at the end of
// a shorter line.
void MoveToCell(Instance* e, int row, int col, Painter& p);
// Scroll the window by one line without moving the cursor unless it
// would leave the window.  False when the window already shows that end.
bool ScrollBack(Instance* e, Painter& p);
bool ScrollForward(Instance* e, Painter& p);
bool ShowsStart(const Instance& e);
bool ShowsEnd(Instance* e);

// ---- selection ----
void StartSelectionIfNone(Instance* e);
void EndSelection(Instance* e);
// [from, to) of the selection; false when there is none or it is empty.
bool SelectionRange(const Instance& e, int* from, int* to);

// ---- edits (0 or a negative code; a refused edit changes nothing) ----
int16_t InsertBytes(Instance* e, const uint8_t* bytes, int n, Painter& p);
int16_t InsertNewline(Instance* e, Painter& p);
void DeleteForward(Instance* e, Painter& p);
void DeleteBackward(Instance* e, Painter& p);
void DeleteSelection(Instance* e, Painter& p);
// Text [from, to) with soft breaks as spaces, NUL added (out holds
// to - from + 1 bytes).
void CopyText(const Instance& e, int from, int to, char* out);

// What row k shows: up to `width` bytes from its line start, without the
// trailing CR, LF or soft break, soft breaks as spaces.  Returns the count.
int RowText(const Instance& e, int row, uint8_t* out);

// ---- background work between events ----
// Called after every handled event: both passes and the line count
// start again.
void RestartBackground(Instance* e);
// One step: recompute and redraw one row, and count one display line.
// False when nothing is left to do.
bool BackgroundStep(Instance* e, Painter& p);
// Counts every display line at once (for changes made outside the event
// loop) and updates the thumb.
void CountAllLines(Instance* e, Painter& p);
// Thumb row from the stored line count (see the scroll bar rules).
int ThumbRow(const Instance& e);
// Computes the thumb row and has it drawn when it moved.
void UpdateThumb(Instance* e, Painter& p);

}  // namespace editor
