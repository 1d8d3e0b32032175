// Windows: frame and shadow, the save under them, the user's screen.
#include "platform/term/console.h"
#include "ui/screen/screen.h"

// Shadow cells lie outside the given rectangle, one column to the left and one row below, so a
// caller saving the background must pass the same shadow flag to ScrSaveUnder.
void ScrDrawWindow(int left, int top, int right, int bottom, bool shadow) {
  ScrPointerHide();
  ScrSetElement(kElBody);
  ScrFill(left + 1, top + 1, right - 1, bottom - 1, 0);
  ScrSetElement(kElFrame);
  ScrFrame(left, top, right, bottom, kFrameSingle);
  if (shadow) {
    ScrSetElement(kElShadow);
    // This column also covers the lower left corner, so the bottom strip can start at left.
    ScrFill(left - 1, top + 1, left - 1, bottom + 1, kCharShadow);
    ScrFill(left, bottom + 1, right - 1, bottom + 1, kCharShadow);
  }
  ScrPointerShow();
}

std::uint32_t ScrSaveUnderSize(int left, int top, int right, int bottom,
                               bool shadow) {
  const int s = shadow ? 1 : 0;
  // The shadow widens the left side, but the width is the same: columns 10..20 with shadow give
  // 12, matching 9..20 in ScrSaveUnder.
  const int w = right + s - left + 1;
  const int h = bottom + s - top + 1;
  // Stops a negative size from turning into a huge unsigned one.
  if (w <= 0 || h <= 0) return 0;
  return static_cast<std::uint32_t>(w) * static_cast<std::uint32_t>(h) * 2;
}

MemHandle ScrSaveUnder(int left, int top, int right, int bottom, bool shadow) {
  const std::uint32_t size = ScrSaveUnderSize(left, top, right, bottom, shadow);
  if (size == 0) return 0;
  MemHandle h = MemAlloc(size);
  if (!h) return 0;
  const int s = shadow ? 1 : 0;
  auto* buf = static_cast<std::uint8_t*>(MemLock(h));
  ScrSave(left - s, top, right, bottom + s, buf);
  MemUnlock(h);
  return h;
}

// Needs the same rectangle and flag as the save, and the handle is dead afterwards.
void ScrRestoreUnder(MemHandle saved, int left, int top, int right, int bottom,
                     bool shadow) {
  if (!saved) return;
  const int s = shadow ? 1 : 0;
  ScrPointerHide();
  auto* buf = static_cast<const std::uint8_t*>(MemLock(saved));
  ScrRestore(left - s, top, right, bottom + s, buf);
  MemUnlock(saved);
  MemFree(saved);
  ScrPointerShow();
}

namespace {
MemHandle gUserScreen = 0;
int gUserRow = 0;
int gUserCol = 0;
}  // namespace

int16_t ScrSaveUserScreen() {
  ScrInit();
  // A repeated call replaces the earlier save instead of leaking it.
  if (gUserScreen) MemFree(gUserScreen);
  gUserScreen = MemAlloc(kScreenCols * kScreenRows * 2);
  if (!gUserScreen) return kErrNoMemory;
  auto* buf = static_cast<std::uint8_t*>(MemLock(gUserScreen));
  ScrSave(1, 1, kScreenCols, kScreenRows, buf);
  MemUnlock(gUserScreen);
  // Reached only once the block exists, so a failed save leaves the cursor visible.
  plat::Con().GetCursorPos(&gUserRow, &gUserCol);
  ScrCursor(false);
  return 0;
}

void ScrRestoreUserScreen() {
  if (!gUserScreen) return;
  auto* buf = static_cast<const std::uint8_t*>(MemLock(gUserScreen));
  ScrRestore(1, 1, kScreenCols, kScreenRows, buf);
  MemUnlock(gUserScreen);
  MemFree(gUserScreen);
  // Clearing the handle makes a second restore do nothing.
  gUserScreen = 0;
  ScrCursor(true);
  plat::Con().SetCursorPos(gUserRow, gUserCol);
}
