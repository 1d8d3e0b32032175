// The message text editor and viewer: control type 2 of the dialog
// engine, and the operations the compose, view and file screens call on
// it by control id.  Results are 0 or a negative code; an id with no
// editor answers -126.
#pragma once
#include <cstdint>

// Style bits (the dialog item's parameter word).
constexpr uint16_t kEditorViewOnly = 0x01;
constexpr uint16_t kEditorFramed = 0x02;

// Longest text the editor holds; a view-only editor (a viewer) holds
// more, so that every message the editor can produce shows with its
// header lines.
constexpr int kEditorMaxText = 32712;
constexpr int kEditorMaxViewText = 65479;
// A text that does not fit.
constexpr int16_t kEditorErrTooLong = -600;

// Registers control type 2.  0 or -500.
int16_t EditorRegister();

// Replaces the text (bytes below 32 other than line ends removed, lone CR
// or LF made CR LF), cursor at the start, no selection, not modified.  A
// text longer than 32,712 bytes (65,479 in a viewer) is refused with -600
// and the editor keeps what it had.  -500.
int16_t EditorSetText(uint16_t id, const char* text);
// Copies the text, soft breaks as spaces, NUL-terminated, at most size - 1
// bytes of it.  Size the buffer with EditorGetLength + 1.
int16_t EditorGetText(uint16_t id, char* buffer, int size);
// Number of text bytes, or a negative code.
int32_t EditorGetLength(uint16_t id);
// Inserts text at the cursor (cleaned as for EditorSetText); the cursor
// ends after it and the editor counts as modified.  -600 when it would
// not fit (nothing inserted), -500.
int16_t EditorInsertText(uint16_t id, const char* text);
// 1 after a change by keyboard, paste or EditorInsertText, else 0.
int16_t EditorIsModified(uint16_t id);
