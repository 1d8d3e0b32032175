/*
 * Checks how a message becomes display text: first the time and date formatters alone, from packed
 * values, then RenderMessageText and its limited form on records filled by hand. The rendered text
 * is compared with exact strings, which fixes the order of the parts, the fallbacks for missing
 * ones and the blank lines between them. Rendered blocks and record blocks both come from the
 * fixture's pool and are freed by the test that made them.
 */
#include <cstring>

#include "store/render.h"
#include "tests/store/store_fixture.h"

namespace store_test {
namespace {

// The hour is in the top byte and the minute in the next; the lower two do not show. 0x0D1E0000 is
// hour 13, minute 30, hence " 1:30p" with a space in place of the missing digit. Hour 0 shows as
// 12a, and the two highest values give an empty text.
TEST(FormatTimeTest, TwelveHourClock) {
  struct Case { std::uint32_t time; const char* text; };
  const Case cases[] = {
      {0x00050000, "12:05a"}, {0x0D1E0000, " 1:30p"}, {0x0C000000, "12:00p"},
      {0x0B3B3B63, "11:59a"}, {0x17000000, "11:00p"}, {0x09070000, " 9:07a"},
      {0xFFFFFFFF, ""},       {0xFFFFFFFE, ""},
  };
  for (const Case& c : cases) {
    char out[kFormatTimeSize];
    FormatTime(c.time, out);
    EXPECT_STREQ(out, c.text) << std::hex << c.time;
  }
}

// From the top byte down: years since 1900, month, day. 0x65 is 101, shown as 01, and 0x5A0C1F00
// is year 90, month 12, day 31. Zero and the two highest values give an empty text.
TEST(FormatDateTest, MonthDayYear) {
  struct Case { std::uint32_t date; const char* text; };
  const Case cases[] = {
      {0x65020100, "02-01-01"}, {0x5A0C1F00, "12-31-90"}, {0x64010100, "01-01-00"},
      {0, ""}, {0xFFFFFFFF, ""}, {0xFFFFFFFE, ""},
  };
  for (const Case& c : cases) {
    char out[kFormatDateSize];
    FormatDate(c.date, out);
    EXPECT_STREQ(out, c.text) << std::hex << c.date;
  }
}

// Fields of 254 would need three digits. The text must keep its usual 6 and 8 characters so that
// it stays within the caller's buffer.
TEST(FormatDateTest, DamagedFieldsStayInsideTheText) {
  char time[kFormatTimeSize], date[kFormatDateSize];
  FormatTime(0xFEFE0000, time);
  FormatDate(0xFEFEFE00, date);
  EXPECT_EQ(std::strlen(time), 6u);
  EXPECT_EQ(std::strlen(date), 8u);
}

class RenderTest : public StoreTest {};

// The byte count is passed in because the name areas contain NULs, where a string length would
// stop too early.
void AddItem(MessageRecord& r, const char* nameArea, std::size_t areaBytes) {
  AttachmentItem item{};
  std::memcpy(item.nameArea, nameArea, areaBytes);
  std::uint32_t count = static_cast<std::uint32_t>(r.attachmentCount);
  r.attachments = r.attachments ? MemResize(r.attachments, (count + 1) * 108) : MemAlloc(108);
  std::memcpy(static_cast<std::uint8_t*>(MemLock(r.attachments)) + count * 108, &item, 108);
  MemUnlock(r.attachments);
  ++r.attachmentCount;
}

TEST_F(RenderTest, FullMessage) {
  MessageRecord r;
  MessageRecordInit(r);
  std::strcpy(r.toName, "BOB");
  std::strcpy(r.fromName, "ALICE");
  std::strcpy(r.subject, "Plans");
  // The text blocks take precedence over the fixed names: the output shows "BOB,CAROL" and "ALICE
  // W", not "BOB" and "ALICE".
  r.toText = TextBlock("BOB,CAROL");
  r.senderText = TextBlock("ALICE W");
  r.trailText = TextBlock("Originated by :ALICE");
  r.body = TextBlock("Hello.");
  r.bodyLength = 6;
  r.ccText = TextBlock("DAN");
  r.date = 0x65020100;
  r.time = 0x00050000;
  // 5 + 1 + 4 + 2 + 1 = 13 bytes. The type is shown after a ';', and the 'D' behind the double NUL
  // does not appear.
  AddItem(r, "A.TXT\0TEXT\0\0D", 13);
  AddItem(r, "B.BIN\0\0D", 8);
  MemHandle text = RenderMessageText(r);
  ASSERT_NE(text, 0);
  EXPECT_EQ(BlockString(text),
            "To: BOB,CAROL\r\nFrom: ALICE W\r\nSubject: Plans\r\nDate: 02-01-01    Time: 12:05a\r\n\r\n"
            "Originated by :ALICE\r\nHello.\r\n\r\ncc: DAN\r\n\r\nencl: A.TXT;TEXT B.BIN ");
  MemFree(text);
  MessageRecordRelease(r);
}

// A zero date is left blank, but a zero time is midnight and shows as 12:00a. Pool use must return
// to its earlier level once the text is freed, so rendering keeps no block of its own.
TEST_F(RenderTest, FallsBackToNamesAndLeavesOutMissingParts) {
  MessageRecord r;
  MessageRecordInit(r);
  std::strcpy(r.toName, "BOB");
  std::strcpy(r.fromName, "ALICE");
  std::uint32_t before = MemUsed();
  MemHandle text = RenderMessageText(r);
  ASSERT_NE(text, 0);
  EXPECT_EQ(BlockString(text), "To: BOB\r\nFrom: ALICE\r\nSubject: \r\nDate:     Time: 12:00a\r\n\r\n");
  MemFree(text);
  EXPECT_EQ(MemUsed(), before);
}

TEST_F(RenderTest, NameAreaWithoutDoubleNulHasNoType) {
  MessageRecord r;
  MessageRecordInit(r);
  char area[30];
  std::memset(area, 'N', 30);  // no NUL at all: the whole area is the name
  AddItem(r, area, 30);
  AddItem(r, "X\0TYPE\0", 7);  // closed by a double NUL (rest of the area is zero)
  MemHandle text = RenderMessageText(r);
  ASSERT_NE(text, 0);
  std::string s = BlockString(text);
  EXPECT_NE(s.find("encl: " + std::string(30, 'N') + " X;TYPE "), std::string::npos) << s;
  MemFree(text);
  MessageRecordRelease(r);
}

// The count is not to be believed beyond the block: 108 bytes hold one item, so the other 499 must
// not be read.
TEST_F(RenderTest, CountBeyondTheListIsCut) {
  MessageRecord r;
  MessageRecordInit(r);
  AddItem(r, "ONLY", 4);
  r.attachmentCount = 500;  // the block holds one item
  MemHandle text = RenderMessageText(r);
  ASSERT_NE(text, 0);
  std::string s = BlockString(text);
  EXPECT_EQ(s.substr(s.find("encl: ")), "encl: ONLY ");
  MemFree(text);
  MessageRecordRelease(r);
}

// Cut to a limit: whole when it fits, otherwise the head and the note,
// exactly `limit` bytes; the parts past the cut (the Cc line here) are
// read only to measure.
TEST_F(RenderTest, UpToALimitCutsAndEndsInTheNote) {
  MessageRecord r;
  MessageRecordInit(r);
  std::strcpy(r.toName, "BOB");
  std::strcpy(r.fromName, "ALICE");
  r.body = TextBlock("0123456789");
  r.bodyLength = 10;
  r.toText = TextBlock(std::string(40000, 't'));
  r.ccText = TextBlock(std::string(40000, 'c'));
  ASSERT_NE(r.toText, 0);
  ASSERT_NE(r.ccText, 0);
  // The two 40000-character lists together exceed what one block can hold, so the result is 0 and
  // not a shortened text.
  MemHandle whole = RenderMessageText(r);
  EXPECT_EQ(whole, 0) << "past the largest block";
  MemFree(r.toText);
  MemFree(r.ccText);
  // The handles have just been freed and must not stay in the record, which is rendered and
  // released again below.
  r.toText = r.ccText = 0;
  whole = RenderMessageText(r);
  ASSERT_NE(whole, 0);
  const std::string full = BlockString(whole);
  MemFree(whole);
  struct Case {
    std::size_t limit;
    std::string expected;
  };
  // One byte short of the full size, the note's 5 bytes come out of the limit, so the head loses 6
  // characters. A limit smaller than the note cuts the note itself.
  const Case cases[] = {
      {full.size(), full},
      {full.size() + 100, full},
      {full.size() - 1, full.substr(0, full.size() - 1 - 5) + "[cut]"},
      {5, "[cut]"},
      {3, "[cu"},
  };
  for (const Case& c : cases) EXPECT_EQ(RenderMessageTextUpTo(r, c.limit, "[cut]"), c.expected) << c.limit;
  r.ccText = TextBlock(std::string(40000, 'c'));
  // The trail alone is longer than the limit, so the cut falls inside it: the text ends in
  // "h[cut]" and the body is never reached.
  r.trailText = TextBlock(std::string(62000, 'h'));
  const std::string head = RenderMessageTextUpTo(r, 60000, "[cut]");
  EXPECT_EQ(head.size(), 60000u);
  EXPECT_EQ(head.find("0123456789"), std::string::npos) << "the body comes after the trail";
  EXPECT_EQ(head.substr(head.size() - 6), "h[cut]");
  MessageRecordRelease(r);
}

}  // namespace
}  // namespace store_test
