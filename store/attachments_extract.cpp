/*
 * Copies an attachment from a stored mailbox message into a file, and reduces names from outside
 * to ones fit to create. ExtractAttachment settles every question about the target first, then
 * opens the message at the attachment's section, streams the bytes into a temporary file in the
 * target's directory and renames that into place. Both reading steps share gDecipherState, whose
 * chain has to run unbroken from the attachment header into the file bytes.
 */
#include "store/attachments_extract.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/fs/dosfs.h"
#include "store/bytes.h"
#include "store/cipher.h"
#include "store/codes.h"
#include "store/mailbox.h"
#include "store/message.h"
#include "store/notify.h"
#include "store/stream.h"
#include "ui/files/files.h"

using namespace store_bytes;

namespace {

constexpr std::int16_t kAnswerYes = 1;
constexpr int kTempTries = 100;

bool IsDeviceBase(const std::string& name) {
  // Only the part before the first dot counts, less trailing blanks: "nul .txt" becomes "NUL" and
  // matches.
  std::string base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (char& c : base)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CLOCK$"};
  for (const char* d : kDevices)
    if (base == d) return true;
  // COM0 to COM9 and LPT0 to LPT9 match; "COM10" has five characters and does not.
  return base.size() == 4 && (base.rfind("COM", 0) == 0 || base.rfind("LPT", 0) == 0) && base[3] >= '0' &&
         base[3] <= '9';
}

// What no file name may hold here; ';' ends a name in the client's paths.
bool Reserved(unsigned char c) { return c < 0x20 || c == 0x7F || std::strchr("\"*/:;<>?\\|", c); }

// Keeps the trailing backslash so a file name can be appended directly; a path without one gives
// an empty text.
std::string DirOf(const char* path) {
  const std::string p = path;
  const std::size_t sep = p.find_last_of('\\');
  return sep == std::string::npos ? std::string() : p.substr(0, sep + 1);
}

std::string NameOf(const char* path) {
  const std::string p = path;
  // The colon separates too, so "C:NUL" gives "NUL" and the device check still sees it.
  const std::size_t sep = p.find_last_of("\\:");
  return sep == std::string::npos ? p : p.substr(sep + 1);
}

// A new file beside the target that nobody else has: its handle, or a
// negative code (nothing shown).
std::int16_t CreateTemp(const std::string& dir, const char* suffix, std::string& name) {
  // Kept between calls, so a later call starts at a number not just used.
  static unsigned serial = 0;
  // Starts as "exists" so the loop is entered; any other error ends it at once, since another name
  // would not help.
  int rc = plat::os2::kFileExists;
  for (int i = 0; i < kTempTries && rc == plat::os2::kFileExists; ++i) {
    char tmp[16];
    std::snprintf(tmp, sizeof tmp, "~X%05u.%s", (static_cast<unsigned>(getpid()) + serial++) % 100000,
                  suffix);
    name = dir + tmp;
    plat::FileHandle h = 0;
    rc = plat::FileOpenHost(name, kOpenReadWriteDenyAll, plat::Disposition::CreateNew, 0, h);
    if (rc == 0) return static_cast<std::int16_t>(h);
  }
  return OsErrorCode(rc);
}

// A name beside the target that no file has, for moving the old one aside.
std::string FreeName(const std::string& dir) {
  std::string name;
  // Creating the file proves the name unused; it is closed before deletion because an open file
  // cannot be deleted. An empty result means failure.
  const std::int16_t h = CreateTemp(dir, "OLD", name);
  if (h < 0) return {};
  FileCloseQuiet(h);
  FileDeleteQuiet(name.c_str());
  return name;
}

// After OpenSource succeeds, `box` stands at the first file byte. The caller closes it, also after
// a failure.
struct Source {
  StreamRef box;
  std::uint32_t length = 0;  // file bytes after the attachment header
  std::uint8_t header[kAttachmentHeaderSize] = {};
  bool decipher = false;
};

// Opens the stored message at the attachment's section: 0, or a code
// (shown, except kStoreErrDamaged).
std::int16_t OpenSource(const AttachmentItem& item, Source& s) {
  char user[kNameFieldSize];
  CopyText(user, item.stored.user, sizeof user);
  s.box = StreamOpen(STREAM_MAILBOX, user, 0, MailboxRoot());
  if (s.box.kind == STREAM_NULL) {
    StoreShowMessage(kFileErrNotFound, user);
    return kFileErrNotFound;
  }
  char file[sizeof item.stored.fileName];
  CopyText(file, item.stored.fileName, sizeof file);
  // Compacting the index moves records down: after one earlier record is removed, index 7 becomes
  // 6. A stored file name therefore decides, with the index as a hint.
  const std::int32_t index = file[0] ? FindLiveRecord(s.box.slot, item.stored.messageIndex, file)
                                     : item.stored.messageIndex;
  std::int16_t rc = index < 0 ? kFileErrNotFound : OpenMessageFile(s.box.slot, index);
  if (rc < 0) {
    StoreShowMessage(rc, user);
    return rc;
  }
  // A larger offset would turn negative in the signed seek below.
  if (item.stored.sectionOffset > static_cast<std::uint32_t>(INT32_MAX)) return kStoreErrDamaged;
  std::int32_t r = StreamSeek(s.box, static_cast<std::int32_t>(item.stored.sectionOffset));
  if (r < 0) return static_cast<std::int16_t>(r);
  std::uint8_t section[kSectionHeaderSize];
  if (StreamRead(s.box, section, sizeof section, false) != kSectionHeaderSize) return kStoreErrDamaged;
  const std::uint32_t length = Get32(section + 2);
  // The length includes the attachment header, so a smaller one would wrap in the subtraction
  // below.
  if (section[0] != 'P' || length < static_cast<std::uint32_t>(kAttachmentHeaderSize) ||
      length > static_cast<std::uint32_t>(INT32_MAX))
    return kStoreErrDamaged;
  // The chain restarts here, before the header; WriteTemp must continue it without another reset.
  ResetCipherChain(gDecipherState);
  s.decipher = (section[1] & kSectionEnciphered) != 0;
  if (StreamRead(s.box, s.header, sizeof s.header, s.decipher) != kAttachmentHeaderSize) return kStoreErrDamaged;
  // The section's length is what the message really holds.
  s.length = length - kAttachmentHeaderSize;
  return 0;
}

// Copies the bytes into a new file beside the target: its name, or a code.
std::int16_t WriteTemp(Source& s, const std::string& dir, std::string& temp) {
  const std::int16_t h = CreateTemp(dir, "TMP", temp);
  if (h < 0) return h;
  const std::int32_t copied = StreamCopy(s.box, FileStream(h), s.length, s.decipher, false);
  std::int16_t rc = 0;
  // A code below -32768 does not fit 16 bits: -40000 would become 25536 and pass for success.
  if (copied < 0) rc = static_cast<std::int16_t>(copied < -32768 ? kFileErrOther : copied);
  else if (static_cast<std::uint32_t>(copied) < s.length) rc = kStoreErrDamaged;
  // Flushed while the old target is still untouched, so a late write failure costs only the
  // temporary file.
  if (rc == 0 && plat::FileFlushHost(h) != 0) rc = kFileErrDiskFull;
  if (rc == 0) {
    FileSetDate(h, Get32(s.header + 52));
    FileSetTime(h, Get32(s.header + 48));
  }
  FileCloseQuiet(h);
  if (rc < 0) FileDeleteQuiet(temp.c_str());
  return rc;
}

// Puts the complete new file in the target's place; an existing target is
// moved aside first and comes back when the new one cannot take its name.
std::int16_t Place(const std::string& temp, const char* target, bool replace) {
  // Takes over `temp`: it is either renamed to the target or deleted.
  std::string aside;
  if (replace) {
    aside = FreeName(DirOf(target));
    const std::int16_t moved = aside.empty() ? kFileErrAccess : FileRenameQuiet(target, aside.c_str());
    if (moved < 0) {
      FileDeleteQuiet(temp.c_str());
      StoreShowMessage(moved, target);
      return moved;
    }
  }
  const std::int16_t rc = FileRenameQuiet(temp.c_str(), target);
  if (rc < 0) {
    FileDeleteQuiet(temp.c_str());
    if (!aside.empty()) FileRenameQuiet(aside.c_str(), target);
    StoreShowMessage(rc, target);
    return rc;
  }
  // The old file goes only once the new one bears its name.
  if (!aside.empty()) FileDeleteQuiet(aside.c_str());
  return 0;
}

}  // namespace

