#include "store/mailbox.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <thread>
#include <string>
#include <vector>

#include "platform/fs/dosfs.h"

#include "store/bytes.h"
#include "store/codes.h"
#include "store/criteria.h"
#include "store/notify.h"
#include "ui/files/files.h"

using namespace store_bytes;

namespace {

constexpr char kIndexName[] = "MAILBOX.IDX";
constexpr int kDirNameChars = 7;
constexpr char kSuffixes[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::uint8_t kFormatByte = 1;
constexpr int kHeaderOwner = 0, kHeaderCounter = 24, kHeaderFormat = 98, kHeaderCount = 100;
constexpr int kRecordStatus = 0, kRecordName = 2, kRecordSummary = 16;
constexpr std::uint16_t kStatusLive = 0, kStatusDeleted = 1;
// Record positions must stay within a signed 32-bit file offset.
constexpr std::uint32_t kMaxRecords = (0x7FFFFFFFu / kIndexRecordSize) - 1;

MailboxSlot gSlots[kMailboxSlotCount];
std::string gHostIndex[kMailboxSlotCount];  // each slot's MAILBOX.IDX as the host names it
int gSlotsInUse = 0;
std::int16_t gLastError = 0;
char gMailboxRoot[kPathSize] = "";

// Another client of the same mailbox holds its index for one operation
// at a time: a sharing violation is waited out for a moment.
constexpr int kIndexOpenTries = 40;
constexpr auto kIndexOpenPause = std::chrono::milliseconds(25);

void IndexPath(const MailboxSlot* slot, char out[kPathSize]);

// A hold of this process's own is not let go by waiting.
bool IndexHeldHere(const char* path) {
  for (const MailboxSlot& slot : gSlots) {
    if (!slot.inUse || !(slot.flags & kSlotIndexOpen)) continue;
    char held[kPathSize];
    IndexPath(&slot, held);
    if (std::strcmp(held, path) == 0) return true;
  }
  return false;
}

std::int16_t OpenIndexQuiet(const char* path, std::uint16_t mode = kOpenReadWriteDenyAll) {
  std::int16_t h = FileOpenQuiet(path, mode);
  for (int i = 1; i < kIndexOpenTries && h == kFileErrSharing && !IndexHeldHere(path); ++i) {
    std::this_thread::sleep_for(kIndexOpenPause);
    h = FileOpenQuiet(path, mode);
  }
  return h;
}

// File calls return 32-bit results. An error below the 16-bit range becomes kFileErrOther, since a
// plain cast could turn it into a positive value.
std::int16_t Code(std::int32_t r) { return r < -32768 ? kFileErrOther : static_cast<std::int16_t>(r); }

// Characters that cannot stand in a directory name become '_' too, so a
// user name can never reach outside the mailbox root.
char DirChar(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  if (c == ' ' || c == '.' || c > 127 || c < 32 || std::strchr("\"*/:<>?\\|", c)) return '_';
  return static_cast<char>(c);
}

bool JoinPath(char* out, std::size_t size, const char* a, const char* b, const char* c = "") {
  std::size_t la = std::strlen(a), lb = std::strlen(b), lc = std::strlen(c);
  if (la + lb + lc >= size) return false;
  std::memcpy(out, a, la);
  std::memcpy(out + la, b, lb);
  std::memcpy(out + la + lb, c, lc + 1);
  return true;
}

// Root with its trailing backslash.
bool RootWithSlash(const char* root, char out[kPathSize]) {
  std::size_t n = root ? std::strlen(root) : 0;
  bool slash = n > 0 && (root[n - 1] == '\\' || root[n - 1] == '/');
  return JoinPath(out, kPathSize, root ? root : "", slash ? "" : "\\");
}

// Names are read back from disk, so this check keeps separators and dots out of the paths built
// from them; MessagePath and AddMessageSlot rely on it.
bool ValidFileName(const std::uint8_t* name) {
  for (int i = 0; i < kNameCounterLength; ++i)
    if (name[i] < 'A' || name[i] > 'Z') return false;
  return name[kNameCounterLength] == 0;
}

struct IndexHeader {
  std::uint8_t bytes[kIndexRecordSize];
  std::uint32_t count() const { return Get32(bytes + kHeaderCount); }
};

// One index-sized block at `offset` of the index file; a short read means
// a damaged index, a short write a full disk.
std::int16_t ReadBlockAt(MailboxSlot* slot, std::int32_t offset, std::uint8_t* bytes) {
  std::int32_t at = FileSeek(slot->indexHandle, offset, 0);
  if (at < 0) return Code(at);
  std::int32_t got = FileRead(slot->indexHandle, bytes, kIndexRecordSize);
  if (got < 0) return Code(got);
  return got < kIndexRecordSize ? kStoreErrDamaged : 0;
}

// Records the newest-first walk read ahead, so a walk over a large index
// costs one read per many records.  Any write to the slot's index, and its
// closing, drop them.
constexpr std::uint32_t kWalkRecords = 256;
struct WalkCache {
  const MailboxSlot* slot = nullptr;
  std::uint32_t first = 0;
  std::uint32_t count = 0;
  std::uint8_t bytes[kWalkRecords * kIndexRecordSize];
};
WalkCache gWalk;

void ForgetWalk(const MailboxSlot* slot) {
  if (gWalk.slot == slot) gWalk.slot = nullptr;
}

std::int16_t WriteBlockAt(MailboxSlot* slot, std::int32_t offset, const std::uint8_t* bytes) {
  ForgetWalk(slot);
  std::int32_t at = FileSeek(slot->indexHandle, offset, 0);
  if (at < 0) return Code(at);
  std::int32_t put = FileWrite(slot->indexHandle, bytes, kIndexRecordSize);
  if (put < 0) return Code(put);
  return put < kIndexRecordSize ? kFileErrDiskFull : 0;
}

// Reads the header and the number of records really present: a count
// beyond the file's size is cut to the whole records it holds.
std::int16_t ReadHeader(MailboxSlot* slot, IndexHeader& header, std::uint32_t& usable) {
  std::int16_t rc = ReadBlockAt(slot, 0, header.bytes);
  if (rc < 0) return rc;
  std::uint32_t size = FileSize(slot->indexHandle);
  // The first block is the header, hence the minus one. A file of four whole blocks whose header
  // counts 5 yields 3 usable records.
  std::uint32_t present = size >= kIndexRecordSize ? size / kIndexRecordSize - 1 : 0;
  usable = header.count() < present ? header.count() : present;
  if (usable > kMaxRecords) usable = kMaxRecords;
  return 0;
}

std::int16_t WriteHeader(MailboxSlot* slot, const IndexHeader& header) {
  return WriteBlockAt(slot, 0, header.bytes);
}

// Record 0 sits right after the header. Given a record count, the same sum is the file size for
// that many records, which is how CompactIndex uses it.
std::int32_t RecordOffset(std::uint32_t index) {
  return static_cast<std::int32_t>(kIndexRecordSize * index + kIndexRecordSize);
}

std::int16_t ReadRecord(MailboxSlot* slot, std::uint32_t index, std::uint8_t* record) {
  return ReadBlockAt(slot, RecordOffset(index), record);
}

std::int16_t WriteRecord(MailboxSlot* slot, std::uint32_t index, const std::uint8_t* record) {
  return WriteBlockAt(slot, RecordOffset(index), record);
}

std::int16_t CheckIndexOpen(const MailboxSlot* slot) {
  if (!slot || !slot->inUse) return kStoreErrNoSlot;
  if (!(slot->flags & kSlotIndexOpen)) return kFileErrOther;
  return 0;
}

// ReadHeader for a slot that may be unused or have its index closed.
std::int16_t ReadOpenHeader(MailboxSlot* slot, IndexHeader& header, std::uint32_t& usable) {
  std::int16_t rc = CheckIndexOpen(slot);
  if (rc < 0) return rc;
  return ReadHeader(slot, header, usable);
}

// Checks that `index` names a record of the slot's index.
std::int16_t CheckIndex(MailboxSlot* slot, std::int32_t index) {
  IndexHeader header;
  std::uint32_t usable = 0;
  std::int16_t rc = ReadOpenHeader(slot, header, usable);
  if (rc < 0) return rc;
  if (index < 0 || static_cast<std::uint32_t>(index) >= usable) return kStoreErrDamaged;
  return 0;
}

// Reads record `index` once CheckIndex has found it present.
std::int16_t ReadCheckedRecord(MailboxSlot* slot, std::int32_t index, std::uint8_t* record) {
  std::int16_t rc = CheckIndex(slot, index);
  if (rc < 0) return rc;
  return ReadRecord(slot, static_cast<std::uint32_t>(index), record);
}

// The message file of a record; false when the record's name is not a
// name this store writes.
bool MessagePath(const MailboxSlot* slot, const std::uint8_t* record, char out[kPathSize]) {
  if (!ValidFileName(record + kRecordName)) return false;
  return JoinPath(out, kPathSize, slot->directory, reinterpret_cast<const char*>(record + kRecordName));
}

void IndexPath(const MailboxSlot* slot, char out[kPathSize]) {
  JoinPath(out, kPathSize, slot->directory, kIndexName);
}

// A mailbox is its owner's alone: directory 0700, files 0600, whatever the
// umask (other Unix users of the machine could otherwise read the mail).
void OwnerOnly(const char* dosPath, mode_t mode) {
  std::string host;
  if (plat::ResolvePath(dosPath, host) == 0) ::chmod(host.c_str(), mode);
}

std::int16_t CreateIndex(const char* directory, const char* indexPath, const char* user) {
  std::int16_t rc = DirMakeQuiet(directory);
  if (rc < 0) return StoreShowMessage(rc, indexPath), rc;
  OwnerOnly(directory, 0700);
  std::int16_t h = FileCreateAttr(indexPath, 0, kOpenReadWriteDenyNone);
  if (h < 0) return StoreShowMessage(h, indexPath), h;
  OwnerOnly(indexPath, 0600);
  IndexHeader header = {};
  TextToField(user, kNameFieldSize, header.bytes + kHeaderOwner);
  // AddMessageSlot steps the counter before using it, so the first message does not get the all-A
  // name. ValidFileName needs the zero byte that follows, which comes from the cleared header.
  std::memset(header.bytes + kHeaderCounter, 'A', kNameCounterLength);
  header.bytes[kHeaderFormat] = kFormatByte;
  std::int32_t put = FileWriteQuiet(h, header.bytes, kIndexRecordSize);
  FileCloseQuiet(h);
  if (put != kIndexRecordSize) {
    rc = put < 0 ? Code(put) : kFileErrDiskFull;
    StoreShowMessage(rc, indexPath);
    // A short header left behind would make later opens of this directory fail with
    // kStoreErrFormat.
    FileDeleteQuiet(indexPath);
    return rc;
  }
  return 0;
}

// A folder that refuses us and is another Unix user's is that user's
// mailbox (folders are made 0700 by their owners): the suffix walk passes
// it over.  One of our own that refuses us is our mailbox gone wrong.
bool AnotherUsersFolder(const char* directory) {
  std::string host;
  struct stat st;
  return plat::ResolvePath(directory, host) == 0 && ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         st.st_uid != ::geteuid();
}

std::string& HostIndex(const MailboxSlot* slot) { return gHostIndex[slot - gSlots]; }

IndexStamp StampOf(const std::string& host) {
  IndexStamp stamp{};
  struct stat st;
  if (host.empty() || ::stat(host.c_str(), &st) != 0) return stamp;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.size = st.st_size;
  stamp.modifiedSec = st.st_mtim.tv_sec;
  stamp.modifiedNsec = st.st_mtim.tv_nsec;
  stamp.changedSec = st.st_ctim.tv_sec;
  stamp.changedNsec = st.st_ctim.tv_nsec;
  stamp.known = true;
  return stamp;
}

// The index is held open: nobody else can have written it since it was
// found as `openedAt`.  Other slots of this process on the same mailbox
// that were up to date then are up to date now.
void LeaveStamp(MailboxSlot* slot) {
  const IndexStamp now = StampOf(HostIndex(slot));
  for (int i = 0; i < gSlotsInUse; ++i) {
    MailboxSlot* other = &gSlots[i];
    if (other != slot && other->inUse && std::strcmp(other->directory, slot->directory) == 0 &&
        SameStamp(other->stamp, slot->openedAt))
      other->stamp = now;
  }
  slot->stamp = now;
}

MailboxSlot* TakeSlot(std::int16_t indexHandle, const char* directory, const char* owner) {
  MailboxSlot* slot = &gSlots[gSlotsInUse++];
  std::memset(slot, 0, sizeof *slot);
  slot->indexHandle = indexHandle;
  slot->currentIndex = 0;
  CopyText(slot->directory, directory, kMailboxDirSize);
  slot->messageHandle = -1;
  slot->flags = kSlotIndexOpen;
  CopyText(slot->owner, owner, kNameFieldSize);
  slot->inUse = true;
  char indexPath[kPathSize];
  IndexPath(slot, indexPath);
  if (plat::ResolvePath(indexPath, HostIndex(slot)) != 0) HostIndex(slot).clear();
  slot->openedAt = StampOf(HostIndex(slot));
  slot->stamp = slot->openedAt;
  // Every name in a mailbox directory is the store's, in one spelling: a
  // new message is not looked for in other cases among thousands of files.
  plat::HoldExactDirectory(slot->directory);
  return slot;
}

// Record i for the walk, from the records read ahead when it is among
// them; otherwise it and up to kWalkRecords - 1 below it are read at once.
std::int16_t WalkRecord(MailboxSlot* slot, std::uint32_t i, const std::uint8_t*& record) {
  if (gWalk.slot != slot || i < gWalk.first || i >= gWalk.first + gWalk.count) {
    gWalk.slot = nullptr;
    const std::uint32_t first = i + 1 >= kWalkRecords ? i + 1 - kWalkRecords : 0;
    const std::uint32_t count = i + 1 - first;
    std::int32_t at = FileSeek(slot->indexHandle, RecordOffset(first), 0);
    if (at < 0) return Code(at);
    std::int32_t got = FileRead(slot->indexHandle, gWalk.bytes, count * kIndexRecordSize);
    if (got < 0) return Code(got);
    if (static_cast<std::uint32_t>(got) < count * kIndexRecordSize) return kStoreErrDamaged;
    gWalk.slot = slot;
    gWalk.first = first;
    gWalk.count = count;
  }
  record = gWalk.bytes + (i - gWalk.first) * kIndexRecordSize;
  return 0;
}

std::int32_t WalkFrom(MailboxSlot* slot, std::int64_t start, const SearchCriteria& criteria,
                      IndexSummary& out, char* name) {
  for (std::int64_t i = start; i >= 0; --i) {
    const std::uint8_t* record = nullptr;
    std::int16_t rc = WalkRecord(slot, static_cast<std::uint32_t>(i), record);
    if (rc < 0) return rc;
    slot->currentIndex = static_cast<std::int32_t>(i);
    if (Get16(record + kRecordStatus) != kStatusLive) continue;
    IndexSummary summary;
    DecodeSummary(record + kRecordSummary, summary);
    if (!MatchCriteria(summary, criteria)) continue;
    out = summary;
    if (name) std::memcpy(name, record + kRecordName, kRecordNameSize);
    return static_cast<std::int32_t>(i);
  }
  slot->currentIndex = -1;
  return kStoreErrNoMore;
}

}  // namespace

void MailboxRootSet(const char* root) { CopyText(gMailboxRoot, root ? root : "", kPathSize); }
const char* MailboxRoot() { return gMailboxRoot; }

// Takes up to seven characters of the user name and adds the suffix, so "mail user" with '0' gives
// MAIL_US0. Different users can share a stem; OpenMailbox tells them apart by the stored owner.
void MailboxDirName(const char* user, char suffix, char out[9]) {
  int n = 0;
  for (; n < kDirNameChars && user[n] != 0; ++n) out[n] = DirChar(static_cast<unsigned char>(user[n]));
  out[n++] = suffix;
  out[n] = 0;
}

// Counts like an odometer from the last letter: an ending ABZ steps to ACA, and a counter of all Z
// wraps to all A.
void StepNameCounter(char counter[kNameCounterLength]) {
  for (int i = kNameCounterLength - 1; i >= 0; --i) {
    if (counter[i] < 'Z') {
      ++counter[i];
      return;
    }
    counter[i] = 'A';
  }
}

std::int16_t MailboxLastError() { return gLastError; }
int MailboxSlotsInUse() { return gSlotsInUse; }

namespace {

// The first suffix from `from` on whose directory holds an index of
// `owner`'s, or null.
const char* OwnSuffixFrom(const char* root, const char* owner, const char* from) {
  for (const char* suffix = from; *suffix; ++suffix) {
    char name[9], found[kNameFieldSize];
    MailboxDirName(owner, *suffix, name);
    if (CheckMailboxDir(root, name, found) == 1 && std::strncmp(found, owner, kNameFieldSize) == 0) return suffix;
  }
  return nullptr;
}

}  // namespace

bool MailboxExists(const char* user, const char* root) {
  char owner[kNameFieldSize];
  CopyText(owner, user ? user : "", kNameFieldSize);
  return OwnSuffixFrom(root, owner, kSuffixes) != nullptr;
}

MailboxSlot* OpenMailbox(const char* user, const char* root) {
  if (gSlotsInUse >= kMailboxSlotCount) {
    gLastError = kStoreErrNoSlot;
    return nullptr;
  }
  gLastError = 0;
  char owner[kNameFieldSize];
  CopyText(owner, user ? user : "", kNameFieldSize);
  char base[kPathSize];
  if (!RootWithSlash(root, base)) {
    gLastError = kFileErrNoPath;
    StoreShowMessage(kFileErrNoPath, root);
    return nullptr;
  }
  for (const char* suffix = kSuffixes; *suffix; ++suffix) {
    char name[9], directory[kPathSize], indexPath[kPathSize];
    MailboxDirName(owner, *suffix, name);
    if (!JoinPath(directory, kMailboxDirSize, base, name, "\\") ||
        !JoinPath(indexPath, kPathSize, directory, kIndexName)) {
      gLastError = kFileErrNoPath;
      StoreShowMessage(kFileErrNoPath, base);
      return nullptr;
    }
    char bare[kPathSize];
    JoinPath(bare, kPathSize, base, name);
    std::int16_t h = OpenIndexQuiet(indexPath);
    if (h == kFileErrAccess && AnotherUsersFolder(bare)) continue;
    if (h == kFileErrNotFound || h == kFileErrNoPath) {
      // A gap (another user's folder deleted with that user) before this
      // user's own mailbox: that one is opened, no empty one made here.
      if (const char* later = OwnSuffixFrom(base, owner, suffix + 1)) {
        suffix = later - 1;
        continue;
      }
      std::int16_t rc = CreateIndex(bare, indexPath, owner);
      if (rc < 0) {
        gLastError = rc;
        return nullptr;
      }
      h = FileOpen(indexPath, kOpenReadWriteDenyAll);
      if (h < 0) {
        gLastError = h;
        return nullptr;
      }
      return TakeSlot(h, directory, owner);
    }
    if (h < 0) {
      gLastError = h;
      StoreShowMessage(h, indexPath);
      return nullptr;
    }
    IndexHeader header;
    std::int32_t got = FileReadQuiet(h, header.bytes, kIndexRecordSize);
    if (got != kIndexRecordSize || header.bytes[kHeaderFormat] != kFormatByte) {
      FileCloseQuiet(h);
      gLastError = got < 0 ? Code(got) : kMsgBadMailboxFormat;
      StoreShowMessage(gLastError, indexPath);
      return nullptr;
    }
    char stored[kNameFieldSize];
    FieldToText(header.bytes + kHeaderOwner, kNameFieldSize, stored);
    if (std::memchr(header.bytes + kHeaderOwner, 0, kNameFieldSize) &&
        std::strncmp(stored, owner, kNameFieldSize) == 0)
      return TakeSlot(h, directory, owner);
    FileCloseQuiet(h);
  }
  gLastError = kStoreErrNoSuffix;
  return nullptr;
}

void MailboxClose(MailboxSlot* slot, bool compact) {
  if (!slot || !slot->inUse) return;
  CloseMessageFile(slot);
  if (compact && (slot->flags & kSlotCompactDue)) {
    if (OpenIndex(slot) >= 0) CompactIndex(slot);
  }
  CloseIndex(slot);
  plat::ReleaseExactDirectory(slot->directory);
  slot->inUse = false;
  // Slots are taken by position; a slot closed out of turn stays a gap
  // until those above it close.
  while (gSlotsInUse > 0 && !gSlots[gSlotsInUse - 1].inUse) --gSlotsInUse;
}

void MailboxCloseAll() {
  for (int i = kMailboxSlotCount - 1; i >= 0; --i) MailboxClose(&gSlots[i], false);
}

std::int16_t OpenIndex(MailboxSlot* slot) {
  if (!slot || !slot->inUse) return kStoreErrNoSlot;
  if (slot->flags & kSlotIndexOpen) return 0;
  char path[kPathSize];
  IndexPath(slot, path);
  std::int16_t h = OpenIndexQuiet(path);
  if (h < 0) h = FileOpen(path, kOpenReadWriteDenyAll);  // tells why
  if (h < 0) return h;
  slot->indexHandle = h;
  slot->flags |= kSlotIndexOpen;
  slot->openedAt = StampOf(HostIndex(slot));
  if (!SameStamp(slot->openedAt, slot->stamp)) slot->changedElsewhere = true;
  return 0;
}

void CloseIndex(MailboxSlot* slot) {
  if (!slot || !slot->inUse) return;
  ForgetWalk(slot);
  CloseMessageFile(slot);
  if (slot->flags & kSlotIndexOpen) {
    LeaveStamp(slot);
    FileCloseQuiet(slot->indexHandle);
  }
  slot->indexHandle = -1;
  slot->flags &= static_cast<std::uint16_t>(~kSlotIndexOpen);
}

std::int32_t AddMessageSlot(MailboxSlot* slot) {
  IndexHeader header;
  std::uint32_t usable = 0;
  std::int16_t rc = ReadOpenHeader(slot, header, usable);
  if (rc < 0) return rc;
  std::uint8_t* counter = header.bytes + kHeaderCounter;
  if (!ValidFileName(counter) || usable >= kMaxRecords) return kStoreErrDamaged;
  StepNameCounter(reinterpret_cast<char*>(counter));

  std::uint32_t index = usable;
  std::uint8_t record[kIndexRecordSize] = {};
  Put16(record + kRecordStatus, kStatusLive);
  std::memcpy(record + kRecordName, counter, kNameCounterLength + 1);
  // The record goes in before the header counts it, so an interruption
  // leaves at most an uncounted record that the next add overwrites.
  rc = WriteRecord(slot, index, record);
  if (rc < 0) return rc;
  Put32(header.bytes + kHeaderCount, index + 1);
  rc = WriteHeader(slot, header);
  if (rc < 0) return rc;

  char path[kPathSize];
  if (!MessagePath(slot, record, path)) return kFileErrNoPath;
  CloseMessageFile(slot);
  slot->currentIndex = static_cast<std::int32_t>(index);
  std::int16_t h = FileCreate(path, 0);
  if (h < 0) return h;
  OwnerOnly(path, 0600);
  slot->messageHandle = h;
  std::memcpy(slot->currentName, counter, kRecordNameSize);
  return static_cast<std::int32_t>(index);
}

std::int16_t OpenMessageFile(MailboxSlot* slot, std::int32_t index) {
  std::int16_t rc = CheckIndex(slot, index);
  if (rc < 0) return rc;
  slot->currentIndex = index;
  std::uint8_t record[kIndexRecordSize];
  rc = ReadRecord(slot, static_cast<std::uint32_t>(index), record);
  if (rc < 0) return rc;
  char path[kPathSize];
  if (!MessagePath(slot, record, path)) return kStoreErrDamaged;
  CloseMessageFile(slot);
  std::int16_t h = FileOpen(path, kOpenReadDenyWrite);
  if (h < 0) return h;
  slot->messageHandle = h;
  std::memcpy(slot->currentName, record + kRecordName, kRecordNameSize);
  return 0;
}

namespace {

// Paths compared as the file layer resolves them: case and slash kind aside.
bool SamePathStart(const char* path, const char* start, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    auto fold = [](char c) { return c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c))); };
    if (path[i] == 0 || fold(path[i]) != fold(start[i])) return false;
  }
  return true;
}

