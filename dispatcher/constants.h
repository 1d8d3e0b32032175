// Fixed values every component that touches a mailroom must agree on.
#pragma once
#include <cstdint>

namespace quay {

// Multiplier of the password digest; changing it invalidates every NAMES.DAT.
constexpr std::uint16_t kDigestMultiplier = 0x6D2B;
// Byte mask of queued message files; every workstation must use the same one.
constexpr std::uint8_t kScrambleMask = 0xA7;

// Field widths of the mailroom records (including the terminator).
constexpr int kNameField = 24;        // user, application, route owner and target
constexpr int kQueueField = 14;       // queue name in NameEntry
constexpr int kQueueNameLength = 8;   // characters of a queue name in use
constexpr int kRouteField = 240;
constexpr int kDigestSize = 16;
constexpr int kNamesHeaderSize = 1024;
constexpr int kNameEntrySize = 134;
constexpr int kRouteEntrySize = 312;
constexpr int kCounterSize = 4;
constexpr int kMailroomMax = 127;     // characters including the final backslash
constexpr int kTargetField = 14;      // handle slot names
constexpr std::uint16_t kQueueCapacity = 999;   // numbers 000 to 998

constexpr int kNameSlots = 10;
constexpr int kHandleSlots = 5;

}  // namespace quay
