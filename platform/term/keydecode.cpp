/*
 * Turns terminal input bytes into PC key records and mouse events. Next hands out queued items
 * first, then lets Decode take one sequence at a time from the front of buf_. Decode passes escape
 * sequences to the SS3 and CSI parsers, which build their keys through the pckey functions; mouse
 * reports of both formats end in MouseReport. The parsers see a view of the buffer and return the
 * length through used, and Next does the erasing. An incomplete sequence stays buffered until more
 * bytes arrive or the caller passes timedOut.
 */
#include "platform/term/keydecode.h"

#include <cstring>
#include <utility>
#include <vector>

#include "platform/text/charset.h"

namespace plat {

// ---- PC keys ----------------------------------------------------------------

namespace pckey {
namespace {

// Scan codes of a US PC keyboard for the printable ASCII characters
// (0x20..0x7E), and whether the character needs Shift.
struct CharScan {
  std::uint8_t scan;
  bool shifted;
};

// The column within a row, added to that row's first scan code, gives the key. 'S' is at index 1
// of the second row, so it yields 0x1E + 1 = 0x1F with shifted true. A character in no row, such
// as a control code, yields scan 0.
CharScan ScanOf(std::uint8_t ch) {
  static const char* const kRows[] = {
      // scan 0x02.. : digits row, then the letter rows
      "1234567890-=",   // 0x02-0x0D
      "qwertyuiop[]",   // 0x10-0x1B
      "asdfghjkl;'`",   // 0x1E-0x29
      "\\zxcvbnm,./",   // 0x2B-0x35
  };
  // Each string must match kRows column for column, since both share kFirstScan and the column
  // number becomes the scan code.
  static const char* const kShiftedRows[] = {
      "!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
  static const std::uint8_t kFirstScan[] = {0x02, 0x10, 0x1E, 0x2B};
  // Space is in none of the rows, so it needs its own answer.
  if (ch == ' ') return {0x39, false};
  for (int r = 0; r < 4; ++r) {
    // strchr also finds the terminating NUL, so without the test of ch a zero byte would get the
    // scan code just past the first row.
    if (const char* p = std::strchr(kRows[r], ch); p && ch)
      return {static_cast<std::uint8_t>(kFirstScan[r] + (p - kRows[r])), false};
    if (const char* p = std::strchr(kShiftedRows[r], ch); p && ch)
      return {static_cast<std::uint8_t>(kFirstScan[r] + (p - kShiftedRows[r])),
              true};
  }
  return {0, false};
}

struct NavScans {
  std::uint8_t plain, ctrl, alt;
};
// Indexed directly by the Nav enum, so the rows must stay in its order: Home, Up, PgUp, Left,
// Right, End, Down, PgDn, Ins, Del.
constexpr NavScans kNav[] = {
    {0x47, 0x77, 0x97},  // Home
    {0x48, 0x8D, 0x98},  // Up
    {0x49, 0x84, 0x99},  // PgUp
    {0x4B, 0x73, 0x9B},  // Left
    {0x4D, 0x74, 0x9D},  // Right
    {0x4F, 0x75, 0x9F},  // End
    {0x50, 0x91, 0xA0},  // Down
    {0x51, 0x76, 0xA1},  // PgDn
    {0x52, 0x92, 0xA2},  // Ins
    {0x53, 0x93, 0xA3},  // Del
};

bool IsLetter(std::uint32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

// Alt is tested before Ctrl, so Ctrl-Alt reports the Alt scan code. Shift leaves the scan code
// alone and shows up in mods.
RawKey NavKey(Nav key, std::uint8_t mods) {
  const NavScans& s = kNav[key];
  // The grey keys report 0xE0 as their character; with Ctrl or Alt the
  // PC gives their own scan codes and character 0.
  if (mods & kModAlt) return {0, s.alt, mods};
  if (mods & kModCtrl) return {0, s.ctrl, mods};
  return {0xE0, s.plain, mods};
}

// F1-F10 and F11-F12 lie in separate scan code blocks, one block per modifier, with Alt ahead of
// Ctrl ahead of Shift. Ctrl-F5 is 0x5E + 4 = 0x62; Shift-F12 is 0x87 + 1 = 0x88. n is not checked,
// so callers must keep it within 1..12.
RawKey FunctionKey(int n, std::uint8_t mods) {
  std::uint8_t scan;
  if (n >= 11) {
    int i = n - 11;
    scan = static_cast<std::uint8_t>(
        (mods & kModAlt) ? 0x8B + i : (mods & kModCtrl) ? 0x89 + i
                                   : (mods & kModShift) ? 0x87 + i
                                                        : 0x85 + i);
  } else {
    int i = n - 1;
    scan = static_cast<std::uint8_t>(
        (mods & kModAlt) ? 0x68 + i : (mods & kModCtrl) ? 0x5E + i
                                   : (mods & kModShift) ? 0x54 + i
                                                        : 0x3B + i);
  }
  return {0, scan, mods};
}

// The plain scan code 0x4A tells this key from the minus in the digits row, which is 0x0C.
RawKey KeypadMinus(std::uint8_t mods) {
  if (mods & kModAlt) return {0, 0x4A, mods};
  if (mods & kModCtrl) return {0, 0x8E, mods};
  return {'-', 0x4A, mods};
}

RawKey KeypadPlus(std::uint8_t mods) {
  if (mods & kModAlt) return {0, 0x4E, mods};
  if (mods & kModCtrl) return {0, 0x90, mods};
  return {'+', 0x4E, mods};
}

// A plain byte carries no modifier state, so Shift is inferred from the character: '!' becomes
// scan 0x02 with kModShift. Bytes from 0x80 up are on no key of the US layout and get scan 0.
RawKey CharKey(std::uint8_t ch) {
  if (ch >= 0x80) return {ch, 0, 0};
  CharScan cs = ScanOf(ch);
  return {ch, cs.scan, static_cast<std::uint8_t>(cs.shifted ? kModShift : 0)};
}

// The cases run in a fixed order: named keys, non-ASCII characters, Alt, Ctrl, then plain or
// Shift. With both Alt and Ctrl held, the Alt form wins and Ctrl survives in mods.
RawKey ModifiedKey(std::uint32_t c, std::uint8_t mods) {
  const bool alt = mods & kModAlt;
  const bool ctrl = mods & kModCtrl;
  switch (c) {
    case 9:
      if (alt) return {0, 0xA5, mods};
      if (ctrl) return {0, 0x94, mods};
      // Shift-Tab shares scan 0x0F with Tab; character 0 tells them apart.
      if (mods & kModShift) return {0, 0x0F, mods};
      return {0x09, 0x0F, mods};
    case 13:
      if (alt) return {0, 0x1C, mods};
      if (ctrl) return {0x0A, 0x1C, mods};
      return {0x0D, 0x1C, mods};
    case 27:
      if (alt) return {0, 0x01, mods};
      return {0x1B, 0x01, mods};
    case 8:
    case 127:
      if (alt) return {0, 0x0E, mods};
      if (ctrl) return {0x7F, 0x0E, mods};
      return {0x08, 0x0E, mods};
    default:
      break;
  }
  if (c >= 0x80) {
    // A code point without a code page 437 byte comes out as character 0 and scan 0, which
    // CodepointKey recognises as failure.
    std::uint8_t b = UnicodeToCp437(c);
    return {b, 0, mods};
  }
  // The narrowing loses nothing, because c is below 0x80 here.
  std::uint8_t ch = static_cast<std::uint8_t>(c);
  CharScan cs = ScanOf(ch);
  // A character that is itself a shifted one, such as 'A' or '!', implies Shift even if the report
  // did not say so.
  if (cs.shifted) mods |= kModShift;
  if (alt) {
    // Alt turns digits, minus and equals into their own scan codes.
    std::uint8_t scan = cs.scan;
    // '1' maps to 0x78, so '3' gives 0x78 + 2 = 0x7A. Letters and other symbols keep their
    // ordinary scan code and lose their character.
    if (ch >= '1' && ch <= '9') scan = static_cast<std::uint8_t>(0x78 + ch - '1');
    else if (ch == '0') scan = 0x81;
    else if (ch == '-') scan = 0x82;
    else if (ch == '=') scan = 0x83;
    return {0, scan, mods};
  }
  if (ctrl) {
    // The low five bits are the control code for either letter case: 'c' (0x63) and 'C' (0x43)
    // both give 0x03.
    if (IsLetter(c)) return {static_cast<std::uint8_t>(ch & 0x1F), cs.scan, mods};
    // A digit and the symbol that makes the same control code are listed together, so the result
    // does not depend on which of the two the terminal named.
    switch (ch) {
      case '2': case '@': case ' ': return {0, 0x03, mods};
      case '6': case '^': return {0x1E, 0x07, mods};
      case '-': case '_': return {0x1F, 0x0C, mods};
      case '[': return {0x1B, 0x1A, mods};
      case ']': return {0x1D, 0x1B, mods};
      case '\\': return {0x1C, 0x2B, mods};
      default: return {ch, cs.scan, mods};
    }
  }
  // A report may give the unshifted letter with Shift as a modifier; 'a' then becomes 'A' while
  // the scan code stays the same.
  if ((mods & kModShift) && ch >= 'a' && ch <= 'z')
    ch = static_cast<std::uint8_t>(ch - 'a' + 'A');
  return {ch, cs.scan, mods};
}

}  // namespace pckey

// ---- decoder ----------------------------------------------------------------

namespace {

using pckey::Nav;

InputItem KeyItem(RawKey k) {
  InputItem item;
  item.kind = InputItem::kKey;
  item.key = k;
  return item;
}

// xterm's modifier parameter: 1 + (Shift 1, Alt 2, Ctrl 4, Meta 8).
std::uint8_t ModsOf(int param) {
  // 1 means no modifiers, and 0 or -1 stands for a missing or empty parameter. Without this test,
  // subtracting 1 from those would give a negative number with nearly all modifier bits set. A
  // parameter of 6 gives bits 5, which is Shift and Ctrl.
  if (param < 2) return 0;
  int bits = param - 1;
  std::uint8_t m = 0;
  if (bits & 1) m |= kModShift;
  // Three bits fold into Alt; bits not tested here, such as 16 and 64, are ignored.
  if (bits & (2 | 8 | 32)) m |= kModAlt;
  if (bits & 4) m |= kModCtrl;
  return m;
}

// Control bytes (0x00-0x1F, 0x7F) as the PC delivers the same keys.
RawKey ControlByte(std::uint8_t b) {
  switch (b) {
    case 0x00: return {0, 0x03, kModCtrl};
    case 0x08:
    // Terminals differ in which of the two bytes Backspace sends, so both give the same key
    // without Ctrl.
    case 0x7F: return {0x08, 0x0E, 0};          // Backspace
    case 0x09: return {0x09, 0x0F, 0};          // Tab
    case 0x0D: return {0x0D, 0x1C, 0};          // Enter
    case 0x1B: return {0x1B, 0x01, 0};          // Esc
    // 0x1C to 0x1F need their own cases because the letter formula below would run past 'z'.
    case 0x1C: return {0x1C, 0x2B, kModCtrl};
    case 0x1D: return {0x1D, 0x1B, kModCtrl};
    case 0x1E: return {0x1E, 0x07, kModCtrl};
    case 0x1F: return {0x1F, 0x0C, kModCtrl};
    default: {
      // The remaining bytes are Ctrl with a letter: 0x03 becomes 'c' and returns as character
      // 0x03, scan 0x2E. A 0x0A byte therefore arrives as Ctrl-J, not Enter.
      RawKey k = pckey::ModifiedKey('a' + b - 1, kModCtrl);
      return k;
    }
  }
}

// Adds Alt to a key decoded after an ESC prefix.
RawKey WithAlt(RawKey k) {
  std::uint8_t mods = k.mods | kModAlt;
  if (k.ch == 0 || k.ch == 0xE0) {
    // Extended keys: ask the builders again for the Alt scan.
    static const std::uint8_t kNavPlain[] = {0x47, 0x48, 0x49, 0x4B, 0x4D,
                                             0x4F, 0x50, 0x51, 0x52, 0x53};
    // The table repeats the plain column of kNav in the same order, so the index serves as the Nav
    // value. ESC ESC [ A decodes to Up with scan 0x48, found at index 1, and becomes Alt-Up with
    // scan 0x98.
    for (int i = 0; i < 10; ++i)
      if (k.scan == kNavPlain[i]) return pckey::NavKey(static_cast<Nav>(i), mods);
    // These are the plain codes of F1-F10: 0x3E - 0x3A = 4 gives F4.
    if (k.scan >= 0x3B && k.scan <= 0x44) return pckey::FunctionKey(k.scan - 0x3A, mods);
    return {0, k.scan, mods};
  }
  switch (k.ch) {
    case 0x08: return pckey::ModifiedKey(8, mods);
    case 0x09: return pckey::ModifiedKey(9, mods);
    case 0x0D: return pckey::ModifiedKey(13, mods);
    case 0x1B: return pckey::ModifiedKey(27, mods);
    default: break;
  }
  // The character is already a control code, which ScanOf cannot look up, so the scan code found
  // earlier is kept. ESC 0x03 becomes character 0, scan 0x2E, with Ctrl and Alt.
  if (k.mods & kModCtrl) return {0, k.scan, mods};  // Ctrl-Alt-letter
  if (k.ch >= 0x80) return {k.ch, 0, mods};
  return pckey::ModifiedKey(k.ch, mods);
}

// Parses "a;b;c" (sub-parameters after ':' ignored) into numbers.
std::vector<int> Params(std::string_view p) {
  // The result has at least one element, even for an empty string, so callers may read element 0.
  // Empty fields become -1: "1:2;;3" gives 1, -1, 3.
  std::vector<int> out;
  int cur = 0;
  bool any = false, sub = false;
  for (char c : p) {
    if (c >= '0' && c <= '9') {
      if (!sub) cur = cur * 10 + (c - '0');
      any = true;
    } else if (c == ':') {
      sub = true;
    } else if (c == ';') {
      out.push_back(any ? cur : -1);
      cur = 0;
      any = false;
      sub = false;
    }
  }
  out.push_back(any ? cur : -1);
  return out;
}

// An absent parameter and an empty one both take the default.
int ParamAt(const std::vector<int>& v, std::size_t i, int dflt) {
  return i < v.size() && v[i] >= 0 ? v[i] : dflt;
}

// Keys of the kitty protocol's keypad code points (57399..57426).
bool KittyKeypad(int code, std::uint8_t mods, RawKey* out) {
  static const std::uint8_t kDigitScan[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B,
                                              0x4C, 0x4D, 0x47, 0x48, 0x49};
  if (code >= 57399 && code <= 57408) {
    // The codes run in digit order, so 57404 is d = 5, giving '5' with scan 0x4C.
    int d = code - 57399;
    *out = {static_cast<std::uint8_t>('0' + d), kDigitScan[d], mods};
    return true;
  }
  switch (code) {
    case 57409: *out = {'.', 0x53, mods}; return true;
    // Scan 0xE0 marks the keypad's slash and, below, its Enter, apart from the main keys with the
    // same characters (0x35 and 0x1C).
    case 57410: *out = {'/', 0xE0, mods}; return true;
    case 57411: *out = {'*', 0x37, mods}; return true;
    case 57412: *out = pckey::KeypadMinus(mods); return true;
    case 57413: *out = pckey::KeypadPlus(mods); return true;
    case 57414: *out = {0x0D, 0xE0, mods}; return true;
    case 57415: *out = {'=', 0x0D, mods}; return true;
    case 57417: *out = pckey::NavKey(pckey::kLeft, mods); return true;
    case 57418: *out = pckey::NavKey(pckey::kRight, mods); return true;
    case 57419: *out = pckey::NavKey(pckey::kUp, mods); return true;
    case 57420: *out = pckey::NavKey(pckey::kDown, mods); return true;
    case 57421: *out = pckey::NavKey(pckey::kPgUp, mods); return true;
    case 57422: *out = pckey::NavKey(pckey::kPgDn, mods); return true;
    case 57423: *out = pckey::NavKey(pckey::kHome, mods); return true;
    case 57424: *out = pckey::NavKey(pckey::kEnd, mods); return true;
    case 57425: *out = pckey::NavKey(pckey::kIns, mods); return true;
    case 57426: *out = pckey::NavKey(pckey::kDel, mods); return true;
    default: return false;
  }
}

// The code a kitty / modifyOtherKeys report names, as a key.
bool CodepointKey(int code, std::uint8_t mods, RawKey* out) {
  // The keypad codes lie inside the private-use range rejected on the next line, so they must be
  // tried first.
  if (KittyKeypad(code, mods, out)) return true;
  if (code >= 57344 && code <= 63743) return false;  // other functional keys
  if (code <= 0 || code > 0x10FFFF) return false;
  if (code < 0x20 && code != 8 && code != 9 && code != 13 && code != 27)
    return false;
  RawKey k = pckey::ModifiedKey(static_cast<std::uint32_t>(code), mods);
  // Both fields must be zero to mean failure: Ctrl-Space has character 0 too, but scan 0x03.
  if (k.ch == 0 && k.scan == 0) return false;  // no code page 437 glyph
  *out = k;
  return true;
}

// Final bytes that name the same key after SS3 and after CSI.
bool CursorOrPfKey(std::uint8_t f, std::uint8_t mods, RawKey* out) {
  switch (f) {
    case 'A': *out = pckey::NavKey(pckey::kUp, mods); return true;
    case 'B': *out = pckey::NavKey(pckey::kDown, mods); return true;
    case 'C': *out = pckey::NavKey(pckey::kRight, mods); return true;
    case 'D': *out = pckey::NavKey(pckey::kLeft, mods); return true;
    case 'H': *out = pckey::NavKey(pckey::kHome, mods); return true;
    case 'F': *out = pckey::NavKey(pckey::kEnd, mods); return true;
    case 'P': *out = pckey::FunctionKey(1, mods); return true;
    case 'Q': *out = pckey::FunctionKey(2, mods); return true;
    case 'R': *out = pckey::FunctionKey(3, mods); return true;
    case 'S': *out = pckey::FunctionKey(4, mods); return true;
    default: return false;
  }
}

}  // namespace

std::size_t KeyDecoder::TakeReplaced() { return std::exchange(replaced_, 0); }

bool KeyDecoder::Next(InputItem* out, bool timedOut) {
  // The rest of a transliteration goes out before anything else, so the characters standing for
  // one typed symbol stay together.
  if (!pending_.empty()) {
    *out = KeyItem(pckey::CharKey(static_cast<std::uint8_t>(pending_[0])));
    pending_.erase(0, 1);
    return true;
  }
  // Finishing one wheel notch before decoding more input also means that MouseReport never
  // overwrites arrows still owed.
  if (wheelLeft_ > 0) {
    --wheelLeft_;
    *out = wheelKey_;
    return true;
  }
  while (!buf_.empty()) {
    std::size_t used = 0;
    Step s = Decode(buf_, timedOut, &used, out);
    // Nothing is erased, so the next call parses the same sequence again from its first byte.
    if (s == kNeedMore) return false;
    // At least one byte is removed each time, so the loop cannot spin on the same input. A dropped
    // sequence is erased here as well, and the loop goes on to the next one.
    buf_.erase(0, used == 0 ? 1 : used);
    if (s == kDone) return true;
  }
  return false;
}

// The input must not be empty. Next checks the buffer first, and the recursive call below is made
// with at least one byte after the ESC.
KeyDecoder::Step KeyDecoder::Decode(std::string_view in, bool timedOut,
                                    std::size_t* used, InputItem* out) {
  const auto b0 = static_cast<std::uint8_t>(in[0]);
  if (b0 == 0x1B) {
    if (in.size() == 1) {
      // A single ESC may be the Esc key or the start of a sequence; time alone decides.
      if (!timedOut) return kNeedMore;
      *used = 1;
      *out = KeyItem(ControlByte(0x1B));
      return kDone;
    }
    const char b1 = in[1];
    if (b1 == '[' || b1 == 'O') {
      Step s = b1 == '[' ? DecodeCsi(in, used, out) : DecodeSs3(in, used, out);
      // On a timeout, control falls to the end of this block, which consumes the ESC alone. ESC [
      // with nothing after it thus gives Esc now and '[' on the next call.
      if (s != kNeedMore || !timedOut) return s;
      // Timed out inside a sequence: ESC then the rest as typed.
    } else {
      // ESC before a key: Alt with that key.
      std::size_t innerUsed = 0;
      InputItem inner;
      // Decoding the remainder recursively lets the prefixed key be a whole sequence or a
      // multi-byte character. The separate inner item leaves out untouched when nothing results.
      Step s = Decode(in.substr(1), timedOut, &innerUsed, &inner);
      if (s == kNeedMore) return kNeedMore;
      *used = 1 + innerUsed;
      // A mouse event passes through without Alt, and a dropped sequence takes its ESC prefix with
      // it, because used already covers both.
      if (s == kDropped || inner.kind != InputItem::kKey) {
        if (s == kDone) *out = inner;
        return s;
      }
      // Alt goes with one key: the rest of a transliteration is not typed.
      pending_.clear();
      *out = KeyItem(WithAlt(inner.key));
      return kDone;
    }
    *used = 1;
    *out = KeyItem(ControlByte(0x1B));
    return kDone;
  }
  if (b0 < 0x20 || b0 == 0x7F) {
    *used = 1;
    *out = KeyItem(ControlByte(b0));
    return kDone;
  }
  if (b0 < 0x80) {
    *used = 1;
    *out = KeyItem(pckey::CharKey(b0));
    return kDone;
  }
  char32_t cp = 0;
  std::size_t len = 1;
  const Utf8Step step = DecodeUtf8(in, 0, &cp, &len);
  // A UTF-8 character cut short waits for its remaining bytes; after a timeout it is counted as
  // replaced and shown as the substitute.
  if (step == Utf8Step::kTruncated && !timedOut) return kNeedMore;
  *used = len;
  std::string form(1, static_cast<char>(kCp437Substitute));
  bool replaced = true;
  // A byte that is no character still shows that something was typed.
  if (step == Utf8Step::kOk) form = Cp437FormOf(cp, &replaced);
  if (replaced) ++replaced_;
  // The first character is delivered now and the others wait in pending_: a three-character form
  // leaves two. The form must hold at least one character, since assign throws when the start
  // position lies past the end.
  pending_.assign(form, 1);
  *out = KeyItem(pckey::CharKey(static_cast<std::uint8_t>(form[0])));
  return kDone;
}

KeyDecoder::Step KeyDecoder::DecodeSs3(std::string_view in, std::size_t* used,
                                       InputItem* out) {
  // ESC O [modifier digits] final
  std::size_t i = 2;
  while (i < in.size() && in[i] >= '0' && in[i] <= '9') ++i;
  if (i >= in.size()) return kNeedMore;
  *used = i + 1;
  // With no digits, Params yields -1 and so no modifiers. ESC O 5 P has parameter 5, which is
  // Ctrl, and outside the Linux flavour gives Ctrl-F1, scan 0x5E.
  std::uint8_t mods = ModsOf(Params(in.substr(2, i - 2))[0]);
  const char f = in[i];
  RawKey k;
  // The console's application keypad sends these; elsewhere the same
  // bytes are F1-F4 and keypad comma.
  if (flavour_ == kLinux) {
    // This must come before CursorOrPfKey, which would claim P, Q, R and S as F1-F4.
    switch (f) {
      case 'P': return kDropped;  // Num Lock
      case 'l': *out = KeyItem(pckey::KeypadPlus(mods)); return kDone;
      case 'S': *out = KeyItem(pckey::KeypadMinus(mods)); return kDone;
      case 'R': *out = KeyItem({'*', 0x37, mods}); return kDone;
      case 'Q': *out = KeyItem({'/', 0xE0, mods}); return kDone;
      default: break;
    }
  }
  static const std::uint8_t kPadDigitScan[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B,
                                                 0x4C, 0x4D, 0x47, 0x48, 0x49};
  if (CursorOrPfKey(f, mods, &k)) {
    *out = KeyItem(k);
    return kDone;
  }
  switch (f) {
    // rxvt: Ctrl with the arrows.
    case 'a': k = pckey::NavKey(pckey::kUp, mods | kModCtrl); break;
    case 'b': k = pckey::NavKey(pckey::kDown, mods | kModCtrl); break;
    case 'c': k = pckey::NavKey(pckey::kRight, mods | kModCtrl); break;
    case 'd': k = pckey::NavKey(pckey::kLeft, mods | kModCtrl); break;
    // Application keypad.
    case 'k': k = pckey::KeypadPlus(mods); break;
    case 'm': k = pckey::KeypadMinus(mods); break;
    case 'j': k = {'*', 0x37, mods}; break;
    case 'o': k = {'/', 0xE0, mods}; break;
    case 'M': k = {0x0D, 0xE0, mods}; break;
    case 'X': k = {'=', 0x0D, mods}; break;
    case 'l': k = {',', 0x33, mods}; break;
    case 'n': k = {'.', 0x53, mods}; break;
    default:
      // 'p' to 'y' stand for 0 to 9: 't' is 4, giving '4' with scan 0x4B.
      if (f >= 'p' && f <= 'y') {
        int d = f - 'p';
        k = {static_cast<std::uint8_t>('0' + d), kPadDigitScan[d], mods};
        break;
      }
      // used is already set, so an unknown sequence is swallowed whole instead of its letters
      // appearing as typed text.
      return kDropped;
  }
  *out = KeyItem(k);
  return kDone;
}

KeyDecoder::Step KeyDecoder::DecodeCsi(std::string_view in, std::size_t* used,
                                       InputItem* out) {
  // Linux console F1-F5: ESC [ [ A..E
  if (in.size() >= 3 && in[2] == '[') {
    // This form and the mouse form below are checked before the general scan, because '[' and 'M'
    // count as final bytes there. The scan would stop at them and leave the bytes that follow to
    // be read as keys.
    if (in.size() < 4) return kNeedMore;
    *used = 4;
    if (in[3] >= 'A' && in[3] <= 'E') {
      *out = KeyItem(pckey::FunctionKey(in[3] - 'A' + 1, 0));
      return kDone;
    }
    return kDropped;
  }
  // Old X10 mouse reports: ESC [ M b x y
  if (in.size() >= 3 && in[2] == 'M') {
    if (in.size() < 6) return kNeedMore;
    *used = 6;
    return DecodeX10Mouse(in.substr(3, 3), out);
  }
  std::size_t i = 2;
  // Parameter and intermediate bytes lie in 0x20..0x3F; the first byte outside that range ends the
  // sequence.
  while (i < in.size() && static_cast<std::uint8_t>(in[i]) >= 0x20 &&
         static_cast<std::uint8_t>(in[i]) <= 0x3F) {
    // rxvt ends its shifted keys with "$" ("ESC [ 3 $").
    if (in[i] == '$' && i > 2 && in[i - 1] >= '0' && in[i - 1] <= '9') break;
    ++i;
  }
  if (i >= in.size()) return kNeedMore;
  const auto f = static_cast<std::uint8_t>(in[i]);
  *used = i + 1;
  // The offending byte is consumed together with the sequence it interrupts.
  if ((f < 0x40 || f > 0x7E) && f != '$') return kDropped;  // broken sequence
  std::string_view body = in.substr(2, i - 2);
  if (!body.empty() && body[0] == '<') {
    if (f != 'M' && f != 'm') return kDropped;
    return DecodeSgrMouse(body.substr(1), f == 'm', out);
  }
  if (!body.empty() && (body[0] == '?' || body[0] == '>' || body[0] == '='))
    return kDropped;  // replies to queries, not keys
  std::vector<int> p = Params(body);
  // The first parameter names the key or code, the second the modifiers, both defaulting to 1. ESC
  // [ 1 ; 5 C gives Ctrl and final C, hence Right with scan 0x74.
  const int p0 = ParamAt(p, 0, 1);
  std::uint8_t mods = ModsOf(ParamAt(p, 1, 1));
  RawKey k;
  if (CursorOrPfKey(f, mods, &k)) {
    *out = KeyItem(k);
    return kDone;
  }
  switch (f) {
    case 'Z': k = pckey::ModifiedKey(9, mods | kModShift); break;
    // rxvt: Shift with the arrows.
    case 'a': k = pckey::NavKey(pckey::kUp, kModShift); break;
    case 'b': k = pckey::NavKey(pckey::kDown, kModShift); break;
    case 'c': k = pckey::NavKey(pckey::kRight, kModShift); break;
    case 'd': k = pckey::NavKey(pckey::kLeft, kModShift); break;
    case 'u':
      // A missing code defaults to 1, which CodepointKey rejects.
      if (!CodepointKey(p0, mods, &k)) return kDropped;
      break;
    case '~':
    case '$':  // rxvt Shift
    case '^':  // rxvt Ctrl
    case '@':  // rxvt Ctrl-Shift
    {
      // rxvt puts the modifier in the final byte instead of a parameter: ESC [ 5 ^ is Ctrl-PgUp,
      // scan 0x84.
      if (f == '$') mods |= kModShift;
      if (f == '^') mods |= kModCtrl;
      if (f == '@') mods |= kModCtrl | kModShift;
      if (p0 == 27 && f == '~') {  // modifyOtherKeys: 27 ; mods ; code ~
        // The code is the third parameter here: 27 ; 5 ; 9 is Ctrl-Tab, scan 0x94. A missing code
        // becomes 0 and is dropped.
        if (!CodepointKey(ParamAt(p, 2, 0), mods, &k)) return kDropped;
        break;
      }
      switch (p0) {
        case 1: case 7: k = pckey::NavKey(pckey::kHome, mods); break;
        case 2: k = pckey::NavKey(pckey::kIns, mods); break;
        case 3: k = pckey::NavKey(pckey::kDel, mods); break;
        case 4: case 8: k = pckey::NavKey(pckey::kEnd, mods); break;
        case 5: k = pckey::NavKey(pckey::kPgUp, mods); break;
        case 6: k = pckey::NavKey(pckey::kPgDn, mods); break;
        // The numbering skips 16 and 22, so the offset grows by one after each gap: 15 - 10 is F5,
        // 17 - 11 is F6, 24 - 12 is F12.
        case 11: case 12: case 13: case 14: case 15:
          k = pckey::FunctionKey(p0 - 10, mods);
          break;
        case 17: case 18: case 19: case 20: case 21:
          k = pckey::FunctionKey(p0 - 11, mods);
          break;
        case 23: case 24:
          // The Linux console sends these for Shift-F1 and Shift-F2.
          k = flavour_ == kLinux ? pckey::FunctionKey(p0 - 22, mods | kModShift)
                                 : pckey::FunctionKey(p0 - 12, mods);
          break;
        // Shifted F3 to F10 follow with gaps at 27 and 30: 25 - 22 is F3, 28 - 23 is F5 and 31 -
        // 24 is F7.
        case 25: case 26:
          k = pckey::FunctionKey(p0 - 22, mods | kModShift);
          break;
        case 28: case 29:
          k = pckey::FunctionKey(p0 - 23, mods | kModShift);
          break;
        case 31: case 32: case 33: case 34:
          k = pckey::FunctionKey(p0 - 24, mods | kModShift);
          break;
        default:
          return kDropped;
      }
      break;
    }
    default:
      return kDropped;
  }
  *out = KeyItem(k);
  return kDone;
}

KeyDecoder::Step KeyDecoder::DecodeSgrMouse(std::string_view body, bool release,
                                            InputItem* out) {
  std::vector<int> p = Params(body);
  // Empty fields arrive as -1 and fail these tests. Coordinates count from 1, which MouseReport
  // relies on when it subtracts.
  if (p.size() < 3 || p[0] < 0 || p[1] < 1 || p[2] < 1) return kDropped;
  return MouseReport(p[0], p[1], p[2], release, out);
}

KeyDecoder::Step KeyDecoder::DecodeX10Mouse(std::string_view in,
                                            InputItem* out) {
  // Each value is sent with 32 added. Reading the bytes as unsigned keeps columns and rows above
  // 95 positive, up to 255 - 32 = 223.
  int code = static_cast<std::uint8_t>(in[0]) - 32;
  int x = static_cast<std::uint8_t>(in[1]) - 32;
  int y = static_cast<std::uint8_t>(in[2]) - 32;
  if (code < 0 || x < 1 || y < 1) return kDropped;
  // Low bits 3 mean release, except in a wheel report, where bit 64 is set.
  bool release = (code & 3) == 3 && !(code & 64);
  return MouseReport(code, x, y, release, out);
}

// The low two bits of code select the button, 4, 8 and 16 are modifiers, 32 marks motion, and 64
// and 128 select the wheel and extra buttons. Both callers guarantee x and y of at least 1.
KeyDecoder::Step KeyDecoder::MouseReport(int code, int x, int y, bool release,
                                         InputItem* out) {
  const int button = code & 3;
  if ((code & (64 | 128)) == 64 && !(code & 32) && button < 2 && !release) {
    // The wheel scrolls three lines, as terminals do without mouse
    // reporting: Up or Down three times to whatever has the focus.
    wheelKey_ = KeyItem(pckey::NavKey(button == 0 ? pckey::kUp : pckey::kDown, 0));
    // One arrow is returned now and Next supplies these two, making three.
    wheelLeft_ = 2;
    *out = wheelKey_;
    return kDone;
  }
  if (code & (64 | 128)) return kDropped;  // sideways wheel and extra buttons
  std::uint8_t mods = 0;
  if (code & 4) mods |= kModShift;
  if (code & 8) mods |= kModAlt;
  if (code & 16) mods |= kModCtrl;
  const bool motion = code & 32;
  std::uint8_t bit = button == 0 ? kMouseButton1 : button == 2 ? kMouseButton2 : 0;
  // Motion leaves buttons_ as earlier presses and releases set it, so a drag reports the buttons
  // still held.
  if (!motion) {
    if (release) {
      // SGR names the button released; X10 does not (3 = "some button").
      if (button == 3) buttons_ = 0;
      else if (bit) buttons_ &= static_cast<std::uint8_t>(~bit);
      else return kDropped;
    } else {
      if (!bit) return kDropped;  // middle button
      // Buttons accumulate, so pressing the second while the first is down reports both.
      buttons_ |= bit;
    }
  }
  InputItem item;
  item.kind = InputItem::kMouse;
  // Terminal positions start at 1, the event's at 0: column 1 becomes 0.
  item.mouse.col = static_cast<std::uint16_t>(x - 1);
  item.mouse.row = static_cast<std::uint16_t>(y - 1);
  item.mouse.buttons = buttons_;
  item.mouse.mods = mods;
  item.mouse.motion = motion;
  *out = item;
  return kDone;
}

}  // namespace plat
