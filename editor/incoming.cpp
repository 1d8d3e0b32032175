/*
 * Brings outside text in at the cursor and copies the selection out to the clipboard. Pasted text
 * takes the same path as a caller's text: clean input goes straight to InsertBytes, other input is
 * first cleaned into a temporary block of exactly the cleaned size.
 */
#include "editor/incoming.h"

#include <cstring>

#include "ui/controls/controls.h"
#include "ui/mem/mem.h"

namespace editor {

int16_t InsertIncoming(Instance* e, const uint8_t* s, int n, Incoming kind, Painter& p) {
  if (n <= 0) return 0;
  if (IsClean(s, n, kind)) return InsertBytes(e, s, n, p);
  const int clean = CleanLength(s, n, kind);
  if (clean == 0) return 0;
  // Tested before allocating, so a text that cannot fit costs no temporary block.
  if (Length(*e) + clean > GapMaxText(e->text)) return kEditorErrTooLong;
  MemGuard temp(MemAlloc(static_cast<uint32_t>(clean)));
  if (temp.get() == 0) return kErrNoMemory;
  auto* out = static_cast<uint8_t*>(MemLock(temp.get()));
  if (out == nullptr) return kErrLockFailed;
  Clean(s, n, kind, out);
  const int16_t r = InsertBytes(e, out, clean, p);
  MemUnlock(temp.get());
  return r;
}

int16_t CopySelection(const Instance& e) {
  int from, to;
  if (!SelectionRange(e, &from, &to)) return 0;
  MemHandle h = MemAlloc(static_cast<uint32_t>(to - from + 1));
  if (h == 0) return kErrNoMemory;
  auto* out = static_cast<char*>(MemLock(h));
  if (out == nullptr) {
    MemFree(h);
    return kErrLockFailed;
  }
  CopyText(e, from, to, out);
  MemUnlock(h);
  // Not freed here: the block now serves as the clipboard's content.
  ClipSet(h);
  return 0;
}

int16_t PasteClipboard(Instance* e, Painter& p) {
  const MemHandle clip = ClipGet();
  if (clip == 0) return 0;
  const auto* text = static_cast<const uint8_t*>(MemLock(clip));
  if (text == nullptr) return kErrLockFailed;
  // Stops at the NUL or at the block's end, so a block without a NUL is not overrun.
  const int n = static_cast<int>(strnlen(reinterpret_cast<const char*>(text), MemSize(clip)));
  const int16_t r = InsertIncoming(e, text, n, Incoming::kPaste, p);
  MemUnlock(clip);
  return r;
}

}  // namespace editor
