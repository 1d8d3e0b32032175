// The text converter over hostile bytes: nothing is dropped without being
// counted, code page 437 always survives a trip through the host charset,
// and text made only of characters code page 437 has comes back whole.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text/charset.h"
#include "tests/store/fuzz/fuzz_support.h"

namespace {

// Code points of valid UTF-8 and bytes of invalid, counted independently
// of the converter's decoder: what the output must account for.
struct Census {
  std::size_t units = 0;      // characters plus invalid bytes
  bool allExact = true;       // every character has a code page 437 byte
};

Census Count(std::string_view in) {
  Census c;
  std::size_t i = in.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  while (i < in.size()) {
    char32_t cp = 0;
    std::size_t n = 1;
    const plat::Utf8Step step = plat::DecodeUtf8(in, i, &cp, &n);
    ++c.units;
    if (step != plat::Utf8Step::kOk) {
      c.allExact = false;
      ++i;
      continue;
    }
    if (cp >= 0x80 && plat::Cp437ExactByte(cp) == 0) c.allExact = false;
    i += n;
  }
  return c;
}

bool ValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    std::size_t n = 1;
    if (plat::DecodeUtf8(s, i, &cp, &n) != plat::Utf8Step::kOk) return false;
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const plat::HostCharset utf8{plat::HostCharset::kUtf8, {}};

  const plat::TextConversion cp = plat::HostToCp437(in, utf8);
  const Census census = Count(in);
  // Every character and every bad byte leaves at least one byte behind.
  fuzz::Require(cp.text.size() >= census.units, "nothing dropped");
  fuzz::Require(cp.text.size() <= 3 * census.units, "at most three bytes a character");
  fuzz::Require(census.allExact == !cp.Lossy(), "a replacement is always counted");
  fuzz::Require(cp.invalid <= in.size(), "invalid bytes counted once");

  // The input as code page 437 bytes: out as UTF-8 and back, exactly.
  const plat::TextConversion out = plat::Cp437ToHost(in, utf8);
  fuzz::Require(!out.Lossy(), "UTF-8 holds all of code page 437");
  fuzz::Require(ValidUtf8(out.text), "the output is valid UTF-8");
  const plat::TextConversion back = plat::HostToCp437(out.text, utf8);
  fuzz::Require(back.text == in && !back.Lossy(), "code page 437 comes back byte for byte");

  // Through iconv, in a multibyte charset with sequences of its own that
  // can be cut or invalid: every invalid byte is kept and counted, and code
  // page 437 going out never grows the text beyond one character a byte.
  static const plat::HostCharset eucJp = plat::CharsetNamed("EUC-JP");
  if (eucJp.kind == plat::HostCharset::kOther) {
    const plat::TextConversion jp = plat::HostToCp437(in, eucJp);
    fuzz::Require(jp.invalid <= in.size(), "EUC-JP: invalid bytes counted once");
    fuzz::Require(jp.text.size() >= jp.invalid, "EUC-JP: invalid bytes kept");
    fuzz::Require(in.empty() == jp.text.empty() || jp.bom, "EUC-JP: something comes of something");
    const plat::TextConversion jpOut = plat::Cp437ToHost(in, eucJp);
    fuzz::Require(jpOut.text.size() >= in.size(), "EUC-JP: every byte goes out");
  }

  // Text code page 437 can hold comes back as it was, less a leading BOM.
  if (!cp.Lossy()) {
    const std::string again = plat::Cp437ToHost(cp.text, utf8).text;
    fuzz::Require(again == in.substr(cp.bom ? 3 : 0), "exact text round trips");
  }
  return 0;
}
