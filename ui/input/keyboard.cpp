/*
 * Reads one waiting key from the current console and turns its character, scan code and modifiers
 * into a KeyCode through KeyTranslate.
 */
#include "platform/term/console.h"
#include "ui/input/input.h"
#include "ui/input/internal.h"

namespace input_internal {
std::uint16_t ShiftBits(std::uint8_t mods) {
  std::uint16_t bits = 0;
  if (mods & plat::kModShift) bits |= kKeyShift;
  if (mods & plat::kModCtrl) bits |= kKeyCtrl;
  if (mods & plat::kModAlt) bits |= kKeyAlt;
  return bits;
}
}  // namespace input_internal

namespace {
plat::Console* gBinaryConsole = nullptr;
}

void KbdInit() {
  plat::Con().SetBinaryInput(true);
  gBinaryConsole = &plat::Con();
}

KeyCode KbdPoll() {
  // Comparing addresses makes a console put in place later get binary mode too, before its first
  // key is read.
  if (gBinaryConsole != &plat::Con()) KbdInit();
  plat::RawKey key;
  if (!plat::Con().ReadKey(&key)) return 0;
  return KeyTranslate(key.ch, key.scan, input_internal::ShiftBits(key.mods));
}

std::uint16_t KbdShiftState() {
  return input_internal::ShiftBits(plat::Con().LastMods());
}
