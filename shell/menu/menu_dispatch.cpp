#include "shell/menu/menu_dispatch.h"

#include "ui/controls/controls.h"
#include "ui/msgbox/msgbox.h"

namespace {

MenuCommandFn gRows[kCommandLast - kCommandFirst + 1] = {};
// The running command's outcome, and the one the last finished dispatch
// left for its caller.  A command may run a screen whose own commands set
// an outcome for that screen; keeping the two apart stops it from
// reaching the screen that ran the command.
int16_t gRunning = kOutcomeStay;
int16_t gFinished = kOutcomeStay;

bool InRange(uint16_t id) { return id >= kCommandFirst && id <= kCommandLast; }

// The checks answer the code of the message they have shown.
int16_t Refuse(int16_t message) {
  MsgBox(message, nullptr);
  return message;
}

}  // namespace

int16_t MenuOutcome() { return gFinished; }
void MenuSetOutcome(int16_t outcome) {
  gRunning = outcome;
  gFinished = outcome;
}

void MenuSetCommand(uint16_t id, MenuCommandFn fn) {
  if (InRange(id)) gRows[id - kCommandFirst] = fn;
}

MenuCommandFn MenuCommandOf(uint16_t id) { return InRange(id) ? gRows[id - kCommandFirst] : nullptr; }

void MenuClearCommands() {
  for (MenuCommandFn& row : gRows) row = nullptr;
  gRunning = gFinished = kOutcomeStay;
}

void MenuDispatch(UiEvent* ev) {
  const uint16_t id = static_cast<uint16_t>(ev->w1);
  *ev = UiEvent{EvFocusRequest, kFocusBack, 0};
  const int16_t enclosing = gRunning;
  gRunning = kOutcomeStay;
  if (MenuCommandFn fn = MenuCommandOf(id)) fn(ev);
  gFinished = gRunning;
  gRunning = enclosing;
}

int16_t MenuRunDialog(int number) {
  const int16_t r = DlgRun(number);
  if (r < 0) MsgBox(kErrNoMemory, nullptr);
  return r;
}

int MenuSelectedPositions(uint16_t listId, int* positions, int max) {
  const int count = ListGetCount(listId);
  if (count <= 0) return 0;
  const int32_t current = ListGetCurrent(listId);
  if (current >= 0) {
    if (max > 0) positions[0] = current;
    return 1;
  }
  // Multiple-selection mode: the marked entries.
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const int16_t mark = ListGetMark(listId, i);
    if (mark > 0 && (mark & kListMarked)) {
      if (n < max) positions[n] = i;
      ++n;
    }
  }
  return n;
}

int16_t MenuCheckAtLeastOne(uint16_t listId) {
  int unused;
  const int n = MenuSelectedPositions(listId, &unused, 1);
  if (n == 0) return Refuse(kMsgSelectItem);
  return static_cast<int16_t>(n);
}

int32_t MenuCheckExactlyOne(uint16_t listId) {
  int position = -1;
  const int n = MenuSelectedPositions(listId, &position, 1);
  if (n == 0) return Refuse(kMsgSelectItem);
  if (n > 1) return Refuse(kMsgOnlyOne);
  return position;
}
