// Result codes of the mail store.
#pragma once
#include <cstdint>

constexpr std::int16_t kStoreOutOfMemory = -500;         // "Not enough memory for requested operation."
constexpr std::int16_t kStoreErrFormat = -10000;         // "Incompatable mailbox format."
constexpr std::int16_t kStoreErrNoSlot = -10001;         // three mailboxes already open
constexpr std::int16_t kStoreErrDamaged = -10002;        // a stream or index that cannot be right
constexpr std::int16_t kStoreErrNoMore = -10003;         // no further matching message
constexpr std::int16_t kStoreErrNoSuffix = -10004;       // every directory suffix taken
constexpr std::int16_t kStoreErrPermission = -11002;     // "Permission denied."
constexpr std::int16_t kStoreErrAttachment = -1;         // attachment source cannot be opened or read
