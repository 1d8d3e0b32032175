// Result codes of the mail store.
#pragma once
#include <cstdint>

#include "ui/msgbox/codes.h"

// Out of memory, a bad format and no permission are message codes
// (kErrNoMemory, kMsgBadMailboxFormat, kMsgPermissionDenied).

constexpr std::int16_t kStoreErrNoSlot = -10001;         // three mailboxes already open
constexpr std::int16_t kStoreErrDamaged = -10002;        // a stream or index that cannot be right
constexpr std::int16_t kStoreErrNoMore = -10003;         // no further matching message
constexpr std::int16_t kStoreErrNoSuffix = -10004;       // every directory suffix taken
constexpr std::int16_t kStoreErrAttachment = -1;         // attachment source cannot be opened or read
