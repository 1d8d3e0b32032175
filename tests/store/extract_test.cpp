// Extracting attachments of stored messages: the bytes and time stamp of
// the file, enciphered messages, and what a failure leaves behind.
#include <dirent.h>

#include <cstring>

#include "store/attachments.h"
#include "store/attachments_extract.h"
#include "store/cipher.h"
#include "store/codes.h"
#include "store/mailbox.h"
#include "store/message.h"
#include "tests/store/answers.h"
#include "tests/store/message_helpers.h"
#include "ui/files/files.h"

namespace store_test {
namespace {

using attach_test::AskedSoFar;
using attach_test::ScriptAnswers;

// One byte a field from the top: 0x0B is 11 hours, 0x2D is 45 minutes, 0x1E is 30 seconds. The low
// byte stays zero here, and the checks mask it out of the time read back.
constexpr std::uint32_t kStampTime = 0x0B2D1E00;  // 11:45:30
// Packed like the time, with the year counted from 1900: 0x5A is 90, 0x0C is December, 0x1F is day
// 31.
constexpr std::uint32_t kStampDate = 0x5A0C1F00;  // 31 Dec 1990

// Low byte first, so kStampTime goes out as 00 1E 2D 0B.
void Put32(Bytes& b, std::uint32_t v) {
  Append(b, {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
             static_cast<std::uint8_t>(v >> 24)});
}

// A 'P' section as a sender writes it; `claimed` is the section length
// beyond the 68-byte header (the file bytes the section says it holds).
Bytes AttachmentSection(const std::string& nameArea, const Bytes& data, std::size_t claimed) {
  // The fields must add up to the 68 counted in the section length: 30 for the name, 2 zeros, 16
  // for the "MSDOS" field, 4 and 4 for the stamp, 8 zeros and 4 for the size.
  Bytes b;
  AppendSection(b, 'P', 0, static_cast<std::int32_t>(68 + claimed));
  Bytes name(nameArea.begin(), nameArea.end());
  // Pads a short name area with zeros and would cut a longer one, which keeps the later fields at
  // their fixed offsets.
  name.resize(30, 0);
  b.insert(b.end(), name.begin(), name.end());
  AppendZeros(b, 2);
  AppendText(b, "MSDOS");
  AppendZeros(b, 11);
  Put32(b, kStampTime);
  Put32(b, kStampDate);
  AppendZeros(b, 8);
  // The size field tells the true length even when `claimed` differs, so a cut section lies in its
  // section length alone.
  Put32(b, static_cast<std::uint32_t>(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

// 768 bytes in which each value occurs three times, NUL, CR, LF and 0x1A included, so any text
// translation or stop at a special byte would show.
Bytes EveryByte() {
  Bytes b;
  for (int round = 0; round < 3; ++round)
    for (int v = 0; v < 256; ++v) b.push_back(static_cast<std::uint8_t>(v));
  return b;
}

class ExtractTest : public StoreTest {
 protected:
  void TearDown() override {
    MessageRecordRelease(record_);
    StoreTest::TearDown();
  }

  // Stores the bytes as ALICE's message 0 and reads it into record_.
  void StoreRaw(const Bytes& stream) {
    // The raw bytes go into the message file without passing through WriteMessage, which lets a
    // test store sections whose lengths do not match their data. A failed ASSERT leaves only this
    // helper, not the calling test.
    MailboxSlot* slot = OpenMailbox("ALICE", kRoot);
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(AddMessageSlot(slot), 0);
    ASSERT_EQ(StreamWrite(MailboxStream(slot), stream.data(), static_cast<std::uint32_t>(stream.size()), false),
              static_cast<std::int32_t>(stream.size()));
    CloseMessageFile(slot);
    IndexSummary s{};
    s.valid = 1;
    ASSERT_EQ(WriteSummary(slot, s), 0);
    ASSERT_EQ(ReadStoredMessage(slot, 0, record_), 0);
    // The slot is closed before any test extracts, so extraction has to find the bytes again from
    // what the item refers to.
    MailboxClose(slot, false);
  }

  AttachmentItem Item(int i) {
    AttachmentItem item{};
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(AttachmentAt(record_, i, item));
    return item;
  }

  std::vector<std::string> Listing(const std::string& relative = "") {
    std::vector<std::string> names;
    // A directory that cannot be opened gives an empty list.
    DIR* d = opendir((host_ + "/" + relative).c_str());
    while (dirent* e = d ? readdir(d) : nullptr)
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    if (d) closedir(d);
    // readdir returns names in no set order, so sorting is what makes the comparisons with a
    // literal list valid.
    std::sort(names.begin(), names.end());
    return names;
  }

  void ExpectStamp(const char* target) {
    const std::int16_t h = FileOpenQuiet(target, kOpenReadDenyNone);
    ASSERT_GT(h, 0);
    EXPECT_EQ(FileGetDate(h), kStampDate);
    EXPECT_EQ(FileGetTime(h) & 0xFFFFFF00u, kStampTime);
    FileCloseQuiet(h);
  }

  // TearDown releases this even when an assertion stopped the test before a message was read,
  // hence the value initialisation.
  MessageRecord record_{};
};

TEST_F(ExtractTest, WritesTheBytesAndTheTimeStampIntoTheTarget) {
  Bytes stream = HeaderSection("two", "ALICE", "BOB", 1);
  const Bytes binary = EveryByte();
  // CR LF must reach the target as two unchanged bytes.
  const Bytes text = {'h', 'i', '\r', '\n'};
  // The explicit length 16 keeps the embedded NULs; built from the bare literal, the string would
  // end after DATA.BIN.
  const Bytes first = AttachmentSection(std::string("DATA.BIN\0BIN\0\0D", 16), binary, binary.size());
  stream.insert(stream.end(), first.begin(), first.end());
  const Bytes second = AttachmentSection("NOTE.TXT", text, text.size());
  stream.insert(stream.end(), second.begin(), second.end());
  const Bytes end = EndSection();
  stream.insert(stream.end(), end.begin(), end.end());
  StoreRaw(stream);
  ASSERT_EQ(record_.attachmentCount, 2);
  ScriptAnswers({});
  EXPECT_EQ(ExtractAttachment(Item(0), "T:\\OUT.BIN"), 1);
  EXPECT_EQ(ExtractAttachment(Item(1), "T:\\NOTE.TXT"), 1);
  EXPECT_EQ(ReadHostFile("OUT.BIN"), binary);
  EXPECT_EQ(ReadHostFile("NOTE.TXT"), text);
  ExpectStamp("T:\\OUT.BIN");
  EXPECT_TRUE(AskedSoFar().empty());
  // Nothing but the targets (and the mailbox) was created.
  EXPECT_EQ(Listing(), (std::vector<std::string>{"ALICE0", "NOTE.TXT", "OUT.BIN"}));
}

TEST_F(ExtractTest, AnEncipheredMessageIsExtractedPlainWithTheKeyItWasReadWith) {
  const Bytes payload = EveryByte();
  WriteHostFile("PAYLOAD.BIN", payload);
  // Day 7669 of the Unix epoch plus 42330 seconds, which is 31 Dec 1990 11:45:30 UTC. PackedLocal
  // works out the expected stamp, so the test does not depend on one time zone.
  SetFileTimes(host_ + "/PAYLOAD.BIN", 662643930);  // late 1990
  std::uint32_t wantTime = 0, wantDate = 0;
  PackedLocal(662643930, wantTime, wantDate);
  MailboxSlot* slot = OpenMailbox("ALICE", kRoot);
  ASSERT_NE(slot, nullptr);
  ASSERT_EQ(AddMessageSlot(slot), 0);
  MessageRecord r;
  MessageRecordInit(r);
  std::strcpy(r.fromName, "BOB");
  r.encryptMode = 1;
  std::strcpy(r.password, "SECRET");
  // The key has to be in gEncipherState before WriteMessage enciphers the sections with it.
  DeriveCipherKey(1, "SECRET", gEncipherState);
  ScriptAnswers({});
  ASSERT_EQ(AttachmentAddFile(r, "T:\\PAYLOAD.BIN;DATA"), 0);
  ASSERT_EQ(WriteMessage(MailboxStream(slot), r), 0);
  MessageRecordRelease(r);
  CloseMessageFile(slot);
  IndexSummary s{};
  s.valid = 1;
  ASSERT_EQ(WriteSummary(slot, s), 0);
  // Lower case on purpose: key derivation ignores letter case, so this opens a message sealed with
  // "SECRET".
  AnswerPasswords({"secret"});
  ASSERT_EQ(ReadStoredMessage(slot, 0, record_), 0);
  MailboxClose(slot, false);
  ASSERT_EQ(record_.attachmentCount, 1);
  // The stored bytes are not the plain ones.
  const Bytes stored = ReadHostFile("ALICE0/" + Listing("ALICE0")[0]);
  // The message file is the first name listed because AAAAAAAB sorts before MAILBOX.IDX. A run of
  // 64 payload bytes is long enough that finding it would mean the data was stored plain.
  EXPECT_EQ(std::search(stored.begin(), stored.end(), payload.begin(), payload.begin() + 64), stored.end());
  EXPECT_EQ(ExtractAttachment(Item(0), "T:\\BACK.BIN"), 1);
  EXPECT_EQ(ReadHostFile("BACK.BIN"), payload);
  const std::int16_t h = FileOpenQuiet("T:\\BACK.BIN", kOpenReadDenyNone);
  ASSERT_GT(h, 0);
  EXPECT_EQ(FileGetDate(h), wantDate);
  EXPECT_EQ(FileGetTime(h) & 0xFFFFFF00u, wantTime & 0xFFFFFF00u);
  FileCloseQuiet(h);
}

TEST_F(ExtractTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
  Bytes stream = HeaderSection("one", "ALICE", "BOB", 1);
  const Bytes section = AttachmentSection("NEW.TXT", Bytes{'n', 'e', 'w'}, 3);
  stream.insert(stream.end(), section.begin(), section.end());
  StoreRaw(stream);
  WriteHostFile("OLD.TXT", Bytes{'o', 'l', 'd'});
  ScriptAnswers({false});
  // The result separates three outcomes: 1 for a written file, 0 for a user who declined, and an
  // error code for a failure.
  EXPECT_EQ(ExtractAttachment(Item(0), "T:\\OLD.TXT"), 0);
  ASSERT_EQ(AskedSoFar().size(), 1u);
  EXPECT_EQ(AskedSoFar()[0].code, kMsgOverwrite);
  EXPECT_EQ(AskedSoFar()[0].extra, "T:\\OLD.TXT");
  EXPECT_EQ(ReadHostFile("OLD.TXT"), (Bytes{'o', 'l', 'd'}));
  ScriptAnswers({true});
  EXPECT_EQ(ExtractAttachment(Item(0), "T:\\OLD.TXT"), 1);
  EXPECT_EQ(ReadHostFile("OLD.TXT"), (Bytes{'n', 'e', 'w'}));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"ALICE0", "OLD.TXT"}));
}

TEST_F(ExtractTest, ACutShortAttachmentLeavesNoFileAndKeepsTheOneItWouldReplace) {
  // The section claims 5000 bytes; the message file ends after 10.
  Bytes stream = HeaderSection("cut", "ALICE", "BOB", 1);
  // The section length says 5068 while only 78 bytes follow it. Reading the message still succeeds
  // and lists the attachment; the damage comes to light on extraction.
  const Bytes section = AttachmentSection("BIG.BIN", Bytes(10, 'x'), 5000);
  stream.insert(stream.end(), section.begin(), section.end());
  StoreRaw(stream);
  ASSERT_EQ(record_.attachmentCount, 1);
  ScriptAnswers({});
  EXPECT_EQ(ExtractAttachment(Item(0), "T:\\BIG.BIN"), kStoreErrDamaged);
  EXPECT_FALSE(HostExists("BIG.BIN"));
  WriteHostFile("KEEP.BIN", Bytes{'k', 'e', 'e', 'p'});
  // The user agrees to the overwrite and the old file must survive all the same, so it may not be
  // truncated or removed before the new bytes have been read in full.
  ScriptAnswers({true});
  EXPECT_EQ(ExtractAttachment(Item(0), "T:\\KEEP.BIN"), kStoreErrDamaged);
  EXPECT_EQ(ReadHostFile("KEEP.BIN"), (Bytes{'k', 'e', 'e', 'p'}));
  // Also proves that no partial or temporary file stays behind under another name.
  EXPECT_EQ(Listing(), (std::vector<std::string>{"ALICE0", "KEEP.BIN"}));
}

TEST_F(ExtractTest, ATargetThatCannotBeWrittenIsRefused) {
  Bytes stream = HeaderSection("one", "ALICE", "BOB", 1);
  const Bytes section = AttachmentSection("X.TXT", Bytes{'x'}, 1);
  stream.insert(stream.end(), section.begin(), section.end());
  StoreRaw(stream);
  // Both answers are yes, so a refusal below cannot be the user's, which would return 0.
  ScriptAnswers({true, true});
  EXPECT_EQ(ExtractAttachment(Item(0), "T:\\PRN"), kFileErrAccess);
  EXPECT_EQ(ExtractAttachment(Item(0), "T:\\NOWHERE\\X.TXT"), kFileErrNoPath);
  WriteHostFile("RO.TXT", Bytes{'r'});
  ASSERT_EQ(chmod((host_ + "/RO.TXT").c_str(), 0444), 0);
  EXPECT_EQ(ExtractAttachment(Item(0), "T:\\RO.TXT"), kFileErrAccess);
  EXPECT_EQ(ReadHostFile("RO.TXT"), (Bytes{'r'}));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"ALICE0", "RO.TXT"}));
}

