// The status line on row 25 with its stack of texts.
#include <cstring>

#include "ui/screen/internal.h"
#include "ui/screen/screen.h"

namespace {

char gSlots[kStatusDepth + 1][kStatusTextMax + 1];  // slot 0 stays empty
// Index of the top text in gSlots. At 0 nothing has been pushed, and gSlots[gDepth] is then the
// empty slot 0.
int gDepth = 0;

void Store(int slot, const char* text) {
  if (slot < 1 || slot > kStatusDepth) return;
  std::strncpy(gSlots[slot], text ? text : "", kStatusTextMax);
  // strncpy writes no terminator when the text fills all kStatusTextMax bytes, so the extra last
  // byte is set here.
  gSlots[slot][kStatusTextMax] = 0;
}

void Show(const char* text, bool blink) {
  if (blink)
    screen_internal::AttrWithBlink(ScrPaletteRow(), kElStatus);
  else
    ScrSetElement(kElStatus);
  // Blanks the whole row first, so a shorter text leaves no tail of a longer one.
  ScrFill(1, kScreenRows, kScreenCols, kScreenRows, ' ');
  ScrMoveTo(2, kScreenRows);
  ScrWriteN(text, static_cast<int>(strnlen(text, kStatusTextMax)));
}

}  // namespace

void StatusLine(const char* text, int mode) {
  const bool blink = mode & kStatusBlink;
  const char* shown = "";
  switch (mode & 3) {
    case kStatusPush:
      // A push onto a full stack replaces its top text.
      if (gDepth < kStatusDepth) ++gDepth;
      Store(gDepth, text);
      shown = gSlots[gDepth];
      break;
    case kStatusPop:
      // The first pushed text is never popped: depth 1 stays 1 until StatusReset.
      if (gDepth > 1) --gDepth;
      shown = gSlots[gDepth];
      break;
    case kStatusReplace:
      if (gDepth > 0) {
        Store(gDepth, text);
        shown = gSlots[gDepth];
      } else {
        // With nothing pushed the text is shown but not stored, so a later kStatusShow blanks it.
        shown = text ? text : "";
      }
      break;
    case kStatusShow:
      shown = gSlots[gDepth];
      break;
  }
  Show(shown, blink);
}

int StatusDepth() { return gDepth; }

const char* StatusText(int slot) {
  if (slot < 0 || slot > kStatusDepth) return "";
  return gSlots[slot];
}

void StatusReset() {
  std::memset(gSlots, 0, sizeof gSlots);
  gDepth = 0;
}
