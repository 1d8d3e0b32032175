#include <cstring>

#include "store/cipher.h"
#include "store/codes.h"
#include "tests/store/message_helpers.h"
#include "ui/files/files.h"

namespace store_test {
namespace {

// Holds one record to write from and one to read into. Their text blocks come from the pool that
// the base class sets up, so both are released before the base TearDown calls MemDone.
class ReadMessageTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    MessageRecordInit(in_);
    MessageRecordInit(out_);
  }
  void TearDown() override {
    MessageRecordRelease(in_);
    MessageRecordRelease(out_);
    StoreTest::TearDown();
  }
  // Appends one entry to the record's attachment list, a single block of 108-byte items. The item
  // starts zeroed, so copying the strings without their NUL still leaves them terminated as long
  // as they are shorter than their arrays.
  void AddFileItem(MessageRecord& r, const std::string& nameArea, const std::string& path) {
    AttachmentItem item{};
    std::memcpy(item.nameArea, nameArea.c_str(), nameArea.size());
    std::memcpy(item.path, path.c_str(), path.size());
    std::uint32_t n = static_cast<std::uint32_t>(r.attachmentCount);
    // The first item allocates the block and later ones grow it. With n = 1 the block becomes 216
    // bytes and the new item goes to offset 108.
    r.attachments = r.attachments ? MemResize(r.attachments, (n + 1) * 108) : MemAlloc(108);
    std::memcpy(static_cast<std::uint8_t*>(MemLock(r.attachments)) + n * 108, &item, 108);
    MemUnlock(r.attachments);
    ++r.attachmentCount;
  }
  // Returns a copy, so the block can be unlocked before the caller looks at the fields.
  AttachmentItem Item(const MessageRecord& r, int i) {
    AttachmentItem item;
    std::memcpy(&item, static_cast<std::uint8_t*>(MemLock(r.attachments)) + i * 108, 108);
    MemUnlock(r.attachments);
    return item;
  }
  MessageRecord in_, out_;
};

// One row of the round-trip table. The flags pick which optional parts of in_ are filled, and the
// same flags then decide what out_ must hold.
struct Combination {
  const char* label;
  bool route, toText, cc, bcc, draft, trail, sender, body, attach, encrypt;
};