NameVerdict SafeAttachmentName(const char* name, char* out) {
  out[0] = 0;
  std::string given(name, BoundedLength(name, kAttachNameAreaSize - 1));
  std::string s = given;
  // For "C:\in\.re?port.txt. " this leaves ".re?port.txt. ", the filter ".report.txt. ", and the
  // trimming "report.txt", which is Reduced.
  const std::size_t sep = s.find_last_of("/\\:");
  if (sep != std::string::npos) s = s.substr(sep + 1);
  std::string kept;
  for (unsigned char c : s)
    if (!Reserved(c)) kept += static_cast<char>(c);
  // Trimming follows the filter because a removed character can expose a dot: "?.a" becomes ".a",
  // then "a".
  const std::size_t first = kept.find_first_not_of(". ");
  kept = first == std::string::npos ? std::string() : kept.substr(first);
  while (!kept.empty() && (kept.back() == '.' || kept.back() == ' ')) kept.pop_back();
  // Tested last, since filtering can produce a device name: "N?UL" becomes "NUL".
  if (kept.empty() || IsDeviceBase(kept)) return NameVerdict::Refused;
  CopyText(out, kept.c_str(), kSafeNameSize);
  return kept == given ? NameVerdict::Kept : NameVerdict::Reduced;
}

void PrintableName(const char* name, char* out, int size) {
  int n = 0;
  // `size` must be at least 1, as the NUL is written even for an empty name.
  for (; n < size - 1 && name[n]; ++n) {
    const unsigned char c = static_cast<unsigned char>(name[n]);
    out[n] = c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
  }
  out[n] = 0;
}

