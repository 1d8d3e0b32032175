// Read receipts through the real dispatcher: who gets them, what they
// say, and that they carry the enciphering of the original.
#include <cstring>
#include <string>

#include "delivery/receipt.h"
#include "store/notify.h"
#include "tests/delivery/send_fixture.h"

namespace send_test {
namespace {

MessageRecord Certified(const char* sender, uint16_t handling = 0x08) {
  MessageRecord m;
  MessageRecordInit(m);
  std::strcpy(m.toName, "ALICE");
  std::strcpy(m.fromName, "BOB");
  std::strcpy(m.subject, "Contract for the new office");  // 27 characters
  m.handling = handling;
  m.body = TextBlockNew(std::string("Please sign.\r\n"));
  m.bodyLength = 14;
  if (sender) m.senderText = TextBlockNew(std::string(sender));
  return m;
}

const char* gAnswer = "";
int gAsked = 0;
int16_t Answer(char* password) {
  ++gAsked;
  std::snprintf(password, 16, "%s", gAnswer);
  return 0;
}

class ReceiptTest : public SendTest {
 protected:
  void TearDown() override {
    StoreSetPasswordPrompt(nullptr);
    SendTest::TearDown();
  }
};

TEST_F(ReceiptTest, KindsAndWhatTheReceiptSays) {
  Mailroom({"ALICE", "BOB"});
  struct Case {
    ReceiptKind kind;
    const char* opening;
  };
  const Case cases[] = {{kReceiptRead, "The following message has been read:\r\n\r\n"},
                        {kReceiptDeletedUnread, "The following message has been deleted without being read:\r\n\r\n"}};
  for (const Case& c : cases) {
    MessageRecord m = Certified("BOB", 0x08 | 0x20 | 2);
    SendReceipt(m, c.kind);
    MessageRecordRelease(m);
    EXPECT_EQ(DeliveryLogCount(), 0);  // nothing of it is shown
    const auto bob = TakeQueue("BOB");
    ASSERT_EQ(bob.size(), 1u);
    EXPECT_EQ(bob[0].from, "ALICE");
    EXPECT_EQ(bob[0].subject, "Rcpt: Contract for the new of");  // cut to 29
    EXPECT_EQ(bob[0].handling, 1);  // 2nd class, neither certified nor anything else
    EXPECT_EQ(bob[0].body.rfind(std::string(c.opening) + "To: ALICE\r\nFrom: BOB\r\n", 0), 0u) << bob[0].body;
    EXPECT_NE(bob[0].body.find("Please sign."), std::string::npos);
  }
  EXPECT_TRUE(Mailbox("ALICE").empty());  // no kept copy
}

TEST_F(ReceiptTest, OnlyCertifiedMailAndOnlyTheSender) {
  Mailroom({"ALICE", "BOB", "CAROL"});
  MessageRecord plain = Certified("BOB", 0x01);
  SendReceipt(plain, kReceiptRead);
  MessageRecordRelease(plain);
  EXPECT_TRUE(TakeQueue("BOB").empty());
  // A sender text is outside input: a list or several names in it cannot
  // spread the receipt.
  struct Case {
    const char* sender;
    const char* gets;
  };
  const Case cases[] = {{"BOB, CAROL", "BOB"}, {"BOB:CAROL", "BOB"}, {nullptr, "BOB"},
                        {"*STAFF", nullptr}, {"BOB?\x01", "BOB"}, {"(CAROL)", nullptr}};
  for (const Case& c : cases) {
    MessageRecord m = Certified(c.sender);
    SendReceipt(m, kReceiptRead);
    MessageRecordRelease(m);
    const size_t bob = TakeQueue("BOB").size(), carol = TakeQueue("CAROL").size();
    EXPECT_EQ(bob, c.gets ? 1u : 0u) << (c.sender ? c.sender : "(none)");
    EXPECT_EQ(carol, 0u) << (c.sender ? c.sender : "(none)");
    EXPECT_TRUE(Shown().empty()) << (c.sender ? c.sender : "(none)");  // nothing bothers the reader
  }
}

TEST_F(ReceiptTest, AnEncipheredOriginalGivesAnEncipheredReceipt) {
  Mailroom({"ALICE", "BOB"});
  MessageRecord m = Certified("BOB", 0x08 | 0x10 | 1);
  m.encryptMode = 1;
  std::strcpy(m.password, "OPEN SESAME");
  SendReceipt(m, kReceiptRead);
  MessageRecordRelease(m);
  StoreSetPasswordPrompt(Answer);
  gAnswer = "OPEN SESAME";
  gAsked = 0;
  const auto got = TakeQueue("BOB");
  // Reading asked for the password, and this one's key deciphers it.
  EXPECT_EQ(gAsked, 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].handling, 1 | 0x10);
  EXPECT_NE(got[0].body.find("Please sign."), std::string::npos);
}

}  // namespace
}  // namespace send_test
