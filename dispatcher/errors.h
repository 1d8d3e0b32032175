// Results, detail codes and their texts, and the mapping of OS/2 error
// numbers to the mailroom file codes.
#pragma once
#include <cstdint>
#include <string>

namespace quay {

// Results of the entry points.
constexpr std::int16_t kNetFail = -8;
constexpr std::int16_t kNetNotFound = -29;
constexpr std::int16_t kNetBadPassword = -102;
constexpr std::int16_t kNetNoNameSlot = -103;
constexpr std::int16_t kNetBadHandle = -105;

// File codes shared with the client's file layer.
constexpr std::int16_t kFerrOther = -1200;
constexpr std::int16_t kFerrDiskFull = -1210;
constexpr std::int16_t kFerrNotFound = -1220;
constexpr std::int16_t kFerrAccess = -1240;
constexpr std::int16_t kFerrLocked = -1250;
constexpr std::int16_t kFerrSharing = -1260;
constexpr std::int16_t kFerrNoPath = -1270;
constexpr std::int16_t kFerrExists = -1290;

// Detail codes.
constexpr std::int16_t kErrNoNamesFile = -10000;
constexpr std::int16_t kErrNoHandle = -10001;
constexpr std::int16_t kErrTempCreate = -10002;
constexpr std::int16_t kErrQueueFull = -10003;
constexpr std::int16_t kErrNoQueue = -10004;
constexpr std::int16_t kErrQueueGap = -10005;
constexpr std::int16_t kErrCountCreate = -10009;
constexpr std::int16_t kErrNoNwcalls = -10010;
// Refusals of input that cannot be valid.
constexpr std::int16_t kErrOptionGroup = -10020;
constexpr std::int16_t kErrPathTooLong = -10021;
constexpr std::int16_t kErrNameTooLong = -10022;
constexpr std::int16_t kErrRouteTooLong = -10023;
constexpr std::int16_t kErrBadFileName = -10024;
constexpr std::int16_t kErrBadQueueName = -10025;
// A handle that is not open (the value of the bad-handle result).
constexpr std::int16_t kErrHandleNotOpen = kNetBadHandle;

// The text of a code the table gives no text of its own; a caller that
// has only the text can tell such a code by it.
inline std::string InternalErrorText(std::int16_t code) {
  return "Internal Dispatcher error: " + std::to_string(code);
}

// OS/2 error number (0 = success) -> 0 or a file code.
std::int16_t FileCodeFromOs2(int os2Error);

// The text _NetGetError gives for a detail code.  `mailroom` completes the
// missing-NAMES.DAT text, `missingNumber` the queue-gap text.
std::string DetailText(std::int16_t code, const std::string& mailroom, int missingNumber);

}  // namespace quay