TEST(SafeAttachmentName, HostileNamesAreReducedOrRefused) {
  struct Case {
    std::string name;
    NameVerdict verdict;
    const char* safe;
  };
  // The path is cut off before the device check, so "..\NUL" is refused. Device names match in any
  // case and with any extension, but only as a whole base name: COM10 and PRNT.TXT are kept.
  // Control bytes are dropped singly, which leaves the printable "[2J" of an escape sequence. The
  // literal after \x07 is split because B would otherwise be read as another hex digit.
  const Case cases[] = {
      {"REPORT.TXT", NameVerdict::Kept, "REPORT.TXT"},
      {"..\\..\\EVIL.BAT", NameVerdict::Reduced, "EVIL.BAT"},
      {"../../etc/passwd", NameVerdict::Reduced, "passwd"},
      {"C:AUTOEXEC.BAT", NameVerdict::Reduced, "AUTOEXEC.BAT"},
      {"\\\\SERVER\\SHARE\\X", NameVerdict::Reduced, "X"},
      {"A\x07" "B\x1B[2J.TXT", NameVerdict::Reduced, "AB[2J.TXT"},
      {"NAME?*.TXT", NameVerdict::Reduced, "NAME.TXT"},
      {"A;B.TXT", NameVerdict::Reduced, "AB.TXT"},
      {" .hidden. ", NameVerdict::Reduced, "hidden"},
      {"..", NameVerdict::Refused, ""},
      {"...", NameVerdict::Refused, ""},
      {"DIR\\", NameVerdict::Refused, ""},
      {"", NameVerdict::Refused, ""},
      {"\x01\x02", NameVerdict::Refused, ""},
      {"PRN", NameVerdict::Refused, ""},
      {"lpt1.txt", NameVerdict::Refused, ""},
      {"COM1", NameVerdict::Refused, ""},
      {"CON.DOC", NameVerdict::Refused, ""},
      {"..\\NUL", NameVerdict::Refused, ""},
      {"AUX", NameVerdict::Refused, ""},
      {"COM10", NameVerdict::Kept, "COM10"},
      {"PRNT.TXT", NameVerdict::Kept, "PRNT.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char area[kAttachNameAreaSize] = {};
    // The area is zeroed first, so each name ends in a NUL as long as it is shorter than the area.
    std::memcpy(area, c.name.data(), c.name.size());
    // Left uninitialised: a refused name must still be written as an empty string for the
    // comparison to hold.
    char safe[kSafeNameSize];
    EXPECT_EQ(SafeAttachmentName(area, safe), c.verdict);
    EXPECT_STREQ(safe, c.safe);
  }
}

}  // namespace
}  // namespace store_test
