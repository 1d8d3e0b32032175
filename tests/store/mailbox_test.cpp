/*
 * Tests the on-disk mailbox store through its public calls, with real files in a scratch directory
 * standing behind drive T:. The tests pass through OpenMailbox, AddMessageSlot, WriteMessage,
 * WriteSummary and MailboxClose, then compare the raw bytes of MAILBOX.IDX with hand-built ones,
 * or plant a hand-built index and see what the store makes of it. The index is a 104-byte header
 * followed by 104-byte records, so record i starts at 104 * (i + 1), and most byte offsets below
 * follow from that. Later tests fork children that act as a second client or as another Unix user.
 * Since the index admits one holder at a time, a test closes its own hold with CloseIndex before a
 * second opener needs the file.
 */
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "store/codes.h"
#include "store/criteria.h"
#include "store/mailbox.h"
#include "tests/store/message_helpers.h"
#include "ui/files/files.h"

namespace store_test {
namespace {

// Fixture with the three tools most tests lean on: a full message writer, a subject lister that
// walks the index, and a builder for the 104 header bytes. Host files, shown messages and the
// frozen clock values come from the shared test helpers.
class MailboxTest : public StoreTest {
 protected:
  // Adds a message whose summary names `from` and `subject`.
  std::int32_t AddMessage(MailboxSlot* slot, const char* from, const char* subject,
                          std::uint16_t handling = 1) {
    // The order matters: AddMessageSlot creates the record and its message file and leaves the
    // slot on them, so the WriteMessage and WriteSummary that follow need no index. The checks are
    // EXPECT because ASSERT returns without a value and cannot stand in a function that returns
    // one.
    std::int32_t index = AddMessageSlot(slot);
    EXPECT_GE(index, 0);
    MessageRecord r;
    MessageRecordInit(r);
    // strcpy checks no length, so callers keep both texts shorter than the record's fields.
    std::strcpy(r.fromName, from);
    std::strcpy(r.subject, subject);
    r.handling = handling;
    r.body = TextBlock(subject);
    r.bodyLength = static_cast<std::int16_t>(std::strlen(subject));
    EXPECT_EQ(WriteMessage(MailboxStream(slot), r), 0);
    // The summary is derived from the record, so it has to be built before the record is released.
    IndexSummary s;
    SummaryFromRecord(r, s);
    EXPECT_EQ(WriteSummary(slot, s), 0);
    MessageRecordRelease(r);
    return index;
  }
  // Returns subjects in the order the walk yields them. Any negative index ends the loop, so a
  // real error looks the same here as the normal end of the list.
  std::vector<std::string> List(MailboxSlot* slot, const SearchCriteria& c = kDefaultCriteria) {
    std::vector<std::string> subjects;
    IndexSummary s;
    for (std::int32_t i = FirstSummary(slot, c, s); i >= 0; i = NextSummary(slot, c, s))
      subjects.push_back(s.subject);
    return subjects;
  }
  // Lays out 24 bytes of owner, 8 of name counter, 66 zeros, the format word at offset 98 and the
  // count at offset 100: 24 + 8 + 66 + 2 + 4 = 104. Only the low 16 bits of the count are written,
  // so 5000 becomes 0x88, 0x13, 0, 0. An owner longer than 24 characters would wrap the padding
  // size.
  static Bytes NewHeader(const std::string& owner, std::uint32_t count, const char* counter = "AAAAAAAA") {
    Bytes b;
    AppendText(b, owner);
    AppendZeros(b, 24 - owner.size());
    AppendText(b, counter);
    AppendZeros(b, 1 + 65);
    Append(b, {1, 0, static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8), 0, 0});
    return b;
  }
};

// Pins the complete index after one add. The owner is stored in the case it was given, "alice",
// while the directory name is upper-cased.
TEST_F(MailboxTest, NewMailboxHeaderAndFirstRecordBytes) {
  MailboxSlot* slot = OpenMailbox("alice", kRoot);
  ASSERT_NE(slot, nullptr);
  EXPECT_STREQ(slot->directory, "T:\\ALICE0\\");
  EXPECT_EQ(slot->messageHandle, -1);
  EXPECT_EQ(slot->flags, 2);
  ASSERT_EQ(AddMessageSlot(slot), 0);
  MailboxClose(slot, false);

  // The counter is stepped before it is used: a fresh mailbox starts at AAAAAAAA, so the first
  // file is AAAAAAAB and the header then holds that same name.
  Bytes expected = NewHeader("alice", 1, "AAAAAAAB");
  // A record is 2 bytes of deleted mark, an 8-letter file name with 6 zeros after it, a 72-byte
  // summary and 16 trailing bytes: 2 + 14 + 72 + 16 = 104. The summary is still all zeros because
  // none was written.
  Append(expected, {0, 0});
  AppendText(expected, "AAAAAAAB");
  AppendZeros(expected, 1 + 5 + 72 + 16);
  EXPECT_EQ(ReadHostFile("ALICE0/MAILBOX.IDX"), expected);
  EXPECT_TRUE(HostExists("ALICE0/AAAAAAAB"));
}

// Other Unix users cannot read a mailbox, whatever the umask.
TEST_F(MailboxTest, MailboxIsTheOwnersAlone) {
  // With an empty mask the system removes no permission bits, so the modes checked below are those
  // the store itself asked for. The mask belongs to the whole process and is put back before the
  // checks, since a failing ASSERT would leave the test early.
  const mode_t saved = umask(0);
  MailboxSlot* slot = OpenMailbox("alice", kRoot);
  ASSERT_NE(slot, nullptr);
  ASSERT_EQ(AddMessageSlot(slot), 0);
  MailboxClose(slot, false);
  umask(saved);
  const std::string dir = host_ + "/ALICE0";
  struct stat st {};
  ASSERT_EQ(stat(dir.c_str(), &st), 0);
  // 07777 keeps the setuid, setgid and sticky bits in the comparison along with the nine
  // permission bits.
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    ASSERT_EQ(stat(entry.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << entry.path();
    ++files;
  }
  EXPECT_EQ(files, 2);  // the index and the message file
}

// Pins the byte layout of a summary as it lies inside its record, so that a change of field order,
// width or padding shows up at once.
TEST_F(MailboxTest, StoredSummaryBytes) {
  MailboxSlot* slot = OpenMailbox("BOB", kRoot);
  ASSERT_NE(slot, nullptr);
  ASSERT_EQ(AddMessageSlot(slot), 0);
  IndexSummary s{};
  std::strcpy(s.fromName, "ALICE");
  std::strcpy(s.subject, "Hi");
  s.time = kFrozenTime;
  s.date = kFrozenDate;
  s.isNew = 1;
  s.handling = 0x09;
  s.flags = 1;
  ASSERT_EQ(WriteSummary(slot, s), 0);
  MailboxClose(slot, false);
  Bytes record = ReadHostFile("BOB0/MAILBOX.IDX");
  ASSERT_EQ(record.size(), 208u);
  // The summary fills bytes 16 to 87 of the record, and the first record starts at 104, right
  // after the header.
  Bytes summary(record.begin() + 104 + 16, record.begin() + 104 + 88);
  // The parts add up to 72: a 2-byte lead word, 24 for the sender, 30 for the subject and 16 for
  // the time, date and marks.
  Bytes expected = {1, 0};
  AppendText(expected, "ALICE");
  AppendZeros(expected, 19);
  AppendText(expected, "Hi");
  AppendZeros(expected, 28);
  Append(expected, {0x07, 0x0F, 0x1E, 0x0D, 0x00, 0x01, 0x02, 0x65, 1, 0, 0x09, 0, 0, 0, 1, 0});
  EXPECT_EQ(summary, expected);
}

// The counter is an eight-digit number in base 26 with the letters A to Z as digits. A step
// carries leftwards past each Z, and the last value, ZZZZZZZZ, wraps round to AAAAAAAA.
TEST_F(MailboxTest, NameCounterSteps) {
  struct Case { const char* from; const char* to; };
  const Case cases[] = {{"AAAAAAAA", "AAAAAAAB"}, {"AAAAAAAZ", "AAAAAABA"},
                        {"ZZZZZZZZ", "AAAAAAAA"}, {"AZZZZZZZ", "BAAAAAAA"}};
  for (const Case& c : cases) {
    char counter[9];
    std::strcpy(counter, c.from);
    StepNameCounter(counter);
    EXPECT_STREQ(counter, c.to) << c.from;
  }
}

// The first add takes B, so the 25th ends in Z and the 26th carries: AAAAAAAZ is followed by
// AAAAAABA. Both files must exist under exactly these names.
TEST_F(MailboxTest, TwentySixthMessageCarriesIntoTheNextLetter) {
  MailboxSlot* slot = OpenMailbox("CAROL", kRoot);
  ASSERT_NE(slot, nullptr);
  for (int i = 0; i < 26; ++i) ASSERT_EQ(AddMessageSlot(slot), i);
  MailboxClose(slot, false);
  EXPECT_TRUE(HostExists("CAROL0/AAAAAAAZ"));
  EXPECT_TRUE(HostExists("CAROL0/AAAAAABA"));
}

// A directory name is the first seven characters of the user, upper-cased, with the characters
// that are not kept turned into underscores, plus one suffix. Users who share those seven
// characters are told apart by the owner text in each index.
TEST_F(MailboxTest, DirectoryNamesAndSuffixes) {
  // Seven characters, the suffix and the terminating NUL make nine bytes.
  char name[9];
  MailboxDirName("front desk", '0', name);
  EXPECT_STREQ(name, "FRONT_D0");
  // The seven characters are J . R . space \xE9 x: the dots, the space and the non-ASCII byte each
  // become an underscore, which gives J_R___X and then the suffix.
  MailboxDirName("J.R. \xE9x", '3', name);
  EXPECT_STREQ(name, "J_R___X3");
  // A short name is not padded; the suffix follows directly.
  MailboxDirName("AL", 'Z', name);
  EXPECT_STREQ(name, "ALZ");
  MailboxDirName("..\\..\\ETC", '0', name);  // can never leave the root
  EXPECT_STREQ(name, "______E0");

  MailboxSlot* desk = OpenMailbox("FRONT DESK", kRoot);
  ASSERT_NE(desk, nullptr);
  EXPECT_STREQ(desk->directory, "T:\\FRONT_D0\\");
  MailboxClose(desk, false);
  // "FRONT DOOR" also shortens to FRONT_D. Suffix 0 holds an index naming another owner, so the
  // search moves on to suffix 1.
  MailboxSlot* door = OpenMailbox("FRONT DOOR", kRoot);
  ASSERT_NE(door, nullptr);
  EXPECT_STREQ(door->directory, "T:\\FRONT_D1\\");
  MailboxClose(door, false);
  Bytes deskIndex = ReadHostFile("FRONT_D0/MAILBOX.IDX");
  Bytes doorIndex = ReadHostFile("FRONT_D1/MAILBOX.IDX");
  ASSERT_EQ(doorIndex.size(), 104u);
  // Eleven bytes cover the ten letters and the NUL, so a longer owner beginning with the same text
  // would fail too.
  EXPECT_EQ(Bytes(deskIndex.begin(), deskIndex.begin() + 11), (Bytes{'F', 'R', 'O', 'N', 'T', ' ', 'D', 'E', 'S', 'K', 0}));
  EXPECT_EQ(Bytes(doorIndex.begin(), doorIndex.begin() + 11), (Bytes{'F', 'R', 'O', 'N', 'T', ' ', 'D', 'O', 'O', 'R', 0}));
  // While one of them holds its index, the other cannot get past it.
  desk = OpenMailbox("FRONT DESK", kRoot);
  ASSERT_NE(desk, nullptr);
  // To get past FRONT_D0 the store must read whose it is. While that index is held it cannot tell,
  // so the open fails rather than skipping to the next suffix.
  EXPECT_EQ(OpenMailbox("FRONT DOOR", kRoot), nullptr);
  MailboxClose(desk, false);
  // Reopening finds each owner's own directory again.
  door = OpenMailbox("FRONT DOOR", kRoot);
  ASSERT_NE(door, nullptr);
  EXPECT_STREQ(door->directory, "T:\\FRONT_D1\\");
  MailboxClose(door, false);
}

// Every suffix from 0 to 9 and A to Z is taken by a foreign owner, 36 directories in all. The open
// then fails with its own error code and puts no message before the user.
TEST_F(MailboxTest, NoSuffixLeft) {
  const char suffixes[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (const char* s = suffixes; *s; ++s) WriteHostFile(std::string("SAMENAM") + *s + "/MAILBOX.IDX", NewHeader("OTHER", 0));
  EXPECT_EQ(OpenMailbox("SAMENAME", kRoot), nullptr);
  EXPECT_EQ(MailboxLastError(), kStoreErrNoSuffix);
  EXPECT_TRUE(Shown().empty());
}

// The slots form a stack of three. The count in use follows the highest slot still open, not the
// number of open mailboxes.
TEST_F(MailboxTest, ThreeSlotsLastInFirstOut) {
  MailboxSlot* a = OpenMailbox("A", kRoot);
  MailboxSlot* b = OpenMailbox("B", kRoot);
  MailboxSlot* c = OpenMailbox("C", kRoot);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(MailboxSlotsInUse(), 3);
  EXPECT_EQ(OpenMailbox("D", kRoot), nullptr);
  EXPECT_EQ(MailboxLastError(), kStoreErrNoSlot);
  MailboxClose(c, false);
  MailboxSlot* d = OpenMailbox("D", kRoot);
  EXPECT_EQ(d, c);  // the freed top slot is taken again
  // Closing out of turn leaves a gap until the slots above close.
  MailboxClose(b, false);
  EXPECT_EQ(MailboxSlotsInUse(), 3);
  MailboxClose(d, false);
  // Closing d frees the top slot, and the count then drops past b, which was closed earlier: 3
  // goes straight to 1.
  EXPECT_EQ(MailboxSlotsInUse(), 1);
  MailboxClose(a, false);
  // Closing a null slot does nothing, which other helpers here rely on after a failed open.
  MailboxClose(nullptr, true);
  EXPECT_EQ(MailboxSlotsInUse(), 0);
}

// The first slot keeps the index open, so a second open of the same mailbox fails even within one
// process. The user is shown one message naming the index by its T: path.
TEST_F(MailboxTest, SecondOpenerGetsSharingViolation) {
  MailboxSlot* first = OpenMailbox("ALICE", kRoot);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(OpenMailbox("ALICE", kRoot), nullptr);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].code, kFileErrSharing);
  EXPECT_EQ(Shown()[0].extra, "T:\\ALICE0\\MAILBOX.IDX");
  MailboxClose(first, false);
}

// Offset 98 holds the format, and 1 is the value NewHeader writes. An index of format 2 must be
// refused with one message and left on disk byte for byte.
TEST_F(MailboxTest, FormatByteTwoIsRefused) {
  Bytes header = NewHeader("ALICE", 0);
  header[98] = 2;
  WriteHostFile("ALICE0/MAILBOX.IDX", header);
  EXPECT_EQ(OpenMailbox("ALICE", kRoot), nullptr);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].code, -10000);
  EXPECT_EQ(ReadHostFile("ALICE0/MAILBOX.IDX"), header);
}

