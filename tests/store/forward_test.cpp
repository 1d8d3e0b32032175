#include <cstring>

#include "store/cipher.h"
#include "store/codes.h"
#include "store/mailbox.h"
#include "tests/store/message_helpers.h"
#include "ui/files/files.h"

namespace store_test {
namespace {

// Forwarding an attachment out of a stored message: the 'P' section is
// taken from the stored file, deciphered with the key of the stored message
// and enciphered with the key of the new one.
class ForwardTest : public StoreTest {
 protected:
  // Stores a message with one attachment (enciphered when a password is
  // given) in ALICE's mailbox and reads it back; the read item.
  AttachmentItem StoreAndRead(const std::string& password) {
    WriteHostFile("PAYLOAD.BIN", payload_);
    MailboxSlot* slot = OpenMailbox("ALICE", kRoot);
    EXPECT_NE(slot, nullptr);
    EXPECT_EQ(AddMessageSlot(slot), 0);
    MessageRecord r;
    MessageRecordInit(r);
    std::strcpy(r.fromName, "BOB");
    if (!password.empty()) {
      r.encryptMode = 1;
      std::strcpy(r.password, password.c_str());
      DeriveCipherKey(1, password.c_str(), gEncipherState);
    }
    AttachmentItem item{};
    std::strcpy(item.nameArea, "PAYLOAD.BIN;DATA");
    std::strcpy(item.path, "T:\\PAYLOAD.BIN;DATA");
    r.attachments = MemAlloc(108);
    std::memcpy(MemLock(r.attachments), &item, 108);
    r.attachmentCount = 1;
    EXPECT_EQ(WriteMessage(MailboxStream(slot), r), 0);
    MessageRecordRelease(r);
    if (!password.empty()) AnswerPasswords({password});
    EXPECT_EQ(ReadStoredMessage(slot, 0, r), 0);
    EXPECT_EQ(r.attachmentCount, 1);
    std::memcpy(&item, MemLock(r.attachments), 108);
    MessageRecordRelease(r);
    MailboxClose(slot, false);
    std::remove((host_ + "/PAYLOAD.BIN").c_str());  // only the stored copy remains
    return item;
  }

  Bytes Forward(const AttachmentItem& item, const std::string& password, std::int16_t* rc = nullptr) {
    MessageRecord r;
    MessageRecordInit(r);
    std::strcpy(r.fromName, "ALICE");
    if (!password.empty()) {
      r.encryptMode = 1;
      DeriveCipherKey(1, password.c_str(), gEncipherState);
    }
    r.attachments = MemAlloc(108);
    std::memcpy(MemLock(r.attachments), &item, 108);
    r.attachmentCount = 1;
    Bytes out = WriteToFile(r, rc, "FWD.MSG");
    MessageRecordRelease(r);
    return out;
  }

  // The attachment's header and bytes of the single 'P' section, plain.
  Bytes PlainAttachment(const Bytes& stream, const std::string& password) {
    for (const Section& s : Sections(stream)) {
      if (s.tag != 'P') continue;
      Bytes data = s.data;
      EXPECT_EQ(s.flags, password.empty() ? 0 : 0x80);
      if (!password.empty()) {
        CipherState d{};
        DeriveCipherKey(1, password.c_str(), d);
        DecipherBytes(d, data.data(), data.data(), static_cast<std::uint32_t>(data.size()));
      }
      return data;
    }
    ADD_FAILURE() << "no attachment section";
    return {};
  }

  Bytes payload_ = [] {
    Bytes b(40000);
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 131 + 7);
    return b;
  }();
};

TEST_F(ForwardTest, EncipheredStoredAttachmentIntoPlainMessage) {
  AttachmentItem item = StoreAndRead("OLDPASS");
  ASSERT_EQ(item.origin, 1);
  Bytes out = Forward(item, "");
  Bytes data = PlainAttachment(out, "");
  ASSERT_EQ(data.size(), 68 + payload_.size());
  EXPECT_EQ(0, std::memcmp(data.data(), "PAYLOAD.BIN\0DATA\0\0D", 19));
  EXPECT_EQ(Bytes(data.begin() + 68, data.end()), payload_);
  EXPECT_EQ(MailboxSlotsInUse(), 0);
}

TEST_F(ForwardTest, PlainStoredAttachmentIntoEncipheredMessage) {
  AttachmentItem item = StoreAndRead("");
  Bytes out = Forward(item, "NEWPASS");
  Bytes data = PlainAttachment(out, "NEWPASS");
  ASSERT_EQ(data.size(), 68 + payload_.size());
  EXPECT_EQ(Bytes(data.begin() + 68, data.end()), payload_);
  // And the forwarded message reads back with the new password.
  MessageRecord r;
  AnswerPasswords({"NEWPASS"});
  ASSERT_EQ(ReadFromBytes(out, r), 0);
  EXPECT_EQ(r.attachmentCount, 1);
  MessageRecordRelease(r);
}

TEST_F(ForwardTest, EncipheredIntoEncipheredWithAnotherPassword) {
  AttachmentItem item = StoreAndRead("FIRST");
  Bytes data = PlainAttachment(Forward(item, "SECOND"), "SECOND");
  EXPECT_EQ(Bytes(data.begin() + 68, data.end()), payload_);
}

// Another client compacted the mailbox while the message was being
// forwarded: its index now names another message, its file name still it.
TEST_F(ForwardTest, AMovedMessageIsFoundByItsFileName) {
  AttachmentItem item = StoreAndRead("");
  EXPECT_STREQ(item.stored.fileName, "AAAAAAAB");
  MailboxSlot* slot = OpenMailbox("ALICE", kRoot);
  ASSERT_NE(slot, nullptr);
  ASSERT_EQ(AddMessageSlot(slot), 1);
  MessageRecord other;
  MessageRecordInit(other);
  std::strcpy(other.fromName, "CAROL");
  ASSERT_EQ(WriteMessage(MailboxStream(slot), other), 0);
  MessageRecordRelease(other);
  MailboxClose(slot, false);
  item.stored.messageIndex = 1;
  std::int16_t rc = -1;
  Bytes data = PlainAttachment(Forward(item, "", &rc), "");
  EXPECT_EQ(rc, 0);
  ASSERT_EQ(data.size(), 68 + payload_.size());
  EXPECT_EQ(Bytes(data.begin() + 68, data.end()), payload_);
}

TEST_F(ForwardTest, MissingMailboxOrMessageFails) {
  AttachmentItem item = StoreAndRead("");
  AttachmentItem wrongIndex = item;
  wrongIndex.stored.messageIndex = 9;
  wrongIndex.stored.fileName[0] = 0;  // a reference by index alone
  std::int16_t rc = 0;
  Forward(wrongIndex, "", &rc);
  EXPECT_EQ(rc, kStoreErrDamaged);
  AttachmentItem gone = item;
  std::strcpy(gone.stored.fileName, "AAAAAAAZ");
  Forward(gone, "", &rc);
  EXPECT_EQ(rc, kStoreErrAttachment);
  AttachmentItem wrongOffset = item;
  wrongOffset.stored.sectionOffset = 3;
  Forward(wrongOffset, "", &rc);
  EXPECT_EQ(rc, kStoreErrDamaged);
  EXPECT_EQ(MailboxSlotsInUse(), 0);
}

}  // namespace
}  // namespace store_test
