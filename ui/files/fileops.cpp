/*
 * Opens, reads, writes, closes, renames and inspects files through the platform's host calls. The
 * quiet functions translate platform errors with OsErrorCode; most reporting ones wrap them so
 * that a failure reaches the error hook. FileOpen and FileCreate also record the name under the
 * new handle, which lets a later report on that handle show it, and closing forgets it again.
 * Handles, counts and positions share their return value with the error codes, which are negative.
 */
#include <algorithm>
#include <climits>
#include <string>

#include "platform/fs/dosfs.h"
#include "ui/files/files.h"
#include "ui/files/names.h"
#include "ui/files/report.h"

using files_detail::ReportHandle;
using files_detail::ReportNamed;

namespace {

// The modes the client passes; 0x11 was meant as write / deny write.
uint16_t ClientMode(uint16_t mode) {
  // 0x11 becomes 0x21, the listed modes pass unchanged, and anything else falls back to 0,
  // kOpenReadCompat.
  switch (mode) {
    case 0x11: return kOpenWriteDenyWrite;
    case kOpenReadCompat:
    case kOpenReadWriteDenyAll:
    case kOpenReadDenyWrite:
    case kOpenReadDenyNone:
    case kOpenReadWriteDenyNone:
    case kOpenWriteDenyWrite: return mode;
    default: return kOpenReadCompat;
  }
}

// attributes matter to FileCreateAttr alone; the other callers pass 0.
int16_t OpenAs(const char* name, uint16_t mode, plat::Disposition disposition, uint16_t attributes) {
  if (!name) return kFileErrNotFound;
  plat::FileHandle h = 0;
  if (int rc = plat::FileOpenHost(name, mode, disposition, attributes, h)) return OsErrorCode(rc);
  return static_cast<int16_t>(h);
}

// Unknown modes come out of ClientMode as 0 too, so creating with mode 0x05 opens read/write deny
// all, just as mode 0 does.
uint16_t CreateMode(uint16_t mode) {
  uint16_t m = ClientMode(mode);
  return m == 0 ? kOpenReadWriteDenyAll : m;
}

}  // namespace

int16_t OsErrorCode(int os2Error) { return plat::FileErrorCode(os2Error); }

int16_t FileOpenQuiet(const char* name, uint16_t mode) {
  return OpenAs(name, ClientMode(mode), plat::Disposition::OpenExisting, 0);
}

int16_t FileOpen(const char* name, uint16_t mode) {
  int16_t h = ReportNamed(name, [&] { return FileOpenQuiet(name, mode); });
  // Recorded only for a real handle. FileOpenQuiet skips this, so files opened through it have no
  // name to show.
  if (h > 0) files_detail::NameRecord(h, name);
  return h;
}

int16_t FileCreateQuiet(const char* name, uint16_t mode) {
  return OpenAs(name, CreateMode(mode), plat::Disposition::CreateOrTruncate, 0);
}

int16_t FileCreate(const char* name, uint16_t mode) {
  int16_t h = ReportNamed(name, [&] { return FileCreateQuiet(name, mode); });
  if (h > 0) files_detail::NameRecord(h, name);
  return h;
}

// Neither reports a failure nor records a name.
int16_t FileCreateAttr(const char* name, uint16_t attributes, uint16_t mode) {
  return OpenAs(name, CreateMode(mode), plat::Disposition::CreateOrTruncate, attributes);
}

int32_t FileReadQuiet(int16_t handle, void* buffer, uint32_t count) {
  uint32_t done = 0;
  // The count is capped because the result is a signed 32-bit number: a request for 3,000,000,000
  // bytes reads at most 2,147,483,647.
  if (int rc = plat::FileReadHost(handle, buffer, std::min<uint32_t>(count, INT32_MAX), done)) return OsErrorCode(rc);
  return static_cast<int32_t>(done);
}

int32_t FileRead(int16_t handle, void* buffer, uint32_t count) {
  return ReportHandle(handle, [&] { return FileReadQuiet(handle, buffer, count); });
}

// A short write is returned as its smaller count, not as an error, so callers have to compare it
// with what they asked for.
int32_t FileWriteQuiet(int16_t handle, const void* buffer, uint32_t count) {
  uint32_t done = 0;
  if (int rc = plat::FileWriteHost(handle, buffer, std::min<uint32_t>(count, INT32_MAX), done)) return OsErrorCode(rc);
  return static_cast<int32_t>(done);
}

int32_t FileWrite(int16_t handle, const void* buffer, uint32_t count) {
  return ReportHandle(handle, [&] { return FileWriteQuiet(handle, buffer, count); });
}

int32_t FileSeekQuiet(int16_t handle, int32_t distance, int origin) {
  std::int64_t pos = 0;
  if (int rc = plat::FileSeekHost(handle, distance, origin, pos)) return OsErrorCode(rc);
  // A position past 2 GiB has no 32-bit form.
  if (pos > INT32_MAX) return kFileErrOther;
  return static_cast<int32_t>(pos);
}

