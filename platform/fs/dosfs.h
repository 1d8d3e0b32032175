// The DOS namespace on a Linux host: drive letters mapped to host
// directories (ORVEL_DRIVES), per-drive current directories, names
// resolved without regard to case, OS/2 sharing modes enforced between
// descriptors and processes, and OS/2 error numbers for every failure.
//
// Every function here answers an OS/2 error number: 0 for success.
#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <string>

namespace plat {

// OS/2 error numbers the layer answers.
namespace os2 {
constexpr int kOk = 0;
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kInvalidHandle = 6;
constexpr int kInvalidDrive = 15;
constexpr int kCurrentDirectory = 16;   // removing the current directory
constexpr int kNotSameDevice = 17;      // rename across drives
constexpr int kNoMoreFiles = 18;
constexpr int kSharingViolation = 32;
constexpr int kLockViolation = 33;
constexpr int kFileExists = 80;
constexpr int kInvalidParameter = 87;
constexpr int kBrokenPipe = 109;        // a printer command that went away
constexpr int kOpenFailed = 110;
constexpr int kDiskFull = 112;
constexpr int kInvalidName = 123;
constexpr int kDirNotEmpty = 145;
constexpr int kBadExeFormat = 193;           // a file that is no loadable module
constexpr int kFilenameExceedRange = 206;
constexpr int kOther = 1000;            // any host error without an OS/2 twin
}  // namespace os2

// errno -> OS/2 error number.
int OsErrorFromErrno(int err);

// OS/2 error number -> the file error code shared by the client and the
// dispatcher: 2 and 110 -1220, 3 -1270, 5 -1240, 32 -1260, 33 -1250,
// 112 -1210, anything else -1200.  (kFileExists is -1200 here; callers that
// create exclusively test for it before mapping.)
std::int16_t FileErrorCode(int os2Error);

// ---- drives and current directories --------------------------------------

// Re-reads ORVEL_DRIVES (comma-separated X=/host/dir; default C=/) and sets
// the current drive and directory from the host working directory.  Called
// lazily on first use; tests call it after changing the environment.
void DrivesReload();
bool DriveExists(char letter);          // letter in any case
char CurrentDrive();                    // 'A'..'Z'
int SelectDrive(char letter);           // 0 or kInvalidDrive
// Current directory of a drive (0 = current drive) without drive and without
// a leading backslash: "" at the root, "MAIL\USERS" below it, spelled as the
// host spells it.
int CurrentDir(char drive, std::string& out);
int ChangeDir(const std::string& path);      // drive part changes that drive's directory only
int MakeDir(const std::string& path);
// fsync of a directory, so the names made in it outlast a crash.
int FlushDir(const std::string& path);
int RemoveDir(const std::string& path);

// DOS path -> absolute host path.  Components are matched without regard to
// case; a last component that does not exist yet keeps its given spelling.
// Refused characters give kInvalidName, an unmapped drive kInvalidDrive,
// a missing directory on the way kPathNotFound.
int ResolvePath(const std::string& dosPath, std::string& hostPath);
// Absolute host path -> "X:\DIR\NAME" through the longest matching drive.
// False when no drive maps a prefix of it.
bool HostToDos(const std::string& hostPath, std::string& dosPath);
// True when the name holds a character an OS/2 file system refuses.
bool IsRefusedName(const std::string& component);
// True when the last component of the path is a DOS device name (PRN,
// LPT1-LPT3, COM1, COM2 in any case, a trailing ':' allowed).  Devices are
// opened through ORVEL_DEVICES and are never files.
bool IsDeviceName(const std::string& dosPath);

// ---- files -----------------------------------------------------------------

// OS/2 open mode word: access in bits 0-2 (0 read, 1 write, 2 read/write),
// sharing in bits 4-6 (0x10 deny read/write, 0x20 deny write, 0x30 deny
// read, 0x40 deny none, 0 compatibility = deny write).
namespace mode {
constexpr unsigned kRead = 0x00, kWrite = 0x01, kReadWrite = 0x02;
constexpr unsigned kDenyAll = 0x10, kDenyWrite = 0x20, kDenyRead = 0x30, kDenyNone = 0x40;
}  // namespace mode

enum class Disposition {
  OpenExisting,      // fails with kFileNotFound when missing
  CreateNew,         // fails with kFileExists when present (O_EXCL)
  CreateOrTruncate,  // truncates only after the sharing test passed
  OpenOrCreate,
};

// File attributes (OS/2 bits).
namespace attr {
constexpr unsigned kNormal = 0x00, kReadOnly = 0x01, kHidden = 0x02, kSystem = 0x04,
                   kDirectory = 0x10, kArchive = 0x20;
}  // namespace attr

using FileHandle = int;  // 1 and up; never 0

int FileOpenHost(const std::string& dosPath, unsigned openMode, Disposition disposition,
                 unsigned attributes, FileHandle& out);
// An open of an existing file that waits for its share: the file is opened
// at once but takes no share, so no other open sees it.  FileShareTryHost
// takes the share (kSharingViolation while another open's conflicts), and
// FileShareWouldWaitHost tells by one lock query, without taking anything,
// whether a try would fail now.  Nothing else may use the handle before a
// try has succeeded.
int FileOpenUnsharedHost(const std::string& dosPath, unsigned openMode, FileHandle& out);
int FileShareTryHost(FileHandle h);
int FileShareWouldWaitHost(FileHandle h, bool& wait);
int FileReadHost(FileHandle h, void* buffer, std::uint32_t count, std::uint32_t& done);
int FileWriteHost(FileHandle h, const void* buffer, std::uint32_t count, std::uint32_t& done);
// origin 0 start, 1 current, 2 end
int FileSeekHost(FileHandle h, std::int64_t distance, int origin, std::int64_t& position);
int FileCloseHost(FileHandle h);
int FileSetSizeHost(FileHandle h, std::uint64_t size);
int FileSizeHost(FileHandle h, std::uint64_t& size);
int FileFlushHost(FileHandle h);                   // fsync
// Host permission bits (chmod) of an open file, for callers that share a
// directory with a group.
int FileSetPermissionsHost(FileHandle h, unsigned hostMode);
// The host group of an open file (fchown); kAccessDenied where the process
// may not give it.
int FileSetGroupHost(FileHandle h, unsigned hostGroup);
// Packed last-write date (year-1900, month, day, 0 from the high byte down)
// and time (hours, minutes, seconds, hundredths), in local time.
int FileGetStampHost(FileHandle h, std::uint32_t& date, std::uint32_t& time);
int FileSetStampHost(FileHandle h, std::uint32_t date, std::uint32_t time);

// Refused with kSharingViolation while any open of the file exists.
int FileDeleteHost(const std::string& dosPath);
// Deletes the file that `h` holds, by its name, while the handle stays
// open: the name is gone before anyone else can open the file.  For a
// handle opened deny-all (no other open can exist), or let go keeping it;
// the name must still lead to the held file.  The data goes when the
// handle closes.
int FileDeleteHeldHost(FileHandle h, const std::string& dosPath);
// 0 when the name still leads to the file `h` holds; kFileNotFound when the
// name is gone or names another file now (it was deleted between the open
// of the name and the sharing locks).
int FileHeldIsNamed(FileHandle h, const std::string& dosPath);
// 0 while the held file still has a name at all (for files nobody renames:
// a cheaper FileHeldIsNamed).
int FileHeldIsLinked(FileHandle h);
// How many names the held file has.
int FileLinkCountHost(FileHandle h, unsigned& links);
// Lets go of the share of the file `h` holds while the handle stays open:
// no other open is refused any more, but FileKeptElsewhereHost tells the
// others that a live process still has it.  For a holder with one more
// name of the file to drop, and who must not keep anyone out meanwhile;
// FileDeleteHeldHost still drops that name.
int FileLetGoKeepingHost(FileHandle h);
// Whether another open has let go of the share of this file keeping it.
int FileKeptElsewhereHost(FileHandle h, bool& kept);
// A mark that this open is present for `key` (below 2^56) on the file `h`
// has open, shared or not: it refuses no open and goes with the handle.
// FilePresentElsewhereHost tells whether a live process's open has it.
int FileMarkPresentHost(FileHandle h, std::uint64_t key, bool on);
int FilePresentElsewhereHost(FileHandle h, std::uint64_t key, bool& present);
// Whether the name leads to a file or directory, by one lookup.
bool FileExistsHost(const std::string& dosPath);
// Renames the file that `h` holds (deny-all) while the handle stays open,
// so nobody can open it between an open and a rename.  Never replaces; the
// name must still lead to the held file.
int FileRenameHeldHost(FileHandle h, const std::string& from, const std::string& to);
// Gives the file that `h` holds one more name, in the same or another
// directory, while the handle stays open; never replaces (kFileExists).
// kNotSameDevice or kAccessDenied where the file system has no links.
int FileLinkHeldHost(FileHandle h, const std::string& from, const std::string& to);
// Seconds since the held file's status last changed (a rename changes it).
int FileStatusAgeHost(FileHandle h, std::int64_t& seconds);
// Flushes a directory itself to the disk, so renames into it survive a
// crash.
int DirFlushHost(const std::string& dosDir);
// Where the flushes of an exact directory (below) stand now, as bytes to
// keep with a file; kInvalidParameter where its processes keep no shared
// count of them (DirFlushHost then flushes alone).
using FlushMark = std::array<std::uint8_t, 40>;
int DirFlushMarkHost(const std::string& dosDir, FlushMark& mark);
// Whether a flush of that directory begun after the mark was taken has
// ended well; false for a mark this process cannot judge (another host,
// boot or count).
bool DirFlushedSinceHost(const std::string& dosDir, const FlushMark& mark);
// A few bytes kept with the held file itself (not in it), whatever its
// names: FileSetLabelHost replaces them, and with n == 0 removes them;
// FileLabelHost reads exactly n bytes, kFileNotFound when there are none
// or others.
int FileSetLabelHost(FileHandle h, const void* bytes, std::size_t n);
int FileLabelHost(FileHandle h, void* bytes, std::size_t n);
// Names directly inside this directory are looked up only as spelled: its
// host path is resolved once, and a name missing in that spelling is not
// searched for in other cases.  For a directory whose file names one
// program makes in one spelling.  An empty path ends it.
void SetExactDirectory(const std::string& dosDir);
// One more such directory beside the one set last.
void AddExactDirectory(const std::string& dosDir);
// The same for a while, whatever SetExactDirectory does meanwhile: holds
// are counted, each ended by one release.  A directory that is not there
// is not held (its release then does nothing).
void HoldExactDirectory(const std::string& dosDir);
void ReleaseExactDirectory(const std::string& dosDir);
// How long one wait for a lock that another process holds may last: the
// sharing step of an open (then kSharingViolation), a shared directory
// flush (then the directory is flushed alone).  2 s unless set.
void SetLockPatience(std::chrono::milliseconds patience);
// While it lives, such waits of this thread end by `until` at the latest.
class LockWaitsEndBy {
 public:
  explicit LockWaitsEndBy(std::chrono::steady_clock::time_point until);
  ~LockWaitsEndBy();
  LockWaitsEndBy(const LockWaitsEndBy&) = delete;
  LockWaitsEndBy& operator=(const LockWaitsEndBy&) = delete;

