/*
 * Turns a MessageRecord into a stream of tagged sections and back, and copies such a stream from
 * one place to another. A section is a plain header (tag byte, flags byte, 32-bit length) followed
 * by that many bytes of data, and an 'E' section closes the message. Enciphering and deciphering
 * each use one shared state whose chain restarts at every section. The writer expects the key in
 * gEncipherState beforehand, while the reader derives its key when it meets an 'A' section. Errors
 * travel as negative codes, and Step::Ended tells the loops that the source ran out.
 */
#include "store/message.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "platform/sys/clock.h"
#include "store/bytes.h"
#include "store/cipher.h"
#include "store/codes.h"
#include "store/mailbox.h"
#include "store/notify.h"
#include "ui/files/files.h"
#include "ui/mem/mem.h"

using namespace store_bytes;

namespace {

// Distance from the start of a 'P' section to its file data; NoteAttachment subtracts it to get
// back to the section's start.
constexpr std::int32_t kAttachmentSectionExtra = kSectionHeaderSize + kAttachmentHeaderSize;
// A body is shorter than 32767 bytes: Body length is signed 16-bit.
constexpr std::int32_t kBodyBlockLimit = 32767;
constexpr char kOsTag[] = "MSDOS";

// Narrows a negative 32-bit stream result to the 16-bit codes used here. Without the range check
// -40000 would wrap to 25536 and pass for success.
std::int16_t Code(std::int32_t result) {
  return result < SHRT_MIN ? static_cast<std::int16_t>(kFileErrOther)
                           : static_cast<std::int16_t>(result);
}

// ---- writing ---------------------------------------------------------------

std::int16_t WriteAll(const StreamRef& target, const void* data, std::uint32_t n, bool encipher) {
  std::int32_t put = StreamWrite(target, data, n, encipher);
  if (put < 0) return Code(put);
  // A short count comes back without an error code, so it is turned into one here; callers then
  // need to look at the result code alone.
  if (static_cast<std::uint32_t>(put) < n) return kFileErrDiskFull;
  return 0;
}

// The header goes out plain even when the data after it is enciphered, so a reader can step from
// section to section without a key. The length counts the data alone, not the header itself.
std::int16_t WriteSectionHeader(const StreamRef& target, char tag, std::uint8_t flags,
                                std::int32_t length) {
  std::uint8_t header[kSectionHeaderSize];
  header[0] = static_cast<std::uint8_t>(tag);
  header[1] = flags;
  Put32(header + 2, static_cast<std::uint32_t>(length));
  return WriteAll(target, header, sizeof header, false);
}

// Text of `len` bytes and its NUL, without touching the caller's bytes.
// The split falls on a cipher group boundary so the chain runs on unbroken.
std::int16_t WriteWithNul(const StreamRef& target, const char* text, std::uint32_t len,
                          bool encipher) {
  // Rounds down to a multiple of four. With len 10, 8 bytes go out first and the tail is 2 letters
  // and the NUL; with len 8 the tail is the NUL alone. The remainder is at most 3, so the NUL
  // still fits into tail[4].
  std::uint32_t whole = len & ~3u;
  std::int16_t rc = whole ? WriteAll(target, text, whole, encipher) : 0;
  if (rc < 0) return rc;
  char tail[4] = {0, 0, 0, 0};
  std::memcpy(tail, text + whole, len - whole);
  return WriteAll(target, tail, len - whole + 1, encipher);
}

// A text section, written only when its block exists.
std::int16_t WriteTextSection(const StreamRef& target, char tag, MemHandle block) {
  if (!block) return 0;
  const char* text = static_cast<const char*>(MemLock(block));
  std::uint32_t len = text ? static_cast<std::uint32_t>(BoundedLength(text, MemSize(block))) : 0;
  ResetCipherChain(gEncipherState);
  // The stated length includes the NUL, so "HELLO" gives 6. Flags of 0 and the plain write below
  // belong together: these text sections stay readable in an encrypted message too.
  std::int16_t rc = WriteSectionHeader(target, tag, 0, static_cast<std::int32_t>(len + 1));
  if (rc == 0) rc = WriteWithNul(target, text ? text : "", len, false);
  MemUnlock(block);
  return rc;
}

// Stamps the current time and date into the caller's record as well as the section, so the record
// agrees with what was stored. The offsets are the ones ApplyHeader reads back and must change
// together with it; bytes that no field covers stay zero.
std::int16_t WriteHeaderSection(const StreamRef& target, MessageRecord& record) {
  record.time = ClockTime();
  record.date = ClockDate();
  std::uint8_t data[kHeaderSectionSize] = {};
  TextToField(record.subject, kSubjectFieldSize, data);
  TextToField(record.toName, kNameFieldSize, data + 30);
  TextToField(record.fromName, kNameFieldSize, data + 54);
  Put32(data + 78, record.time);
  Put32(data + 82, record.date);
  Put16(data + 90, record.handling);
  ResetCipherChain(gEncipherState);
  std::int16_t rc = WriteSectionHeader(target, 'H', 0, kHeaderSectionSize);
  return rc ? rc : WriteAll(target, data, sizeof data, false);
}

// The flags byte of an 'A' section carries the encryption mode, not the enciphered bit. The four
// data bytes are the verifier of the key in use, which ReadVerifierSection compares with the one
// it derives from the password.
std::int16_t WriteVerifierSection(const StreamRef& target, const MessageRecord& record) {
  std::uint8_t data[4];
  Put32(data, gEncipherState.verifier);
  ResetCipherChain(gEncipherState);
  std::int16_t rc = WriteSectionHeader(target, 'A', static_cast<std::uint8_t>(record.encryptMode), 4);
  return rc ? rc : WriteAll(target, data, sizeof data, false);
}

std::int16_t WriteBodySection(const StreamRef& target, const MessageRecord& record,
                              std::uint8_t flags) {
  const char* body = static_cast<const char*>(MemLock(record.body));
  std::uint32_t size = MemSize(record.body);
  std::int32_t len = record.bodyLength < 0 ? 0 : record.bodyLength;
  // The empty block is handled first because size is unsigned: size - 1 would wrap to a huge
  // number and let any length through.
  if (size == 0 || !body) {
    len = 0;
  } else if (static_cast<std::uint32_t>(len) > size - 1) {
    // One byte of the block is kept back for the NUL. A bodyLength of 100 in a block of 80 bytes
    // writes 79 characters and a section length of 80.
    len = static_cast<std::int32_t>(size - 1);
  }
  ResetCipherChain(gEncipherState);
  std::int16_t rc = WriteSectionHeader(target, 'M', flags, len + 1);
  if (rc == 0) rc = WriteWithNul(target, body ? body : "", static_cast<std::uint32_t>(len), flags != 0);
  MemUnlock(record.body);
  return rc;
}

void BuildAttachmentHeader(const char* nameText, std::uint32_t time, std::uint32_t date,
                           std::uint32_t size, std::uint8_t out[kAttachmentHeaderSize]) {
  std::memset(out, 0, kAttachmentHeaderSize);
  // Stopping one short of the area leaves at least one NUL at its end, since the whole header was
  // cleared before.
  std::size_t len = BoundedLength(nameText, kAttachNameAreaSize - 1);
  for (std::size_t i = 0; i < len; ++i) out[i] = nameText[i] == ';' ? 0 : static_cast<std::uint8_t>(nameText[i]);
  // NUL, one more NUL, then 'D' -- as far as the 30 bytes reach.
  if (len + 2 < static_cast<std::size_t>(kAttachNameAreaSize)) out[len + 2] = 'D';
  std::memcpy(out + 32, kOsTag, sizeof kOsTag - 1);
  Put32(out + 48, time);
  Put32(out + 52, date);
  Put32(out + 64, size);
}

std::int16_t WriteFileAttachment(const StreamRef& target, const AttachmentItem& item,
                                 std::uint8_t flags) {
  // The chain is reset once for the section and then runs on from the attachment header into the
  // file data. ReadMessage also resets once per section, so a further reset between the two writes
  // would make the data undecipherable.
  ResetCipherChain(gEncipherState);
  ResetCipherChain(gDecipherState);
  char path[kAttachPathSize + 1];
  CopyText(path, item.path, sizeof path);
  // Only the part of the path before the first semicolon names the file to open.
  if (char* semi = std::strchr(path, ';')) *semi = 0;
  char nameText[kAttachNameAreaSize + 1];
  CopyText(nameText, item.nameArea, sizeof nameText);

  StreamRef file = StreamOpen(STREAM_FILE, path, kOpenReadDenyWrite, nullptr);
  if (file.kind == STREAM_NULL) return kStoreErrAttachment;
  std::uint32_t size = FileSize(file.handle);
  std::int16_t rc = 0;
  // The section length is a signed 32-bit number that includes the attachment header. A larger
  // file would make it negative, which the readers reject as damage.
  if (size > static_cast<std::uint32_t>(INT32_MAX - kAttachmentHeaderSize)) {
    rc = kStoreErrAttachment;
  } else {
    std::uint8_t header[kAttachmentHeaderSize];
    BuildAttachmentHeader(nameText, FileGetTime(file.handle), FileGetDate(file.handle), size, header);
    bool encipher = flags != 0;
    // The length is promised before any data is copied, which is why the copied count has to be
    // checked against size afterwards.
    rc = WriteSectionHeader(target, 'P', flags, static_cast<std::int32_t>(kAttachmentHeaderSize + size));
    if (rc == 0) rc = WriteAll(target, header, sizeof header, encipher);
    if (rc == 0) {
      std::int32_t copied = StreamCopy(file, target, size, false, encipher);
      // A file that shrank while it was copied would leave the section short.
      if (copied < 0) {
        rc = Code(copied);
      } else if (static_cast<std::uint32_t>(copied) < size) {
        rc = kStoreErrAttachment;
        StoreShowWarning((std::string("Attachment ") + path + " changed while it was sent").c_str());
      }
    }
  }
  StreamClose(file);
  return rc;
}

// Copies a whole 'P' section, attachment header and data in one run, out of a stored message. If
// the section is enciphered, gDecipherState must already hold that message's key, as nothing on
// this path derives it.
std::int16_t CopyStoredSection(const StreamRef& box, const StreamRef& target, const AttachmentItem& item,
                               std::uint8_t flags) {
  std::uint32_t offset = item.stored.sectionOffset;
  if (offset > static_cast<std::uint32_t>(INT32_MAX)) return kStoreErrDamaged;
  // The seek counts from the current position, as in SkipData; the message file has just been
  // opened, so the offset is taken from its start.
  std::int32_t moved = StreamSeek(box, static_cast<std::int32_t>(offset));
  if (moved < 0) return Code(moved);
  std::uint8_t header[kSectionHeaderSize];
  std::int32_t got = StreamRead(box, header, sizeof header, false);
  if (got < 0) return Code(got);
  std::int32_t length = static_cast<std::int32_t>(Get32(header + 2));
  // The offset was noted when the message was read, so the bytes found there are checked again
  // before they are used. The length test also catches negative values.
  if (got < kSectionHeaderSize || header[0] != 'P' || length < kAttachmentHeaderSize)
    return kStoreErrDamaged;
  // The stored state must be taken before the next line replaces the flags with those of the new
  // message. The two are independent: an enciphered section can be written plain, or a plain one
  // enciphered.
  bool storedEnciphered = (header[1] & kSectionEnciphered) != 0;
  header[1] = flags;
  std::int16_t rc = WriteAll(target, header, sizeof header, false);
  if (rc < 0) return rc;
  std::int32_t copied = StreamCopy(box, target, static_cast<std::uint32_t>(length), storedEnciphered, flags != 0);
  if (copied < 0) return Code(copied);
  return copied < length ? kStoreErrDamaged : 0;
}

std::int16_t WriteStoredAttachment(const StreamRef& target, const AttachmentItem& item,
                                   std::uint8_t flags) {
  ResetCipherChain(gEncipherState);
  ResetCipherChain(gDecipherState);
  char user[kNameFieldSize];
  CopyText(user, item.stored.user, sizeof user);
  char file[sizeof item.stored.fileName];
  CopyText(file, item.stored.fileName, sizeof file);
  // The index alone may be out of date by the time the message is sent; the file name finds the
  // message even if its record has moved.
  const std::int16_t h = OpenMailboxMessage(user, MailboxRoot(), item.stored.messageIndex, file);
  if (h < 0) return h;
  StreamRef source = FileStream(h);
  const std::int16_t rc = CopyStoredSection(source, target, item, flags);
  StreamClose(source);
  return rc < 0 ? rc : 0;
}

std::int16_t WriteAttachments(const StreamRef& target, const MessageRecord& record, std::uint8_t flags) {
  if (!record.attachments || record.attachmentCount <= 0) return 0;
  std::uint32_t fits = MemSize(record.attachments) / kAttachmentItemSize;
  // The count is not taken on trust beyond what the block can hold: a count of 5 with room for 3
  // items writes 3.
  std::uint32_t count = std::min<std::uint32_t>(static_cast<std::uint32_t>(record.attachmentCount), fits);
  for (std::uint32_t i = 0; i < count; ++i) {
    AttachmentItem item;
    // Each item is copied out and the block unlocked again before anything is written, so no lock
    // is held during the stream work or on the error return below.
    const auto* list = static_cast<const std::uint8_t*>(MemLock(record.attachments));
    std::memcpy(&item, list + i * kAttachmentItemSize, sizeof item);
    MemUnlock(record.attachments);
    std::int16_t rc = item.origin == kAttachFromMessage ? WriteStoredAttachment(target, item, flags)
                                                         : WriteFileAttachment(target, item, flags);
    if (rc < 0) return rc;
  }
  return 0;
}

// ---- reading ---------------------------------------------------------------

enum class Step { Go, Ended };

// Takes the fields from the offsets used by WriteHeaderSection. A recipient already in the record
// is kept: in CopyMessage the 'R' section comes before 'H' and has set the name from the route by
// then.
void ApplyHeader(MessageRecord& record, const std::uint8_t* h) {
  if (record.toName[0] == 0) FieldToText(h + 30, kNameFieldSize, record.toName);
  FieldToText(h, kSubjectFieldSize, record.subject);
  FieldToText(h + 54, kNameFieldSize, record.fromName);
  record.time = Get32(h + 78);
  record.date = Get32(h + 82);
  record.handling = Get16(h + 90);
}

std::int16_t OutOfMemory() {
  StoreShowMessage(kErrNoMemory);
  return kErrNoMemory;
}

// Tells which kinds SkipData may move over with a seek; the other kinds are passed over with
// StreamSkip.
bool Seekable(const StreamRef& ref) { return ref.kind == STREAM_FILE || ref.kind == STREAM_MAILBOX; }

// Skips section data; a section that runs past the end of a file ends the
// stream there.
std::int16_t SkipData(const StreamRef& source, std::int32_t n, Step& step) {
  if (n <= 0) return 0;
  std::int32_t r;
  if (Seekable(source)) {
    std::int32_t left = StreamRemaining(source);
    // With 500 bytes to skip and 200 left, the seek is cut to 200 and the message ends. A negative
    // count of remaining bytes is not used as a limit.
    if (left >= 0 && n > left) {
      step = Step::Ended;
      n = left;
    }
    r = n > 0 ? StreamSeek(source, n) : 0;
  } else {
    r = StreamSkip(source, n);
    if (r >= 0 && r < n) step = Step::Ended;
  }
  return r < 0 ? Code(r) : 0;
}

// Reads a text section into a new block of at most `limit` bytes (the rest
// is skipped); the block always ends in a NUL.  `textLength` is the length
// without the NUL as the section states it, or what arrived of a cut stream.
std::int16_t ReadTextSection(const StreamRef& source, std::int32_t length, bool decipher,
                             std::uint32_t limit, MemHandle& block, std::int32_t& textLength,
                             Step& step) {
  // The callers pass a length that ReadMessage has found not to be negative, so the cast is exact.
  // A body section of 40000 bytes keeps 32767, gives a textLength of 32766 and skips the other
  // 7233.
  std::uint32_t keep = std::min(static_cast<std::uint32_t>(length), limit);
  // An empty section still gets a block of one byte, which holds the empty string.
  std::uint32_t size = std::max<std::uint32_t>(keep, 1);
  MemHandle h = MemAlloc(size);
  if (!h) return OutOfMemory();
  auto* p = static_cast<std::uint8_t*>(MemLock(h));
  std::memset(p, 0, size);
  std::int32_t got = keep ? StreamRead(source, p, keep, decipher) : 0;
  if (got < 0) {
    MemUnlock(h);
    MemFree(h);
    return Code(got);
  }
  p[size - 1] = 0;
  MemUnlock(h);
  // The old block is released only after the new one has been read, so a repeated section replaces
  // the earlier one and a failed read leaves it in place.
  MemFree(block);
  block = h;
  if (static_cast<std::uint32_t>(got) < keep) {
    textLength = got;
    step = Step::Ended;
    return 0;
  }
  textLength = keep ? static_cast<std::int32_t>(keep) - 1 : 0;
  return SkipData(source, length - static_cast<std::int32_t>(keep), step);
}

// Reads the fixed part that opens a section; a stream that ends inside it
// ends the message without an error.
std::int16_t ReadFixedPart(const StreamRef& source, std::int32_t length, std::uint8_t* data,
                           std::int32_t size, bool decipher, Step& step) {
  // A section stated to be shorter than its fixed part is damage, while a stream that stops early
  // returns 0 with Ended. Callers must therefore test step as well before they use data.
  if (length < size) return kStoreErrDamaged;
  std::int32_t got = StreamRead(source, data, static_cast<std::uint32_t>(size), decipher);
  if (got < 0) return Code(got);
  if (got < size) step = Step::Ended;
  return 0;
}

std::int16_t ReadVerifierSection(const StreamRef& source, std::uint8_t mode, std::int32_t length,
                                 MessageRecord& record, Step& step) {
  std::uint8_t stored[4];
  std::int16_t rc = ReadFixedPart(source, length, stored, sizeof stored, false, step);
  if (rc < 0 || step == Step::Ended) return rc;
  // The rest of the section is consumed before the password is asked for, so the stream stands at
  // the next section. If the source ended here, nothing is left to decipher and no question is
  // put.
  rc = SkipData(source, length - 4, step);
  if (rc == 0 && step == Step::Ended) return 0;
  if (rc < 0) return rc;
  char password[kPasswordFieldSize];
  if (StoreAskPassword(password) < 0) return kErrNoMemory;
  if (password[0] == 0) return kMsgPermissionDenied;
  // Leaves the key in gDecipherState, where the 'M' and 'P' sections that follow find it. Mode and
  // password go into the record only after the verifier matches.
  DeriveCipherKey(mode, password, gDecipherState);
  if (gDecipherState.verifier != Get32(stored)) {
    StoreShowMessage(kMsgPermissionDenied);
    return kMsgPermissionDenied;
  }
  record.encryptMode = mode;
  CopyText(record.password, password, kPasswordFieldSize);
  return 0;
}

std::int16_t ReadHeaderSection(const StreamRef& source, bool decipher, std::int32_t length,
                               MessageRecord& record, Step& step) {
  std::uint8_t data[kHeaderSectionSize];
  std::int16_t rc = ReadFixedPart(source, length, data, kHeaderSectionSize, decipher, step);
  if (rc < 0 || step == Step::Ended) return rc;
  ApplyHeader(record, data);
  return SkipData(source, length - kHeaderSectionSize, step);
}

// Fills one list entry. `position` is where the stream stands just after the attachment header,
// and the item notes where its section starts so that CopyStoredSection can find it again later.
void NoteAttachment(const StreamRef& source, const std::uint8_t* header, std::uint32_t dataLength,
                    std::int32_t position, AttachmentItem& item) {
  std::memset(&item, 0, sizeof item);
  std::memcpy(item.nameArea, header, kAttachNameAreaSize);
  if (!std::memchr(item.nameArea, 0, kAttachNameAreaSize)) item.nameArea[kAttachNameAreaSize - 1] = 0;
  // The section's own length is what the bytes really are.
  item.size = Get32(header + 64) == dataLength ? Get32(header + 64) : dataLength;
  // The message is referred to only when the source is a mailbox and its index fits the 16-bit
  // field; otherwise the cleared origin and stored fields remain.
  if (source.kind == STREAM_MAILBOX && source.slot && position >= kAttachmentSectionExtra &&
      source.slot->currentIndex >= 0 && source.slot->currentIndex <= 0xFFFF) {
    item.origin = kAttachFromMessage;
    CopyText(item.stored.user, source.slot->owner, kNameFieldSize);
    item.stored.messageIndex = static_cast<std::uint16_t>(source.slot->currentIndex);
    // If the section began at 1000, position is 1000 plus kAttachmentSectionExtra, and the
    // subtraction gives 1000 again.
    item.stored.sectionOffset = static_cast<std::uint32_t>(position - kAttachmentSectionExtra);
    CopyText(item.stored.fileName, source.slot->currentName, sizeof item.stored.fileName);
  }
}

std::int16_t ReadAttachmentSection(const StreamRef& source, bool decipher, std::int32_t length,
                                   MessageRecord& record, Step& step) {
  std::uint8_t header[kAttachmentHeaderSize];
  std::int16_t rc = ReadFixedPart(source, length, header, kAttachmentHeaderSize, decipher, step);
  if (rc < 0 || step == Step::Ended) return rc;
  // Cannot go below zero, because ReadFixedPart refused any length shorter than the header.
  std::uint32_t dataLength = static_cast<std::uint32_t>(length - kAttachmentHeaderSize);
  // A list that has reached a block's capacity takes no more entries.
  if (record.attachmentCount >= 0 && record.attachmentCount < kMaxAttachments) {
    std::uint32_t newSize = (static_cast<std::uint32_t>(record.attachmentCount) + 1) * kAttachmentItemSize;
    // Grows the list by one entry. ReadMessage has to allocate the empty block beforehand so that
    // there is a handle to resize.
    if (!MemResize(record.attachments, newSize)) return OutOfMemory();
    AttachmentItem item;
    // StreamTell must be asked before the data is skipped, since NoteAttachment works back from
    // the end of the header.
    NoteAttachment(source, header, dataLength, StreamTell(source), item);
    auto* list = static_cast<std::uint8_t*>(MemLock(record.attachments));
    std::memcpy(list + record.attachmentCount * kAttachmentItemSize, &item, sizeof item);
    MemUnlock(record.attachments);
    ++record.attachmentCount;
  }
  return SkipData(source, static_cast<std::int32_t>(dataLength), step);
}

std::int16_t ReadSection(const StreamRef& source, char tag, std::uint8_t flags, std::int32_t length,
                         MessageRecord& record, Step& step) {
  bool decipher = (flags & kSectionEnciphered) != 0;
  std::int32_t textLength = 0;
  switch (tag) {
    case 'A':
      // Here the flags byte is passed on whole as the encryption mode; the other tags use only its
      // enciphered bit.
      return ReadVerifierSection(source, flags, length, record, step);
    case 'H':
      return ReadHeaderSection(source, decipher, length, record, step);
    case 'M': {
      std::int16_t rc = ReadTextSection(source, length, decipher, kBodyBlockLimit, record.body,
                                        textLength, step);
      // The limit of 32767 bytes includes the NUL, so textLength is at most 32766 and fits the
      // signed 16-bit field.
      if (rc == 0) record.bodyLength = static_cast<std::int16_t>(textLength);
      return rc;
    }
    case 'R': return ReadTextSection(source, length, decipher, kMaxBlockSize, record.routeText, textLength, step);
    case 'B': return ReadTextSection(source, length, decipher, kMaxBlockSize, record.senderText, textLength, step);
    case 'D': return ReadTextSection(source, length, decipher, kMaxBlockSize, record.toText, textLength, step);
    case 'C': return ReadTextSection(source, length, decipher, kMaxBlockSize, record.ccText, textLength, step);
    case 'I': return ReadTextSection(source, length, decipher, kMaxBlockSize, record.bccText, textLength, step);
    case 'T': return ReadTextSection(source, length, decipher, kMaxBlockSize, record.trailText, textLength, step);
    case 'P':
      return ReadAttachmentSection(source, decipher, length, record, step);
    default:
      // A tag not known here is stepped over by its length, so the sections after it are still
      // read.
      return SkipData(source, length, step);
  }
}

// ---- copying -----------------------------------------------------------------

// Copies n bytes unchanged; Ended when the source ran out first.
std::int16_t CopyPlain(const StreamRef& source, const StreamRef& target, std::int32_t n, Step& step) {
  if (n <= 0) return 0;
  std::int32_t copied = StreamCopy(source, target, static_cast<std::uint32_t>(n), false, false);
  if (copied < 0) return Code(copied);
  if (copied < n) step = Step::Ended;
  return 0;
}

// Copies the first `want` bytes of a section through `buffer`, which then
// holds them; Ended when fewer arrived.
std::int16_t CopyLead(const StreamRef& source, const StreamRef& target, std::uint8_t* buffer,
                      std::int32_t want, std::int32_t& got, Step& step) {
  got = StreamRead(source, buffer, static_cast<std::uint32_t>(want), false);
  if (got < 0) return Code(got);
  // What did arrive is written even when it is less than wanted, so the target ends where the
  // source did.
  std::int16_t rc = WriteAll(target, buffer, static_cast<std::uint32_t>(got), false);
  if (rc < 0) return rc;
  if (got < want) step = Step::Ended;
  return 0;
}

// Copies one section's data and picks up on the way what the record needs: header fields, first
// route element and number of attachments. An 'H' section too short for the fixed part is copied
// without being read into the record.
std::int16_t CopySection(MessageRecord& record, const StreamRef& source, const StreamRef& target,
                         char tag, std::int32_t length, Step& step) {
  std::int32_t got = 0;
  std::int16_t rc = 0;
  if (tag == 'H' && length >= kHeaderSectionSize) {
    std::uint8_t data[kHeaderSectionSize];
    rc = CopyLead(source, target, data, kHeaderSectionSize, got, step);
    if (rc < 0 || step == Step::Ended) return rc;
    ApplyHeader(record, data);
    return CopyPlain(source, target, length - kHeaderSectionSize, step);
  }
  if (tag == 'R') {
    std::uint8_t lead[kNameFieldSize];
    // The start of the route is enough, because the name taken from it has to fit a field of the
    // same size.
    rc = CopyLead(source, target, lead, std::min<std::int32_t>(length, sizeof lead), got, step);
    if (rc < 0) return rc;
    RouteFirstElement(reinterpret_cast<const char*>(lead), static_cast<std::uint32_t>(got), record.toName);
    if (step == Step::Ended) return 0;
    return CopyPlain(source, target, length - got, step);
  }
  // Attachments are counted but not listed; the block in record.attachments is left alone.
  if (tag == 'P' && record.attachmentCount >= 0 && record.attachmentCount < SHRT_MAX) ++record.attachmentCount;
  return CopyPlain(source, target, length, step);
}

}  // namespace

