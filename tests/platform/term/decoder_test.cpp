// The input decoder on its own: partial sequences, the ESC latency,
// mouse reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/term/keydecode.h"

namespace {

using plat::InputItem;
using plat::KeyDecoder;
using plat::RawKey;

std::vector<InputItem> Drain(KeyDecoder& d, bool timedOut) {
  std::vector<InputItem> out;
  InputItem item;
  while (d.Next(&item, timedOut)) out.push_back(item);
  return out;
}

TEST(Decoder, LoneEscWaitsForTheLatency) {
  KeyDecoder d;
  d.Feed("\x1b");
  EXPECT_TRUE(Drain(d, false).empty());
  EXPECT_TRUE(d.HasPartial());
  auto items = Drain(d, true);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].key, (RawKey{0x1B, 0x01, 0}));
  EXPECT_FALSE(d.HasPartial());
}

TEST(Decoder, SequenceSplitAcrossReads) {
  KeyDecoder d;
  d.Feed("\x1b[2");
  EXPECT_TRUE(Drain(d, false).empty());
  d.Feed("1;5");
  EXPECT_TRUE(Drain(d, false).empty());
  d.Feed("~");
  auto items = Drain(d, false);
  ASSERT_EQ(items.size(), 1u);
  // Ctrl-F10: the PC's own scan 0x67 with Ctrl.
  EXPECT_EQ(items[0].key, (RawKey{0, 0x67, plat::kModCtrl}));
}

TEST(Decoder, Utf8SplitAcrossReads) {
  KeyDecoder d;
  d.Feed("\xc3");
  EXPECT_TRUE(Drain(d, false).empty());
  d.Feed("\xbc");  // u umlaut
  auto items = Drain(d, false);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].key.ch, 0x81);
}

// Typed characters code page 437 lacks arrive transliterated (several keys)
// or as the substitute, never dropped, and are counted; so are bytes that
// are no UTF-8.
TEST(Decoder, CharactersWithoutAPlaceAreReplacedAndCounted) {
  struct Case {
    const char* what;
    std::string typed;
    std::string keys;  // the characters of the keys, in order
    std::size_t replaced;
  };
  const Case cases[] = {
      {"euro", "a\xE2\x82\xAC" "b", "aEURb", 1},
      {"CJK", "\xE4\xB8\xAD\xE6\x96\x87", "\xFE\xFE", 2},
      {"dash and quotes", "\xE2\x80\x94\xE2\x80\x9C", "-\"", 2},
      {"kept", "\xC3\xA9\xCE\xA9\xC3\x9F", "\x82\xEA\xE1", 0},
      {"stray byte", "x\xFFy", "x\xFEy", 1},
      {"overlong", "\xC0\xAF", "\xFE\xFE", 2},
      // Alt with the euro sign is one key, not Alt-E and then "UR".
      {"Alt and euro", "\x1B\xE2\x82\xAC" "x", std::string(1, '\0') + "x", 1},
  };
  for (const Case& c : cases) {
    KeyDecoder d;
    d.Feed(c.typed);
    std::string keys;
    for (const InputItem& item : Drain(d, true)) keys += static_cast<char>(item.key.ch);
    EXPECT_EQ(keys, c.keys) << c.what;
    EXPECT_EQ(d.TakeReplaced(), c.replaced) << c.what;
    EXPECT_EQ(d.TakeReplaced(), 0u) << c.what;
  }
}

TEST(Decoder, TimedOutHalfSequenceIsEscThenText) {
  KeyDecoder d;
  d.Feed("\x1b[");
  EXPECT_TRUE(Drain(d, false).empty());
  auto items = Drain(d, true);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].key.ch, 0x1B);
  EXPECT_EQ(items[1].key.ch, '[');
}

TEST(Decoder, BrokenSequenceIsDropped) {
  KeyDecoder d;
  d.Feed("\x1b[1;2\x01" "x");  // a control byte cannot end a sequence
  auto items = Drain(d, false);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].key.ch, 'x');
}

struct MouseCase {
  const char* bytes;
  std::uint16_t col, row;
  std::uint8_t buttons;
  bool motion;
  std::uint8_t mods;
};

TEST(Decoder, SgrMouseReports) {
  KeyDecoder d;
  const MouseCase cases[] = {
      {"\x1b[<0;10;5M", 9, 4, plat::kMouseButton1, false, 0},
      {"\x1b[<32;11;5M", 10, 4, plat::kMouseButton1, true, 0},  // drag
      {"\x1b[<2;11;5M", 10, 4, plat::kMouseButton1 | plat::kMouseButton2, false, 0},
      {"\x1b[<0;11;5m", 10, 4, plat::kMouseButton2, false, 0},
      {"\x1b[<2;11;5m", 10, 4, 0, false, 0},
      {"\x1b[<20;1;1M", 0, 0, plat::kMouseButton1, false, plat::kModShift | plat::kModCtrl},
      {"\x1b[<0;200;60m", 199, 59, 0, false, 0},  // beyond 80x25: the layer clamps later
  };
  for (const auto& c : cases) {
    d.Feed(c.bytes);
    auto items = Drain(d, false);
    ASSERT_EQ(items.size(), 1u) << c.bytes + 1;
    ASSERT_EQ(items[0].kind, InputItem::kMouse);
    const plat::MouseEvent& m = items[0].mouse;
    EXPECT_EQ(m.col, c.col) << c.bytes + 1;
    EXPECT_EQ(m.row, c.row) << c.bytes + 1;
    EXPECT_EQ(m.buttons, c.buttons) << c.bytes + 1;
    EXPECT_EQ(m.motion, c.motion) << c.bytes + 1;
    EXPECT_EQ(m.mods, c.mods) << c.bytes + 1;
  }
}

