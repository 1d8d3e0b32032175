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
// errno.  Without a usable record it flushes on its own, and so it does
// for good once the record was found with counts no flushes can have made.
int SharedDirFlush(int dirFd);

// The record as it lies in its file; its layout is shared by every
// process that meets in it.
struct FlushRecordView {
  std::uint64_t begun = 0;   // flushes begun, numbered from 1
  std::uint64_t done = 0;    // the latest of them that ended well
  // Why no process would trust it (any member of the group can write it):
  // its file, its owner or counts no flushes can have made; empty when
  // it is trusted.
  std::string distrust;
};
// The record file of the directory dirFd and what it holds; false when
// there is none (with `distrust` set when its file is there but holds no
// record).
bool ReadFlushRecord(int dirFd, std::string& file, FlushRecordView& out);

// Where the flushes of a directory stood at one moment, as seen by a
// process of this host: another process of the same host and boot can
// tell from it later whether a flush begun after that moment has ended
// well.  Kept with files as bytes, so its layout is fixed.
struct FlushMark {
  std::uint8_t boot[16] = {};   // the host's boot id
  std::uint64_t record_dev = 0, record_ino = 0;
  std::uint64_t begun = 0;
};
static_assert(sizeof(FlushMark) == 40);
// false without a usable record: nothing could be told from a mark.
bool TakeFlushMark(int dirFd, FlushMark& out);
// false too for a mark of another boot, host or record.
bool FlushedSince(int dirFd, const FlushMark& mark);

// Where records are kept: "/dev/shm" unless ORVEL_FLUSH_RECORDS names
// another directory.  Records already open stay open.
std::string FlushRecordDirectory();

}  // namespace plat::detail