// An open slot of the user's mailbox under `root` whose index is open.
MailboxSlot* HeldWithIndex(const char* user, const char* root) {
  char base[kPathSize];
  if (!RootWithSlash(root, base)) return nullptr;
  const std::size_t n = std::strlen(base);
  for (int i = 0; i < gSlotsInUse; ++i) {
    MailboxSlot* slot = &gSlots[i];
    if (slot->inUse && (slot->flags & kSlotIndexOpen) && std::strncmp(slot->owner, user, kNameFieldSize) == 0 &&
        SamePathStart(slot->directory, base, n))
      return slot;
  }
  return nullptr;
}

}  // namespace

std::int16_t OpenMailboxMessage(const char* user, const char* root, std::int32_t index, const char* name) {
  MailboxSlot* slot = HeldWithIndex(user, root);
  const bool opened = slot == nullptr;
  if (opened && !(slot = OpenMailbox(user, root))) return kStoreErrAttachment;
  std::uint8_t record[kIndexRecordSize];
  char path[kPathSize];
  if (name && *name) index = FindLiveRecord(slot, index, name);
  std::int16_t rc = index < 0 ? kStoreErrAttachment : ReadCheckedRecord(slot, index, record);
  if (rc >= 0) rc = MessagePath(slot, record, path) ? FileOpen(path, kOpenReadDenyWrite) : kStoreErrDamaged;
  if (opened) MailboxClose(slot, false);
  return rc;
}