// A directory that is already there but has no index is not quietly turned into a mailbox; the
// error names the index that was wanted.
TEST_F(MailboxTest, DirectoryWithoutIndexCannotBeCreated) {
  std::filesystem::create_directories(host_ + "/ALICE0");
  EXPECT_EQ(OpenMailbox("ALICE", kRoot), nullptr);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].extra, "T:\\ALICE0\\MAILBOX.IDX");
}

// The walk goes from the highest index down to 0, and the criteria leave records out without
// changing that order.
TEST_F(MailboxTest, ListIsNewestFirstAndFiltered) {
  MailboxSlot* slot = OpenMailbox("BOB", kRoot);
  ASSERT_NE(slot, nullptr);
  AddMessage(slot, "ALICE", "one", 1);
  AddMessage(slot, "CAROL", "two", 0x41);
  AddMessage(slot, "ALICE", "three", 2);
  EXPECT_EQ(List(slot), (std::vector<std::string>{"three", "two", "one"}));
  SearchCriteria c = kDefaultCriteria;
  std::strcpy(c.name, "ALICE");
  EXPECT_EQ(List(slot, c), (std::vector<std::string>{"three", "one"}));
  c = kDefaultCriteria;
  // Of the handling values 1, 0x41 and 2, only 0x41 has a bit in common with 0xC0, so only "two"
  // is listed.
  c.optionBits = 0xC0;
  EXPECT_EQ(List(slot, c), (std::vector<std::string>{"two"}));
  MailboxClose(slot, false);
}

