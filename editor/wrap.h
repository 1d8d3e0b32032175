// Word wrap: display lines computed one at a time from the start of the
// line before.  A scan turns the soft breaks it meets back into spaces and
// marks the space it wraps at with a soft break, so the text itself
// records the current wrap.
#pragma once

#include "editor/gap_text.h"

namespace editor {

// Start of the display line after the one starting at `start`.
int NextLineStart(GapView& v, int start, int width);
// Start of the display line that ends just before `start`.
int PrevLineStart(GapView& v, int start, int width);
// Start of the display line that holds the cursor position pos.
int LineContaining(GapView& v, int pos, int width);
// Last position the cursor may take on the line [start, next): before its
// CR or soft break; on a line cut at the width, before its last character.
int LineEnd(const GapView& v, int start, int next);

}  // namespace editor
