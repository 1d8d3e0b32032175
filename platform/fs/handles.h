// The table of open files behind FileHandle numbers.
#pragma once
#include <sys/types.h>

#include "platform/fs/dosfs.h"

namespace plat::detail {

struct OpenFile {
  int fd = -1;
  int lockFd = -1;          // descriptor holding the sharing markers (may be fd)
  bool canRead = false;
  bool canWrite = false;
  bool isDevice = false;    // a DOS device: no markers, never read
  bool isSocket = false;    // a printer command's standard input
  pid_t child = -1;         // that command
  unsigned openMode = 0;    // the access and sharing asked for
  bool unshared = false;    // opened without its share, which is still to take
  bool written = false;     // written or resized since its last flush
};

// Smallest free handle (1 and up) or kTooManyOpenFiles.
int HandleInsert(const OpenFile& file, FileHandle& out);
bool HandleLookup(FileHandle h, OpenFile& out);
bool HandleRemove(FileHandle h, OpenFile& out);
bool HandleUpdate(FileHandle h, const OpenFile& file);

}  // namespace plat::detail