// Deletion works in two stages: the message file goes at once, while the record is only marked and
// stays in the index until a close that asks for compaction.
TEST_F(MailboxTest, CompactionAfterDeletingTheSecondOfThree) {
  MailboxSlot* slot = OpenMailbox("BOB", kRoot);
  ASSERT_NE(slot, nullptr);
  AddMessage(slot, "A", "first");
  AddMessage(slot, "A", "second");
  AddMessage(slot, "A", "third");
  ASSERT_EQ(DeleteMessageSlot(slot, 1), 0);
  EXPECT_FALSE(HostExists("BOB0/AAAAAAAC"));
  // The delete sets this flag on the slot; the compacting close acts on it.
  EXPECT_EQ(slot->flags & kSlotCompactDue, kSlotCompactDue);
  CloseIndex(slot);
  Bytes before = ReadHostFile("BOB0/MAILBOX.IDX");
  // The header and three records, the deleted one included.
  EXPECT_EQ(before.size(), 4u * 104);
  EXPECT_EQ(before[100], 3);  // still counted until compaction
  MailboxClose(slot, true);

  Bytes after = ReadHostFile("BOB0/MAILBOX.IDX");
  ASSERT_EQ(after.size(), 3u * 104);
  EXPECT_EQ(after[100], 2);
  // The third record moves from offset 312 to 208 with its bytes unchanged, now directly behind
  // the first.
  EXPECT_EQ(Bytes(after.begin() + 208, after.end()), Bytes(before.begin() + 312, before.end()));
  slot = OpenMailbox("BOB", kRoot);
  ASSERT_NE(slot, nullptr);
  IndexSummary s;
  // "third" was index 2 and is now index 1. An index is therefore no lasting name for a message
  // across a compaction; the file name is.
  EXPECT_EQ(FirstSummary(slot, kDefaultCriteria, s), 1);
  EXPECT_STREQ(s.subject, "third");
  MessageRecord r;
  ASSERT_EQ(ReadStoredMessage(slot, 1, r), 0);
  EXPECT_EQ(BlockString(r.body), "third");  // message files keep their names
  MessageRecordRelease(r);
  MailboxClose(slot, true);
}

// A close that asks for compaction with nothing deleted must not rewrite the index at all.
// Comparing the bytes alone would miss a rewrite with equal content, hence the time stamp as well.
TEST_F(MailboxTest, CompactionWithNothingDeletedLeavesTheFile) {
  MailboxSlot* slot = OpenMailbox("BOB", kRoot);
  ASSERT_NE(slot, nullptr);
  AddMessage(slot, "A", "only");
  CloseIndex(slot);
  Bytes before = ReadHostFile("BOB0/MAILBOX.IDX");
  auto stamp = std::filesystem::last_write_time(host_ + "/BOB0/MAILBOX.IDX");
  MailboxClose(slot, true);
  EXPECT_EQ(ReadHostFile("BOB0/MAILBOX.IDX"), before);
  EXPECT_EQ(std::filesystem::last_write_time(host_ + "/BOB0/MAILBOX.IDX"), stamp);
}

