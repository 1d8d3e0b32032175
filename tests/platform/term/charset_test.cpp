// Code page 437 against host text: UTF-8, the kept bytes and an iconv
// charset, with what each conversion reports.
#include "platform/text/charset.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

using plat::HostCharset;

const HostCharset kUtf8{HostCharset::kUtf8, {}};
const HostCharset kCp437{HostCharset::kCp437, {}};

struct InCase;
void PrintTo(const InCase& c, std::ostream* os);

// The two counts differ in unit: replaced counts characters, invalid counts bytes. Two CJK
// characters of three bytes each make replaced 2, while a sequence cut off after two bytes makes
// invalid 2.
struct InCase {
  const char* what;
  std::string host;
  std::string cp437;
  std::size_t replaced;
  std::size_t invalid;
  bool bom;
};

// Names the case in GoogleTest's output instead of dumping the struct's bytes.
void PrintTo(const InCase& c, std::ostream* os) { *os << c.what; }

class Utf8In : public testing::TestWithParam<InCase> {};

TEST_P(Utf8In, BecomesCodePage437AndSaysWhatItReplaced) {
  const InCase& c = GetParam();
  const plat::TextConversion got = plat::HostToCp437(c.host, kUtf8);
  EXPECT_EQ(got.text, c.cp437) << c.what;
  EXPECT_EQ(got.replaced, c.replaced) << c.what;
  EXPECT_EQ(got.invalid, c.invalid) << c.what;
  EXPECT_EQ(got.bom, c.bom) << c.what;
}

using namespace std::string_literals;

