// Login marks: while a process has a user registered, it keeps a mark for
// that user's queue on NAMES.DAT, so the administrator can tell that a
// client is running under the name.  A mark refuses no open of the file
// and vanishes with the process.
#pragma once
#include <cstdint>
#include <string>

#include "dispatcher/mailfile.h"

namespace quay {

// The mark's key for a queue name: its first eight bytes, seven bits each.
std::uint64_t LoginMarkKey(const std::string& queue);

// Marks the queues of the filled name slots and no others; called after
// every change to the slots.
void UpdateLoginMarks();

// Whether another live process has the mark of `queue` on the NAMES.DAT
// that `namesFile` has open.
bool LoggedInElsewhere(FileHandle namesFile, const std::string& queue);

}  // namespace quay
