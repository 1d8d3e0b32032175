/*
 * Converts text between code page 437 and the host's encoding. The charset functions pick a
 * HostCharset, whose kind then selects the route: bytes copied as they are, the UTF-8 code here,
 * or iconv with UTF-32 in between. On the way in, both decoding routes hand each code point to
 * AppendCp437Of, which finds the byte or replacement and keeps the count. On the way out,
 * Cp437TextChar gives the code point of each byte, which is then encoded. When iconv cannot open a
 * charset, both directions fall back to UTF-8, so they still agree.
 */
#include "platform/text/charset.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace plat {

namespace {

// Our own table rather than iconv's IBM437: it is 256 entries, it is the
// same table the screen draws with, and it does not depend on the C
// library's conversion modules being installed.
constexpr char32_t kLow[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// Indexed by byte minus 0x80 and searched in reverse by Cp437ExactByte, so the position of an
// entry is its meaning in both directions: entry 0x61 is U+00DF, hence byte 0xE1.
constexpr char32_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Latin-1 letters that code page 437 lacks, by their base letters
// (U+00C0..U+00FF; a blank where the table has the character or none fits).
constexpr char kLatin1Base[] =
    "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTs"
    "aaaaaaaceeeeiiiidnooooo/ouuuuyty";

struct Transliteration {
  char32_t cp;
  // Goes into the output without further conversion, so it must already be code page 437: "\xF9"
  // for U+2022 is the byte whose own character is U+2219.
  const char* text;
};
// Well-known forms in ASCII (or one code page 437 byte).
constexpr Transliteration kTransliterations[] = {
    {0x00A9, "(C)"}, {0x00AE, "(R)"}, {0x00B4, "'"}, {0x00DE, "TH"}, {0x00FE, "th"},
    {0x0152, "OE"}, {0x0153, "oe"}, {0x02C6, "^"}, {0x02DC, "~"},
    {0x2002, " "}, {0x2003, " "}, {0x2004, " "}, {0x2005, " "}, {0x2006, " "},
    {0x2007, " "}, {0x2008, " "}, {0x2009, " "}, {0x200A, " "},
    {0x2010, "-"}, {0x2011, "-"}, {0x2012, "-"}, {0x2013, "-"}, {0x2014, "-"},
    {0x2015, "-"}, {0x2018, "'"}, {0x2019, "'"}, {0x201A, "'"}, {0x201B, "'"},
    {0x201C, "\""}, {0x201D, "\""}, {0x201E, "\""}, {0x201F, "\""},
    {0x2022, "\xF9"}, {0x2026, "..."}, {0x202F, " "}, {0x2032, "'"}, {0x2033, "\""},
    {0x2039, "<"}, {0x203A, ">"}, {0x205F, " "}, {0x20AC, "EUR"}, {0x2122, "TM"},
    {0x2212, "-"},
};

// The host side of an iconv conversion: UTF-32 in a fixed byte order.
constexpr const char* kUtf32 = "UTF-32LE";

// Each byte is widened before its shift; as a plain int, a high byte shifted by 24 could run into
// the sign bit.
char32_t FromUtf32(const unsigned char* p) {
  return static_cast<char32_t>(p[0]) | static_cast<char32_t>(p[1]) << 8 |
         static_cast<char32_t>(p[2]) << 16 | static_cast<char32_t>(p[3]) << 24;
}

void ToUtf32(char32_t cp, char* p) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((cp >> (8 * i)) & 0xFF);
}

// ASCII is passed on before the lookup because Cp437ExactByte has no answer for control
// characters; without this, tabs and line ends would turn into the substitute. The count goes up
// by one per character, even when "EUR" adds three bytes.
void AppendCp437Of(char32_t cp, TextConversion* out) {
  if (cp < 0x80) {
    out->text += static_cast<char>(cp);
    return;
  }
  bool replaced = false;
  out->text += Cp437FormOf(cp, &replaced);
  if (replaced) ++out->replaced;
}

TextConversion Utf8ToCp437(std::string_view in) {
  TextConversion out;
  std::size_t pos = 0;
  if (in.substr(0, 3) == "\xEF\xBB\xBF") {
    out.bom = true;
    pos = 3;
  }
  while (pos < in.size()) {
    char32_t cp = 0;
    std::size_t length = 1;
    // A sequence cut off by the end of the text is handled like an invalid one. A final E2 82 is
    // kept as two bytes and adds 2 to invalid.
    if (DecodeUtf8(in, pos, &cp, &length) == Utf8Step::kOk) {
      AppendCp437Of(cp, &out);
      pos += length;
    } else {
      // Kept as the byte it was: a code page 437 file reads as it always did.
      out.text += in[pos];
      ++out.invalid;
      ++pos;
    }
  }
  return out;
}

// Host bytes through iconv into code points; a byte iconv refuses is kept
// as its code page 437 character.
TextConversion OtherToCp437(std::string_view in, const std::string& name) {
  iconv_t cd = iconv_open(kUtf32, name.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return Utf8ToCp437(in);
  TextConversion out;
  // Room for one code point per input byte and four more. Should that still run out, iconv reports
  // E2BIG and the loop goes round again with an emptied buffer.
  std::vector<char> buf(in.size() * 4 + 16);
  char* src = const_cast<char*>(in.data());
  std::size_t left = in.size();
  bool first = true;
  while (left > 0) {
    char* dst = buf.data();
    std::size_t room = buf.size();
    const std::size_t rc = iconv(cd, &src, &left, &dst, &room);
    // Saved at once, since the string appends below may change errno before it is tested.
    const int err = errno;
    const auto* p = reinterpret_cast<const unsigned char*>(buf.data());
    // iconv may have converted good text before it stopped at a bad byte, so that output is taken
    // first to keep the order.
    for (; p + 4 <= reinterpret_cast<const unsigned char*>(dst); p += 4) {
      const char32_t cp = FromUtf32(p);
      if (first && cp == 0xFEFF) {
        out.bom = true;
      } else {
        AppendCp437Of(cp, &out);
      }
      first = false;
    }
    // An illegal or incomplete sequence gives up one byte, and conversion resumes at the next with
    // the descriptor back in its initial state. Advancing src here is also what keeps the loop
    // from stopping at the same byte forever.
    if (rc == static_cast<std::size_t>(-1) && left > 0 && err != E2BIG) {
      out.text += *src;
      ++out.invalid;
      ++src;
      --left;
      first = false;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

TextConversion Cp437ToOther(std::string_view in, const std::string& name) {
  iconv_t cd = iconv_open(name.c_str(), kUtf32);
  TextConversion out;
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    for (char c : in) AppendUtf8(&out.text, Cp437TextChar(static_cast<std::uint8_t>(c)));
    return out;
  }
  // One character per call, so a failure belongs to exactly one character and costs one '?' and
  // one count.
  for (char c : in) {
    char u[4];
    ToUtf32(Cp437TextChar(static_cast<std::uint8_t>(c)), u);
    char* src = u;
    std::size_t left = 4;
    char buf[16];
    char* dst = buf;
    std::size_t room = sizeof buf;
    if (iconv(cd, &src, &left, &dst, &room) == static_cast<std::size_t>(-1)) {
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      out.text += '?';
      ++out.replaced;
      continue;
    }
    out.text.append(buf, static_cast<std::size_t>(dst - buf));
  }
  iconv_close(cd);
  return out;
}

// Only the first name is folded to upper case, so b must be given in capitals. The folding covers
// ASCII letters alone and does not depend on the locale.
bool SameName(std::string_view a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != b[i]) return false;
  }
  return true;
}

}  // namespace

char32_t Cp437Glyph(std::uint8_t b) {
  if (b < 0x20) return kLow[b];
  if (b < 0x7F) return b;
  if (b == 0x7F) return 0x2302;
  return kHigh[b - 0x80];
}

// Differs from Cp437Glyph below 0x20 and at 0x7F: byte 0x0A stays a line feed here, where the
// glyph is U+25D9.
char32_t Cp437TextChar(std::uint8_t b) { return b < 0x80 ? b : kHigh[b - 0x80]; }

// Zero can mean "none" because the smallest real result is 0x20. The symbols in kLow are not
// searched, so U+263A has no exact byte.
std::uint8_t Cp437ExactByte(char32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return static_cast<std::uint8_t>(cp);
  for (int i = 0; i < 128; ++i)
    if (kHigh[i] == cp) return static_cast<std::uint8_t>(0x80 + i);
  return 0;
}

std::string Cp437FormOf(char32_t cp, bool* replaced) {
  *replaced = false;
  if (const std::uint8_t b = Cp437ExactByte(cp)) return std::string(1, static_cast<char>(b));
  *replaced = true;
  // Searched before the base letters, so U+00DE becomes "TH" and not the single "T" of
  // kLatin1Base.
  for (const Transliteration& t : kTransliterations)
    if (t.cp == cp) return t.text;
  if (cp >= 0xC0 && cp <= 0xFF && kLatin1Base[cp - 0xC0] != ' ')
    return std::string(1, kLatin1Base[cp - 0xC0]);
  return std::string(1, static_cast<char>(kCp437Substitute));
}

// The caller must pass pos inside the text, as the first byte is read unchecked. On failure cp is
// left alone and length is 1, so a caller can step over one byte and try again.
Utf8Step DecodeUtf8(std::string_view in, std::size_t pos, char32_t* cp, std::size_t* length) {
  const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(in[pos + i]); };
  const std::uint8_t b0 = at(0);
  *length = 1;
  if (b0 < 0x80) {
    *cp = b0;
    return Utf8Step::kOk;
  }
  int n = 0;
  std::uint8_t lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
  // C0 and C1 could only start overlong forms, so they fall through to kInvalid, as do stray
  // continuation bytes and F5 upwards.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    if (b0 == 0xE0) lo = 0xA0;      // overlong
    if (b0 == 0xED) hi = 0x9F;      // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    if (b0 == 0xF0) lo = 0x90;      // overlong
    if (b0 == 0xF4) hi = 0x8F;      // beyond U+10FFFF
  } else {
    return Utf8Step::kInvalid;
  }
  // Keeps the payload bits of the lead byte. For E2 82 AC, n is 3 and the mask 0x0F: 0x2, then
  // 0x82, then 0x20AC.
  char32_t value = b0 & (0x7F >> n);
  for (int i = 1; i < n; ++i) {
    if (pos + i >= in.size()) return Utf8Step::kTruncated;
    const std::uint8_t b = at(i);
    if (i == 1 ? (b < lo || b > hi) : (b & 0xC0) != 0x80) return Utf8Step::kInvalid;
    value = (value << 6) | (b & 0x3F);
  }
  *cp = value;
  *length = static_cast<std::size_t>(n);
  return Utf8Step::kOk;
}

