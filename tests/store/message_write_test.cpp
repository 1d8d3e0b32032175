/*
 * Compares what WriteMessage produces with streams spelled out byte by byte, so that the layout is
 * pinned down independently of the reader. The fixture fills the three header names, and a test
 * adds just the blocks it is about; the frozen clock keeps the header's time and date predictable.
 * Most checks go through a file, and the last one sends the same record through the dispatcher and
 * expects identical bytes.
 */
#include <cstring>

#include "store/cipher.h"
#include "tests/store/message_helpers.h"
#include "ui/files/files.h"

namespace store_test {
namespace {

// MessageRecordInit sets handling to 1, which is why the expected headers end in 1 unless a test
// changes it.
class WriteMessageTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    MessageRecordInit(r_);
    std::strcpy(r_.toName, "BOB");
    std::strcpy(r_.fromName, "ALICE");
    std::strcpy(r_.subject, "Hi");
  }
  void TearDown() override {
    MessageRecordRelease(r_);
    StoreTest::TearDown();
  }
  // The entry index is the count before the increment, so the block is grown first and the count
  // raised last. A handle of 0 means there is no list yet and needs MemAlloc in place of
  // MemResize.
  void AddFileItem(const std::string& nameArea, const std::string& path) {
    AttachmentItem item{};
    std::memcpy(item.nameArea, nameArea.c_str(), nameArea.size());
    std::memcpy(item.path, path.c_str(), path.size());
    std::uint32_t n = static_cast<std::uint32_t>(r_.attachmentCount);
    r_.attachments = r_.attachments ? MemResize(r_.attachments, (n + 1) * 108) : MemAlloc(108);
    std::memcpy(static_cast<std::uint8_t*>(MemLock(r_.attachments)) + n * 108, &item, 108);
    MemUnlock(r_.attachments);
    ++r_.attachmentCount;
  }
  MessageRecord r_;
};

// The route goes out ahead of the header. Lengths include the terminator: 4 for "BOB", 6 for
// "ALICE".
TEST_F(WriteMessageTest, ToAndSenderTextOnlyWritesRHDBE) {
  r_.routeText = TextBlock("BOB");
  r_.toText = TextBlock("BOB");
  r_.senderText = TextBlock("ALICE");
  Bytes expected;
  Append(expected, {'R', 0, 4, 0, 0, 0, 'B', 'O', 'B', 0});
  Bytes h = HeaderSection("Hi", "BOB", "ALICE", 1);
  expected.insert(expected.end(), h.begin(), h.end());
  Append(expected, {'D', 0, 4, 0, 0, 0, 'B', 'O', 'B', 0});
  Append(expected, {'B', 0, 6, 0, 0, 0, 'A', 'L', 'I', 'C', 'E', 0});
  Append(expected, {'E', 0, 0, 0, 0, 0});
  EXPECT_EQ(WriteToFile(r_), expected);
  EXPECT_EQ(r_.time, kFrozenTime);  // the record keeps the moment of writing
  EXPECT_EQ(r_.date, kFrozenDate);
}

// Spelled out without HeaderSection, so a mistake in that helper cannot hide one in the writer.
// The paddings are 30 - 2, 24 - 3 and 24 - 5, and 0x0129 goes out low byte first as 0x29, 0x01.
TEST_F(WriteMessageTest, HeaderBytesByHand) {
  r_.handling = 0x0129;
  Bytes expected = {'H', 0, 94, 0, 0, 0, 'H', 'i'};
  AppendZeros(expected, 28);
  AppendText(expected, "BOB");
  AppendZeros(expected, 21);
  AppendText(expected, "ALICE");
  AppendZeros(expected, 19);
  Append(expected, {0x07, 0x0F, 0x1E, 0x0D, 0x00, 0x01, 0x02, 0x65, 0, 0, 0, 0, 0x29, 0x01, 0, 0});
  Append(expected, {'E', 0, 0, 0, 0, 0});
  EXPECT_EQ(WriteToFile(r_), expected);
}

// A block that holds just a terminator still gets its section, while fields whose handle is 0 get
// none. The reader can thus tell an empty Cc from an absent one.
TEST_F(WriteMessageTest, EmptyCcGivesSectionOfLengthOne) {
  r_.ccText = TextBlock("");
  Bytes expected = HeaderSection("Hi", "BOB", "ALICE", 1);
  Append(expected, {'C', 0, 1, 0, 0, 0, 0});
  Append(expected, {'E', 0, 0, 0, 0, 0});
  EXPECT_EQ(WriteToFile(r_), expected);
}

// The terminator is enciphered with the text, so "HELLO" gives six bytes and the length does not
// change. Flag 0x80 marks the section as enciphered, and the 'A' section comes first so that a
// password can be checked before the data.
TEST_F(WriteMessageTest, FiveCharacterBodyEnciphered) {
  r_.encryptMode = 1;
  std::strcpy(r_.password, "AB");
  DeriveCipherKey(1, "AB", gEncipherState);
  r_.body = TextBlock("HELLO");
  r_.bodyLength = 5;
  Bytes expected = HeaderSection("Hi", "BOB", "ALICE", 1);
  Append(expected, {'A', 1, 4, 0, 0, 0, 0x62, 0x66, 0x66, 0x66});           // verifier 0x66666662
  Append(expected, {'M', 0x80, 6, 0, 0, 0, 0x19, 0x10, 0x19, 0x19, 0x07, 0x45});
  Append(expected, {'E', 0, 0, 0, 0, 0});
  EXPECT_EQ(WriteToFile(r_), expected);
  EXPECT_EQ(BlockString(r_.body), "HELLO");  // the caller's text stays plain
}

