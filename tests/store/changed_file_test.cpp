// A file that changes between the listing and the send: the section holds
// what the file has when it is sent, and a file that shrinks while it is
// copied fails the send with a warning saying so.
#include <unistd.h>

#include <cstring>

#include "store/attachments.h"
#include "store/notify.h"
#include "tests/store/answers.h"
#include "tests/store/message_helpers.h"

namespace store_test {
namespace {

std::vector<std::string> gWarnings;
std::string gShrink;

void RecordWarning(const char* text) { gWarnings.push_back(text); }
// Once the copy of the file's bytes is under way.
void ShrinkOnce() {
  if (gShrink.empty() || Queue().output.size() < 30000) return;
  ASSERT_EQ(truncate(gShrink.c_str(), 100), 0);
  gShrink.clear();
}

class ChangedFileTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    gWarnings.clear();
    StoreSetWarningFn(RecordWarning);
    MessageRecordInit(record_);
    std::strcpy(record_.fromName, "ALICE");
  }
  void TearDown() override {
    StoreSetWarningFn(nullptr);
    Queue().afterWrite = nullptr;
    MessageRecordRelease(record_);
    StoreTest::TearDown();
  }
  MessageRecord record_;
};

TEST_F(ChangedFileTest, TheSectionHoldsTheBytesTheFileHasWhenSent) {
  WriteHostFile("GROWS.BIN", Bytes(10, 'a'));
  attach_test::ScriptAnswers({});
  ASSERT_EQ(AttachmentListFromText(record_, "T:\\GROWS.BIN"), 0);
  AttachmentItem item;
  ASSERT_TRUE(AttachmentAt(record_, 0, item));
  EXPECT_EQ(item.size, 10u);
  const Bytes grown(5000, 'b');
  WriteHostFile("GROWS.BIN", grown);
  std::int16_t rc = 1;
  const std::vector<Section> sections = Sections(WriteToFile(record_, &rc));
  EXPECT_EQ(rc, 0);
  const Section* p = nullptr;
  for (const Section& s : sections)
    if (s.tag == 'P') p = &s;
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->length, 68 + 5000);
  EXPECT_EQ(p->data[64] | p->data[65] << 8, 5000);
  EXPECT_EQ(Bytes(p->data.begin() + 68, p->data.end()), grown);
  EXPECT_TRUE(gWarnings.empty());
}

TEST_F(ChangedFileTest, AFileThatShrinksWhileSentFailsTheSendAndSaysWhy) {
  WriteHostFile("SHRINKS.BIN", Bytes(100000, 'c'));
  attach_test::ScriptAnswers({});
  ASSERT_EQ(AttachmentListFromText(record_, "T:\\SHRINKS.BIN"), 0);
  gShrink = host_ + "/SHRINKS.BIN";
  Queue().afterWrite = ShrinkOnce;
  EXPECT_EQ(WriteMessage(DispatcherStream(1), record_), -1);
  ASSERT_EQ(gWarnings.size(), 1u);
  EXPECT_EQ(gWarnings[0], "Attachment T:\\SHRINKS.BIN changed while it was sent");
  // No 'E' section: the copy cannot pass for a whole message.
  const Bytes& out = Queue().output;
  ASSERT_GE(out.size(), 6u);
  EXPECT_NE(Bytes(out.end() - 6, out.end()), (Bytes{'E', 0, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace store_test