TEST_F(ReadMessageTest, RoundTripsEveryFieldCombination) {
  WriteHostFile("A1.TXT", {'o', 'n', 'e'});
  WriteHostFile("A2.BIN", Bytes(5000, 0xAB));
  const Combination cases[] = {
      {"bare", false, false, false, false, false, false, false, false, false, false},
      {"plain full", true, true, true, false, false, true, true, true, true, false},
      {"draft with bcc", false, true, true, true, true, false, true, true, false, false},
      {"bcc outside draft dropped", false, true, false, true, false, false, false, true, false, false},
      {"enciphered", true, true, false, false, false, false, true, true, true, true},
      {"enciphered draft", false, true, true, true, true, true, true, true, true, true},
  };
  // Both records are released within each pass, so a field left over from the row before cannot
  // make a check succeed.
  for (const Combination& c : cases) {
    SCOPED_TRACE(c.label);
    MessageRecordRelease(in_);
    MessageRecordInit(in_);
    std::strcpy(in_.toName, "BOB");
    std::strcpy(in_.fromName, "ALICE");
    std::strcpy(in_.subject, "Round trip");
    in_.handling = 0x2A;
    if (c.route) in_.routeText = TextBlock("HUB:BOB");
    if (c.toText) in_.toText = TextBlock("BOB, CAROL");
    if (c.cc) in_.ccText = TextBlock("DAN");
    if (c.bcc) in_.bccText = TextBlock("EVE");
    if (c.draft) in_.draftFlags = 1;
    if (c.trail) in_.trailText = TextBlock("Originated by :ALICE");
    if (c.sender) in_.senderText = TextBlock("ALICE");
    if (c.body) {
      in_.body = TextBlock("Dear Bob,\r\nsee you.");
      // 9 characters for "Dear Bob,", 2 for the line end and 8 for "see you." make 19; the NUL is
      // not counted.
      in_.bodyLength = 19;
    }
    if (c.attach) {
      AddFileItem(in_, "A1.TXT;TEXT", "T:\\A1.TXT;TEXT");
      AddFileItem(in_, "A2.BIN", "T:\\A2.BIN");
    }
    if (c.encrypt) {
      in_.encryptMode = 1;
      std::strcpy(in_.password, "Sesame");
      // The key is made from "Sesame" while the reader is answered "SESAME". The round trip
      // therefore also checks that the two spellings give the same key, and out_.password holds
      // the spelling that was typed.
      DeriveCipherKey(1, "Sesame", gEncipherState);
      AnswerPasswords({"SESAME"});
    }
    Bytes bytes = WriteToFile(in_);
    MessageRecordRelease(out_);
    // The counter is reset only in SetUp, so it runs on over the rows; the difference gives the
    // questions of this row alone.
    int questionsBefore = PasswordQuestions();
    ASSERT_EQ(ReadFromBytes(bytes, out_), 0);
    EXPECT_STREQ(out_.toName, c.route ? "HUB" : "BOB");  // the route's first element wins
    EXPECT_STREQ(out_.fromName, "ALICE");
    EXPECT_STREQ(out_.subject, "Round trip");
    EXPECT_EQ(out_.handling, 0x2A);
    EXPECT_EQ(out_.time, kFrozenTime);
    EXPECT_EQ(out_.date, kFrozenDate);
    EXPECT_EQ(BlockString(out_.routeText), c.route ? "HUB:BOB" : "<none>");
    EXPECT_EQ(BlockString(out_.toText), c.toText ? "BOB, CAROL" : "<none>");
    EXPECT_EQ(BlockString(out_.ccText), c.cc ? "DAN" : "<none>");
    EXPECT_EQ(BlockString(out_.bccText), c.bcc && c.draft ? "EVE" : "<none>");
    EXPECT_EQ(BlockString(out_.trailText), c.trail ? "Originated by :ALICE" : "<none>");
    EXPECT_EQ(BlockString(out_.senderText), c.sender ? "ALICE" : "<none>");
    EXPECT_EQ(BlockString(out_.body), c.body ? "Dear Bob,\r\nsee you." : "<none>");
    EXPECT_EQ(out_.bodyLength, c.body ? 19 : 0);
    EXPECT_EQ(out_.encryptMode, c.encrypt ? 1 : 0);
    EXPECT_STREQ(out_.password, c.encrypt ? "SESAME" : "");
    // One question serves the whole message, however many enciphered sections it has.
    EXPECT_EQ(PasswordQuestions() - questionsBefore, c.encrypt ? 1 : 0);
    ASSERT_EQ(out_.attachmentCount, c.attach ? 2 : 0);
    if (c.attach) {
      AttachmentItem a = Item(out_, 0), b = Item(out_, 1);
      // The ';' between name and type has become a NUL, and a double NUL closes the pair before
      // the 'D': 6 + 1 + 4 + 2 + 1 = 14 bytes. Without a type the double NUL follows the name
      // directly. memcmp is needed because a string compare would stop at the first NUL.
      EXPECT_EQ(0, std::memcmp(a.nameArea, "A1.TXT\0TEXT\0\0D", 14));
      EXPECT_EQ(a.size, 3u);
      EXPECT_EQ(0, std::memcmp(b.nameArea, "A2.BIN\0\0D", 9));
      EXPECT_EQ(b.size, 5000u);
      EXPECT_EQ(a.origin, 0);  // not read from a mailbox
    }
    // The attachment bytes themselves: deciphered by hand from the stream.
    if (c.attach) {
      for (const Section& s : Sections(bytes)) {
        // An attachment section is a 68-byte header followed by the file's bytes, so 71 picks out
        // A1.TXT; A2.BIN makes a section of 5068.
        if (s.tag != 'P' || s.length != 68 + 3) continue;
        Bytes data = s.data;
        if (c.encrypt) {
          EXPECT_EQ(s.flags, 0x80);
          // A freshly derived state must decipher the section by itself, header and file bytes in
          // one run, whatever sections came before it.
          CipherState d{};
          DeriveCipherKey(1, "SESAME", d);
          DecipherBytes(d, data.data(), data.data(), static_cast<std::uint32_t>(data.size()));
        }
        EXPECT_EQ(Bytes(data.end() - 3, data.end()), (Bytes{'o', 'n', 'e'}));
      }
    }
    // The encipher state is global and would otherwise carry this row's key into the next one.
    gEncipherState = CipherState{};
    Shown().clear();
  }
}

