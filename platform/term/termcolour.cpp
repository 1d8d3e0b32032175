/*
 * Turns a PC attribute byte into a colour pair number and video flags. For settles the mode first
 * and then, from the same counts, the pair numbering. InitPairs and LookOf both number pairs
 * through PairNumber, so the pair LookOf returns is one InitPairs declared with those colours.
 */
#include "platform/term/termcolour.h"

namespace plat {

TermColours TermColours::For(int colours, int pairs) {
  TermColours c;
  if (colours >= 16 && pairs >= 16 * 8 + 1) c.mode = kColours16;
  else if (colours >= 8 && pairs >= 8 * 8) c.mode = kColours8;
  // Depends on the mode just chosen: with 8 colours, 64 pairs leave no room for the shift and 65
  // do.
  c.offsetPairs = pairs >= (c.mode == kColours16 ? 16 : 8) * 8 + 1;
  return c;
}

int TermColours::PairNumber(int combination) const {
  if (offsetPairs) return combination + 1;
  if (combination == 7) return 0;  // white on black
  if (combination == 0) return 7;  // black on black
  return combination;
}

int TermColours::TerminalColour(int pc) {
  // Swaps bits 0 and 2 and keeps bit 1: 1 becomes 4, 6 becomes 3.
  return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2);
}

void TermColours::InitPairs(const std::function<void(int, int, int)>& init) const {
  if (mode == kMono) return;
  const int fgCount = mode == kColours16 ? 16 : 8;
  for (int bg = 0; bg < 8; ++bg)
    for (int fg = 0; fg < fgCount; ++fg) {
      int pair = PairNumber(bg * fgCount + fg);
      if (pair == 0) continue;  // the terminal's own default
      int tfg = TerminalColour(fg & 7) + ((fg & 8) ? 8 : 0);
      init(pair, tfg, TerminalColour(bg));
    }
}

TermColours::Look TermColours::LookOf(std::uint8_t attr) const {
  Look look;
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  look.blink = attr & 0x80;
  switch (mode) {
    case kColours16:
      look.pair = PairNumber(bg * 16 + fg);
      break;
    case kColours8:
      look.pair = PairNumber(bg * 8 + (fg & 7));
      look.bold = fg & 8;
      break;
    case kMono: {
      // Light backgrounds (cyan, brown, white) read as reverse video.
      bool lightBg = bg == 3 || bg == 6 || bg == 7;
      look.reverse = lightBg;
      look.bold = fg & 8;
      // Attribute 0x77 is hidden; 0x7F shows in bold reverse.
      look.hideGlyph = (fg & 7) == bg && !(fg & 8);
      break;
    }
  }
  return look;
}

}  // namespace plat
