/*
 * Translates OS/2 error numbers into the mailroom's file codes, and codes into the sentences that
 * describe them. Both are plain lookups that keep no state: the two texts that need a detail take
 * it from the caller's arguments, and a code without a text of its own falls through to
 * InternalErrorText.
 */
#include "dispatcher/errors.h"

#include "platform/fs/dosfs.h"

namespace quay {

std::int16_t FileCodeFromOs2(int os2Error) {
  // Success and kFileExists are settled here, so FileErrorCode is asked only about the remaining
  // numbers.
  if (os2Error == plat::os2::kOk) return 0;
  // Exclusive creation tells an existing file apart from other failures.
  if (os2Error == plat::os2::kFileExists) return kFerrExists;
  return plat::FileErrorCode(os2Error);
}

std::string DetailText(std::int16_t code, const std::string& mailroom, int missingNumber) {
  switch (code) {
    case kErrNoNamesFile: return "File NAMES.DAT not found in " + mailroom;
    case kErrQueueFull: return "Too many messages waiting for recipient.";
    case kErrQueueGap:
      return "Message Queue files out of order. Missing " + std::to_string(missingNumber);
    case kErrCountCreate: return "Error creating mailroom count file. Call Admin.";
    case kErrNoNwcalls: return "File NWCALLS.DLL not found.";
    case kFerrAccess: return "Error accessing a mailroom file. Call Admin";
    case kFerrLocked:
    case kFerrSharing: return "NAMES.DAT file in use, try again later.";
    case kErrOptionGroup: return "Option group in the mailroom text has no closing ].";
    case kErrPathTooLong: return "Mailroom path is longer than 127 characters.";
    case kErrNameTooLong: return "User or application name is longer than 23 characters.";
    case kErrRouteTooLong: return "Route is longer than 239 characters.";
    case kErrBadFileName: return "File name does not name a file in the mailroom.";
    case kErrBadQueueName: return "Queue name is not a valid mailroom queue name.";
    case kErrHandleNotOpen: return "Dispatcher handle is not open.";
    // kFerrNotFound, for instance, has no case above and gives "Internal Dispatcher error: -1220".
    default: return InternalErrorText(code);
  }
}

}  // namespace quay