// The Bcc text ('I') appears between 'C' and 'T' once the draft flag is set. Writing the same
// record twice also shows that the first write leaves its blocks in place.
TEST_F(WriteMessageTest, PlainBodyAndSectionOrder) {
  r_.routeText = TextBlock("R");
  r_.toText = TextBlock("D");
  r_.ccText = TextBlock("C");
  r_.bccText = TextBlock("I");
  r_.trailText = TextBlock("T");
  r_.senderText = TextBlock("B");
  r_.body = TextBlock("body");
  r_.bodyLength = 4;
  std::string order;
  for (const Section& s : Sections(WriteToFile(r_))) order += s.tag;
  EXPECT_EQ(order, "RHDCTBME");  // no Bcc outside drafts
  r_.draftFlags = 1;
  order.clear();
  for (const Section& s : Sections(WriteToFile(r_))) order += s.tag;
  EXPECT_EQ(order, "RHDCITBME");
}

// 3000 is claimed for a block holding three characters; the writer must go by the block, or it
// would send memory beyond it.
TEST_F(WriteMessageTest, BodyLengthBeyondItsBlockIsCut) {
  r_.body = TextBlock("abc");
  r_.bodyLength = 3000;
  auto sections = Sections(WriteToFile(r_));
  ASSERT_EQ(sections[1].tag, 'M');
  EXPECT_EQ(sections[1].data, (Bytes{'a', 'b', 'c', 0}));
}

// The time and date come from the file, not from the frozen clock, and are packed here because
// they depend on the local time zone. The ";TEXT" at the end of the path is not part of the file's
// name on disk.
TEST_F(WriteMessageTest, AttachmentFromFileWithItsHeader) {
  WriteHostFile("DOCS/NOTE.TXT", {'a', 'b', 'c'});
  const long stamp = 981034215;
  SetFileTimes(host_ + "/DOCS/NOTE.TXT", stamp);
  std::uint32_t t, d;
  PackedLocal(stamp, t, d);
  AddFileItem("NOTE.TXT;TEXT", "T:\\DOCS\\NOTE.TXT;TEXT");
  Bytes expected = HeaderSection("Hi", "BOB", "ALICE", 1);
  // 68 bytes of attachment header plus 3 of content. The size at offset 64 repeats the 3.
  Append(expected, {'P', 0, 71, 0, 0, 0});
  AppendText(expected, "NOTE.TXT");
  Append(expected, {0});
  AppendText(expected, "TEXT");
  Append(expected, {0, 0, 'D'});
  AppendZeros(expected, 30 - 16);    // rest of the name area
  AppendZeros(expected, 2);          // offset 30
  AppendText(expected, "MSDOS");
  AppendZeros(expected, 11);         // OS tag to offset 48
  Append(expected, {static_cast<std::uint8_t>(t), static_cast<std::uint8_t>(t >> 8),
                    static_cast<std::uint8_t>(t >> 16), static_cast<std::uint8_t>(t >> 24)});
  Append(expected, {static_cast<std::uint8_t>(d), static_cast<std::uint8_t>(d >> 8),
                    static_cast<std::uint8_t>(d >> 16), static_cast<std::uint8_t>(d >> 24)});
  AppendZeros(expected, 8);          // offsets 56-63
  Append(expected, {3, 0, 0, 0, 'a', 'b', 'c'});
  Append(expected, {'E', 0, 0, 0, 0, 0});
  EXPECT_EQ(WriteToFile(r_), expected);
}

// 29 characters and the semicolon fill 30 bytes, which leaves no room for the 'D' that follows
// shorter names. It has to be dropped, not written past the area into the OS tag.
TEST_F(WriteMessageTest, LongAttachmentNameStaysInsideTheNameArea) {
  WriteHostFile("X.DAT", {1});
  AddFileItem(std::string(29, 'N') + ";", "T:\\X.DAT");
  auto sections = Sections(WriteToFile(r_));
  ASSERT_EQ(sections[1].tag, 'P');
  Bytes area(sections[1].data.begin(), sections[1].data.begin() + 32);
  Bytes expected(29, 'N');
  AppendZeros(expected, 3);
  EXPECT_EQ(area, expected);
}

TEST_F(WriteMessageTest, MissingAttachmentFileFailsWithMinusOne) {
  AddFileItem("GONE.TXT", "T:\\GONE.TXT");
  std::int16_t rc = 0;
  // Passing `rc` keeps the helper from expecting 0.
  WriteToFile(r_, &rc);
  EXPECT_EQ(rc, -1);
}

// The texts exceed the 16384 bytes allowed per request, so they must be sent in parts, and a write
// that takes 7 bytes must be continued from the eighth.
TEST_F(WriteMessageTest, DispatcherStreamGetsTheSameBytesThroughShortWrites) {
  r_.toText = TextBlock(std::string(40000, 'x'));
  r_.body = TextBlock(std::string(30000, 'y'));
  r_.bodyLength = 30000;
  Bytes viaFile = WriteToFile(r_);
  Queue().chunk = 7;  // the forwarder takes 7 bytes at a time
  ASSERT_EQ(WriteMessage(DispatcherStream(5), r_), 0);
  EXPECT_EQ(Queue().output, viaFile);
  EXPECT_LE(Queue().largestRequest, 16384u);
}

}  // namespace
}  // namespace store_test
