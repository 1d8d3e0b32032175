// PC attribute bytes as terminal colours: foreground bits 0-3 (bit 3
// bright), background bits 4-6, bit 7 blink.  PC colour order (blue 1,
// red 4) becomes the terminal's (red 1, blue 4).
#pragma once
#include <cstdint>
#include <functional>

namespace plat {

struct TermColours {
  enum Mode { kMono, kColours8, kColours16 };
  Mode mode = kMono;
  // Pair numbers start at 1 when the terminal has room; otherwise pair 0
  // (the terminal's default, white on black on the Linux console) serves
  // white on black and black on black takes its number.
  bool offsetPairs = true;

  // Chooses the richest mode the terminal's colour and pair counts allow.
  static TermColours For(int colours, int pairs);

  // Terminal colour number (0-7) of a PC colour (0-7).
  static int TerminalColour(int pcColour);

  // Declares every pair the looks use: pair, foreground, background.
  void InitPairs(const std::function<void(int, int, int)>& init) const;

  struct Look {
    int pair = 0;        // colour pair number (0 in monochrome)
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool hideGlyph = false;  // monochrome: foreground equals background
  };
  Look LookOf(std::uint8_t attr) const;

 private:
  int PairNumber(int combination) const;
};

}  // namespace plat
