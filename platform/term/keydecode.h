// Terminal input bytes to PC keys (character, scan code, modifiers) and
// mouse events.  Knows the xterm, VTE, tmux/screen, rxvt and Linux console
// sequences, xterm modifyOtherKeys, the kitty keyboard protocol and SGR
// and X10 mouse reports; terminfo is not consulted, so every TERM gives
// the same keys.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/term/console.h"

namespace plat {

class KeyDecoder {
 public:
  // Every form of every key is known whatever the flavour; the flavour
  // settles only the few sequences whose meaning differs: on the Linux
  // console (the device, not TERM) ESC O P..S and ESC O l are keypad keys
  // and CSI 23~ / 24~ are Shift-F1 / Shift-F2; elsewhere they are F1-F4,
  // keypad comma, F11 and F12.
  enum Flavour { kXterm, kLinux };
  explicit KeyDecoder(Flavour flavour = kXterm) : flavour_(flavour) {}

  void Feed(std::string_view bytes) { buf_.append(bytes); }
  // The next complete key or mouse event.  With timedOut, bytes that could
  // still start a longer sequence are taken as they stand (a lone ESC is
  // the Esc key).  False when nothing (more) can be decoded yet.
  bool Next(InputItem* out, bool timedOut);
  // Bytes held back waiting for the rest of a sequence.
  bool HasPartial() const { return !buf_.empty(); }
  // Typed characters that code page 437 has no place for, given as their
  // transliteration or the substitute, and bytes that were no character,
  // since the last call.
  std::size_t TakeReplaced();
  std::uint8_t MouseButtons() const { return buttons_; }

 private:
  enum Step { kNeedMore, kDropped, kDone };
  Step Decode(std::string_view in, bool timedOut, std::size_t* used,
              InputItem* out);
  Step DecodeCsi(std::string_view in, std::size_t* used, InputItem* out);
  Step DecodeSs3(std::string_view in, std::size_t* used, InputItem* out);
  Step DecodeSgrMouse(std::string_view body, bool release, InputItem* out);
  Step DecodeX10Mouse(std::string_view in, InputItem* out);
  Step MouseReport(int code, int x, int y, bool release, InputItem* out);

  Flavour flavour_;
  std::string buf_;
  std::string pending_;  // the rest of a transliteration, as keys to come
  std::size_t replaced_ = 0;
  std::uint8_t buttons_ = 0;
  // A wheel notch gives three arrow keys; the ones still to come.
  InputItem wheelKey_;
  int wheelLeft_ = 0;
};

// PC keys the decoder builds (exposed for tests and scripting).
namespace pckey {
enum Nav { kHome, kUp, kPgUp, kLeft, kRight, kEnd, kDown, kPgDn, kIns, kDel };
RawKey NavKey(Nav key, std::uint8_t mods);
RawKey FunctionKey(int n, std::uint8_t mods);  // n = 1..12
// A character key: US layout scan codes; upper-case letters and shifted
// symbols carry Shift, as a PC keyboard reports them.
RawKey CharKey(std::uint8_t ch);
// A key identified by its unmodified character (or Tab, Enter, Esc,
// Backspace, Space) with modifiers, as Ctrl and Alt combinations arrive.
RawKey ModifiedKey(std::uint32_t codepoint, std::uint8_t mods);
RawKey KeypadMinus(std::uint8_t mods);
RawKey KeypadPlus(std::uint8_t mods);
}  // namespace pckey

// Unicode code point of a code page 437 byte (0 shows as a blank).
char32_t Cp437ToUnicode(std::uint8_t ch);
// Code page 437 byte of a code point; 0 when it has none.
std::uint8_t UnicodeToCp437(char32_t cp);

}  // namespace plat
