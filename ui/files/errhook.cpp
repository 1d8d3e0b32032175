/*
 * Keeps the current error hook and up to five earlier ones: pushing saves the current hook,
 * popping brings the last saved one back, and a failure goes to the current hook only.
 */
#include "ui/files/files.h"

namespace {

constexpr int kSavedHooks = 5;

struct HookStack {
  ErrHook current = nullptr;
  ErrHook saved[kSavedHooks] = {};
  int count = 0;
};

HookStack& Hooks() {
  static HookStack stack;
  return stack;
}

}  // namespace

int16_t ErrHookPush(ErrHook hook) {
  HookStack& s = Hooks();
  // The first hook saves nothing, so six can be installed in all.
  if (s.current) {
    if (s.count == kSavedHooks) return -150;
    s.saved[s.count++] = s.current;
  }
  s.current = hook;
  return 0;
}

int16_t ErrHookPop() {
  HookStack& s = Hooks();
  if (!s.current) return -151;
  s.current = s.count ? s.saved[--s.count] : nullptr;
  return 0;
}

int16_t ErrHookCall(int16_t code, int16_t handle) {
  HookStack& s = Hooks();
  return s.current ? s.current(code, handle) : code;
}

void ErrHookReset() { Hooks() = HookStack{}; }