void CloseMessageFile(MailboxSlot* slot) {
  if (!slot || slot->messageHandle < 0) return;
  FileCloseQuiet(slot->messageHandle);
  slot->messageHandle = -1;
  slot->currentName[0] = 0;
}

std::int32_t ReadSummary(MailboxSlot* slot, IndexSummary& out) {
  std::uint8_t record[kIndexRecordSize];
  // A null slot passes -1 here and is turned down by CheckIndexOpen before the index is looked at.
  std::int16_t rc = ReadCheckedRecord(slot, slot ? slot->currentIndex : -1, record);
  if (rc < 0) return rc;
  DecodeSummary(record + kRecordSummary, out);
  return slot->currentIndex;
}

// Reads the block and writes it back whole, so the status and file name are kept. The first two
// summary bytes are set to 1 and 0 whatever EncodeSummary put there.
std::int16_t WriteSummary(MailboxSlot* slot, const IndexSummary& summary) {
  std::uint8_t record[kIndexRecordSize];
  std::int16_t rc = ReadCheckedRecord(slot, slot ? slot->currentIndex : -1, record);
  if (rc < 0) return rc;
  EncodeSummary(summary, record + kRecordSummary);
  record[kRecordSummary] = 1;
  record[kRecordSummary + 1] = 0;
  return WriteRecord(slot, static_cast<std::uint32_t>(slot->currentIndex), record);
}

