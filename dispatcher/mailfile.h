// The file primitives through which the dispatcher reaches the mailroom.
// Every result is 0 or a count, or a negative mailroom file code.
#pragma once
#include <cstdint>
#include <string>

#include "platform/fs/dosfs.h"

namespace quay {

enum class Access {
  SharedRead,        // read; others may read, nobody may write
  Exclusive,         // read and write; nobody else may open
  WriteOthersRead,   // write; others may read, nobody else may write
};

using FileHandle = plat::FileHandle;

std::int16_t OpenExisting(const std::string& path, Access access, FileHandle& out);
// An open that shares nothing, to watch a file others hold: ShareWouldWait
// tells cheaply whether an open with `access` would fail now.  Nothing but
// these and CloseFile may use the handle.
std::int16_t OpenUnshared(const std::string& path, Access access, FileHandle& out);
bool ShareWouldWait(FileHandle h);
// New file, exclusive; -1290 when it exists.
std::int16_t CreateExclusive(const std::string& path, FileHandle& out);
std::int16_t CreateOrReplace(const std::string& path, Access access, FileHandle& out);
// Byte counts, or a negative code.
std::int32_t ReadFile(FileHandle h, void* buffer, std::uint32_t count);
std::int32_t WriteFile(FileHandle h, const void* buffer, std::uint32_t count);
// Writes all bytes; a short write is a full disk.
std::int16_t WriteAll(FileHandle h, const void* buffer, std::uint32_t count);
std::int16_t SeekStart(FileHandle h, std::int64_t position);
std::int16_t SeekEnd(FileHandle h, std::int64_t& position);
std::int16_t SetSize(FileHandle h, std::uint64_t size);
std::int16_t FileSize(FileHandle h, std::uint64_t& size);
std::int16_t Flush(FileHandle h);
std::int16_t CloseFile(FileHandle h);
std::int16_t DeleteFile(const std::string& path);
// Deletes the file an exclusive handle holds before letting it go, so no
// other process can open it between the close and the delete.
std::int16_t DeleteHeldFile(FileHandle h, const std::string& path);
// Whether the name still leads to the file the handle holds.
bool HeldIsNamed(FileHandle h, const std::string& path);
// Whether the held file still has a name: for files nobody but their
// holder renames, the same answer for less.
bool HeldIsLinked(FileHandle h);
std::int16_t LinkCount(FileHandle h, unsigned& links);
// Opens exclusively a file that `path` alone leads to: kFerrNotFound too
// when the name is gone or leads elsewhere once the locks are set,
// kFerrSharing when the file has other names as well (then not opened).
std::int16_t OpenSoleName(const std::string& path, FileHandle& out);
// Lets others open the held file while this process keeps it: for a
// sender whose file is queued but whose temporary name is still to drop.
std::int16_t LetGoKeeping(FileHandle h);
// Whether a live process other than this handle keeps the file so.
bool KeptElsewhere(FileHandle h);
// Marks the file `h` has open (shared or not) as this process's for
// `key`, or drops the mark; it refuses no open and goes with the handle.
std::int16_t MarkPresent(FileHandle h, std::uint64_t key, bool on);
// Whether a live process's other open has the mark for `key`.
bool PresentElsewhere(FileHandle h, std::uint64_t key);
std::int16_t RenameFile(const std::string& from, const std::string& to);
// Gives the file an exclusive handle holds a second name without letting
// it go; -1290 when the name is taken.  `unsupported` when the file system
// has no links (nothing was done).
std::int16_t LinkHeldFile(FileHandle h, const std::string& from, const std::string& to, bool& unsupported);
// Renames the file an exclusive handle holds, without letting it go.
std::int16_t RenameHeldFile(FileHandle h, const std::string& from, const std::string& to);
// Seconds since the held file was last renamed or otherwise changed.
std::int16_t StatusAge(FileHandle h, std::int64_t& seconds);
// Seconds since the named file was last renamed or written, without
// opening it (an open could get in the way of its owner); false when it is
// gone.
bool SecondsSinceChange(const std::string& path, std::int64_t& seconds);
// Where the flushes of the directory stand now, and whether one begun
// since has ended well (see DirFlushMarkHost).
std::int16_t TakeFlushMark(const std::string& dir, plat::FlushMark& mark);
bool FlushedSince(const std::string& dir, const plat::FlushMark& mark);
// A few bytes kept with the held file; n == 0 removes them.
std::int16_t SetLabel(FileHandle h, const void* bytes, std::size_t n);
std::int16_t ReadLabel(FileHandle h, void* bytes, std::size_t n);
// Makes the renames in a directory durable.
std::int16_t FlushDirectory(const std::string& dir);
// A value that changes whenever a name in the directory is added, removed
// or renamed; false when the directory cannot be read.
bool DirectoryStamp(const std::string& dir, std::int64_t& stamp);
bool FileExists(const std::string& path);
std::int16_t SetNormalAttributes(const std::string& path);

// Files the dispatcher creates are read and written by every member of the
// mailroom directory's group: owner and group read and write, and the
// directory's group when the process may give it.
void ShareWithGroup(const std::string& path, FileHandle h);

}  // namespace quay
