// Mailbox directories and their index file MAILBOX.IDX: a 104-byte header
// naming the owner, then one 104-byte record per message (status, message
// file name, summary).  Three mailboxes can be open at once, closed in the
// reverse order of their opening.
#pragma once
#include <cstdint>

#include "store/record.h"

struct SearchCriteria;

constexpr int kIndexRecordSize = 104;
constexpr int kMailboxDirSize = 72;        // with the trailing backslash
constexpr int kMailboxSlotCount = 3;
constexpr int kNameCounterLength = 8;

constexpr std::uint16_t kSlotCompactDue = 0x01;  // a record was marked deleted
constexpr std::uint16_t kSlotIndexOpen = 0x02;

// What tells that MAILBOX.IDX was written by someone else since this
// process last looked: its identity, size and times (with nanoseconds).
struct IndexStamp {
  std::uint64_t device, inode;
  std::int64_t size;
  std::int64_t modifiedSec, modifiedNsec, changedSec, changedNsec;
  bool known;
};
bool SameStamp(const IndexStamp& a, const IndexStamp& b);

constexpr int kRecordNameSize = kNameCounterLength + 1;

struct MailboxSlot {
  std::int16_t indexHandle;
  std::int32_t currentIndex;
  char directory[kMailboxDirSize];
  char currentName[kNameCounterLength + 1];  // file of the current message file, "" when none
  std::int16_t messageHandle;  // -1 when no message file is open
  std::uint16_t flags;
  char owner[kNameFieldSize];  // as recorded in the index
  bool inUse;
  // The index as this slot last left it, and as it was found when last
  // opened; a difference means another process wrote it meanwhile.
  IndexStamp stamp;
  IndexStamp openedAt;
  bool changedElsewhere;  // stays until the mailbox is opened afresh
};

// The mailbox root (MAILBOXPATH, with its trailing backslash) used when an
// attachment is forwarded out of a stored message.
void MailboxRootSet(const char* root);
const char* MailboxRoot();

// Directory name for a user: seven converted characters and the suffix.
void MailboxDirName(const char* user, char suffix, char out[9]);
// Steps an 8-letter base-26 counter ("A" = 0), rightmost letter first.
void StepNameCounter(char counter[kNameCounterLength]);

// Null when the mailbox cannot be opened; MailboxLastError then tells why
// when no message was shown (-10001, -10004).
MailboxSlot* OpenMailbox(const char* user, const char* root);
std::int16_t MailboxLastError();
// True when a directory of the user's under `root` holds the user's index
// (nothing is made).
bool MailboxExists(const char* user, const char* root);
int MailboxSlotsInUse();
void MailboxClose(MailboxSlot* slot, bool compact);
// Closes every open mailbox without compaction, newest first (exit paths).
void MailboxCloseAll();

std::int16_t OpenIndex(MailboxSlot* slot);
void CloseIndex(MailboxSlot* slot);

// New message index, or a negative code.  The new message file is the
// slot's current message file, open for writing.
std::int32_t AddMessageSlot(MailboxSlot* slot);
std::int16_t OpenMessageFile(MailboxSlot* slot, std::int32_t index);
void CloseMessageFile(MailboxSlot* slot);
// The message file of record `index` in the user's mailbox, opened for
// reading on a handle of the caller's, or a negative code
// (kStoreErrAttachment when the mailbox cannot be opened).  A mailbox
// held open with its index (a copy being stored into it) is read through
// that index: a second open of it would be refused.
// `name`, when not empty, is the message's file name, which finds it
// wherever it is now; kStoreErrAttachment when it is gone.
std::int16_t OpenMailboxMessage(const char* user, const char* root, std::int32_t index, const char* name = "");

// The current index, or a negative code.
std::int32_t ReadSummary(MailboxSlot* slot, IndexSummary& out);
std::int16_t WriteSummary(MailboxSlot* slot, const IndexSummary& summary);
std::int16_t DeleteMessageSlot(MailboxSlot* slot, std::int32_t index);

// Newest first: the index of the next live message that matches, or -10003.
// `name`, when given, gets the message's file name.
std::int32_t FirstSummary(MailboxSlot* slot, const SearchCriteria& criteria, IndexSummary& out,
                          char* name = nullptr);
std::int32_t NextSummary(MailboxSlot* slot, const SearchCriteria& criteria, IndexSummary& out,
                         char* name = nullptr);

// True when another process wrote the slot's index since this one last
// had it: a stat of the file, nothing read.  Writes through another slot
// of this process on the same mailbox do not count, unless the index had
// changed under that slot too.
bool MailboxChangedElsewhere(MailboxSlot* slot);
// With the index open: the index of the live record whose message file
// is `name` (record `hint` looked at first), or -10003 when none is.
std::int32_t FindLiveRecord(MailboxSlot* slot, std::int32_t hint, const char* name);
// With the index open: the file name of record `index`; 0 when the
// record is live, 1 when deleted, or a negative code.
std::int16_t RecordName(MailboxSlot* slot, std::int32_t index, char name[kRecordNameSize]);

std::int16_t CompactIndex(MailboxSlot* slot);

// 1 when root + dirName holds a readable MAILBOX.IDX whose owner fits the
// directory name, else 0; the owner (24 bytes) is returned either way when
// the header could be read, empty otherwise.
std::int16_t CheckMailboxDir(const char* root, const char* dirName, char* ownerOut);