// A valid character without a place in the code page becomes a look-alike or the byte FE, and
// counts once however long its substitute is: the ellipsis gives three dots and adds 1. Malformed
// bytes pass through unchanged and are counted singly. Literals are split, as in "\xC3\xBC" "ber",
// because a hex escape would swallow the following b and e. The s suffix keeps the bytes after an
// embedded NUL.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8In,
    testing::Values(
        InCase{"accents", "Caf\xC3\xA9 \xC3\xBC" "ber", "Caf\x82 \x81" "ber", 0, 0, false},
        InCase{"Greek and sharp s", "\xCE\xA9 \xC3\x9F", "\xEA \xE1", 0, 0, false},
        InCase{"euro sign", "5 \xE2\x82\xAC", "5 EUR", 1, 0, false},
        InCase{"typographic quotes", "\xE2\x80\x9Cq\xE2\x80\x9D \xE2\x80\x98s\xE2\x80\x99", "\"q\" 's'", 4, 0, false},
        InCase{"dashes and ellipsis", "a\xE2\x80\x93" "b\xE2\x80\x94" "c\xE2\x80\xA6", "a-b-c...", 3, 0, false},
        InCase{"letters without a place", "S\xC3\xA3o \xC5\x92uvre", "Sao OEuvre", 2, 0, false},
        InCase{"CJK", "\xE6\x97\xA5\xE6\x9C\xAC", "\xFE\xFE", 2, 0, false},
        InCase{"emoji", "ok\xF0\x9F\x98\x80", "ok\xFE", 1, 0, false},
        InCase{"a code page 437 byte", "Caf\x82", "Caf\x82", 0, 1, false},
        InCase{"overlong slash", "\xC0\xAF", "\xC0\xAF", 0, 2, false},
        InCase{"overlong in three bytes", "\xE0\x80\xAF", "\xE0\x80\xAF", 0, 3, false},
        InCase{"surrogate", "\xED\xA0\x80", "\xED\xA0\x80", 0, 3, false},
        InCase{"beyond U+10FFFF", "\xF4\x90\x80\x80", "\xF4\x90\x80\x80", 0, 4, false},
        InCase{"cut at the end", "ab\xE2\x82", "ab\xE2\x82", 0, 2, false},
        InCase{"NUL kept", "a\0b"s, "a\0b"s, 0, 0, false},
        InCase{"leading BOM", "\xEF\xBB\xBFhi", "hi", 0, 0, true},
        InCase{"BOM inside", "a\xEF\xBB\xBF", "a\xFE", 1, 0, false},
        InCase{"line ends and tabs", "a\r\n\tb\n", "a\r\n\tb\n", 0, 0, false}),
    [](const testing::TestParamInfo<InCase>& info) {
      // GoogleTest accepts letters, digits and underscores in these names, so other characters
      // become underscores: "sharp s" turns into sharp_s. Two descriptions must not end up alike,
      // since the names have to be unique.
      std::string name;
      for (const char* p = info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

TEST(Cp437Out, EveryByteRoundTripsThroughUtf8) {
  std::string all;
  // Appended byte by byte, so that NUL is among the 256 values.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const plat::TextConversion out = plat::Cp437ToHost(all, kUtf8);
  EXPECT_FALSE(out.Lossy());
  EXPECT_EQ(out.text.substr(0, 128), all.substr(0, 128));  // ASCII stays ASCII
  const plat::TextConversion back = plat::HostToCp437(out.text, kUtf8);
  EXPECT_EQ(back.text, all);
  EXPECT_FALSE(back.Lossy());
}

// Covers accented letters, a box-drawing line (C4, three bytes in UTF-8) and the sharp s (E1).
TEST(Cp437Out, Utf8OfTheUpperHalf) {
  EXPECT_EQ(plat::Cp437ToHost("Caf\x82 \x8A \x96 \xC4\xE1", kUtf8).text,
            "Caf\xC3\xA9 \xC3\xA8 \xC3\xBB \xE2\x94\x80\xC3\x9F");
}

TEST(Cp437Kept, BytesPassBothWaysUnchanged) {
  // Eight bytes with the NUL, which the s suffix keeps from ending the string.
  const std::string bytes = "Caf\x82 \xFE\0\xFF"s;
  EXPECT_EQ(plat::HostToCp437(bytes, kCp437).text, bytes);
  EXPECT_EQ(plat::Cp437ToHost(bytes, kCp437).text, bytes);
  // The UTF-8 bytes of the euro sign are taken here as three code page 437 characters, so nothing
  // is replaced.
  EXPECT_FALSE(plat::HostToCp437("\xE2\x82\xAC", kCp437).Lossy());
}

TEST(OtherCharset, Latin9ThroughIconv) {
  const HostCharset latin9 = plat::CharsetNamed("ISO-8859-15");
  ASSERT_EQ(latin9.kind, HostCharset::kOther);
  // Byte A4 is the euro sign in Latin-9. It has no place in code page 437 and is spelled EUR, one
  // replacement; the E9 before it maps exactly to 82.
  const plat::TextConversion in = plat::HostToCp437("Caf\xE9 \xA4", latin9);
  EXPECT_EQ(in.text, "Caf\x82 EUR");
  EXPECT_EQ(in.replaced, 1u);
  // A frame character has no place in Latin-9.
  const plat::TextConversion out = plat::Cp437ToHost("\x82\xC4", latin9);
  EXPECT_EQ(out.text, "\xE9?");
  EXPECT_EQ(out.replaced, 1u);
}

// Names are matched without regard to case, as ibm437 shows. ANSI_X3.4-1968 is glibc's name for
// plain ASCII, of which UTF-8 is a superset.
TEST(CharsetNames, SettingsAndCodesets) {
  EXPECT_EQ(plat::CharsetNamed("CP437").kind, HostCharset::kCp437);
  EXPECT_EQ(plat::CharsetNamed("ibm437").kind, HostCharset::kCp437);
  EXPECT_EQ(plat::CharsetNamed("UTF-8").kind, HostCharset::kUtf8);
  EXPECT_EQ(plat::CharsetOfCodeset("ANSI_X3.4-1968").kind, HostCharset::kUtf8);
  EXPECT_EQ(plat::CharsetOfCodeset("ISO-8859-1").kind, HostCharset::kOther);
  // A name iconv does not know is the locale's.
  EXPECT_EQ(plat::CharsetNamed("NO-SUCH-CHARSET").kind, plat::LocaleCharset().kind);
  // An empty setting falls back to the locale in the same way.
  EXPECT_EQ(plat::CharsetNamed("").kind, plat::LocaleCharset().kind);
}

TEST(Cp437Forms, TransliteratedOrSubstitutedButNeverEmpty) {
  for (char32_t cp : {U'\u20AC', U'\u201C', U'\u2014', U'\u2026', U'\u4E2D', U'\U0001F600', U'\uFEFF'}) {
    // Starts false so that true can come from the call alone; the exact match below starts from
    // true for the same reason.
    bool replaced = false;
    EXPECT_FALSE(plat::Cp437FormOf(cp, &replaced).empty()) << static_cast<unsigned>(cp);
    EXPECT_TRUE(replaced);
  }
  bool replaced = true;
  EXPECT_EQ(plat::Cp437FormOf(U'\u00E9', &replaced), "\x82");
  EXPECT_FALSE(replaced);
}

}  // namespace