// Takes the text up to the first quote, colon or NUL, or as much as fits with a NUL: "ANNA:BOB"
// gives "ANNA". The rest of the field is zeroed, and a route that begins with a quote or colon
// gives an empty name.
void RouteFirstElement(const char* route, std::uint32_t routeLength, char out[kNameFieldSize]) {
  std::uint32_t n = 0;
  while (n < routeLength && n < kNameFieldSize - 1 && route[n] != 0 && route[n] != '"' && route[n] != ':') ++n;
  std::memcpy(out, route, n);
  std::memset(out + n, 0, kNameFieldSize - n);
}

// The order of sections matters to the readers: 'R' goes before 'H' so that the route decides the
// recipient, and 'A' before the body and attachments so that the key is there when they are read.
// The first error stops the writing and leaves the target without its closing 'E'.
std::int16_t WriteMessage(const StreamRef& target, MessageRecord& record) {
  std::uint8_t flags = record.encryptMode ? kSectionEnciphered : 0;
  std::int16_t rc = WriteTextSection(target, 'R', record.routeText);
  if (rc == 0) rc = WriteHeaderSection(target, record);
  if (rc == 0) rc = WriteTextSection(target, 'D', record.toText);
  if (rc == 0) rc = WriteTextSection(target, 'C', record.ccText);
  // The 'I' text is stored with drafts only; any other message goes out without it.
  if (rc == 0 && (record.draftFlags & kDraftFlag)) rc = WriteTextSection(target, 'I', record.bccText);
  if (rc == 0) rc = WriteTextSection(target, 'T', record.trailText);
  if (rc == 0) rc = WriteTextSection(target, 'B', record.senderText);
  if (rc == 0 && record.encryptMode) rc = WriteVerifierSection(target, record);
  if (rc == 0 && record.body) rc = WriteBodySection(target, record, flags);
  if (rc == 0) rc = WriteAttachments(target, record, flags);
  if (rc == 0) {
    ResetCipherChain(gEncipherState);
    rc = WriteSectionHeader(target, 'E', 0, 0);
  }
  return rc;
}

