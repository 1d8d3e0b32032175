// The attachment list against the Attachments field text, and its K sizes.
#include <cstring>

#include "store/attachments.h"
#include "tests/store/answers.h"
#include "tests/store/store_fixture.h"
#include "ui/files/files.h"

namespace store_test {
namespace {

using attach_test::AskedSoFar;
using attach_test::ScriptAnswers;

class AttachmentListTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    MessageRecordInit(record_);
    WriteHostFile("A.TXT", Bytes(10, 'a'));
    WriteHostFile("B.BIN", Bytes(300, 0));
    ASSERT_EQ(DriveSelectQuiet("T:"), 0);
    ASSERT_EQ(DirChangeQuiet("T:\\"), 0);
  }
  void TearDown() override {
    // The record goes first, while the base fixture it was set up under is still in place.
    MessageRecordRelease(record_);
    StoreTest::TearDown();
  }

  std::vector<std::string> Paths() {
    std::vector<std::string> out;
    for (int i = 0; i < record_.attachmentCount; ++i) {
      AttachmentItem item;
      EXPECT_TRUE(AttachmentAt(record_, i, item));
      // The name area is read as a C string, so only the part before its first NUL shows up.
      out.push_back(std::string(item.path) + "|" + item.nameArea + "|" + std::to_string(item.size));
    }
    return out;
  }
  // The caller owns the returned block, so the text is copied out before it is unlocked and freed.
  // An empty list also gives a valid handle, holding an empty string.
  std::string Text() {
    const MemHandle h = AttachmentListText(record_);
    EXPECT_NE(h, 0);
    std::string s = static_cast<const char*>(MemLock(h));
    MemUnlock(h);
    MemFree(h);
    return s;
  }

  MessageRecord record_;
};