// Many blocks' worth of records, deletions at both ends and across block
// edges: the compacted index is the live records' bytes in their order.
TEST_F(MailboxTest, CompactionOfALargeIndexKeepsTheLiveRecordsByteForByte) {
  MailboxSlot* slot = OpenMailbox("BOB", kRoot);
  ASSERT_NE(slot, nullptr);
  constexpr int kCount = 1300;
  for (int i = 0; i < kCount; ++i) AddMessage(slot, "A", ("m" + std::to_string(i)).c_str());
  // Indexes do not shift before compaction, so they can all be deleted by their original numbers.
  // The set covers the first two and the last record, a run of three, a lone one and a
  // neighbouring pair.
  const std::set<int> deleted = {0, 1, 511, 512, 513, 700, 1023, 1024, kCount - 1};
  for (int i : deleted) ASSERT_EQ(DeleteMessageSlot(slot, i), 0);
  CloseIndex(slot);
  const Bytes before = ReadHostFile("BOB0/MAILBOX.IDX");
  ASSERT_EQ(before.size(), static_cast<size_t>(kCount + 1) * 104);
  Bytes expected(before.begin(), before.begin() + 104);
  const std::uint32_t live = kCount - static_cast<std::uint32_t>(deleted.size());
  // The count is stored low byte first: 1300 - 9 = 1291 is 0x050B, written as 0B 05 00 00. The
  // rest of the header must stay as it was.
  for (int b = 0; b < 4; ++b) expected[100 + b] = static_cast<std::uint8_t>(live >> (8 * b));
  // Record i occupies the bytes from 104 * (i + 1) up to 104 * (i + 2), the header taking the
  // first 104.
  for (int i = 0; i < kCount; ++i)
    if (!deleted.count(i)) expected.insert(expected.end(), before.begin() + 104 * (i + 1), before.begin() + 104 * (i + 2));
  MailboxClose(slot, true);
  EXPECT_EQ(ReadHostFile("BOB0/MAILBOX.IDX"), expected);
}

// The walk reads records ahead; what is written while it runs is what it
// finds further on.
TEST_F(MailboxTest, AWalkFindsWhatWasWrittenWhileItRan) {
  MailboxSlot* slot = OpenMailbox("BOB", kRoot);
  ASSERT_NE(slot, nullptr);
  for (int i = 0; i < 600; ++i) AddMessage(slot, "A", ("m" + std::to_string(i)).c_str());
  IndexSummary s;
  // Two steps put the walk at 598 before anything changes, so records below it may already have
  // been read ahead.
  ASSERT_EQ(FirstSummary(slot, kDefaultCriteria, s), 599);
  ASSERT_EQ(NextSummary(slot, kDefaultCriteria, s), 598);
  ASSERT_EQ(DeleteMessageSlot(slot, 597), 0);
  // ReadSummary and WriteSummary work on the record named by currentIndex, the same field the walk
  // uses as its position. It is pointed at 590 for the edit and has to be set back to 598 before
  // the walk goes on.
  slot->currentIndex = 590;
  IndexSummary changed;
  ASSERT_EQ(ReadSummary(slot, changed), 590);
  std::strcpy(changed.subject, "rewritten");
  ASSERT_EQ(WriteSummary(slot, changed), 0);
  slot->currentIndex = 598;
  std::vector<std::string> rest;
  // NextSummary returns the next live record below the current one. 597 is missing because it was
  // deleted, 590 shows its new subject, and the loop stops when the walk reaches 584.
  for (std::int32_t i = NextSummary(slot, kDefaultCriteria, s); i >= 585; i = NextSummary(slot, kDefaultCriteria, s))
    rest.push_back(s.subject);
  EXPECT_EQ(rest, (std::vector<std::string>{"m596", "m595", "m594", "m593", "m592", "m591", "rewritten", "m589",
                                            "m588", "m587", "m586", "m585"}));
  MailboxClose(slot, false);
}

// An open mailbox's names are the store's own spelling: a file of another
// case is neither taken for a new message's file nor replaced by it (and a
// large directory is not read through at every new message).
TEST_F(MailboxTest, ANewMessageFileIsLookedUpOnlyAsTheStoreSpellsIt) {
  MailboxSlot* slot = OpenMailbox("BOB", kRoot);
  ASSERT_NE(slot, nullptr);
  // Differs only in case from AAAAAAAB, the name the first message of a new mailbox gets.
  WriteHostFile("BOB0/aaaaaaab", Bytes{'k', 'e', 'p', 't'});
  AddMessage(slot, "A", "first");
  MailboxClose(slot, false);
  EXPECT_EQ(ReadHostFile("BOB0/aaaaaaab"), (Bytes{'k', 'e', 'p', 't'}));
  EXPECT_TRUE(HostExists("BOB0/AAAAAAAB"));
  slot = OpenMailbox("BOB", kRoot);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(List(slot), std::vector<std::string>{"first"});
  MailboxClose(slot, false);
}

// With each record marked deleted the walk reports the end of the list at once, even before
// compaction. After the compacting close only the 104-byte header is left.
TEST_F(MailboxTest, AllRecordsDeletedGivesAnEmptyList) {
  MailboxSlot* slot = OpenMailbox("BOB", kRoot);
  ASSERT_NE(slot, nullptr);
  AddMessage(slot, "A", "x");
  AddMessage(slot, "A", "y");
  ASSERT_EQ(DeleteMessageSlot(slot, 0), 0);
  ASSERT_EQ(DeleteMessageSlot(slot, 1), 0);
  IndexSummary s;
  EXPECT_EQ(FirstSummary(slot, kDefaultCriteria, s), kStoreErrNoMore);
  MailboxClose(slot, true);
  EXPECT_EQ(ReadHostFile("BOB0/MAILBOX.IDX").size(), 104u);
}

// The result is 1 only when the owner in the index belongs in a directory of that name. The owner
// is also handed back on a mismatch, as with SOMEONE in STRANGE0, while a missing directory and an
// index too short for a header just give 0.
TEST_F(MailboxTest, CheckMailboxDirMatchesOwnerToDirectory) {
  MailboxSlot* slot = OpenMailbox("front desk", kRoot);
  ASSERT_NE(slot, nullptr);
  MailboxClose(slot, false);
  char owner[24];
  EXPECT_EQ(CheckMailboxDir(kRoot, "FRONT_D0", owner), 1);
  EXPECT_STREQ(owner, "front desk");
  WriteHostFile("STRANGE0/MAILBOX.IDX", NewHeader("SOMEONE", 0));
  EXPECT_EQ(CheckMailboxDir(kRoot, "STRANGE0", owner), 0);
  EXPECT_STREQ(owner, "SOMEONE");
  EXPECT_EQ(CheckMailboxDir(kRoot, "MISSING0", owner), 0);
  WriteHostFile("SHORT0/MAILBOX.IDX", {1, 2, 3});
  EXPECT_EQ(CheckMailboxDir(kRoot, "SHORT0", owner), 0);
}

