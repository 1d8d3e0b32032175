#include "shell/help/help_context.h"

#include "ui/msgbox/msgbox.h"

namespace {
int16_t gStack[kHelpContextMax];
int gDepth = 0;
}  // namespace

void HelpContextReset(int16_t first) {
  gStack[0] = first;
  gDepth = 1;
}

// A stack that would overflow keeps its depth and overwrites the top, so
// pushes and pops still pair up without running off the end.
void HelpContextPush(int16_t topic) {
  if (gDepth < kHelpContextMax) {
    gStack[gDepth++] = topic;
  } else {
    gStack[kHelpContextMax - 1] = topic;
  }
}

void HelpContextPop() {
  if (gDepth > 0) --gDepth;
}

void HelpContextSetTop(int16_t topic) {
  if (gDepth == 0) gDepth = 1;
  gStack[gDepth - 1] = topic;
}

int16_t HelpContextTop() { return gDepth > 0 ? gStack[gDepth - 1] : 0; }
int HelpContextDepth() { return gDepth; }

void HelpContextTrack(const UiEvent* ev) {
  switch (ev->op) {
    case EvInit:
      HelpContextPush(0);
      break;
    case EvFocusGained:
    case EvMenuHighlight:
      HelpContextSetTop(ev->w1);
      break;
    default:
      break;
  }
}

int16_t HelpContextLeave(int16_t closing) {
  if (closing) HelpContextPop();
  return closing;
}

void HelpContextInstallBoxHooks(void (*runHelp)(), bool (*helpRunning)()) {
  MsgHelpHooks hooks{};
  hooks.pushContext = HelpContextPush;
  hooks.popContext = HelpContextPop;
  hooks.runHelp = runHelp;
  hooks.helpRunning = helpRunning;
  MsgSetHelpHooks(hooks);
}
