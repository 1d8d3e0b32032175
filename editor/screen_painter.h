// Draws an editor instance on the toolkit's screen: its rows, the ring
// around them and its scroll bar.
#pragma once

#include "editor/core.h"

namespace editor {

class ScreenPainter : public Painter {
 public:
  void ScrollUp(const Instance& e) override;
  void ScrollDown(const Instance& e) override;
  void DrawRow(const Instance& e, int row) override;
  void DrawThumb(const Instance& e, int oldRow) override;
};

ScreenPainter& Screen();

// The whole control: ring, every row and the scroll bar.
void DrawControl(Instance* e);
void DrawAllRows(Instance* e);
void DrawScrollBar(Instance* e);
// Puts the text cursor on the cursor's cell when the editor has the focus.
void PlaceCursor(const Instance& e);

}  // namespace editor