// Marks the record before deleting the file, so an interruption between the two leaves a stray
// file and not a live record without one. Other records keep their index numbers until
// CompactIndex runs, so a walk can go on after a delete.
std::int16_t DeleteMessageSlot(MailboxSlot* slot, std::int32_t index) {
  std::uint8_t record[kIndexRecordSize];
  std::int16_t rc = ReadCheckedRecord(slot, index, record);
  if (rc < 0) return rc;
  Put16(record + kRecordStatus, kStatusDeleted);
  rc = WriteRecord(slot, static_cast<std::uint32_t>(index), record);
  if (rc < 0) return rc;
  slot->flags |= kSlotCompactDue;
  // An open file cannot be deleted; the current message may be this one.
  if (slot->currentIndex == index) CloseMessageFile(slot);
  char path[kPathSize];
  if (MessagePath(slot, record, path)) {
    rc = FileDeleteQuiet(path);
    if (rc < 0 && rc != kFileErrNotFound) return StoreShowMessage(rc, path), rc;
  }
  return 0;
}

std::int32_t FirstSummary(MailboxSlot* slot, const SearchCriteria& criteria, IndexSummary& out, char* name) {
  IndexHeader header;
  std::uint32_t usable = 0;
  std::int16_t rc = ReadOpenHeader(slot, header, usable);
  if (rc < 0) return rc;
  return WalkFrom(slot, static_cast<std::int64_t>(usable) - 1, criteria, out, name);
}