 private:
  std::chrono::steady_clock::time_point previous_;
};
// How long an opener has waited for its share, in steps: 0 not long, up
// to kWaitedLongest.  FileMarkWaitedHost marks the step on the file of `h`
// (an open that waits for its share; the mark of an earlier step goes): an
// open that denies reading stands back while a mark of a later step than
// its thread's (WaitedFor) is there.  The mark goes with the handle, or
// with its process.
inline constexpr int kWaitedLongest = 3;
int FileMarkWaitedHost(FileHandle h, int step);
// While it lives, this thread's opens are of the step last raised to.
class WaitedFor {
 public:
  WaitedFor();
  ~WaitedFor();
  WaitedFor(const WaitedFor&) = delete;
  WaitedFor& operator=(const WaitedFor&) = delete;
  void Raise(int step);

 private:
  int previous_;
};
// Never replaces: an existing target gives kFileExists and both files stay.
// A file held open elsewhere gives kSharingViolation; names on two drives
// kNotSameDevice.  A change of case only is allowed.
int FileRenameHost(const std::string& from, const std::string& to);
int FileGetAttributes(const std::string& dosPath, unsigned& attributes);
int FileSetAttributes(const std::string& dosPath, unsigned attributes);

// ---- directory searches ------------------------------------------------------

struct FindEntry {
  std::string name;        // as the host spells it, in code page 437
  unsigned attributes = 0;
  std::uint64_t size = 0;
  std::uint32_t date = 0;  // packed as above
  std::uint32_t time = 0;
};

// OS/2 wildcard match: '*' any run, '?' one character, "*.*" every name,
// compared without regard to case.
bool WildcardMatch(const std::string& pattern, const std::string& name);

// One search.  The pattern's directory part is resolved like any path; the
// name part is the wildcard.  Entries whose attributes include bits outside
// `includeAttributes` (hidden, system, directory) are skipped, as OS/2 does;
// "." and ".." are never returned.
class DirSearch {
 public:
  DirSearch() = default;
  ~DirSearch();
  DirSearch(const DirSearch&) = delete;
  DirSearch& operator=(const DirSearch&) = delete;
  int First(const std::string& dosPattern, unsigned includeAttributes, FindEntry& out);  // kNoMoreFiles at the end
  int Next(FindEntry& out);
  void Close();
  bool open() const;
 private:
  struct State;
  State* state_ = nullptr;
};

}  // namespace plat
