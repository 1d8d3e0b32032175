// Text between code page 437 (what messages, the screen and the DOS names
// hold) and the host's encoding (the locale's, UTF-8 nearly everywhere).
//
// Bytes below 0x80 are ASCII both ways, control characters included; the
// other 128 bytes of code page 437 have one Unicode character each.  A host
// character with no place in code page 437 is transliterated where a
// well-known form exists ("EUR" for the euro sign, '"' for typographic
// quotes, "-" for dashes, "..." for the ellipsis, base letters for accented
// ones) and otherwise becomes kCp437Substitute; a byte that is not valid in
// the host encoding is kept as the code page 437 character of that byte.
// Either way the result counts it, so the caller can tell the user.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// Shown for a character that has no code page 437 form (the black square).
constexpr std::uint8_t kCp437Substitute = 0xFE;

// Unicode of a code page 437 byte as the screen shows it: 0 as a blank,
// 0x01-0x1F and 0x7F as their symbols.
char32_t Cp437Glyph(std::uint8_t b);
// Unicode of a code page 437 byte in a text file: control bytes are
// themselves.
char32_t Cp437TextChar(std::uint8_t b);
// The code page 437 byte of printable ASCII or of one of the 128 upper
// characters; 0 when there is none.
std::uint8_t Cp437ExactByte(char32_t cp);
// The code page 437 form of a printable character: the exact byte, a
// transliteration, or kCp437Substitute.  `replaced` says it was not exact.
std::string Cp437FormOf(char32_t cp, bool* replaced);

// Strict UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF).  kTruncated: the bytes are a valid start that ran out.
enum class Utf8Step : std::uint8_t { kOk, kInvalid, kTruncated };
Utf8Step DecodeUtf8(std::string_view in, std::size_t pos, char32_t* cp, std::size_t* length);
void AppendUtf8(std::string* out, char32_t cp);

// The host encoding of a file, a printer or a name.
struct HostCharset {
  enum Kind : std::uint8_t {
    kCp437,  // bytes as they are, the way it has always been
    kUtf8,
    kOther,  // through iconv, by name
  } kind = kUtf8;
  std::string name;  // the iconv name for kOther
};

// The locale's encoding (LC_ALL, LC_CTYPE, LANG), as nl_langinfo(CODESET)
// reports it for them, read once.  The C locale counts as UTF-8: the
// terminal is driven as UTF-8 then too, and ASCII cannot hold the
// characters above 0x7F at all.
HostCharset LocaleCharset();
// The charset a setting names: "CP437" (or "437", "IBM437") keeps the
// bytes; "UTF-8" or "UTF8"; "" or "LOCALE" the locale's; any other name
// one that iconv knows (the locale's when iconv does not).
HostCharset CharsetNamed(std::string_view name);
// The charset a codeset name from nl_langinfo stands for.
HostCharset CharsetOfCodeset(std::string_view codeset);

struct TextConversion {
  std::string text;
  std::size_t replaced = 0;  // characters transliterated or substituted
  std::size_t invalid = 0;   // bytes that were not valid in the source
  bool bom = false;          // a leading byte order mark was taken off
  bool Lossy() const { return replaced != 0 || invalid != 0; }
};

// Host text (a file, a typed name) into code page 437.
TextConversion HostToCp437(std::string_view host, const HostCharset& charset);
// Code page 437 text into the host encoding.  For UTF-8 nothing is
// replaced; a narrower encoding may lack some characters.
TextConversion Cp437ToHost(std::string_view cp437, const HostCharset& charset);

}  // namespace plat