std::int32_t NextSummary(MailboxSlot* slot, const SearchCriteria& criteria, IndexSummary& out, char* name) {
  std::int16_t rc = CheckIndexOpen(slot);
  if (rc < 0) return rc;
  if (slot->currentIndex <= 0) {
    slot->currentIndex = -1;
    return kStoreErrNoMore;
  }
  return WalkFrom(slot, static_cast<std::int64_t>(slot->currentIndex) - 1, criteria, out, name);
}

bool SameStamp(const IndexStamp& a, const IndexStamp& b) {
  return a.known && b.known && a.device == b.device && a.inode == b.inode && a.size == b.size &&
         a.modifiedSec == b.modifiedSec && a.modifiedNsec == b.modifiedNsec && a.changedSec == b.changedSec &&
         a.changedNsec == b.changedNsec;
}

bool MailboxChangedElsewhere(MailboxSlot* slot) {
  if (!slot || !slot->inUse) return false;
  // While this slot holds the index nobody else can write it; what was
  // found at its opening has been noted already.
  if (!slot->changedElsewhere && !(slot->flags & kSlotIndexOpen) &&
      !SameStamp(StampOf(HostIndex(slot)), slot->stamp))
    slot->changedElsewhere = true;
  return slot->changedElsewhere;
}

std::int16_t RecordName(MailboxSlot* slot, std::int32_t index, char name[kRecordNameSize]) {
  std::uint8_t record[kIndexRecordSize];
  std::int16_t rc = ReadCheckedRecord(slot, index, record);
  if (rc < 0) return rc;
  std::memcpy(name, record + kRecordName, kRecordNameSize);
  name[kNameCounterLength] = 0;
  return Get16(record + kRecordStatus) == kStatusLive ? 0 : 1;
}

