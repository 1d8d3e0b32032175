// The message stream: a run of tagged sections (6-byte header: tag, flags,
// 32-bit length) that carries a MessageRecord through queues and mailbox
// message files.
#pragma once
#include <cstdint>

#include "store/record.h"
#include "store/stream.h"

struct MailboxSlot;

constexpr int kSectionHeaderSize = 6;
constexpr int kHeaderSectionSize = 94;
constexpr int kAttachmentHeaderSize = 68;
constexpr std::uint8_t kSectionEnciphered = 0x80;

// 0 or the first negative result.  With Encrypt mode set, gEncipherState
// must hold the key of the record's password.
std::int16_t WriteMessage(const StreamRef& target, MessageRecord& record);
// Fills an initialised record from the stream: 0 at its end, or a negative
// code.  Enciphered messages ask for the password.
std::int16_t ReadMessage(const StreamRef& source, MessageRecord& record);
// Opens message `index` of the slot (whose index is open), reads it and
// takes the draft and keep-copy marks from its summary.
std::int16_t ReadStoredMessage(MailboxSlot* slot, std::int32_t index, MessageRecord& record);
// Copies a stream unchanged, filling the record's header fields, its To
// name from the route and its attachment count.  0 when the 'E' section was
// copied or the source ended.
std::int16_t CopyMessage(MessageRecord& record, const StreamRef& source, const StreamRef& target);

// First element of a route: up to 23 characters, ending at NUL, '"' or ':'.
void RouteFirstElement(const char* route, std::uint32_t routeLength, char out[kNameFieldSize]);
