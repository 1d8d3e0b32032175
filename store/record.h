// The message in memory: the record, its attachment list entries, the
// handling word and the summary kept for each message in MAILBOX.IDX.
#pragma once
#include <cstddef>
#include <cstdint>

#include "ui/mem/mem.h"

// Handling word.
constexpr std::uint16_t kHandlingClassMask = 0x03;  // 0 1st, 1 2nd, 2 3rd
constexpr std::uint16_t kHandlingBulk = 0x04;
constexpr std::uint16_t kHandlingCertified = 0x08;
constexpr std::uint16_t kHandlingEncrypt = 0x10;
constexpr std::uint16_t kHandlingPriority = 0x20;
constexpr std::uint16_t kHandlingViaCc = 0x40;
constexpr std::uint16_t kHandlingViaBcc = 0x80;

constexpr std::uint16_t kDraftFlag = 0x01;  // Draft flags bit 0

// Packed time and date values that mean "none".
constexpr std::uint32_t kNoTime = 0xFFFFFFFFu;
constexpr std::uint32_t kNoTimeAlt = 0xFFFFFFFEu;
constexpr std::uint32_t kNoDate = 0xFFFFFFFEu;     // criteria: no date given
constexpr std::uint32_t kBadDate = 0xFFFFFFFFu;    // text that is not a date

constexpr int kNameFieldSize = 24;
constexpr int kSubjectFieldSize = 30;
constexpr int kPasswordFieldSize = 16;

struct MessageRecord {
  char toName[kNameFieldSize];
  char fromName[kNameFieldSize];
  char subject[kSubjectFieldSize];
  MemHandle body;
  char password[kPasswordFieldSize];
  std::int16_t encryptMode;
  MemHandle routeText;
  MemHandle senderText;
  MemHandle toText;
  MemHandle ccText;
  MemHandle bccText;
  MemHandle attachments;  // attachmentCount x AttachmentItem
  MemHandle trailText;
  std::int16_t bodyLength;
  std::int16_t attachmentCount;
  std::uint16_t handling;
  std::uint16_t draftFlags;
  std::int16_t keepCopy;
  std::uint32_t time;
  std::uint32_t date;
};

void MessageRecordInit(MessageRecord& record);
// Frees every block present and zeroes the handles; the fixed text fields
// stay as they are.
void MessageRecordRelease(MessageRecord& record);

// One entry of a record's attachment list, 108 bytes as kept in the list
// block.
constexpr std::uint16_t kAttachFromFile = 0;
constexpr std::uint16_t kAttachFromMessage = 1;
constexpr int kAttachNameAreaSize = 30;
constexpr int kAttachPathSize = 72;

#pragma pack(push, 1)
struct AttachmentItem {
  std::uint16_t origin;
  char nameArea[kAttachNameAreaSize];  // "NAME;TYPE" (file) or the stored name area
  std::uint32_t size;
  union {
    char path[kAttachPathSize];  // origin 0: full path, type after a ';'
    struct {
      char user[kNameFieldSize];  // origin 1: owner of the mailbox holding the message
      std::uint16_t messageIndex;
      std::uint32_t sectionOffset;  // of the stored 'P' section header
      // The message's file: its index moves when another client of the
      // mailbox compacts it meanwhile.  Empty when not known.
      char fileName[9];
      std::uint8_t unused[kAttachPathSize - kNameFieldSize - 6 - 9];
    } stored;
  };
};
#pragma pack(pop)
static_assert(sizeof(AttachmentItem) == 108);
static_assert(offsetof(AttachmentItem, size) == 32);
static_assert(offsetof(AttachmentItem, path) == 36);

constexpr std::uint32_t kAttachmentItemSize = sizeof(AttachmentItem);
// The most items one list block can hold.
constexpr std::uint32_t kMaxBlockSize = 65534;
constexpr std::int16_t kMaxAttachments =
    static_cast<std::int16_t>(kMaxBlockSize / kAttachmentItemSize);

// Summary flags byte.
constexpr std::uint8_t kSummaryHasEnclosures = 0x01;
constexpr std::uint8_t kSummaryDraft = 0x02;
constexpr std::uint8_t kSummaryKeepCopy = 0x04;

struct IndexSummary {
  std::uint8_t valid;
  char fromName[kNameFieldSize];
  char subject[kSubjectFieldSize];
  std::uint32_t time;
  std::uint32_t date;
  std::uint16_t isNew;
  std::uint16_t handling;
  std::uint8_t flags;
};

constexpr int kSummarySize = 72;
// Byte form inside an index record.  Decoding cuts a text field that lacks
// its NUL.
void EncodeSummary(const IndexSummary& summary, std::uint8_t out[kSummarySize]);
void DecodeSummary(const std::uint8_t in[kSummarySize], IndexSummary& summary);

// From name, Subject, Time, Date and handling word of the record, new = 1,
// flags from the attachments, the draft flag and Keep copy.
void SummaryFromRecord(const MessageRecord& record, IndexSummary& summary);