// The key in the stream comes from "RIGHT" and the answer is "WRONG". The read must stop at the
// verifier with one message shown, keeping the fields already read and never producing a body.
TEST_F(ReadMessageTest, WrongPasswordIsRefusedWithPermissionDenied) {
  std::strcpy(in_.subject, "Secret");
  in_.encryptMode = 1;
  DeriveCipherKey(1, "RIGHT", gEncipherState);
  in_.body = TextBlock("hidden text");
  in_.bodyLength = 11;
  in_.toText = TextBlock("BOB");
  Bytes bytes = WriteToFile(in_);
  AnswerPasswords({"WRONG"});
  EXPECT_EQ(ReadFromBytes(bytes, out_), kMsgPermissionDenied);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].code, -11002);
  EXPECT_EQ(out_.body, 0);                  // nothing after the 'A' section
  EXPECT_STREQ(out_.subject, "Secret");     // what came before stays
  EXPECT_EQ(BlockString(out_.toText), "BOB");
}

// An empty answer counts as a cancel: the return code is the same as for a wrong password, but
// nothing is shown to the user.
TEST_F(ReadMessageTest, CancelledPasswordEndsWithoutMessage) {
  in_.encryptMode = 1;
  DeriveCipherKey(1, "RIGHT", gEncipherState);
  in_.body = TextBlock("hidden");
  in_.bodyLength = 6;
  Bytes bytes = WriteToFile(in_);
  AnswerPasswords({""});
  EXPECT_EQ(ReadFromBytes(bytes, out_), kMsgPermissionDenied);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(out_.body, 0);
}

TEST_F(ReadMessageTest, PasswordDialogThatCannotShowGivesOutOfMemory) {
  in_.encryptMode = 1;
  DeriveCipherKey(1, "RIGHT", gEncipherState);
  Bytes bytes = WriteToFile(in_);
  PasswordDialogFails();
  EXPECT_EQ(ReadFromBytes(bytes, out_), -500);
}

TEST_F(ReadMessageTest, UnknownSectionsAndLongHeaderAreSkipped) {
  Bytes s;
  AppendSection(s, 'Z', 0, 5);
  AppendText(s, "12345");
  Bytes h = HeaderSection("Subj", "BOB", "ALICE", 1);
  // Byte 2 is the lowest byte of the section length, after tag and flags. The new length of 104
  // still fits in that byte, so the other three stay zero.
  h[2] = 94 + 10;  // ten extra bytes after the known header
  s.insert(s.end(), h.begin(), h.end());
  AppendText(s, "EXTRA-DATA");
  Bytes body = TextSection('M', "text");
  s.insert(s.end(), body.begin(), body.end());
  AppendSection(s, 'E', 0, 0);
  AppendText(s, "after the end");
  ASSERT_EQ(ReadFromBytes(s, out_), 0);
  EXPECT_STREQ(out_.subject, "Subj");
  EXPECT_EQ(BlockString(out_.body), "text");
  EXPECT_EQ(out_.bodyLength, 4);
}

