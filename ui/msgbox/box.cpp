// The message box: a centred double-framed window over rows 7 to 13 (14
// with an extra line) that saves what it covers into the reserve block,
// waits for its own keys and clicks, and puts the screen back.
#include <cstdio>
#include <cstring>

#include "platform/term/console.h"
#include "ui/input/input.h"
#include "ui/mem/mem.h"
#include "ui/msgbox/internal.h"
#include "ui/msgbox/msgbox.h"
#include "ui/screen/screen.h"

char gMsgText[kMsgTextSize];

namespace {

constexpr int kTopRow = 7;
constexpr int kOkColumn = 37;
constexpr int kYesNoColumn = 33;
constexpr int kOkPressLeft = 37;
constexpr int kOkPressRight = 43;
constexpr int kNoFromColumn = 40;
constexpr int kHelpPressRight = 9;  // row 1, where the menu bar shows its help entry
const char kOkButtons[] = "F10-Ok";
const char kYesNoButtons[] = "F10-Ok  Esc-No";

MemHandle gReserve = 0;
MsgHelpHooks gHelp{};
// Serves a box when no reserve exists (or a second box needs one), so a
// box can always put back what it covered.
uint8_t gFallback[kMsgReserveSize];
bool gFallbackInUse = false;
MemHandle gReserveInUse = 0;  // the reserve a showing box holds

struct Box {
  uint8_t kind;
  const char* lines[3];
  int lengths[3];
  int lineCount;
  MsgGeometry geo;
};

int Cut(const char* text, int limit) {
  const int n = text ? static_cast<int>(std::strlen(text)) : 0;
  return n < limit ? n : limit;
}

void Centred(int row, const char* text, int length) {
  ScrMoveTo((kScreenCols - length) / 2, row);
  ScrWriteN(text, length);
}

void Draw(const Box& box) {
  const MsgGeometry& g = box.geo;
  ScrPointerHide();
  ScrSetElement(kElMsgText);
  ScrFill(g.frameLeft + 1, g.frameTop + 1, g.frameRight - 1, g.frameBottom - 1, ' ');
  ScrSetElement(kElMsgFrame);
  ScrFrame(g.frameLeft, g.frameTop, g.frameRight, g.frameBottom, kFrameDouble);
  ScrSetElement(kElMsgShadow);
  ScrFill(g.frameLeft - 1, g.frameTop + 1, g.frameLeft - 1, g.frameBottom + 1, kCharShadow);
  ScrFill(g.frameLeft, g.frameBottom + 1, g.frameRight - 1, g.frameBottom + 1, kCharShadow);
  ScrSetElement(kElMsgTitle);
  Centred(g.frameTop + 1, box.lines[0], box.lengths[0]);
  ScrSetElement(kElMsgText);
  Centred(g.frameTop + 3, box.lines[1], box.lengths[1]);
  if (box.lineCount == 3) Centred(g.frameTop + 4, box.lines[2], box.lengths[2]);
  if (box.kind & kMsgYesNo) {
    ScrMoveTo(kYesNoColumn, g.frameBottom - 1);
    ScrWrite(kYesNoButtons);
  } else {
    ScrMoveTo(kOkColumn, g.frameBottom - 1);
    ScrWrite(kOkButtons);
  }
  ScrPointerShow();
}

// Where a box saves what it covers: the reserve, or when another box holds
// it, a fresh block, or the fallback array.
struct SaveArea {
  uint8_t* cells = nullptr;
  MemHandle reserve = 0;   // locked reserve
  MemHandle own = 0;       // a block allocated for this box
  bool fallback = false;
};

SaveArea TakeSaveArea() {
  SaveArea area;
  if (gReserve != 0 && gReserveInUse != gReserve) {
    area.cells = static_cast<uint8_t*>(MemLock(gReserve));
    if (area.cells) {
      area.reserve = gReserve;
      gReserveInUse = gReserve;
      return area;
    }
  }
  if (!gFallbackInUse) {
    gFallbackInUse = true;
    area.cells = gFallback;
    area.fallback = true;
    return area;
  }
  area.own = MemAlloc(kMsgReserveSize);
  if (area.own) area.cells = static_cast<uint8_t*>(MemLock(area.own));
  return area;
}

void GiveBack(SaveArea& area) {
  if (area.reserve) {
    MemUnlock(area.reserve);
    if (gReserveInUse == area.reserve) gReserveInUse = 0;
  }
  if (area.fallback) gFallbackInUse = false;
  if (area.own) {
    MemUnlock(area.own);
    MemFree(area.own);
  }
  area = SaveArea{};
}

void SaveUnder(const Box& box, uint8_t* cells) {
  if (!cells) return;
  const MsgGeometry& g = box.geo;
  ScrSave(g.frameLeft - 1, kTopRow, g.frameRight, g.frameBottom + 1, cells);
}

void RestoreUnder(const Box& box, const uint8_t* cells) {
  if (!cells) return;
  const MsgGeometry& g = box.geo;
  ScrPointerHide();
  ScrRestore(g.frameLeft - 1, kTopRow, g.frameRight, g.frameBottom + 1, cells);
  ScrPointerShow();
}

void WaitForEvent(InputEvent* ev) {
  while (NextEvent(ev) == 1) {
  }
}

// Opens help over the box.  The box's own save area stays with it; boxes
// shown inside help get a reserve of their own.
void HelpFromBox(const Box& box, SaveArea& area) {
  if (!gHelp.runHelp || (gHelp.helpRunning && gHelp.helpRunning())) return;
  const MemHandle setAside = gReserve;
  const MemHandle fresh = MemAlloc(kMsgReserveSize);
  if (fresh == 0) {
    // Close this box so the memory box can have its save area, then come back.
    RestoreUnder(box, area.cells);
    GiveBack(area);
    MsgBox(kErrNoMemory, nullptr);
    area = TakeSaveArea();
    ScrPointerHide();
    SaveUnder(box, area.cells);
    Draw(box);
    ScrPointerShow();
    return;
  }
  gReserve = fresh;
  gHelp.runHelp();
  gReserve = setAside;
  MemFree(fresh);
}

enum class Answer { None, Close, Yes, No, Help };

Answer Interpret(const Box& box, const InputEvent& ev) {
  const MsgGeometry& g = box.geo;
  const bool yesNo = box.kind & kMsgYesNo;
  if (ev.op == kInKey) {
    const KeyCode key = ev.first;
    if (key == kKeyF1) return Answer::Help;
    if (!yesNo) {
      return key == kKeyEnter || key == kKeyEsc || key == kKeyF10 ? Answer::Close : Answer::None;
    }
    if (key == 'Y' || key == 'y' || key == kKeyEnter || key == kKeyF10) return Answer::Yes;
    if (key == 'N' || key == 'n' || key == kKeyEsc) return Answer::No;
    return Answer::None;
  }
  if (ev.op == kInPress) {
    const int col = ev.first;
    const int row = ev.second;
    if (row == 1 && col >= 1 && col <= kHelpPressRight) return Answer::Help;
    if (row != g.frameBottom - 1) return Answer::None;
    if (!yesNo) return col >= kOkPressLeft && col <= kOkPressRight ? Answer::Close : Answer::None;
    if (col <= g.frameLeft || col >= g.frameRight) return Answer::None;
    return col < kNoFromColumn ? Answer::Yes : Answer::No;
  }
  return Answer::None;
}

}  // namespace

