// Changes to one host directory, where its file system tells of them all.
// A local file system does; a network one tells only of this computer's
// own changes, so it is not watched there and those who poll go on polling.
#pragma once
#include <string>

namespace plat {

// True for a file system type (statfs f_type) known to report every
// change to a watched directory.
bool FsReportsChanges(long fsType);
// A watch on names made or renamed into the directory and on writes to
// its files (an open for writing that writes nothing is no change): a
// descriptor that polls readable after a change, or -1 where the file
// system does not tell (or the watch cannot be had).
int DirWatchOpen(const std::string& hostDir);
// Takes what the watch has seen: true when anything changed since the
// last call.  Never waits.
bool DirWatchDrain(int fd);
void DirWatchClose(int fd);

}  // namespace plat