std::int32_t FindLiveRecord(MailboxSlot* slot, std::int32_t hint, const char* name) {
  if (!name || !ValidFileName(reinterpret_cast<const std::uint8_t*>(name))) return kStoreErrNoMore;
  char found[kRecordNameSize];
  if (RecordName(slot, hint, found) == 0 && std::memcmp(found, name, kRecordNameSize) == 0) return hint;
  IndexHeader header;
  std::uint32_t usable = 0;
  std::int16_t rc = ReadOpenHeader(slot, header, usable);
  if (rc < 0) return rc;
  for (std::int64_t i = static_cast<std::int64_t>(usable) - 1; i >= 0; --i) {
    const std::uint8_t* record = nullptr;
    rc = WalkRecord(slot, static_cast<std::uint32_t>(i), record);
    if (rc < 0) return rc;
    if (Get16(record + kRecordStatus) == kStatusLive && std::memcmp(record + kRecordName, name, kRecordNameSize) == 0)
      return static_cast<std::int32_t>(i);
  }
  return kStoreErrNoMore;
}

std::int16_t CompactIndex(MailboxSlot* slot) {
  ForgetWalk(slot);
  IndexHeader header;
  std::uint32_t usable = 0;
  std::int16_t rc = ReadOpenHeader(slot, header, usable);
  if (rc < 0) return rc;
  // Read and written in blocks; records before the first deleted one are
  // not written at all.  Writes stay behind what has been read.
  constexpr std::uint32_t kBlock = 512;
  std::vector<std::uint8_t> block(kBlock * kIndexRecordSize);
  std::uint32_t live = 0;
  bool moving = false;
  for (std::uint32_t i = 0; i < usable;) {
    const std::uint32_t n = usable - i < kBlock ? usable - i : kBlock;
    std::int32_t at = FileSeek(slot->indexHandle, RecordOffset(i), 0);
    if (at < 0) return Code(at);
    std::int32_t got = FileRead(slot->indexHandle, block.data(), n * kIndexRecordSize);
    if (got < 0) return Code(got);
    if (static_cast<std::uint32_t>(got) < n * kIndexRecordSize) return kStoreErrDamaged;
    std::uint32_t kept = 0;
    for (std::uint32_t k = 0; k < n; ++k) {
      const std::uint8_t* record = block.data() + k * kIndexRecordSize;
      if (Get16(record + kRecordStatus) != kStatusLive) {
        moving = true;
        continue;
      }
      if (kept != k) std::memmove(block.data() + kept * kIndexRecordSize, record, kIndexRecordSize);
      ++kept;
    }
    if (moving && kept > 0) {
      at = FileSeek(slot->indexHandle, RecordOffset(live), 0);
      if (at < 0) return Code(at);
      std::int32_t put = FileWrite(slot->indexHandle, block.data(), kept * kIndexRecordSize);
      if (put < 0) return Code(put);
      if (static_cast<std::uint32_t>(put) < kept * kIndexRecordSize) return kFileErrDiskFull;
    }
    live += kept;
    i += n;
  }
  rc = FileSetSize(slot->indexHandle, static_cast<std::uint32_t>(RecordOffset(live)));
  if (rc < 0) return rc;
  Put32(header.bytes + kHeaderCount, live);
  rc = WriteHeader(slot, header);
  if (rc == 0) slot->flags &= static_cast<std::uint16_t>(~kSlotCompactDue);
  return rc;
}

std::int16_t CheckMailboxDir(const char* root, const char* dirName, char* ownerOut) {
  ownerOut[0] = 0;
  std::size_t dirLen = dirName ? BoundedLength(dirName, kDirNameChars + 2) : 0;
  if (dirLen < 1 || dirLen > kDirNameChars + 1) return 0;
  char base[kPathSize], path[kPathSize];
  if (!RootWithSlash(root, base) || !JoinPath(path, kPathSize, base, dirName, "\\MAILBOX.IDX")) return 0;
  std::int16_t h = OpenIndexQuiet(path, kOpenReadDenyNone);
  if (h < 0) return 0;
  std::uint8_t header[kIndexRecordSize];
  std::int32_t got = FileReadQuiet(h, header, kIndexRecordSize);
  FileCloseQuiet(h);
  if (got != kIndexRecordSize) return 0;
  FieldToText(header + kHeaderOwner, kNameFieldSize, ownerOut);
  char expected[9];
  MailboxDirName(ownerOut, 'X', expected);
  std::size_t stem = std::strlen(expected) - 1;
  if (stem != dirLen - 1) return 0;
  for (std::size_t i = 0; i < stem; ++i) {
    char c = dirName[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != expected[i]) return 0;
  }
  return 1;
}