// ---- damaged indexes ----------------------------------------------------------

TEST_F(MailboxTest, CountBeyondTheFileIsCutAndReadsChangeNothing) {
  // The header claims 5000 records, but the file holds one whole record and three stray bytes. The
  // usable count is taken from the file's size: (211 - 104) / 104 gives 1.
  Bytes index = NewHeader("BOB", 5000, "AAAAAAAC");
  Bytes record = {0, 0};
  AppendText(record, "AAAAAAAB");
  AppendZeros(record, 6);
  Bytes summary = {1, 0};
  AppendText(summary, "ALICE");
  AppendZeros(summary, 70 - 5);
  record.insert(record.end(), summary.begin(), summary.end());
  AppendZeros(record, 16);
  index.insert(index.end(), record.begin(), record.end());
  Append(index, {9, 9, 9});  // a torn tail
  WriteHostFile("BOB0/MAILBOX.IDX", index);
  WriteHostFile("BOB0/AAAAAAAB", TextSection('D', "X"));
  MailboxSlot* slot = OpenMailbox("BOB", kRoot);
  ASSERT_NE(slot, nullptr);
  IndexSummary s;
  EXPECT_EQ(FirstSummary(slot, kDefaultCriteria, s), 0);
  EXPECT_STREQ(s.fromName, "ALICE");
  EXPECT_EQ(NextSummary(slot, kDefaultCriteria, s), kStoreErrNoMore);
  // Index 1 lies within the claimed 5000 but beyond the real single record; like a negative index
  // it is refused.
  EXPECT_EQ(OpenMessageFile(slot, 1), kStoreErrDamaged);
  EXPECT_EQ(OpenMessageFile(slot, -3), kStoreErrDamaged);
  MessageRecord r;
  ASSERT_EQ(ReadStoredMessage(slot, 0, r), 0);
  MessageRecordRelease(r);
  MailboxClose(slot, false);
  // The smaller count is used in memory only. Opening, listing and reading must not write it back
  // or trim the tail.
  EXPECT_EQ(ReadHostFile("BOB0/MAILBOX.IDX"), index);
}

// Adding does write the corrected count: the new record takes index 0, directly after the header,
// and the stored count becomes 1, not 8.
TEST_F(MailboxTest, AddAfterACutCountContinuesFromTheRealRecords) {
  Bytes index = NewHeader("BOB", 7, "AAAAAAAB");  // claims 7, holds none
  WriteHostFile("BOB0/MAILBOX.IDX", index);
  MailboxSlot* slot = OpenMailbox("BOB", kRoot);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(AddMessageSlot(slot), 0);
  MailboxClose(slot, false);
  Bytes after = ReadHostFile("BOB0/MAILBOX.IDX");
  ASSERT_EQ(after.size(), 208u);
  EXPECT_EQ(after[100], 1);
}

TEST_F(MailboxTest, RecordFileNamesThatAreNotOursAreNeverOpenedOrDeleted) {
  Bytes index = NewHeader("BOB", 1, "AAAAAAAB");
  Bytes record = {0, 0};
  // Joined to the mailbox directory, this name would lead to T:\X\Y, the file planted below. Names
  // that are not of the store's own form are rejected before any path is used.
  AppendText(record, "..\\X\\Y");
  AppendZeros(record, 104 - 2 - 6);
  index.insert(index.end(), record.begin(), record.end());
  WriteHostFile("BOB0/MAILBOX.IDX", index);
  WriteHostFile("X/Y", {1});
  MailboxSlot* slot = OpenMailbox("BOB", kRoot);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(OpenMessageFile(slot, 0), kStoreErrDamaged);
  // The record itself can still be deleted, so a user can get rid of such an entry, but no file is
  // removed for it.
  EXPECT_EQ(DeleteMessageSlot(slot, 0), 0);
  MailboxClose(slot, false);
  EXPECT_TRUE(HostExists("X/Y"));
}

// The digit makes the counter no valid name to step from. The add fails before anything is
// written, so the index stays as it was, while opening the mailbox still works.
TEST_F(MailboxTest, DamagedCounterRefusesToAdd) {
  WriteHostFile("BOB0/MAILBOX.IDX", NewHeader("BOB", 0, "AAAA1AAA"));
  MailboxSlot* slot = OpenMailbox("BOB", kRoot);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(AddMessageSlot(slot), kStoreErrDamaged);
  MailboxClose(slot, false);
  EXPECT_EQ(ReadHostFile("BOB0/MAILBOX.IDX"), NewHeader("BOB", 0, "AAAA1AAA"));
}

// Four bytes are too few for a header. That is reported with the same code as an unknown format
// and is not treated as a new, empty mailbox.
TEST_F(MailboxTest, ShortIndexIsAnIncompatibleFormat) {
  WriteHostFile("BOB0/MAILBOX.IDX", {'B', 'O', 'B', 0});
  EXPECT_EQ(OpenMailbox("BOB", kRoot), nullptr);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].code, -10000);
}

// All 24 owner bytes are filled, leaving no room for the NUL. Such an owner equals no user, not
// even one of 23 equal letters, so the directory is passed over and suffix 1 is made.
TEST_F(MailboxTest, OwnerWithoutNulNeverMatches) {
  Bytes header = NewHeader("", 0);
  std::memset(header.data(), 'B', 24);
  WriteHostFile("BBBBBBB0/MAILBOX.IDX", header);
  MailboxSlot* slot = OpenMailbox(std::string(23, 'B').c_str(), kRoot);
  ASSERT_NE(slot, nullptr);
  EXPECT_STREQ(slot->directory, "T:\\BBBBBBB1\\");
  MailboxClose(slot, false);
}

