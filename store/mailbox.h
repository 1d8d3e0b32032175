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

struct MailboxSlot {
  std::int16_t indexHandle;
  std::int32_t currentIndex;
  char directory[kMailboxDirSize];
  std::int16_t messageHandle;  // -1 when no message file is open
  std::uint16_t flags;
  char owner[kNameFieldSize];  // as recorded in the index
  bool inUse;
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
std::int16_t OpenMailboxMessage(const char* user, const char* root, std::int32_t index);

// The current index, or a negative code.
std::int32_t ReadSummary(MailboxSlot* slot, IndexSummary& out);
std::int16_t WriteSummary(MailboxSlot* slot, const IndexSummary& summary);
std::int16_t DeleteMessageSlot(MailboxSlot* slot, std::int32_t index);

// Newest first: the index of the next live message that matches, or -10003.
std::int32_t FirstSummary(MailboxSlot* slot, const SearchCriteria& criteria, IndexSummary& out);
std::int32_t NextSummary(MailboxSlot* slot, const SearchCriteria& criteria, IndexSummary& out);

std::int16_t CompactIndex(MailboxSlot* slot);

// 1 when root + dirName holds a readable MAILBOX.IDX whose owner fits the
// directory name, else 0; the owner (24 bytes) is returned either way when
// the header could be read, empty otherwise.
std::int16_t CheckMailboxDir(const char* root, const char* dirName, char* ownerOut);
