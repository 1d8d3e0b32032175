// OS/2 sharing modes emulated with open-file-description locks on marker
// bytes far beyond any data.  They hold between processes and between
// descriptors of one process, and vanish when the holder dies.
#pragma once

namespace plat::detail {

struct ShareRequest {
  bool read = false, write = false;          // the access the open asks for
  bool denyRead = false, denyWrite = false;  // what it refuses others
};

// Takes the markers of `req` on lockFd (which must be readable), then tests
// the markers that conflict with it; on a conflict drops them again and
// answers kSharingViolation.  serialFd, when not -1, is a writable
// descriptor of the same file used to serialise the step between openers;
// without one the step is retried a few times after a short random pause.
int ShareAcquire(int lockFd, int serialFd, const ShareRequest& req);

// Whether markers others hold through lockFd's file would make
// ShareAcquire(req) fail now; takes nothing.
int ShareWouldConflict(int lockFd, const ShareRequest& req, bool& conflict);

// Marks through lockFd how long (step 1 to kWaitedLongest) its opener has
// waited for its share, dropping an earlier step's mark: while it is there,
// a request that denies reading conflicts with it, unless WaitedHere is as
// far.  Goes with the descriptor.
int ShareMarkWaited(int lockFd, int step);

// Drops every marker held through lockFd.
void ShareRelease(int lockFd);

// Lets go of the share held through lockFd but keeps the file marked as
// kept: no open is refused any more, while ShareKeptElsewhere still tells
// that a live process has it.  The mark goes with the descriptor.
int ShareLetGoKeeping(int lockFd);
int ShareKeptElsewhere(int lockFd, bool& kept);

// A mark that this descriptor is present for `key` (below 2^56), apart
// from the share markers: it refuses no open and goes with the
// descriptor.  SharePresentElsewhere tells whether another has it.
int ShareMarkPresent(int lockFd, unsigned long long key, bool on);
int SharePresentElsewhere(int lockFd, unsigned long long key, bool& present);

}  // namespace plat::detail
