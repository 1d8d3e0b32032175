// Files on a file system that other hosts change too (NFS, SMB, FUSE
// clients such as GlusterFS, Ceph): what this host has cached of them may
// be old.  Whoever holds a file's lock reads what it protects from the
// server, and a writer's data reaches the server before its lock goes.
#pragma once
#include <string>

namespace plat::detail {

// Whether fd's file lies on such a file system; told once per device.
// ORVEL_SHARED_FS=1 (or 0) says so for every file instead.
bool OnSharedFs(int fd);

// The same for the directory of `host` (a path), told once per directory.
bool OnSharedFsPath(const std::string& host);

// Whether `host` exists as the server sees it now, where what this host
// has cached may be old; as lstat elsewhere.
bool ExistsNow(const std::string& host);

// Forgets the cached data and size of fd's file: the next read asks the
// server.
void DropCachedData(int fd);

// Makes the next look-up of `host` (a path) ask the server which file the
// name leads to now: a linkat of the parent directory onto the name looks
// the name up afresh and is always refused (the name exists, or a
// directory cannot be linked), so nothing changes.
void RevalidateName(const std::string& host);

}  // namespace plat::detail