// A wheel notch is three Up or Down keys (with Shift held too: no
// selection); the sideways wheel and the middle button are ignored.
TEST(Decoder, WheelGivesThreeArrowsAndTheMiddleButtonIsIgnored) {
  KeyDecoder d;
  d.Feed("\x1b[<64;5;5M\x1b[<69;5;5M\x1b[<66;5;5M\x1b[<1;5;5M\x1b[<1;5;5m" "q");
  auto items = Drain(d, false);
  ASSERT_EQ(items.size(), 7u);
  const RawKey up = plat::pckey::NavKey(plat::pckey::kUp, 0), down = plat::pckey::NavKey(plat::pckey::kDown, 0);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(items[i].kind, InputItem::kKey) << i;
    EXPECT_EQ(items[i].key, i < 3 ? up : down) << i;
  }
  EXPECT_EQ(items[6].kind, InputItem::kKey);
  EXPECT_EQ(items[6].key.ch, 'q');
  EXPECT_EQ(d.MouseButtons(), 0);
}

TEST(Decoder, X10MouseReports) {
  KeyDecoder d;
  // Press of button 1 at column 3, row 2; then "some button released".
  d.Feed(std::string("\x1b[M") + char(32) + char(33 + 2) + char(33 + 1));
  d.Feed(std::string("\x1b[M") + char(32 + 3) + char(33 + 2) + char(33 + 1));
  auto items = Drain(d, false);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].mouse.col, 2);
  EXPECT_EQ(items[0].mouse.row, 1);
  EXPECT_EQ(items[0].mouse.buttons, plat::kMouseButton1);
  EXPECT_EQ(items[1].mouse.buttons, 0);
}

TEST(Decoder, IncompleteMouseReportWaits) {
  KeyDecoder d;
  d.Feed("\x1b[<0;10");
  EXPECT_TRUE(Drain(d, false).empty());
  d.Feed(";5M");
  EXPECT_EQ(Drain(d, false).size(), 1u);
}

TEST(PcKeys, GreyKeysCarryE0AndCtrlKeysTheirOwnScans) {
  EXPECT_EQ(plat::pckey::NavKey(plat::pckey::kHome, 0), (RawKey{0xE0, 0x47, 0}));
  EXPECT_EQ(plat::pckey::NavKey(plat::pckey::kHome, plat::kModCtrl),
            (RawKey{0, 0x77, plat::kModCtrl}));
  EXPECT_EQ(plat::pckey::NavKey(plat::pckey::kPgUp, plat::kModCtrl),
            (RawKey{0, 0x84, plat::kModCtrl}));
  EXPECT_EQ(plat::pckey::FunctionKey(10, plat::kModShift),
            (RawKey{0, 0x5D, plat::kModShift}));
  EXPECT_EQ(plat::pckey::FunctionKey(1, plat::kModAlt), (RawKey{0, 0x68, plat::kModAlt}));
  EXPECT_EQ(plat::pckey::FunctionKey(12, 0), (RawKey{0, 0x86, 0}));
  EXPECT_EQ(plat::pckey::CharKey('Z'), (RawKey{'Z', 0x2C, plat::kModShift}));
  EXPECT_EQ(plat::pckey::CharKey('?'), (RawKey{'?', 0x35, plat::kModShift}));
  EXPECT_EQ(plat::pckey::CharKey('/'), (RawKey{'/', 0x35, 0}));
}

TEST(Cp437, GlyphsBothWays) {
  EXPECT_EQ(plat::Cp437ToUnicode(0x00), U' ');
  EXPECT_EQ(plat::Cp437ToUnicode(0x10), U'\u25BA');
  EXPECT_EQ(plat::Cp437ToUnicode(0xB1), U'\u2592');
  EXPECT_EQ(plat::Cp437ToUnicode(0xC4), U'\u2500');
  EXPECT_EQ(plat::Cp437ToUnicode(0xC9), U'\u2554');
  EXPECT_EQ(plat::Cp437ToUnicode(0x7F), U'\u2302');
  EXPECT_EQ(plat::Cp437ToUnicode('A'), U'A');
  // Every byte from 0x80 up has its own code point and comes back.
  for (int b = 0x80; b <= 0xFF; ++b)
    EXPECT_EQ(plat::UnicodeToCp437(plat::Cp437ToUnicode(static_cast<std::uint8_t>(b))), b) << b;
  EXPECT_EQ(plat::UnicodeToCp437(U'\u20AC'), 0);
}

}  // namespace