// Sender and recipients come before the header here and must survive it. The stream has no 'E'
// section, and simply running out at a section boundary still counts as success.
TEST_F(ReadMessageTest, SectionsInAnyOrderAndStreamWithoutEnd) {
  Bytes s = TextSection('B', "SENDER");
  Bytes h = HeaderSection("S", "BOB", "ALICE", 1);
  Bytes d = TextSection('D', "BOB");
  s.insert(s.end(), d.begin(), d.end());
  s.insert(s.end(), h.begin(), h.end());
  ASSERT_EQ(ReadFromBytes(s, out_), 0);
  EXPECT_EQ(BlockString(out_.senderText), "SENDER");
  EXPECT_EQ(BlockString(out_.toText), "BOB");
  EXPECT_STREQ(out_.fromName, "ALICE");
}

// The first element ends at a colon, at a quote or after 23 characters, whichever comes first. It
// replaces the header's "HEADER" even when the route is empty, which leaves an empty name.
TEST_F(ReadMessageTest, RouteFirstElementBecomesTheToName) {
  struct Case { const char* route; const char* to; };
  const Case cases[] = {
      {"FRONT DESK:BOB", "FRONT DESK"},
      {"BOB", "BOB"},
      {"HUB\"Q\":BOB", "HUB"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123:X", "ABCDEFGHIJKLMNOPQRSTUVW"},
      {"", ""},
  };
  for (const Case& c : cases) {
    Bytes s = HeaderSection("S", "HEADER", "ALICE", 1);
    Bytes r = TextSection('R', c.route);
    s.insert(s.end(), r.begin(), r.end());
    MessageRecordRelease(out_);
    ASSERT_EQ(ReadFromBytes(s, out_), 0);
    EXPECT_STREQ(out_.toName, c.to) << c.route;
  }
}

// A second header overwrites subject and sender, but the to-name is taken only while it is still
// empty, so "FIRST" stays.
TEST_F(ReadMessageTest, ToNameFromHeaderOnlyWhenEmpty) {
  Bytes s = HeaderSection("one", "FIRST", "A", 1);
  Bytes second = HeaderSection("two", "SECOND", "B", 2);
  s.insert(s.end(), second.begin(), second.end());
  ASSERT_EQ(ReadFromBytes(s, out_), 0);
  EXPECT_STREQ(out_.toName, "FIRST");
  EXPECT_STREQ(out_.subject, "two");
  EXPECT_STREQ(out_.fromName, "B");
}

// ---- damaged and hostile streams -------------------------------------------------

TEST_F(ReadMessageTest, DamagedStreamsGiveAnErrorOrACut) {
  struct Case { const char* label; Bytes stream; std::int16_t result; };
  // Takes the declared length and the number of bytes really present separately, so that a row can
  // make them disagree.
  auto section = [](char tag, std::int32_t length, std::size_t dataBytes) {
    Bytes b;
    AppendSection(b, tag, 0, length);
    AppendZeros(b, dataBytes);
    return b;
  };
  // A length that is negative, or too small for the fixed part of its section (67 where 'P' needs
  // 68), is damage. A plausible length that the stream does not fulfil is only a cut and returns
  // 0, and so does a stream that ends inside the 6-byte section header.
  const Case cases[] = {
      {"negative length", section('M', -5, 10), kStoreErrDamaged},
      {"negative unknown", section('Q', -1, 0), kStoreErrDamaged},
      {"short header section", section('H', 10, 10), kStoreErrDamaged},
      {"short attachment", section('P', 67, 67), kStoreErrDamaged},
      {"short verifier", section('A', 3, 3), kStoreErrDamaged},
      {"body beyond the stream", section('M', 0x7FFFFFFF, 3), 0},
      {"text beyond the stream", section('T', 1000, 10), 0},
      {"unknown beyond the stream", section('Z', 0x7FFFFFFF, 1), 0},
      {"attachment beyond the stream", section('P', 0x7FFFFFF0, 68), 0},
      {"header cut", section('H', 94, 20), 0},
      {"half a section header", Bytes{'M', 0, 5}, 0},
      {"empty", Bytes{}, 0},
      {"zero-length body", section('M', 0, 0), 0},
      {"zero-length text", section('D', 0, 0), 0},
  };
  for (const Case& c : cases) {
    MessageRecordRelease(out_);
    EXPECT_EQ(ReadFromBytes(c.stream, out_), c.result) << c.label;
    // Whatever came back is NUL-terminated inside its block.
    for (MemHandle h : {out_.body, out_.toText, out_.trailText}) {
      if (!h) continue;
      const char* p = static_cast<const char*>(MemLock(h));
      // The search is bounded by the block size, so a missing terminator shows up as a failure and
      // not as a read past the block.
      EXPECT_NE(std::memchr(p, 0, MemSize(h)), nullptr) << c.label;
      MemUnlock(h);
    }
    EXPECT_GE(out_.bodyLength, 0) << c.label;
    if (out_.body) {
      // Strictly less, because the byte at bodyLength must still be inside the block to hold the
      // NUL.
      EXPECT_LT(static_cast<std::uint32_t>(out_.bodyLength), MemSize(out_.body)) << c.label;
    }
  }
}

// The section promises 100 bytes and the stream ends after 7. The length must be that of the
// received text, not the promised one.
TEST_F(ReadMessageTest, TruncatedBodyKeepsWhatArrived) {
  Bytes s;
  AppendSection(s, 'M', 0, 100);
  AppendText(s, "partial");
  ASSERT_EQ(ReadFromBytes(s, out_), 0);
  EXPECT_EQ(BlockString(out_.body), "partial");
  EXPECT_EQ(out_.bodyLength, 7);
}

// The body stops at 32766 characters and the trail at 65533. The remaining 7234 and 4467 bytes
// must still be consumed, or the reader would take text for the next section header and miss 'D'.
TEST_F(ReadMessageTest, OversizedTextsAreCutToWhatABlockHolds) {
  Bytes s;
  AppendSection(s, 'M', 0, 40000);
  AppendText(s, std::string(40000, 'b'));
  AppendSection(s, 'T', 0, 70000);
  AppendText(s, std::string(70000, 't'));
  Bytes tail = TextSection('D', "AFTER");
  s.insert(s.end(), tail.begin(), tail.end());
  ASSERT_EQ(ReadFromBytes(s, out_), 0);
  EXPECT_EQ(out_.bodyLength, 32766);
  EXPECT_EQ(BlockString(out_.body), std::string(32766, 'b'));
  EXPECT_EQ(BlockString(out_.trailText), std::string(65533, 't'));
  EXPECT_EQ(BlockString(out_.toText), "AFTER");  // the stream stays in step
}

// With no NUL anywhere in the 94 header bytes, each field must end itself: 29 characters of
// subject and 23 of each name, leaving one byte for the terminator.
TEST_F(ReadMessageTest, FixedFieldsWithoutNulAreCut) {
  Bytes s;
  AppendSection(s, 'H', 0, 94);
  AppendText(s, std::string(94, 'Q'));
  ASSERT_EQ(ReadFromBytes(s, out_), 0);
  EXPECT_EQ(std::strlen(out_.subject), 29u);
  EXPECT_EQ(std::strlen(out_.toName), 23u);
  EXPECT_EQ(std::strlen(out_.fromName), 23u);
}

// 606 items take 65448 bytes; one more would need 65556, past what 16 bits can count. The other 94
// attachments must be stepped over in full so that the closing 'D' section is still found.
TEST_F(ReadMessageTest, AttachmentsBeyondWhatTheListHoldsAreSkipped) {
  Bytes s;
  for (int i = 0; i < 700; ++i) {
    AppendSection(s, 'P', 0, 68 + 2);
    AppendText(s, "F.DAT");
    AppendZeros(s, 68 - 5);
    Append(s, {'x', 'y'});
  }
  Bytes tail = TextSection('D', "END");
  s.insert(s.end(), tail.begin(), tail.end());
  ASSERT_EQ(ReadFromBytes(s, out_), 0);
  EXPECT_EQ(out_.attachmentCount, 606);
  EXPECT_EQ(MemSize(out_.attachments), 606u * 108);
  EXPECT_EQ(Item(out_, 605).size, 2u);  // the section's length, not the header's claim of 0
  EXPECT_EQ(BlockString(out_.toText), "END");
}

// Each repeated 'D' or 'M' replaces a block read earlier, and the old block has to be freed. Pool
// use after the final release must equal the level measured before the read.
TEST_F(ReadMessageTest, RepeatedSectionsDoNotLeakBlocks) {
  Bytes s;
  for (int i = 0; i < 3; ++i) {
    Bytes d = TextSection('D', "again");
    Bytes m = TextSection('M', "body");
    s.insert(s.end(), d.begin(), d.end());
    s.insert(s.end(), m.begin(), m.end());
  }
  // The file layer keeps its own bookkeeping in the pool: measure after one read.
  ASSERT_EQ(ReadFromBytes(TextSection('D', "once"), out_), 0);
  MessageRecordRelease(out_);
  std::uint32_t settled = MemUsed();
  ASSERT_EQ(ReadFromBytes(s, out_), 0);
  EXPECT_EQ(BlockString(out_.toText), "again");
  MessageRecordRelease(out_);
  EXPECT_EQ(MemUsed(), settled);
}

TEST_F(ReadMessageTest, OutOfMemoryIsShownAndReturned) {
  // Fill the pool so the body block cannot be had.
  std::vector<MemHandle> hogs;
  while (MemHandle h = MemAlloc(60000)) hogs.push_back(h);
  while (MemHandle h = MemAlloc(1000)) hogs.push_back(h);
  // No block of even 1000 bytes can be had now, so the one for this 2000-character body must fail.
  Bytes s = TextSection('M', std::string(2000, 'x'));
  std::int16_t h = FileCreate("T:\\OOM.MSG", 0);
  FileWrite(h, s.data(), static_cast<std::uint32_t>(s.size()));
  FileClose(h);
  h = FileOpen("T:\\OOM.MSG", kOpenReadDenyWrite);
  std::int16_t rc = ReadMessage(FileStream(h), out_);
  FileClose(h);
  EXPECT_EQ(rc, -500);
  ASSERT_FALSE(Shown().empty());
  EXPECT_EQ(Shown().back().code, -500);
  for (MemHandle hog : hogs) MemFree(hog);
}

TEST_F(ReadMessageTest, ReadingFromTheDispatcherStreamInSmallPieces) {
  in_.toText = TextBlock("BOB");
  in_.body = TextBlock(std::string(20000, 'z'));
  in_.bodyLength = 20000;
  Queue().input = WriteToFile(in_);
  Queue().chunk = 1000;
  ASSERT_EQ(ReadMessage(DispatcherStream(5), out_), 0);
  EXPECT_EQ(out_.bodyLength, 20000);
  EXPECT_EQ(BlockString(out_.toText), "BOB");
  // The reader must also split its own requests, asking for no more than 16384 bytes at once.
  EXPECT_LE(Queue().largestRequest, 16384u);
}

TEST_F(ReadMessageTest, DispatcherErrorIsReturned) {
  Queue().input = TextSection('D', std::string(100, 'd'));
  // The first read succeeds and the second returns -8, which must reach the caller as it is.
  Queue().failReadAfter = 1;
  EXPECT_EQ(ReadMessage(DispatcherStream(5), out_), -8);
}

// The text has no separator and goes on after the third character, so only the length argument can
// end the copy.
TEST_F(ReadMessageTest, RouteCopyHelperStopsAtTheLength) {
  char out[24];
  RouteFirstElement("ABCDEF", 3, out);
  EXPECT_STREQ(out, "ABC");
}

}  // namespace
}  // namespace store_test
