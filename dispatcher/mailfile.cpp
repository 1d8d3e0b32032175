/*
 * Wraps the platform's file calls so that the dispatcher sees one convention: 0 or a count on
 * success, a negative file code on failure. Many functions pass a single call's result through
 * Code; the opens first turn an Access into read, write and deny bits with ModeWord. Files created
 * here also go through ShareWithGroup, so that the directory's group can use them. The yes-or-no
 * questions fold a failed call into their answer, and not all the same way: KeptElsewhere then
 * says yes, PresentElsewhere no.
 */
#include "dispatcher/mailfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

#include "dispatcher/errors.h"

namespace quay {
namespace {

unsigned ModeWord(Access access) {
  switch (access) {
    case Access::SharedRead: return plat::mode::kRead | plat::mode::kDenyWrite;
    case Access::Exclusive: return plat::mode::kReadWrite | plat::mode::kDenyAll;
    case Access::WriteOthersRead: return plat::mode::kWrite | plat::mode::kDenyWrite;
  }
  // Reached only by a value outside the enumeration, which gets no more than shared reading.
  return plat::mode::kRead | plat::mode::kDenyWrite;
}

std::int16_t Code(int os2) { return FileCodeFromOs2(os2); }

std::int16_t Open(const std::string& path, unsigned mode, plat::Disposition d, FileHandle& out) {
  out = 0;
  int err = plat::FileOpenHost(path, mode, d, plat::attr::kNormal, out);
  // Zeroed again after a failure, whatever the platform left there: callers such as
  // UpdateLoginMarks take 0 to mean that no file is open.
  if (err != 0) out = 0;
  return Code(err);
}

}  // namespace

std::int16_t OpenExisting(const std::string& path, Access access, FileHandle& out) {
  return Open(path, ModeWord(access), plat::Disposition::OpenExisting, out);
}

std::int16_t OpenUnshared(const std::string& path, Access access, FileHandle& out) {
  out = 0;
  int err = plat::FileOpenUnsharedHost(path, ModeWord(access), out);
  if (err != 0) out = 0;
  return Code(err);
}

bool ShareWouldWait(FileHandle h) {
  bool wait = false;
  // A failed query reads as false, so true means that the platform answered and said an open would
  // wait.
  return plat::FileShareWouldWaitHost(h, wait) == 0 && wait;
}

std::int16_t CreateExclusive(const std::string& path, FileHandle& out) {
  std::int16_t rc = Open(path, ModeWord(Access::Exclusive), plat::Disposition::CreateNew, out);
  // ShareWithGroup reports nothing back, so a file whose group or permissions could not be set
  // still counts as created.
  if (rc == 0) ShareWithGroup(path, out);
  return rc;
}

std::int16_t CreateOrReplace(const std::string& path, Access access, FileHandle& out) {
  std::int16_t rc = Open(path, ModeWord(access), plat::Disposition::CreateOrTruncate, out);
  if (rc == 0) ShareWithGroup(path, out);
  return rc;
}

std::int32_t ReadFile(FileHandle h, void* buffer, std::uint32_t count) {
  std::uint32_t done = 0;
  int err = plat::FileReadHost(h, buffer, count, done);
  if (err != 0) return Code(err);
  // The sign tells a count from a code, so `count` must stay below 2^31; a larger transfer would
  // come back looking like an error.
  return static_cast<std::int32_t>(done);
}

std::int32_t WriteFile(FileHandle h, const void* buffer, std::uint32_t count) {
  std::uint32_t done = 0;
  int err = plat::FileWriteHost(h, buffer, count, done);
  if (err != 0) return Code(err);
  return static_cast<std::int32_t>(done);
}

std::int16_t WriteAll(FileHandle h, const void* buffer, std::uint32_t count) {
  std::int32_t n = WriteFile(h, buffer, count);
  if (n < 0) return static_cast<std::int16_t>(n);
  // Asked for 512 bytes and told that 500 were written, this gives kFerrDiskFull; nothing here
  // takes the 500 back.
  return static_cast<std::uint32_t>(n) == count ? 0 : kFerrDiskFull;
}

std::int16_t SeekStart(FileHandle h, std::int64_t position) {
  std::int64_t at = 0;
  return Code(plat::FileSeekHost(h, position, 0, at));
}

std::int16_t SeekEnd(FileHandle h, std::int64_t& position) {
  // Origin 2 is the end of the file, so offset 0 makes `position` the file's length.
  return Code(plat::FileSeekHost(h, 0, 2, position));
}

std::int16_t SetSize(FileHandle h, std::uint64_t size) { return Code(plat::FileSetSizeHost(h, size)); }
std::int16_t FileSize(FileHandle h, std::uint64_t& size) { return Code(plat::FileSizeHost(h, size)); }
std::int16_t Flush(FileHandle h) { return Code(plat::FileFlushHost(h)); }
std::int16_t CloseFile(FileHandle h) { return Code(plat::FileCloseHost(h)); }
std::int16_t DeleteFile(const std::string& path) { return Code(plat::FileDeleteHost(path)); }

bool HeldIsNamed(FileHandle h, const std::string& path) { return plat::FileHeldIsNamed(h, path) == 0; }
bool HeldIsLinked(FileHandle h) { return plat::FileHeldIsLinked(h) == 0; }
std::int16_t LinkCount(FileHandle h, unsigned& links) { return Code(plat::FileLinkCountHost(h, links)); }
std::int16_t OpenSoleName(const std::string& path, FileHandle& out) {
  std::int16_t rc = OpenExisting(path, Access::Exclusive, out);
  if (rc != 0) return rc;
  unsigned links = 0;
  // Tested only after the exclusive open has succeeded, since the name may have been moved or
  // removed while the file was being opened. A link count that cannot be read is treated like a
  // second name, and the file is refused.
  if (!HeldIsNamed(out, path)) rc = kFerrNotFound;
  else if (LinkCount(out, links) != 0 || links != 1) rc = kFerrSharing;
  // A refused file is closed here, so a non-zero result never leaves the caller a handle to close.
  if (rc != 0) {
    CloseFile(out);
    out = 0;
  }
  return rc;
}

std::int16_t LetGoKeeping(FileHandle h) { return Code(plat::FileLetGoKeepingHost(h)); }

bool KeptElsewhere(FileHandle h) {
  bool kept = false;
  // A file whose mark cannot be read is taken for kept: it is left alone.
  return plat::FileKeptElsewhereHost(h, kept) != 0 || kept;
}

std::int16_t MarkPresent(FileHandle h, std::uint64_t key, bool on) {
  return Code(plat::FileMarkPresentHost(h, key, on));
}

bool PresentElsewhere(FileHandle h, std::uint64_t key) {
  bool present = false;
  return plat::FilePresentElsewhereHost(h, key, present) == 0 && present;
}

std::int16_t DeleteHeldFile(FileHandle h, const std::string& path) {
  return Code(plat::FileDeleteHeldHost(h, path));
}

std::int16_t RenameFile(const std::string& from, const std::string& to) {
  return Code(plat::FileRenameHost(from, to));
}

std::int16_t LinkHeldFile(FileHandle h, const std::string& from, const std::string& to, bool& unsupported) {
  int err = plat::FileLinkHeldHost(h, from, to);
  // The missing support is reported in the flag alone and the result is 0, so a caller must look
  // at `unsupported` before it takes 0 for a link made.
  unsupported = err == plat::os2::kNotSameDevice;
  return unsupported ? 0 : Code(err);
}

std::int16_t RenameHeldFile(FileHandle h, const std::string& from, const std::string& to) {
  return Code(plat::FileRenameHeldHost(h, from, to));
}

std::int16_t StatusAge(FileHandle h, std::int64_t& seconds) { return Code(plat::FileStatusAgeHost(h, seconds)); }

std::int16_t TakeFlushMark(const std::string& dir, plat::FlushMark& mark) {
  return Code(plat::DirFlushMarkHost(dir, mark));
}
bool FlushedSince(const std::string& dir, const plat::FlushMark& mark) { return plat::DirFlushedSinceHost(dir, mark); }
std::int16_t SetLabel(FileHandle h, const void* bytes, std::size_t n) { return Code(plat::FileSetLabelHost(h, bytes, n)); }
std::int16_t ReadLabel(FileHandle h, void* bytes, std::size_t n) { return Code(plat::FileLabelHost(h, bytes, n)); }

std::int16_t FlushDirectory(const std::string& dir) { return Code(plat::DirFlushHost(dir)); }

bool SecondsSinceChange(const std::string& path, std::int64_t& seconds) {
  std::string host;
  struct stat st {};
  // The path goes through ResolvePath first because stat knows only host paths.
  if (plat::ResolvePath(path, host) != 0 || ::stat(host.c_str(), &st) != 0) return false;
  // time() runs on the coarse clock, up to a tick behind the times a file
  // system stamps: a file changed just now would be a second in the future.
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // Uses the status-change time, which a rename also moves on the usual file systems while the
  // modification time stays. A stamp ahead of the local clock gives 0, not a negative age.
  // Fractions are dropped before subtracting, so a change at 10.9 seconds asked about at 11.1 is 1
  // second old.
  seconds = std::max<std::int64_t>(0, static_cast<std::int64_t>(now.tv_sec - st.st_ctim.tv_sec));
  return true;
}

bool DirectoryStamp(const std::string& dir, std::int64_t& stamp) {
  std::string host;
  struct stat st {};
  if (plat::ResolvePath(dir, host) != 0 || ::stat(host.c_str(), &st) != 0) return false;
  // Joined into one count of nanoseconds: 2 seconds and 5 nanoseconds give 2'000'000'005.
  stamp = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  return true;
}

bool FileExists(const std::string& path) { return plat::FileExistsHost(path); }

std::int16_t SetNormalAttributes(const std::string& path) {
  return Code(plat::FileSetAttributes(path, plat::attr::kNormal));
}

namespace {

// The group a directory gives its new files, or 0 when it gives them its
// own by itself (set-group-id); looked up once per directory.
bool GroupToGive(const std::string& dirHost, gid_t& gid) {
  // Only the latest directory is remembered, so switching between two of them looks each one up
  // again.
  static std::string knownDir;
  static bool knownSetGid = false;
  static gid_t knownGid = 0;
  if (dirHost != knownDir) {
    struct stat directory {};
    // A failed lookup returns before anything is remembered; the next call tries again, and the
    // file keeps the group it has.
    if (dirHost.empty() || ::stat(dirHost.c_str(), &directory) != 0) return false;
    knownDir = dirHost;
    knownSetGid = (directory.st_mode & S_ISGID) != 0;
    knownGid = directory.st_gid;
  }
  gid = knownGid;
  return !knownSetGid;
}

void GiveGroup(const std::string& dirHost, FileHandle h) {
  plat::FileSetPermissionsHost(h, 0660);
  gid_t gid = 0;
  // Succeeds when this process belongs to the directory's group; a new
  // file has ours already.
  static const gid_t ours = ::getegid();
  // With a process of group 100, a directory of group 100 needs no call and one of group 200 does.
  // A refusal is ignored and leaves the file in the process's group.
  if (GroupToGive(dirHost, gid) && gid != ours) plat::FileSetGroupHost(h, gid);
}

}  // namespace

void ShareWithGroup(const std::string& path, FileHandle h) {
  std::string host;
  if (plat::ResolvePath(path, host) != 0) return;
  // Keeps the final slash, so "/a" gives "/" and "/srv/mail/a" gives "/srv/mail/".
  GiveGroup(host.substr(0, host.find_last_of('/') + 1), h);
}

}  // namespace quay
