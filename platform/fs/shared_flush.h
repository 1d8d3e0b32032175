// One flush of a directory standing for many: processes of this host that
// flush the same directory meet in a small record under /dev/shm.  A flush
// that began after a caller's changes and ended well has put them on the
// disk too, so a crowd of senders pays for a few flushes, not one each.
#pragma once
#include <cstdint>
#include <string>

namespace plat::detail {

// fsync of the open directory dirFd, or the answer of another's that
// covers everything this process changed in it before the call.  0 or an
// errno.  Without a usable record it flushes on its own.
int SharedDirFlush(int dirFd);

// The record as it lies in its file; its layout is shared by every
// process that meets in it.
struct FlushRecordView {
  std::uint64_t begun = 0;   // flushes begun, numbered from 1
  std::uint64_t done = 0;    // the latest of them that ended well
};
// The record file of the directory dirFd and what it holds; false when
// there is none.
bool ReadFlushRecord(int dirFd, std::string& file, FlushRecordView& out);

// Where records are kept: "/dev/shm" unless ORVEL_FLUSH_RECORDS names
// another directory.  Records already open stay open.
std::string FlushRecordDirectory();

}  // namespace plat::detail