// A message saved with the draft and keep marks must come back with both, and with its bcc text.
// The index is closed and opened again in between, so the read does not depend on the hold under
// which the message was written.
TEST_F(MailboxTest, ReadStoredMessageTakesDraftAndKeepMarks) {
  MailboxSlot* slot = OpenMailbox("BOB", kRoot);
  ASSERT_NE(slot, nullptr);
  std::int32_t index = AddMessageSlot(slot);
  MessageRecord r;
  MessageRecordInit(r);
  std::strcpy(r.fromName, "BOB");
  r.draftFlags = 1;
  r.keepCopy = 1;
  r.bccText = TextBlock("SECRET");
  ASSERT_EQ(WriteMessage(MailboxStream(slot), r), 0);
  IndexSummary s;
  SummaryFromRecord(r, s);
  s.isNew = 0;
  ASSERT_EQ(WriteSummary(slot, s), 0);
  MessageRecordRelease(r);
  CloseIndex(slot);
  ASSERT_EQ(OpenIndex(slot), 0);
  ASSERT_EQ(ReadStoredMessage(slot, index, r), 0);
  EXPECT_EQ(r.draftFlags & 1, 1);
  EXPECT_EQ(r.keepCopy, 1);
  EXPECT_EQ(BlockString(r.bccText), "SECRET");
  MessageRecordRelease(r);
  MailboxClose(slot, false);
}

// An attachment read back from a mailbox no longer refers to the sender's file. It names the user,
// the message index and the offset of its section in the message file.
TEST_F(MailboxTest, AttachmentsReadFromAMailboxPointAtTheirSection) {
  WriteHostFile("DATA.BIN", Bytes(300, 7));
  MailboxSlot* slot = OpenMailbox("BOB", kRoot);
  ASSERT_NE(slot, nullptr);
  // This first, empty message makes the tested one index 1, so a messageIndex left at zero would
  // be noticed.
  ASSERT_EQ(AddMessageSlot(slot), 0);
  std::int32_t index = AddMessageSlot(slot);
  ASSERT_EQ(index, 1);
  MessageRecord r;
  MessageRecordInit(r);
  r.toText = TextBlock("BOB");
  r.attachments = MemAlloc(108);
  AttachmentItem item{};
  std::strcpy(item.nameArea, "DATA.BIN");
  std::strcpy(item.path, "T:\\DATA.BIN");
  std::memcpy(MemLock(r.attachments), &item, 108);
  r.attachmentCount = 1;
  ASSERT_EQ(WriteMessage(MailboxStream(slot), r), 0);
  MessageRecordRelease(r);
  ASSERT_EQ(ReadStoredMessage(slot, index, r), 0);
  ASSERT_EQ(r.attachmentCount, 1);
  std::memcpy(&item, MemLock(r.attachments), 108);
  EXPECT_EQ(item.origin, 1);
  EXPECT_STREQ(item.stored.user, "BOB");
  EXPECT_EQ(item.stored.messageIndex, 1);
  Bytes file = ReadHostFile("BOB0/AAAAAAAC");
  // Keeps the byte reads below inside the file if the offset is wrong.
  ASSERT_LT(item.stored.sectionOffset + 6, file.size());
  EXPECT_EQ(file[item.stored.sectionOffset], 'P');
  // The section's length follows its two-byte type: 68 bytes ahead of the data plus 300 of data is
  // 368, or 0x170, so the low byte checked here is 0x70.
  EXPECT_EQ(file[item.stored.sectionOffset + 2], (68 + 300) & 0xFF);
  MessageRecordRelease(r);
  MailboxClose(slot, false);
}

