// Scripted input for tests: keys and clicks queued on the memory console.
#include "platform/term/console.h"
#include "platform/term/keydecode.h"
#include "ui/input/input.h"

namespace {

// Null when the current console is not a memory console; the script calls then do nothing.
plat::MemoryConsole* Memory() {
  return dynamic_cast<plat::MemoryConsole*>(&plat::Con());
}

std::uint8_t ModsOf(KeyCode code) {
  std::uint8_t mods = 0;
  if (code & kKeyShift) mods |= plat::kModShift;
  if (code & kKeyCtrl) mods |= plat::kModCtrl;
  if (code & kKeyAlt) mods |= plat::kModAlt;
  return mods;
}

// A character and scan code that translate to the code's low part.
plat::RawKey RawFor(KeyCode code) {
  const std::uint8_t low = code & 0xFF;
  const std::uint8_t mods = ModsOf(code);
  if (!(code & kKeyExtended)) {
    std::uint8_t scan = plat::pckey::CharKey(low).scan;
    // KeyTranslate would turn a keypad pair into an extended key. No pair has scan 0, so the
    // character survives.
    if (KeyIsKeypadPair(low, scan)) scan = 0;
    return {low, scan, mods};
  }
  if (KeyFoldScan(low) == low) return {0, low, mods};
  // Searches for a scan that folds to the wanted value. For Alt-T, low is 0x54, which itself folds
  // to 0x3B, so the loop finds 0x14 instead.
  for (int s = 1; s < 256; ++s)
    if (KeyFoldScan(static_cast<std::uint8_t>(s)) == low)
      return {0, static_cast<std::uint8_t>(s), mods};
  return {0, low, mods};
}

void PushMouse(int col, int row, std::uint8_t buttons) {
  // The console counts cells from 0, the callers from 1.
  if (auto* mem = Memory()) mem->PushMouse(col - 1, row - 1, buttons);
}

}  // namespace

void InputScriptKey(KeyCode code) {
  if (auto* mem = Memory()) mem->PushKey(RawFor(code));
}

void InputScriptPress(int col, int row) { PushMouse(col, row, plat::kMouseButton1); }
void InputScriptRelease(int col, int row) { PushMouse(col, row, 0); }
// Queues the same event as a press; MouPoll skips it unless the cell differs from the last one.
void InputScriptDrag(int col, int row) { PushMouse(col, row, plat::kMouseButton1); }
void InputScriptClick(int col, int row) {
  InputScriptPress(col, row);
  InputScriptRelease(col, row);
}