std::int16_t ExtractAttachment(const AttachmentItem& item, const char* target) {
  if (item.origin != kAttachFromMessage) return kStoreErrDamaged;
  if (IsDeviceBase(NameOf(target))) {
    StoreShowMessage(kFileErrAccess, target);
    return kFileErrAccess;
  }
  const bool exists = FileExists(target) != 0;
  if (exists) {
    unsigned attributes = 0;
    if (plat::FileGetAttributes(target, attributes) == 0 &&
        (attributes & (plat::attr::kReadOnly | plat::attr::kDirectory))) {
      StoreShowMessage(kFileErrAccess, target);
      return kFileErrAccess;
    }
    // Any answer but yes ends here, before the mailbox is opened.
    if (StoreShowMessage(kMsgOverwrite, target) != kAnswerYes) return 0;
  }
  Source s;
  ResetCipherChain(gDecipherState);
  std::int16_t rc = OpenSource(item, s);
  std::string temp;
  if (rc == 0) {
    rc = WriteTemp(s, DirOf(target), temp);
    // WriteTemp shows nothing itself, so its failure is told here; damage is left to the caller.
    if (rc < 0 && rc != kStoreErrDamaged) StoreShowMessage(rc, target);
  }
  StreamClose(s.box);
  if (rc == 0) rc = Place(temp, target, exists);
  // Success becomes 1, because 0 already means the user declined.
  return rc < 0 ? rc : 1;
}
