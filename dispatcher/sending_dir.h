// Where messages are written before they are queued.
//
// Their own directory inside the mailroom: making a written message safe
// on disk then never has to write out the mailroom directory itself, which
// every sender and receiver changes all the time.  A mailroom where that
// directory cannot be made keeps them beside the queues, as before.
#pragma once
#include <string>
#include <vector>

namespace quay {

// The directory's name inside the mailroom; not a name any mailroom file
// can have (seven characters, no extension).
inline constexpr const char* kSendingDirName = "SENDING";

// Senders are spread over this many directories inside it, "0" and up,
// each process in one: a new file's name is made and flushed in its own
// directory, and senders that all did so in one waited for each other.
inline constexpr int kSendingSpread = 8;

// The prefix of temporary files in the current mailroom, with its final
// backslash: this process's directory in the sending directory, both made
// on first use (the sending directory itself, or the mailroom, where that
// fails); empty while no mailroom is in force.
const std::string& SendingPrefix();
// The directories were found gone: the next SendingPrefix makes them again.
void ForgetSendingPrefix();
// The sending directory of the mailroom in force, with its final
// backslash; empty where there is none.
std::string SendingDirPath();
// Where temporary files of this version may be, relative to the mailroom
// and with the final backslash: the sending directory and the spread ones.
std::vector<std::string> SendingDirs();

// Where an emptied counter waits to serve as the next new one, so that a
// queue emptied after every message does not make and delete a file each
// time (on some file systems a new file costs more the more were deleted
// lately).  Not a name any temporary file can have.  Empty when
// `mailroom` is not the one in force or has no sending directory.
// Makes the directory `host` (a host path) inside the mailroom `mailroomHost`
// with the mailroom's own permissions and group, so every member of the
// group can write there as in the mailroom; true when it is a directory.
bool MakeLikeMailroom(const std::string& mailroomHost, const std::string& host);

inline constexpr const char* kSpareCounterName = "SPARE";
std::string SpareCounterPath(const std::string& mailroom);

}  // namespace quay
