// The one clipboard block shared by text fields and the message editor.
#include <cstring>

#include "ui/controls/controls.h"

namespace {
MemHandle gClip = 0;
}

void ClipSet(MemHandle handle) {
  // Setting the same handle again must not free it, or the clipboard would keep a dead block.
  if (gClip != 0 && gClip != handle) MemFree(gClip);
  gClip = handle;
}

MemHandle ClipGet() { return gClip; }

int16_t ClipSetText(const char* text, int length) {
  if (length < 0) length = 0;
  MemHandle h = MemAlloc(static_cast<uint32_t>(length) + 1);
  if (h == 0) return kErrNoMemory;
  auto* p = static_cast<char*>(MemLock(h));
  if (!p) {
    MemFree(h);
    return kErrLockFailed;
  }
  if (length > 0) std::memcpy(p, text, static_cast<size_t>(length));
  p[length] = '\0';
  MemUnlock(h);
  // Reached only once the new block is complete, so a failed allocation or lock leaves the
  // previous clipboard contents in place.
  ClipSet(h);
  return 0;
}