MsgGeometry MsgBoxGeometry(bool extraLine, int longestLine) {
  MsgGeometry g{};
  g.lines = extraLine ? 3 : 2;
  g.frameTop = kTopRow;
  g.frameBottom = extraLine ? 14 : 13;
  g.savedRows = g.frameBottom + 1 - kTopRow + 1;
  g.cutLength = 500 / g.savedRows - 6;
  g.longest = longestLine > g.cutLength ? g.cutLength : (longestLine < 0 ? 0 : longestLine);
  g.frameLeft = (76 - g.longest) / 2;
  g.frameRight = (g.longest + 84) / 2;
  g.savedColumns = g.frameRight - (g.frameLeft - 1) + 1;
  return g;
}

namespace {
// The last box's text as one line, for callers that must say it again
// once the screen is gone.
char gLastShown[kMsgTextSize + 128] = "";
int16_t gLastShownCode = 0;
}  // namespace

const char* MsgLastShown() { return gLastShown; }
int16_t MsgLastShownCode() { return gLastShownCode; }
void MsgForgetLastShown() {
  gLastShown[0] = '\0';
  gLastShownCode = 0;
}

int16_t MsgShow(uint8_t kind, const char* title, const char* text, const char* extra,
                int16_t helpContext) {
  std::snprintf(gLastShown, sizeof gLastShown, "%s%s%s", text ? text : "",
                extra && *extra ? " " : "", extra ? extra : "");
  gLastShownCode = helpContext;
  Box box{};
  box.kind = kind;
  box.lineCount = (kind & kMsgExtraLine) ? 3 : 2;
  box.lines[0] = title ? title : "";
  box.lines[1] = text ? text : "";
  box.lines[2] = extra ? extra : "";
  const int limit = MsgBoxGeometry(box.lineCount == 3, 0).cutLength;
  int longest = 0;
  for (int i = 0; i < box.lineCount; ++i) {
    box.lengths[i] = Cut(box.lines[i], limit);
    if (box.lengths[i] > longest) longest = box.lengths[i];
  }
  box.geo = MsgBoxGeometry(box.lineCount == 3, longest);

  if (gHelp.pushContext) gHelp.pushContext(helpContext);
  SaveArea area = TakeSaveArea();
  ScrPointerHide();
  SaveUnder(box, area.cells);
  Draw(box);
  ScrPointerShow();

  Answer answer = Answer::None;
  while (answer == Answer::None || answer == Answer::Help) {
    InputEvent ev;
    WaitForEvent(&ev);
    answer = Interpret(box, ev);
    if (answer == Answer::Help) HelpFromBox(box, area);
  }
  RestoreUnder(box, area.cells);
  GiveBack(area);
  if (gHelp.popContext) gHelp.popContext();
  if (kind & kMsgYesNo) return answer == Answer::Yes ? kMsgYes : kMsgNo;
  return helpContext;
}

int16_t MsgBox(int16_t code, const char* extra) {
  const MsgEntry* entry = MsgLookup(code);
  if (!entry) return code;
  if (code <= kMsgRouteSyntax && code >= kMsgRouteTooLong) code = kMsgRouteError;
  // After a hang-up nobody can answer: a question is answered no.
  if (plat::TermHangingUp()) return (entry->kind & kMsgYesNo) ? kMsgNo : code;
  const char* text = entry->text ? entry->text : gMsgText;
  return MsgShow(entry->kind, entry->title, text, (entry->kind & kMsgExtraLine) ? extra : nullptr,
                 code);
}

void MsgSetText(const char* text) {
  if (!text) text = "";
  std::strncpy(gMsgText, text, kMsgTextSize - 1);
  gMsgText[kMsgTextSize - 1] = '\0';
}

int16_t MsgReserve() {
  if (gReserve != 0) return 0;
  gReserve = MemAlloc(kMsgReserveSize);
  return gReserve ? 0 : kErrNoMemory;
}

void MsgRelease() {
  if (gReserve != 0 && gReserveInUse != gReserve) MemFree(gReserve);
  gReserve = 0;
}

void MsgSetHelpHooks(const MsgHelpHooks& hooks) { gHelp = hooks; }
