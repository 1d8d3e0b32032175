/*
 * Runs CopyMessage from a prepared queue input into a file and checks that the bytes arrive
 * unchanged while the message record is filled on the way. A test builds its sections as bytes,
 * puts them in Queue().input and only then calls CopyToFile, which returns what reached the file.
 * Damaged input and a failing read are checked by result code alone. The record is set up before
 * each test and released before the base fixture is torn down.
 */
#include <cstring>

#include "store/codes.h"
#include "tests/store/message_helpers.h"
#include "ui/files/files.h"

namespace store_test {
namespace {

class CopyMessageTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    MessageRecordInit(r_);
  }
  void TearDown() override {
    MessageRecordRelease(r_);
    StoreTest::TearDown();
  }
  // Copies the queue's input into T:\COPY.MSG; the file's bytes.
  Bytes CopyToFile(std::int16_t expected = 0) {
    // The result is checked without leaving the function, so the file is closed even on a
    // mismatch, and closed before it is read back.
    std::int16_t h = FileCreate("T:\\COPY.MSG", 0);
    EXPECT_EQ(CopyMessage(r_, DispatcherStream(5), FileStream(h)), expected);
    FileClose(h);
    return ReadHostFile("COPY.MSG");
  }
  MessageRecord r_;
};

Bytes Attachment(const std::string& name, const Bytes& data, std::uint8_t flags) {
  Bytes b;
  // The length covers a 68-byte name field and the data: "F0" with 20000 bytes gives 20068, made
  // of 2 name bytes, 66 zeros and the data. A name longer than 68 would make the unsigned
  // subtraction wrap.
  AppendSection(b, 'P', flags, static_cast<std::int32_t>(68 + data.size()));
  AppendText(b, name);
  AppendZeros(b, 68 - name.size());
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

TEST_F(CopyMessageTest, CopiesEverySectionUnchangedAndFillsTheRecord) {
  Bytes s = TextSection('R', "GATE:BOB");
  Bytes h = HeaderSection("Arrived", "BOB", "ALICE", 0x18);
  s.insert(s.end(), h.begin(), h.end());
  Bytes unknown;
  AppendSection(unknown, 'X', 0x33, 4);
  Append(unknown, {1, 2, 3, 4});
  s.insert(s.end(), unknown.begin(), unknown.end());
  Bytes a;
  AppendSection(a, 'A', 1, 4);
  // The verifier 0x66666662 that cipher_test derives from password "AB", low byte first.
  Append(a, {0x62, 0x66, 0x66, 0x66});
  s.insert(s.end(), a.begin(), a.end());
  Bytes m;
  AppendSection(m, 'M', 0x80, 6);
  // "HELLO" and its NUL as cipher_test enciphers them under "AB"; the copy has to carry them still
  // enciphered.
  Append(m, {0x19, 0x10, 0x19, 0x19, 0x07, 0x45});
  s.insert(s.end(), m.begin(), m.end());
  for (int i = 0; i < 3; ++i) {
    Bytes p = Attachment("F" + std::to_string(i), Bytes(20000, static_cast<std::uint8_t>(i)), 0x80);
    s.insert(s.end(), p.begin(), p.end());
  }
  Bytes e = EndSection();
  s.insert(s.end(), e.begin(), e.end());
  Queue().input = s;
  Queue().input.push_back('!');  // nothing after 'E' is taken
  Queue().chunk = 999;
  EXPECT_EQ(CopyToFile(), s);
  // The name comes from the route "GATE:BOB", up to the colon, and not from the header's BOB.
  EXPECT_STREQ(r_.toName, "GATE");
  EXPECT_STREQ(r_.fromName, "ALICE");
  EXPECT_STREQ(r_.subject, "Arrived");
  EXPECT_EQ(r_.handling, 0x18);
  EXPECT_EQ(r_.time, kFrozenTime);
  EXPECT_EQ(r_.date, kFrozenDate);
  EXPECT_EQ(r_.attachmentCount, 3);
  EXPECT_EQ(PasswordQuestions(), 0);  // nothing is deciphered on the way
  EXPECT_EQ(Queue().position, s.size());
}

TEST_F(CopyMessageTest, LongHeaderSectionStaysWellFormed) {
  Bytes s = HeaderSection("S", "BOB", "ALICE", 1);
  // Raises the low byte of the header's length so that the six bytes appended next belong to the
  // same section.
  s[2] = 100;
  AppendText(s, "sixsix");
  Bytes e = EndSection();
  s.insert(s.end(), e.begin(), e.end());
  Queue().input = s;
  EXPECT_EQ(CopyToFile(), s);
  EXPECT_STREQ(r_.subject, "S");
}

TEST_F(CopyMessageTest, SourceEndingEarlyEndsTheCopy) {
  Bytes s = TextSection('D', "BOB");
  // The section claims 500 bytes but nine follow. The copy still returns 0 and keeps the claimed
  // length as it stood.
  AppendSection(s, 'M', 0, 500);
  AppendText(s, "only this");
  Queue().input = s;
  EXPECT_EQ(CopyToFile(), s);
}

TEST_F(CopyMessageTest, NegativeLengthIsDamage) {
  Bytes s;
  AppendSection(s, 'M', 0, -1);
  Queue().input = s;
  CopyToFile(kStoreErrDamaged);
}

TEST_F(CopyMessageTest, ShortRouteAndTruncatedRoute) {
  Bytes s;
  // Of the 40 bytes claimed only four arrive, and they still become the recipient's name.
  AppendSection(s, 'R', 0, 40);
  AppendText(s, "NEAR");
  Queue().input = s;
  EXPECT_EQ(CopyToFile(), s);
  EXPECT_STREQ(r_.toName, "NEAR");
}

TEST_F(CopyMessageTest, ReadErrorIsReturned) {
  Queue().input = TextSection('D', std::string(3000, 'q'));
  Queue().chunk = 100;
  Queue().failReadAfter = 3;
  CopyToFile(-8);
}

}  // namespace
}  // namespace store_test