// Another process working on the same mailbox (a second client): `work`
// runs in a child on its own slot, which it closes (and compacts) before
// it ends.  Timestamps are kept in ticks of a few milliseconds: the pause
// keeps the child's write out of the tick of this process's last one.
void InAnotherProcess(const std::function<void(MailboxSlot*)>& work) {
  // Callers must have closed their own hold on the index first, since the child opens the same
  // file.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    MailboxSlot* slot = OpenMailbox("BOB", "T:\\");
    // _exit ends the child without running the test framework's or the parent's cleanup a second
    // time. The parent learns of the child's work only through its exit status and the files on
    // disk.
    if (!slot) _exit(2);
    work(slot);
    MailboxClose(slot, true);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Expects a live record, for which RecordName returns 0; a deleted one gives 1 and a bad index a
// negative value.
std::string NameOfRecord(MailboxSlot* slot, std::int32_t index) {
  char name[kRecordNameSize] = "";
  EXPECT_EQ(RecordName(slot, index, name), 0);
  return name;
}

// What another process does to the index is seen by a stat; each message
// is then found again by its file name, and a deleted one is not.
struct ElsewhereCase {
  const char* name;
  std::function<void(MailboxSlot*)> work;
  std::vector<std::int32_t> nowAt;  // where records 0, 1, 2 are found, -1 gone
};
// The test framework finds this by its name and uses it to print the parameter, which it would
// otherwise show as raw bytes.
void PrintTo(const ElsewhereCase& c, std::ostream* os) { *os << c.name; }

class ChangedElsewhereTest : public MailboxTest, public ::testing::WithParamInterface<ElsewhereCase> {};

// Each case lets another process change a mailbox of three messages, then checks that the change
// is noticed and that each message is found where the case says. The names are noted beforehand
// because indexes may shift.
TEST_P(ChangedElsewhereTest, SeenByAStatAndMessagesFoundByName) {
  MailboxSlot* slot = OpenMailbox("BOB", kRoot);
  ASSERT_NE(slot, nullptr);
  for (const char* subject : {"one", "two", "three"}) AddMessage(slot, "A", subject);
  std::vector<std::string> names;
  for (std::int32_t i = 0; i < 3; ++i) names.push_back(NameOfRecord(slot, i));
  CloseIndex(slot);
  EXPECT_FALSE(MailboxChangedElsewhere(slot));

  InAnotherProcess(GetParam().work);
  EXPECT_TRUE(MailboxChangedElsewhere(slot));
  ASSERT_EQ(OpenIndex(slot), 0);
  for (std::int32_t i = 0; i < 3; ++i) {
    // The old index is only where the search begins; the name decides. After a compaction that
    // removed record 0, the message once at 1 is found at 0.
    const std::int32_t at = FindLiveRecord(slot, i, names[i].c_str());
    EXPECT_EQ(at, GetParam().nowAt[i] >= 0 ? GetParam().nowAt[i] : kStoreErrNoMore) << names[i];
  }
  CloseIndex(slot);
  // It stays known until the mailbox is opened afresh.
  EXPECT_TRUE(MailboxChangedElsewhere(slot));
  MailboxClose(slot, false);
}

INSTANTIATE_TEST_SUITE_P(
    Work, ChangedElsewhereTest,
    ::testing::Values(
        ElsewhereCase{"DeleteAndCompact", [](MailboxSlot* s) { DeleteMessageSlot(s, 0); }, {-1, 0, 1}},
        // The index keeps its size: the times tell.
        ElsewhereCase{"DeleteOnly",
                      [](MailboxSlot* s) {
                        // InAnotherProcess closes with compaction. Clearing the flag the delete
                        // has set keeps the marked record in place, so the index keeps its length
                        // and the third message stays at 2.
                        DeleteMessageSlot(s, 1);
                        s->flags &= static_cast<std::uint16_t>(~kSlotCompactDue);
                      },
                      {0, -1, 2}},
        ElsewhereCase{"MarkRead",
                      [](MailboxSlot* s) {
                        IndexSummary summary;
                        // ReadSummary and WriteSummary act on the current record, so this chooses
                        // the third message for both.
                        s->currentIndex = 2;
                        ReadSummary(s, summary);
                        summary.isNew = 0;
                        WriteSummary(s, summary);
                      },
                      {0, 1, 2}}),
    [](const ::testing::TestParamInfo<ElsewhereCase>& info) { return std::string(info.param.name); });

// This process's own writes through another slot of the same mailbox (an
// arrival, a kept copy) are no change elsewhere; after one by another
// process they do not hide it.
TEST_F(MailboxTest, OwnWritesThroughAnotherSlotAreNoChangeElsewhere) {
  MailboxSlot* shown = OpenMailbox("BOB", kRoot);
  ASSERT_NE(shown, nullptr);
  AddMessage(shown, "A", "one");
  CloseIndex(shown);
  for (bool otherFirst : {false, true}) {
    // On the second pass the other process writes first and this process afterwards. The later
    // write of our own must not make the earlier foreign one look already known.
    if (otherFirst) InAnotherProcess([this](MailboxSlot* s) { AddMessage(s, "B", "from elsewhere"); });
    MailboxSlot* arrival = OpenMailbox("BOB", kRoot);
    ASSERT_NE(arrival, nullptr);
    AddMessage(arrival, "C", "arrived here");
    MailboxClose(arrival, false);
    EXPECT_EQ(MailboxChangedElsewhere(shown), otherFirst);
  }
  MailboxClose(shown, false);
}

// A record found by its name is looked at first where it was.
TEST_F(MailboxTest, RecordNameTellsDeletedRecords) {
  MailboxSlot* slot = OpenMailbox("BOB", kRoot);
  ASSERT_NE(slot, nullptr);
  AddMessage(slot, "A", "one");
  AddMessage(slot, "A", "two");
  char name[kRecordNameSize];
  EXPECT_EQ(RecordName(slot, 1, name), 0);
  EXPECT_STREQ(name, "AAAAAAAC");
  ASSERT_EQ(DeleteMessageSlot(slot, 1), 0);
  EXPECT_EQ(RecordName(slot, 1, name), 1);
  // A deleted record is not found even when the search starts at its own index.
  EXPECT_EQ(FindLiveRecord(slot, 1, "AAAAAAAC"), kStoreErrNoMore);
  // The search starts at 1, where the name does not match, and goes on to find it at 0.
  EXPECT_EQ(FindLiveRecord(slot, 1, "AAAAAAAB"), 0);
  // A name not of the store's form matches no record.
  EXPECT_EQ(FindLiveRecord(slot, 0, "../../X"), kStoreErrNoMore);
  // Index 2 lies past the two records: an error, as distinct from 1 for deleted.
  EXPECT_LT(RecordName(slot, 2, name), 0);
  MailboxClose(slot, false);
}

// Another client holds the index for one operation: the open waits it out.
TEST_F(MailboxTest, AnIndexHeldForAMomentIsWaitedFor) {
  MailboxSlot* slot = OpenMailbox("BOB", kRoot);
  ASSERT_NE(slot, nullptr);
  MailboxClose(slot, false);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    MailboxSlot* held = OpenMailbox("BOB", "T:\\");
    const char byte = held ? 1 : 0;
    if (write(ready[1], &byte, 1) != 1) _exit(3);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    MailboxClose(held, false);
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 1);
  slot = OpenMailbox("BOB", kRoot);
  EXPECT_NE(slot, nullptr);
  EXPECT_TRUE(Shown().empty());
  MailboxClose(slot, false);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  close(ready[0]);
  close(ready[1]);
}

// A folder deleted with its user leaves a gap in the suffixes: the users
// past it keep their mailboxes, and only a user with none gets the gap.
TEST_F(MailboxTest, AGapInTheSuffixesIsNoNewMailboxForThoseBeyondIt) {
  // These users all shorten to OB13766, so only the suffix separates them. Suffixes 1, 2 and 4 are
  // taken, while 0 and 3 are gaps.
  Bytes withOne = NewHeader("OB13766B", 1, "AAAAAAAB");
  Append(withOne, {0, 0});
  AppendText(withOne, "AAAAAAAB");
  AppendZeros(withOne, 1 + 5 + 72 + 16);
  WriteHostFile("OB137661/MAILBOX.IDX", withOne);
  WriteHostFile("OB137662/MAILBOX.IDX", NewHeader("OB13766C", 0));
  WriteHostFile("OB137664/MAILBOX.IDX", NewHeader("OB13766D", 0));
  // Each user must be found in the existing folder although suffix 0 is free; OB13766D lies beyond
  // two gaps. A search that stopped at the first gap would give them new, empty mailboxes.
  for (const auto& [user, directory] : {std::pair{"OB13766B", "T:\\OB137661\\"}, {"OB13766D", "T:\\OB137664\\"},
                                        {"OB13766C", "T:\\OB137662\\"}}) {
    EXPECT_TRUE(MailboxExists(user, kRoot)) << user;
    MailboxSlot* slot = OpenMailbox(user, kRoot);
    ASSERT_NE(slot, nullptr) << user;
    EXPECT_STREQ(slot->directory, directory);
    MailboxClose(slot, false);
  }
  EXPECT_FALSE(HostExists("OB137660"));
  EXPECT_EQ(ReadHostFile("OB137661/MAILBOX.IDX"), withOne);
  EXPECT_FALSE(MailboxExists("OB13766E", kRoot));
  // Asking whether a mailbox exists must not create one.
  EXPECT_FALSE(HostExists("OB137660"));
  MailboxSlot* slot = OpenMailbox("OB13766E", kRoot);
  ASSERT_NE(slot, nullptr);
  // Only after no folder names this user as its owner is the lowest free suffix taken.
  EXPECT_STREQ(slot->directory, "T:\\OB137660\\");
  MailboxClose(slot, false);
  EXPECT_TRUE(Shown().empty());
}

