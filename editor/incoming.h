// Text that enters at the cursor from a caller or the clipboard, and the
// selection going out to the clipboard.
#pragma once
#include <cstdint>

#include "editor/core.h"
#include "editor/text_filter.h"

namespace editor {

// Cleans and inserts n bytes at the cursor.  0, -600 (nothing changed),
// -500.
int16_t InsertIncoming(Instance* e, const uint8_t* s, int n, Incoming kind, Painter& p);
// The selection (soft breaks as spaces) into a new clipboard block.
// 0 (also with no selection, which leaves the clipboard alone) or -500.
int16_t CopySelection(const Instance& e);
// Inserts the clipboard's text at the cursor; an empty clipboard does
// nothing.
int16_t PasteClipboard(Instance* e, Painter& p);

}  // namespace editor
