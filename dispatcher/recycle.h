// Files of received messages written over by the next messages sent.
//
// A deleted file's blocks are freed at once, and where the disk is told of
// every freed block the deletion waits for the disk; the next new file
// takes blocks again.  So a received message's file gets a name in the
// sending directory instead, and a sender writes its message over it.
//
// Until the mailroom directory has been flushed since, the disk may still
// have that file under its taken name: written over before then, a crash
// could hand the new message to the old one's recipient.  So the file is
// labelled with where the mailroom's flushes stood when it left, and a
// sender takes it only once a flush begun after that has ended well.  A
// file in use carries no label.
#pragma once
#include <string>

#include "dispatcher/mailfile.h"

namespace quay {

// Places in the sending directory: "FREE.0" and up, names no temporary
// file can have.
inline constexpr int kRecycledPlaces = 8;
inline constexpr const char kRecycledPrefix[] = "FREE.";
inline bool IsRecycledName(const std::string& name) {
  constexpr std::size_t n = sizeof kRecycledPrefix - 1;
  return name.size() == n + 1 && name.compare(0, n, kRecycledPrefix) == 0 && name[n] >= '0' &&
         name[n] < '0' + kRecycledPlaces;
}

// Takes the received file that `h` holds off `path`: to a free place, or
// deleted where there is none or it cannot be labelled.  The handle stays
// open and the caller closes it.  0 or the deletion's code.
std::int16_t PutAwayReceived(FileHandle h, const std::string& path);

// A file ready to be written over, held and renamed to `tempPath`, or 0
// when none is.  Its old bytes are still in it.
FileHandle ClaimRecycled(const std::string& tempPath);

}  // namespace quay