TEST_F(AttachmentListTest, FieldTextBuildsTheListAndComesBack) {
  struct Case {
    const char* field;
    std::vector<bool> answers;
    std::int16_t result;
    std::vector<std::string> items;  // path|name area|size
    std::string text;                // the field text of the list
    std::vector<std::int16_t> shown;
  };
  // Paths are completed and upper-cased, a type after the semicolon is kept, and blanks and a
  // trailing comma are dropped. For a missing file, yes skips it and keeps the rest, while no
  // empties the list, including files already accepted.
  const Case cases[] = {
      {"", {}, 0, {}, "", {}},
      {"   ", {}, 0, {}, "", {}},
      {"T:\\A.TXT", {}, 0, {"T:\\A.TXT|A.TXT|10"}, "T:\\A.TXT", {}},
      {"t:\\a.txt;text", {}, 0, {"T:\\A.TXT;TEXT|A.TXT;TEXT|10"}, "T:\\A.TXT;TEXT", {}},
      {"A.TXT,  B.BIN ,", {}, 0, {"T:\\A.TXT|A.TXT|10", "T:\\B.BIN|B.BIN|300"}, "T:\\A.TXT,T:\\B.BIN", {}},
      // One file named twice, even with different types: nothing is kept.
      {"T:\\A.TXT,T:\\A.TXT;DOC", {}, kMsgQuietFailure, {}, "", {kMsgAttachmentInList}},
      {"T:\\GONE.TXT,T:\\B.BIN", {true}, 0, {"T:\\B.BIN|B.BIN|300"}, "T:\\B.BIN", {kMsgAttachmentMissing}},
      {"T:\\A.TXT,T:\\GONE.TXT,T:\\B.BIN", {false}, kMsgQuietFailure, {}, "", {kMsgAttachmentMissing}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    ScriptAnswers(c.answers);
    // The same record serves all cases, so each call must replace the list left by the one before.
    EXPECT_EQ(AttachmentListFromText(record_, c.field), c.result);
    EXPECT_EQ(Paths(), c.items);
    EXPECT_EQ(Text(), c.text);
    std::vector<std::int16_t> shown;
    for (const auto& a : AskedSoFar()) shown.push_back(a.code);
    EXPECT_EQ(shown, c.shown);
  }
  ScriptAnswers({true});
  AttachmentListFromText(record_, "T:\\GONE.TXT");
  ASSERT_EQ(AskedSoFar().size(), 1u);
  EXPECT_EQ(AskedSoFar()[0].extra, "T:\\GONE.TXT");
}

TEST_F(AttachmentListTest, ItemsCarriedFromAStoredMessageAreWrittenInParentheses) {
  ScriptAnswers({});
  ASSERT_EQ(AttachmentListFromText(record_, "T:\\A.TXT"), 0);
  // Makes room for a second item behind the one just listed; the handle is stored again because
  // resizing returns one.
  record_.attachments = MemResize(record_.attachments, 2 * kAttachmentItemSize);
  AttachmentItem stored{};
  stored.origin = kAttachFromMessage;
  // The area holds several strings with NULs between them, so strcpy would stop after REPORT.DOC.
  // The 18 bytes are the 17 written out plus the literal's own final NUL.
  std::memcpy(stored.nameArea, "REPORT.DOC\0DOC\0\0D", 18);
  std::strcpy(stored.stored.user, "BOB");
  std::memcpy(static_cast<AttachmentItem*>(MemLock(record_.attachments)) + 1, &stored, sizeof stored);
  MemUnlock(record_.attachments);
  // The item was copied straight into the block, so the count has to be raised by hand.
  record_.attachmentCount = 2;
  EXPECT_EQ(Text(), "T:\\A.TXT,(REPORT.DOC)");
  // The search compares the whole name and returns the item's index, or -1 for a mere beginning
  // such as "A.TX".
  EXPECT_EQ(AttachmentFind(record_, "REPORT.DOC"), 1);
  EXPECT_EQ(AttachmentFind(record_, "A.TXT"), 0);
  EXPECT_EQ(AttachmentFind(record_, "A.TX"), -1);
  // The stored item moves down to index 0 and the block shrinks to the size of one item.
  AttachmentRemove(record_, 0);
  EXPECT_EQ(Text(), "(REPORT.DOC)");
  EXPECT_EQ(MemSize(record_.attachments), kAttachmentItemSize);
}

TEST_F(AttachmentListTest, AddFileRefusesAMissingFileAndTheSameFileTwice) {
  ScriptAnswers({});
  EXPECT_EQ(AttachmentAddFile(record_, "T:\\NONE.TXT"), kFileErrNotFound);
  EXPECT_EQ(record_.attachmentCount, 0);
  EXPECT_EQ(AttachmentAddFile(record_, "T:\\A.TXT;TEXT"), 0);
  // The type is not part of the comparison: T:\A.TXT is refused although the listed item carries
  // ;TEXT.
  EXPECT_EQ(AttachmentAddFile(record_, "T:\\A.TXT"), kMsgAttachmentInList);
  ASSERT_FALSE(AskedSoFar().empty());
  EXPECT_EQ(AskedSoFar().back().code, kMsgAttachmentInList);
  EXPECT_EQ(Paths(), std::vector<std::string>{"T:\\A.TXT;TEXT|A.TXT;TEXT|10"});
  // A path an item cannot hold is never cut down to another file's name.
  const std::string longPath = "T:\\" + std::string(70, 'X');
  // The path has 73 characters; it is refused outright and the count stays at 1.
  EXPECT_EQ(AttachmentAppend(record_, longPath.c_str(), 1), kFileErrNoPath);
  EXPECT_EQ(record_.attachmentCount, 1);
}

// With at least one file the size is (bytes + 1024) / 1024, rounded down: 1023 gives 2047 / 1024 =
// 1, and 1024 gives 2. The extra 1024 is added once, not for each file.
TEST_F(AttachmentListTest, SizesInK) {
  struct Case {
    std::size_t bytes;
    std::uint32_t k;
  };
  for (const Case c : {Case{1, 1}, Case{1023, 1}, Case{1024, 2}, Case{0, 1}, Case{5 * 1024 * 1024, 5121}}) {
    SCOPED_TRACE(c.bytes);
    WriteHostFile("S.BIN", Bytes(c.bytes, 1));
    ScriptAnswers({});
    ASSERT_EQ(AttachmentListFromText(record_, "T:\\S.BIN"), 0);
    EXPECT_EQ(AttachmentSizeK(AttachmentTotalBytes(record_), record_.attachmentCount), c.k);
  }
  ASSERT_EQ(AttachmentListFromText(record_, ""), 0);
  // An empty list counts as 0 K, whereas one empty file counts as 1 K, so the item count matters
  // as well as the bytes.
  EXPECT_EQ(AttachmentSizeK(AttachmentTotalBytes(record_), record_.attachmentCount), 0u);
  // Sums beyond 32 bits are not wrapped.
  EXPECT_EQ(AttachmentSizeK(std::uint64_t{3} << 32, 2), ((std::uint64_t{3} << 32) + 1024) / 1024);
}

}  // namespace
}  // namespace store_test
