// Code page 437 glyphs as Unicode, both ways (the table is the text layer's).
#include "platform/term/keydecode.h"
#include "platform/text/charset.h"

namespace plat {

char32_t Cp437ToUnicode(std::uint8_t ch) { return Cp437Glyph(ch); }

std::uint8_t UnicodeToCp437(char32_t cp) { return Cp437ExactByte(cp); }

}  // namespace plat