// Rebuilds the record from scratch. On an error the blocks read so far stay in the record, as
// nothing here frees them.
std::int16_t ReadMessage(const StreamRef& source, MessageRecord& record) {
  MessageRecordInit(record);
  record.attachments = MemAlloc(0);
  if (!record.attachments) return OutOfMemory();
  Step step = Step::Go;
  while (step == Step::Go) {
    std::uint8_t header[kSectionHeaderSize];
    std::int32_t got = StreamRead(source, header, sizeof header, false);
    if (got < 0) return Code(got);
    // A source that ends without an 'E' section is accepted as the end of the message, just like a
    // proper close.
    if (got < kSectionHeaderSize || header[0] == 'E') break;
    std::int32_t length = static_cast<std::int32_t>(Get32(header + 2));
    // Later code casts the length to unsigned and subtracts from it, so negative values have to be
    // stopped here.
    if (length < 0) return kStoreErrDamaged;
    ResetCipherChain(gDecipherState);
    std::int16_t rc = ReadSection(source, static_cast<char>(header[0]), header[1], length, record, step);
    if (rc < 0) return rc;
  }
  // When there is a route, its first element replaces the recipient from the header, whichever
  // section came first.
  if (record.routeText) {
    const char* route = static_cast<const char*>(MemLock(record.routeText));
    RouteFirstElement(route, MemSize(record.routeText), record.toName);
    MemUnlock(record.routeText);
  }
  return 0;
}

