// The viewer's reading of a help file that may be damaged: every offset,
// length, link column and link number is checked before use.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "helpfile/help_file.h"
#include "tests/support/help_bytes.h"
#include "tools/helpc/help_compiler.h"

namespace {

using namespace help_test;

// Stores the low byte first, so 0x1234 becomes 34 12. Bytes::at throws on a position outside the
// file, so a wrong offset in a damage case fails the test instead of writing elsewhere.
void Put16(Bytes& b, size_t at, uint16_t v) {
  b.at(at) = static_cast<uint8_t>(v);
  b.at(at + 1) = static_cast<uint8_t>(v >> 8);
}
void Put32(Bytes& b, size_t at, uint32_t v) {
  Put16(b, at, static_cast<uint16_t>(v));
  Put16(b, at + 2, static_cast<uint16_t>(v >> 16));
}

// Compiles two topics: a, number 1, whose first line holds a link to b, and b, which answers to
// both 2 and 7. The damage cases rely on that link standing at the very start of a's text.
Bytes Fixture() {
  const helpc::Result r = helpc::Compile(
      {{"f.help", "@topic a 1 : A\n[to b](b) and more\nsecond line\n@topic b 2 7 : B\nplain\n"}}, kHelpTextWidth);
  EXPECT_TRUE(r.errors.empty());
  return r.bytes;
}

// Loads a topic as the viewer does; false when any step refuses it.
bool LoadTopic(const Bytes& b, int16_t number, HelpTopicShape* shape) {
  HelpHeader h;
  // Only codes below kHelpErrFormat stop the load. kHelpErrFormat itself, a readable header with
  // another format number, lets it go on.
  if (HelpReadHeader(Source(b), &h) < kHelpErrFormat) return false;
  uint32_t offset;
  char title[kHelpTitleSize];
  uint16_t length;
  if (HelpFindTopic(Source(b), h, number, &offset) < 0) return false;
  if (HelpReadTopicHead(Source(b), offset, title, &length) < 0) return false;
  // The extra byte keeps the buffer from being empty when the topic's length is 0.
  std::vector<uint8_t> text(length + 1u);
  // A short read counts as a refusal; this is what stops a text length that runs past the end of
  // the file.
  if (ReadBytes(const_cast<Bytes*>(&b), offset + kHelpTopicHeadSize, text.data(), length) != length) return false;
  return HelpScanTopic(text.data(), length, shape);
}

TEST(HelpReader, GoodFileGivesLinesLinksAndTargets) {
  const Bytes b = Fixture();
  HelpTopicShape shape{};
  ASSERT_TRUE(LoadTopic(b, 1, &shape));
  EXPECT_EQ(shape.lines, 2);
  EXPECT_EQ(shape.links, 1);
  HelpHeader h;
  ASSERT_EQ(HelpReadHeader(Source(b), &h), 0);
  uint32_t target;
  ASSERT_EQ(HelpLinkTarget(Source(b), h, 1, &target), 0);
  EXPECT_EQ(target, TopicOffset(b, 7));
  // Two numbers lead to one topic.
  EXPECT_EQ(TopicOffset(b, 2), TopicOffset(b, 7));
  uint32_t none;
  EXPECT_EQ(HelpFindTopic(Source(b), h, 3, &none), kHelpErrNoTopic);
}

TEST(HelpReader, DamageIsRefusedNeverFollowed) {
  const Bytes good = Fixture();
  const uint32_t a = TopicOffset(good, 1);
  const uint32_t aText = a + kHelpTopicHeadSize;  // starts with the link record
  struct Case {
    const char* what;
    void (*damage)(Bytes& b, uint32_t a, uint32_t aText);
  };
  // A link record is 8 bytes: a tab, a zero byte, then the column at 2, the length at 4 and the
  // number at 6, with the visible text from 8. Column 0xFFFE plus the link's length of 4 would
  // wrap to 2 in 16 bits, so the sum must be checked in a wider type.
  const Case cases[] = {
      {"index offset past the end", [](Bytes& b, uint32_t, uint32_t) { Put32(b, kHelpIndexOffset, 0xFFFFFFF0u); }},
      {"index count beyond the file", [](Bytes& b, uint32_t, uint32_t) {
         // The index offset stays inside the file, but only 4 bytes follow it, far too few for
         // 60000 entries. The count therefore needs a check of its own.
         Put16(b, kHelpIndexCountOffset, 60000);
         Put16(b, kHelpIndexOffset, static_cast<uint16_t>(b.size() - 4));
       }},
      {"topic offset past the end", [](Bytes& b, uint32_t, uint32_t) { Put32(b, 56 + 2, 0x7FFFFFFFu); }},
      {"text length past the end", [](Bytes& b, uint32_t a, uint32_t) { Put16(b, a + 24, 0xFFFF); }},
      {"link record cut by the text's end", [](Bytes& b, uint32_t a, uint32_t aText) {
         // The topic ends in the middle of its first link record.
         Put16(b, a + 24, 5);
         (void)aText;
       }},
      {"link span beyond its line", [](Bytes& b, uint32_t, uint32_t aText) { Put16(b, aText + 4, 200); }},
      {"link column beyond its line", [](Bytes& b, uint32_t, uint32_t aText) { Put16(b, aText + 2, 0xFFFE); }},
      {"empty link", [](Bytes& b, uint32_t, uint32_t aText) { Put16(b, aText + 4, 0); }},
      {"tab inside the visible text", [](Bytes& b, uint32_t, uint32_t aText) { b[aText + 8 + 3] = 9; }},
  };
  for (const Case& c : cases) {
    // Each case damages a fresh copy, so a refusal can only come from that case's own change.
    Bytes b = good;
    c.damage(b, a, aText);
    HelpTopicShape shape{};
    EXPECT_FALSE(LoadTopic(b, 1, &shape)) << c.what;
  }
}

TEST(HelpReader, LinkNumbersOutsideTheTableAreRefused) {
  const Bytes b = Fixture();
  HelpHeader h;
  ASSERT_EQ(HelpReadHeader(Source(b), &h), 0);
  uint32_t target;
  // The table has two entries, but the file goes on after it: a number
  // past the end of the file is what must be refused.
  EXPECT_EQ(HelpLinkTarget(Source(b), h, 0xFFFF, &target), kHelpErrNoTopic);
  // Even entry 0 is out of reach here: a 4-byte read from 0xFFFFFFFE ends at 2 if the sum is kept
  // in 32 bits, which would look like a place inside the file.
  HelpHeader far = h;
  far.linkTable = 0xFFFFFFFEu;
  EXPECT_EQ(HelpLinkTarget(Source(b), far, 0, &target), kHelpErrNoTopic);
}

TEST(HelpReader, OtherFormatIsReportedButTheHeaderIsKept) {
  Bytes b = Fixture();
  Put16(b, kHelpFormatOffset, 2);
  HelpHeader h;
  EXPECT_EQ(HelpReadHeader(Source(b), &h), kHelpErrFormat);
  uint32_t offset;
  // The lookup works because the header was filled in although the call above returned an error.
  EXPECT_EQ(HelpFindTopic(Source(b), h, 1, &offset), 0);
  const Bytes shortFile(b.begin(), b.begin() + 30);
  EXPECT_LT(HelpReadHeader(Source(shortFile), &h), kHelpErrFormat);
}

TEST(HelpReader, LinesAndLinksOfATopic) {
  // The length 8 is given because the record holds zero bytes, at which a plain C string would
  // end. It reads as column 3, length 3, number 5, which covers "bcd" in "a  bcd".
  const std::string text = std::string("\t\0\x03\0\x03\0\x05\0", 8) + "a  bcd\r\n" + "plain\r\n" + "no end";
  const auto* t = reinterpret_cast<const uint8_t*>(text.data());
  const auto n = static_cast<uint16_t>(text.size());
  HelpTopicShape shape{};
  ASSERT_TRUE(HelpScanTopic(t, n, &shape));
  EXPECT_EQ(shape.lines, 3);  // the last line needs no CR LF
  EXPECT_EQ(shape.links, 1);
  HelpLine line;
  ASSERT_TRUE(HelpGetLine(t, n, 0, &line));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(line.visible), line.visibleLength), "a  bcd");
  ASSERT_TRUE(HelpGetLine(t, n, 2, &line));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(line.visible), line.visibleLength), "no end");
  EXPECT_EQ(line.firstLink, 1);
  EXPECT_FALSE(HelpGetLine(t, n, 3, &line));
  HelpLink link;
  ASSERT_TRUE(HelpGetLink(t, n, 0, &link));
  EXPECT_EQ(link.line, 0);
  EXPECT_EQ(link.column, 3);
  EXPECT_EQ(link.length, 3);
  EXPECT_EQ(link.number, 5);
  EXPECT_FALSE(HelpGetLink(t, n, 1, &link));
}

}  // namespace