// Does not check cp for surrogates or range. The callers here pass Cp437TextChar results, which
// need at most three bytes.
void AppendUtf8(std::string* out, char32_t cp) {
  if (cp < 0x80) {
    *out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    *out += static_cast<char>(0xC0 | (cp >> 6));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *out += static_cast<char>(0xE0 | (cp >> 12));
    *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (cp >> 18));
    *out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

HostCharset CharsetOfCodeset(std::string_view codeset) {
  if (codeset.empty() || SameName(codeset, "UTF-8") || SameName(codeset, "UTF8") ||
      SameName(codeset, "ANSI_X3.4-1968") || SameName(codeset, "ASCII") ||
      SameName(codeset, "US-ASCII"))
    return {HostCharset::kUtf8, {}};
  if (SameName(codeset, "CP437") || SameName(codeset, "IBM437") || SameName(codeset, "437"))
    return {HostCharset::kCp437, {}};
  return {HostCharset::kOther, std::string(codeset)};
}

HostCharset LocaleCharset() {
  // Worked out on the first call and kept, so later changes to the environment have no effect.
  static const HostCharset charset = [] {
    // The locale as the environment names it, whatever the program has
    // set globally since (the terminal asks for a UTF-8 LC_CTYPE).
    locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (!loc) return HostCharset{HostCharset::kUtf8, {}};
    const char* cs = nl_langinfo_l(CODESET, loc);
    // Must come before freelocale, because cs may point into the locale's own data; the result
    // holds a copy of the name.
    HostCharset c = CharsetOfCodeset(cs ? cs : "");
    freelocale(loc);
    return c;
  }();
  return charset;
}

HostCharset CharsetNamed(std::string_view name) {
  if (name.empty() || SameName(name, "LOCALE")) return LocaleCharset();
  HostCharset c = CharsetOfCodeset(name);
  if (c.kind != HostCharset::kOther) return c;
  // Opened only to learn whether iconv knows the name, then closed; each conversion opens its own
  // descriptor.
  iconv_t cd = iconv_open(kUtf32, c.name.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return LocaleCharset();
  iconv_close(cd);
  return c;
}

TextConversion HostToCp437(std::string_view host, const HostCharset& charset) {
  switch (charset.kind) {
    case HostCharset::kCp437: return TextConversion{std::string(host), 0, 0, false};
    case HostCharset::kUtf8: return Utf8ToCp437(host);
    case HostCharset::kOther: break;
  }
  return OtherToCp437(host, charset.name);
}

TextConversion Cp437ToHost(std::string_view cp437, const HostCharset& charset) {
  TextConversion out;
  switch (charset.kind) {
    case HostCharset::kCp437:
      out.text = cp437;
      return out;
    case HostCharset::kUtf8:
      // A lower bound: characters above 0x7F take two or three bytes, and the string grows for
      // them.
      out.text.reserve(cp437.size());
      for (char c : cp437) AppendUtf8(&out.text, Cp437TextChar(static_cast<std::uint8_t>(c)));
      return out;
    case HostCharset::kOther: break;
  }
  return Cp437ToOther(cp437, charset.name);
}

}  // namespace plat