// OpenMessageFile has to come first: ReadSummary takes no index and works on the slot's current
// record, and NoteAttachment takes the index and file name from the slot.
std::int16_t ReadStoredMessage(MailboxSlot* slot, std::int32_t index, MessageRecord& record) {
  std::int16_t rc = OpenMessageFile(slot, index);
  if (rc < 0) return rc;
  IndexSummary summary;
  std::int32_t at = ReadSummary(slot, summary);
  if (at < 0) return Code(at);
  rc = ReadMessage(MailboxStream(slot), record);
  // The draft and keep-copy marks come from the index, not the message file. They are set after
  // ReadMessage because it initialises the record at its start.
  if (summary.flags & kSummaryDraft) record.draftFlags |= kDraftFlag;
  if (summary.flags & kSummaryKeepCopy) record.keepCopy = 1;
  return rc;
}

// Copies a message section by section without deciphering it. The record is not initialised here:
// a recipient already present is kept by the header, and attachments add to the count it came
// with.
std::int16_t CopyMessage(MessageRecord& record, const StreamRef& source, const StreamRef& target) {
  Step step = Step::Go;
  while (step == Step::Go) {
    std::uint8_t header[kSectionHeaderSize];
    std::int32_t got = StreamRead(source, header, sizeof header, false);
    if (got < 0) return Code(got);
    if (got < kSectionHeaderSize) break;
    std::int16_t rc = WriteAll(target, header, sizeof header, false);
    if (rc < 0) return rc;
    // The test follows the write so that the closing 'E' header reaches the target as well.
    if (header[0] == 'E') break;
    std::int32_t length = static_cast<std::int32_t>(Get32(header + 2));
    if (length < 0) return kStoreErrDamaged;
    rc = CopySection(record, source, target, static_cast<char>(header[0]), length, step);
    if (rc < 0) return rc;
  }
  return 0;
}
