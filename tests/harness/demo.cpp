// A small full-screen program for the harness: a framed window, a label
// with a hot letter, the status line, and every input event echoed.
// Ctrl-B shows the client's error box, Ctrl-W its yes/no question, and
// the answer is echoed too.  Esc ends it.
#include <cstdio>
#include <cstring>

#include "platform/term/console.h"
#include "ui/input/input.h"
#include "ui/mem/mem.h"
#include "ui/msgbox/codes.h"
#include "ui/msgbox/msgbox.h"
#include "ui/screen/screen.h"

// The boxes would ask the dispatcher for its last error; the demo has none.
int16_t NetGetError(char* text) {
  if (text) *text = '\0';
  return 0;
}

namespace {

constexpr KeyCode kKeyCtrlB = kKeyCtrl | 0x02;
constexpr KeyCode kKeyCtrlW = kKeyCtrl | 0x17;

// Paints the parts that stay. Show rewrites row 9 for each event and main puts the mouse state on
// row 11, so both rows are left free here.
void Draw() {
  ScrSetPaletteRow(kRowMain);
  ScrSetElement(kElBody);
  ScrFill(1, 1, kScreenCols, kScreenRows - 1, ' ');
  ScrDrawWindow(10, 3, 70, 18, true);
  ScrMoveTo(12, 5);
  ScrLabel("&Name: demo", false);
  ScrSetElement(kElBody);
  ScrMoveTo(12, 7);
  ScrWrite("Press keys or click; Esc ends.");
  StatusLine("Orvel terminal demo", kStatusPush);
}

// The field is padded and cut to exactly 40 characters, so a short text wipes out a longer one
// before it. Even an 11-character count needs only 6 + 11 + 2 + 40 + 1 = 60 of the 64 bytes.
void Show(int count, const char* what) {
  char line[64];
  std::snprintf(line, sizeof line, "Event %d: %-40.40s", count, what);
  ScrSetElement(kElBody);
  ScrMoveTo(12, 9);
  ScrWrite(line);
}

}  // namespace

int main() {
  plat::TermWriteTty("Orvel demo starting\n");
  if (MemInit(64 * 1024) != 0) return 2;
  switch (plat::TermOpen()) {
    case plat::TermOpenResult::kOk: break;
    case plat::TermOpenResult::kTooSmall: return 1;
    default:
      std::fprintf(stderr, "Orvel demo needs a terminal.\n");
      return 1;
  }
  bool mouse = MouInit() == 0;
  Draw();
  ScrMoveTo(12, 11);
  ScrSetElement(kElBody);
  ScrWrite(mouse ? "Mouse: on" : "Mouse: off");
  int count = 0;
  int lastDragCol = -1, lastDragRow = -1;
  for (;;) {
    InputEvent ev;
    if (NextEvent(&ev)) continue;
    char what[48];
    switch (ev.op) {
      case kInKey:
        std::snprintf(what, sizeof what, "Key 0x%04X", ev.first);
        break;
      case kInPress:
        std::snprintf(what, sizeof what, "Press %u,%u", ev.first, ev.second);
        break;
      case kInClick:
        std::snprintf(what, sizeof what, "Click %u,%u", ev.first, ev.second);
        break;
      case kInDoubleClick:
        std::snprintf(what, sizeof what, "Double %u,%u", ev.first, ev.second);
        break;
      case kInDrag:
        if (ev.first == lastDragCol && ev.second == lastDragRow) continue;
        lastDragCol = ev.first;
        lastDragRow = ev.second;
        std::snprintf(what, sizeof what, "Drag %u,%u", ev.first, ev.second);
        break;
      default:
        continue;  // ticks
    }
    // Holding the button still repeats op 0 at the press: not a drag.
    if (ev.op == kInPress) {
      lastDragCol = ev.first;
      lastDragRow = ev.second;
    } else if (ev.op != kInDrag) {
      lastDragCol = lastDragRow = -1;
    }
    Show(++count, what);
    if (ev.op == kInKey && ev.first == kKeyEsc) break;
    if (ev.op == kInKey && (ev.first == kKeyCtrlB || ev.first == kKeyCtrlW)) {
      const int answer = MsgBox(ev.first == kKeyCtrlB ? kMsgNoHelpFile : kMsgExitQuestion, nullptr);
      std::snprintf(what, sizeof what, "Box answer %d", answer);
      Show(++count, what);
    }
  }
  plat::TermClose();
  MemDone();
  return 0;
}
