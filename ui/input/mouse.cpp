#include <algorithm>

#include "platform/term/console.h"
#include "ui/input/input.h"
#include "ui/input/internal.h"

namespace {
bool gOpen = false;
plat::Console* gOpenOn = nullptr;
int gCols = plat::kConsoleCols;
int gRows = plat::kConsoleRows;
MouseState gLast;          // last value MouPoll returned
std::uint8_t gLastState = kMouNone;  // last button state seen in an event
bool gFresh = false;

bool Open() { return gOpen && gOpenOn == &plat::Con() && plat::Con().MouseOpen(); }

std::uint8_t StateOf(std::uint8_t buttons) {
  switch (buttons & (plat::kMouseButton1 | plat::kMouseButton2)) {
    case 0: return kMouNone;
    case plat::kMouseButton1: return kMouButton1;
    case plat::kMouseButton2: return kMouButton2;
    default: return gLastState;  // both: keep what we had
  }
}

MouseState At(int col0, int row0, std::uint8_t state) {
  MouseState m;
  m.col = static_cast<std::uint16_t>(std::clamp(col0, 0, gCols - 1) + 1);
  m.row = static_cast<std::uint16_t>(std::clamp(row0, 0, gRows - 1) + 1);
  m.button = state;
  return m;
}
}  // namespace

namespace input_internal {
bool LastPollWasFresh() { return gFresh; }
void ResetMouse() {
  gLast = MouseState{};
  gLastState = kMouNone;
  gFresh = false;
}
}  // namespace input_internal

int16_t MouInit() {
  plat::Console& con = plat::Con();
  if (!con.OpenMouse()) {
    gOpen = false;
    return kErrNoMouse;
  }
  gOpen = true;
  gOpenOn = &con;
  plat::ScreenMode mode = con.Mode();
  gCols = mode.cols;
  gRows = mode.rows;
  return 0;
}

bool MouIsOpen() { return Open(); }

void MouClose() {
  gOpen = false;
  gOpenOn = nullptr;
}

MouseState MouPoll() {
  gFresh = false;
  if (!Open()) return MouseState{};
  plat::MouseEvent ev;
  // Events that change nothing are skipped.  Later events stay queued:
  // dropping them would lose a release that arrived with its press.
  while (plat::Con().ReadMouse(&ev)) {
    std::uint8_t state = StateOf(ev.buttons);
    gLastState = state;
    MouseState m = At(ev.col, ev.row, state);
    if (m.col == gLast.col && m.row == gLast.row && m.button == gLast.button)
      continue;
    gLast = m;
    gFresh = true;
    return m;
  }
  int row, col;
  plat::Con().PointerPos(&row, &col);
  gLast = At(col, row, gLastState);
  return gLast;
}