// Mailbox folders of several Unix users under one MAILBOXPATH: a name
// whose first seven characters are another user's walks past that user's
// folder, which it may not enter, to one of its own; its own folder that
// refuses it is an error, never a reason for a second, empty mailbox.
class UnixUsersTest : public MailboxTest {
 protected:
  // File ownership and setresuid work with plain numbers, so no accounts with these ids need to
  // exist.
  static constexpr uid_t kUs = 4170001, kOther = 4170002;
  void SetUp() override {
    MailboxTest::SetUp();
    if (::geteuid() != 0) GTEST_SKIP() << "needs root: it gives folders to other uids and opens as one";
    // The child runs as kUs and must be able to create folders of its own directly under the root.
    ASSERT_EQ(::chmod(host_.c_str(), 0777), 0);
  }
  // A mailbox folder of `uid`, mode `mode`, whose index names `owner`.
  void Folder(const std::string& dir, const std::string& owner, uid_t uid, mode_t mode) {
    // The index is always 0600 and belongs to the same uid, so it is the folder's owner and mode
    // that each test varies.
    WriteHostFile(dir + "/MAILBOX.IDX", NewHeader(owner, 0));
    const std::string path = host_ + "/" + dir;
    ASSERT_EQ(::chown((path + "/MAILBOX.IDX").c_str(), uid, uid), 0);
    ASSERT_EQ(::chmod((path + "/MAILBOX.IDX").c_str(), 0600), 0);
    ASSERT_EQ(::chown(path.c_str(), uid, uid), 0);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
  }
  // What `body` returns in a child process of the uid kUs.
  std::string AsUs(const std::function<std::string()>& body) {
    int out[2];
    EXPECT_EQ(pipe(out), 0);
    const pid_t child = fork();
    if (child == 0) {
      close(out[0]);
      // The groups have to go before the uid, because a process that is no longer root may not
      // change them. Setting the real, effective and saved ids together leaves no way back.
      if (::setgroups(0, nullptr) != 0 || ::setresgid(kUs, kUs, kUs) != 0 || ::setresuid(kUs, kUs, kUs) != 0) _exit(3);
      // The child starts with a copy of the messages shown so far; only its own should be
      // reported.
      Shown().clear();
      const std::string said = body();
      _exit(write(out[1], said.data(), said.size()) == static_cast<ssize_t>(said.size()) ? 0 : 4);
    }
    // The loop below ends when no write end of the pipe is open any more. Keeping this one open
    // would leave the parent waiting after the child has ended.
    close(out[1]);
    std::string said;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return said;
  }
  // OpenMailbox of `user` as kUs: the directory or the last error, then
  // the code and path of each message shown.
  std::string OpenAsUs(const char* user) {
    // A success reads "T:\OB137661\". A failure reads like "-1240 -1240 T:\OB137660\MAILBOX.IDX":
    // first the last error, then the code and path of the message shown.
    return AsUs([this, user] {
      MailboxSlot* slot = OpenMailbox(user, kRoot);
      std::string said = slot ? slot->directory : std::to_string(MailboxLastError());
      MailboxClose(slot, false);
      for (const ShownMessage& m : Shown()) said += " " + std::to_string(m.code) + " " + m.extra;
      return said;
    });
  }
  // Gives uid -1 when the folder does not exist, which equals neither of the two uids used here.
  uid_t OwnerOf(const std::string& dir) {
    struct stat st {};
    return ::stat((host_ + "/" + dir).c_str(), &st) == 0 ? st.st_uid : static_cast<uid_t>(-1);
  }
};

TEST_F(UnixUsersTest, AnotherUsersFolderIsPassedOverAndTheNextSuffixIsOurs) {
  Folder("OB137660", "OB13766A", kOther, 0700);
  EXPECT_EQ(OpenAsUs("OB13766B"), "T:\\OB137661\\");
  EXPECT_EQ(OwnerOf("OB137661"), kUs);
  Bytes index = ReadHostFile("OB137661/MAILBOX.IDX");
  // A newly made mailbox with no message: count 0 and the counter still at its start.
  EXPECT_EQ(index, NewHeader("OB13766B", 0));
  // Found there again; the other user's folder is as it was.
  EXPECT_EQ(OpenAsUs("OB13766B"), "T:\\OB137661\\");
  EXPECT_EQ(ReadHostFile("OB137660/MAILBOX.IDX"), NewHeader("OB13766A", 0));
  EXPECT_FALSE(HostExists("OB137662"));
}

TEST_F(UnixUsersTest, OwnFolderThatRefusesUsIsAnErrorAndNoSecondMailbox) {
  // Mode 0600 lacks the search bit, so the folder can be listed but nothing in it opened; mode
  // 0000 refuses both. It belongs to kUs either way, and that ownership separates it from a
  // stranger's folder, which would be passed over.
  for (const mode_t mode : {0600, 0000}) {
    SCOPED_TRACE(mode);
    Folder("OB137660", "OB13766B", kUs, mode);
    EXPECT_EQ(OpenAsUs("OB13766B"), "-1240 -1240 T:\\OB137660\\MAILBOX.IDX");
    EXPECT_FALSE(HostExists("OB137661"));
    std::filesystem::remove_all(host_ + "/OB137660");
  }
}

// A mailbox that older versions made past another user's folder, and one
// made before any other user's: both open where they are.
TEST_F(UnixUsersTest, ExistingMailboxesOpenWhereTheyAre) {
  Folder("OB137660", "OB13766A", kOther, 0700);
  Folder("OB137661", "OB13766B", kUs, 0700);
  Folder("OB137662", "OB13766C", kOther, 0700);
  EXPECT_EQ(OpenAsUs("OB13766B"), "T:\\OB137661\\");
  // To reach suffix 3, OB13766D walks past two folders it may not enter and one it can read, whose
  // index names OB13766B.
  Folder("OB137663", "OB13766D", kUs, 0700);
  EXPECT_EQ(OpenAsUs("OB13766D"), "T:\\OB137663\\");
  EXPECT_FALSE(HostExists("OB137664"));
}

// The Open Mailbox list and quayadm read folders as the caller can: another
// user's folder is no mailbox of this user's list and shows nothing.
TEST_F(UnixUsersTest, CheckMailboxDirPassesOverAFolderItCannotEnter) {
  Folder("OB137660", "OB13766A", kOther, 0700);
  Folder("OB137661", "OB13766B", kUs, 0700);
  const std::string said = AsUs([this] {
    std::string out;
    for (const char* dir : {"OB137660", "OB137661"}) {
      char owner[kNameFieldSize];
      out += std::to_string(CheckMailboxDir(kRoot, dir, owner)) + "[" + owner + "]";
    }
    return out + std::to_string(Shown().size());
  });
  // The folder that cannot be entered gives 0 and an empty owner, the caller's own gives 1 and its
  // name, and the final 0 is the number of messages shown.
  EXPECT_EQ(said, "0[]1[OB13766B]0");
}

}  // namespace
}  // namespace store_test
