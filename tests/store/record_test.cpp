/*
 * Checks the message record's life cycle and the index summary made from it. Init gives defined
 * values, Release returns the blocks to the pool, and SummaryFromRecord reduces the record to the
 * fields that EncodeSummary and DecodeSummary move to and from 72 bytes.
 */
#include <cstring>

#include "store/record.h"
#include "tests/store/store_fixture.h"
#include "ui/mem/mem.h"

namespace store_test {
namespace {

class RecordTest : public StoreTest {};

TEST_F(RecordTest, InitEmptiesEverythingAndSetsSecondClass) {
  MessageRecord r;
  // Filling the record with a non-zero pattern exposes a field that Init forgets.
  std::memset(&r, 0x5A, sizeof r);
  MessageRecordInit(r);
  EXPECT_STREQ(r.toName, "");
  EXPECT_STREQ(r.fromName, "");
  EXPECT_STREQ(r.subject, "");
  EXPECT_STREQ(r.password, "");
  EXPECT_EQ(r.encryptMode, 0);
  // The handles are ORed together, so one that is not 0 is enough to fail.
  EXPECT_EQ(r.body | r.routeText | r.senderText | r.toText | r.ccText | r.bccText | r.attachments | r.trailText, 0);
  EXPECT_EQ(r.bodyLength, 0);
  EXPECT_EQ(r.attachmentCount, 0);
  EXPECT_EQ(r.handling, 1);
  EXPECT_EQ(r.draftFlags, 0);
  EXPECT_EQ(r.keepCopy, 0);
  EXPECT_EQ(r.time, 0u);
  EXPECT_EQ(r.date, 0u);
}

// The pool must be back at its starting level and the handles at 0, which makes a second release
// harmless to the freed blocks.
TEST_F(RecordTest, ReleaseFreesEveryBlockAndKeepsTheFixedFields) {
  std::uint32_t before = MemUsed();
  MessageRecord r;
  MessageRecordInit(r);
  std::strcpy(r.subject, "kept");
  r.body = TextBlock("body");
  r.routeText = TextBlock("R");
  r.senderText = TextBlock("S");
  r.toText = TextBlock("T");
  r.ccText = TextBlock("C");
  r.bccText = TextBlock("B");
  r.trailText = TextBlock("trail");
  r.attachments = MemAlloc(108);
  EXPECT_GT(MemUsed(), before);
  MessageRecordRelease(r);
  EXPECT_EQ(MemUsed(), before);
  EXPECT_EQ(r.body | r.routeText | r.senderText | r.toText | r.ccText | r.bccText | r.attachments | r.trailText, 0);
  EXPECT_STREQ(r.subject, "kept");
}

TEST_F(RecordTest, SummaryTakesHeaderFieldsAndFlags) {
  MessageRecord r;
  MessageRecordInit(r);
  std::strcpy(r.fromName, "ALICE");
  std::strcpy(r.subject, "Lunch");
  r.time = 0x0C1E0000;
  r.date = 0x5A0C1F00;
  r.handling = 0x29;
  struct Case { std::int16_t attachments; std::uint16_t draft; std::int16_t keep; std::uint8_t flags; };
  // Attachments add 1, a draft 2 and a kept copy 4, so all three give 7. Two attachments still
  // give 1 and keepCopy 5 still gives 4, but draftFlags 2 gives 0 because its low bit decides.
  const Case cases[] = {{0, 0, 0, 0}, {2, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 5, 4}, {1, 1, 1, 7}, {0, 2, 0, 0}};
  for (const Case& c : cases) {
    r.attachmentCount = c.attachments;
    r.draftFlags = c.draft;
    r.keepCopy = c.keep;
    IndexSummary s;
    SummaryFromRecord(r, s);
    EXPECT_STREQ(s.fromName, "ALICE");
    EXPECT_STREQ(s.subject, "Lunch");
    EXPECT_EQ(s.time, 0x0C1E0000u);
    EXPECT_EQ(s.date, 0x5A0C1F00u);
    EXPECT_EQ(s.handling, 0x29);
    EXPECT_EQ(s.isNew, 1);
    EXPECT_EQ(s.flags, c.flags) << c.attachments << " " << c.draft << " " << c.keep;
  }
}

// Sender comes before subject here, the reverse of the header section. The layout is 2 + 24 + 30 +
// 4 + 4 + 2 + 2 + 2 + 2 = 72 bytes, with numbers low byte first.
TEST_F(RecordTest, SummaryBytesFollowTheTable) {
  IndexSummary s{};
  s.valid = 1;
  std::strcpy(s.fromName, "BOB");
  std::strcpy(s.subject, "Hi");
  s.time = 0x0D1E0F07;
  s.date = 0x65020100;
  s.isNew = 1;
  s.handling = 0x0108;
  s.flags = 5;
  std::uint8_t out[72];
  EncodeSummary(s, out);
  Bytes expected;
  Append(expected, {1, 0});
  AppendText(expected, "BOB");
  AppendZeros(expected, 21);
  AppendText(expected, "Hi");
  AppendZeros(expected, 28);
  Append(expected, {0x07, 0x0F, 0x1E, 0x0D, 0x00, 0x01, 0x02, 0x65, 1, 0, 0x08, 0x01, 0, 0, 5, 0});
  ASSERT_EQ(expected.size(), 72u);
  EXPECT_EQ(Bytes(out, out + 72), expected);
}

// With no NUL in the input, the last byte of each text field must become the terminator: 24 gives
// 23, 30 gives 29.
TEST_F(RecordTest, DecodingCutsFieldsWithoutNul) {
  std::uint8_t in[72];
  std::memset(in, 'X', sizeof in);
  IndexSummary s;
  DecodeSummary(in, s);
  EXPECT_EQ(std::strlen(s.fromName), 23u);
  EXPECT_EQ(std::strlen(s.subject), 29u);
}

}  // namespace
}  // namespace store_test