int32_t FileSeek(int16_t handle, int32_t distance, int origin) {
  return ReportHandle(handle, [&] { return FileSeekQuiet(handle, distance, origin); });
}

int16_t FileCloseQuiet(int16_t handle) {
  int rc = plat::FileCloseHost(handle);
  // The handle is gone either way; a stale name would be shown for the
  // next file that gets the same number.
  if (rc != plat::os2::kInvalidHandle) files_detail::NameForget(handle);
  return rc ? OsErrorCode(rc) : 0;
}

// Unlike the other reporting forms it does not go through ReportHandle, and the close is never
// repeated: if the hook answers 0, that is simply the result.
int16_t FileClose(int16_t handle) {
  char name[kPathSize];
  // The name is copied out first so that it can be recorded again for the hook after a failed
  // close.
  FileNameFor(handle, name, sizeof name);
  int rc = plat::FileCloseHost(handle);
  int16_t result = 0;
  if (rc) {
    int16_t code = OsErrorCode(rc);
    // The hook still finds the name under the handle.
    files_detail::NameRecord(handle, name);
    result = ErrHookCall(code, handle);
  }
  files_detail::NameForget(handle);
  return result;
}

int16_t FileDeleteQuiet(const char* name) {
  if (!name) return kFileErrNotFound;
  int rc = plat::FileDeleteHost(name);
  return rc ? OsErrorCode(rc) : 0;
}

int16_t FileDelete(const char* name) {
  return ReportNamed(name, [&] { return FileDeleteQuiet(name); });
}

namespace {
// The raw platform error of the last rename attempt, kept because FileRename needs it to choose
// the name to show.
int gLastRenameError = 0;
}

int16_t FileRenameQuiet(const char* from, const char* to) {
  if (!from || !to) return kFileErrNotFound;
  gLastRenameError = plat::FileRenameHost(from, to);
  return gLastRenameError ? OsErrorCode(gLastRenameError) : 0;
}

// Repeats the rename for as long as the hook answers 0; any other answer is returned. With no hook
// installed ErrHookCall answers the code itself, so the loop ends after one failure.
int16_t FileRename(const char* from, const char* to) {
  for (;;) {
    int16_t rc = FileRenameQuiet(from, to);
    if (rc >= 0) return rc;
    // The name worth showing is the target when it is the target that
    // stands in the way.
    const char* shown = gLastRenameError == plat::os2::kFileExists ? to : from;
    int16_t answer;
    {
      // There is no handle, so the name is filed under the error code, and the hook gets that code
      // as its handle argument too. The inner block limits the stored name to the hook call.
      files_detail::NameForReport stored(rc, shown);
      answer = ErrHookCall(rc, rc);
    }
    if (answer != 0) return answer;
  }
}

int16_t FileSetSizeQuiet(int16_t handle, uint32_t size) {
  int rc = plat::FileSetSizeHost(handle, size);
  return rc ? OsErrorCode(rc) : 0;
}

int16_t FileFlushQuiet(int16_t handle) {
  int rc = plat::FileFlushHost(handle);
  return rc ? OsErrorCode(rc) : 0;
}

int16_t DirFlushQuiet(const char* path) {
  if (!path) return kFileErrNoPath;
  int rc = plat::FlushDir(path);
  return rc ? OsErrorCode(rc) : 0;
}

int16_t FileSetSize(int16_t handle, uint32_t size) {
  return ReportHandle(handle, [&] { return FileSetSizeQuiet(handle, size); });
}

// Any path whose attributes can be read counts, whatever those attributes are. A failure for
// another reason also answers 0.
int16_t FileExists(const char* path) {
  if (!path || !*path) return 0;
  unsigned attributes = 0;
  return plat::FileGetAttributes(path, attributes) == plat::os2::kOk ? 1 : 0;
}

uint32_t FileSize(int16_t handle) {
  std::uint64_t size = 0;
  if (plat::FileSizeHost(handle, size)) return 0;
  // Sizes beyond 32 bits are reported as UINT32_MAX. An empty file and a failed query both give 0.
  return size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
}

uint32_t FileGetDate(int16_t handle) {
  uint32_t date = 0, time = 0;
  return plat::FileGetStampHost(handle, date, time) ? 0 : date;
}

uint32_t FileGetTime(int16_t handle) {
  uint32_t date = 0, time = 0;
  return plat::FileGetStampHost(handle, date, time) ? 0 : time;
}

// Date and time can only be written together, so the current stamp is read first and its time
// written back unchanged. If that read fails nothing is written, and the caller is not told.
void FileSetDate(int16_t handle, uint32_t date) {
  uint32_t oldDate = 0, time = 0;
  if (plat::FileGetStampHost(handle, oldDate, time) == 0) plat::FileSetStampHost(handle, date, time);
}

// The mirror image of FileSetDate: here the date is the half that is preserved.
void FileSetTime(int16_t handle, uint32_t time) {
  uint32_t date = 0, oldTime = 0;
  if (plat::FileGetStampHost(handle, date, oldTime) == 0) plat::FileSetStampHost(handle, date, time);
}
