/*
 * Keeps a message record's attachment list, a movable memory block of fixed-size items plus a
 * count in the record. Field text is split at commas, completed to full paths, checked by opening
 * each file and appended item by item; the reverse path joins the items back into text. Readers go
 * through a clamped count and copy items out, so the block is locked just for the copy. Functions
 * that change the list keep block size and count in step.
 */
#include "store/attachments.h"

#include <cstring>
#include <string>

#include "store/bytes.h"
#include "store/codes.h"
#include "store/notify.h"
#include "ui/files/files.h"
#include "ui/mem/mem.h"

using namespace store_bytes;

namespace {

constexpr std::int16_t kAnswerYes = 1;

// The caller must unlock record.attachments when done with the pointer, and before resizing the
// block.
AttachmentItem* LockList(const MessageRecord& record) {
  return static_cast<AttachmentItem*>(MemLock(record.attachments));
}

// The stored count is not relied on alone: a record claiming 5 items whose block has room for 3
// yields 3, so no loop reads past the block.
int ItemCount(const MessageRecord& record) {
  if (!record.attachments || record.attachmentCount <= 0) return 0;
  const auto fits = static_cast<int>(MemSize(record.attachments) / kAttachmentItemSize);
  return record.attachmentCount < fits ? record.attachmentCount : fits;
}

// The file part of a path: what follows the last separator, cut at ';'.
std::string FileOf(const char* path) {
  std::string p = path;
  p = p.substr(0, p.find(';'));
  const std::size_t sep = p.find_last_of("\\/:");
  return sep == std::string::npos ? p : p.substr(sep + 1);
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Full path of an element, the type kept after its ';'; empty when the
// element is not a path or does not fit an item.
std::string CompleteElement(const std::string& element) {
  const std::size_t semi = element.find(';');
  char full[kPathSize];
  CopyText(full, element.substr(0, semi).c_str(), sizeof full);
  if (full[0] == 0 || PathFull(full) < 0) return {};
  std::string out = Upper(full);
  if (semi != std::string::npos) out += Upper(element.substr(semi));
  return out.size() < static_cast<std::size_t>(kAttachPathSize) ? out : std::string();
}

std::string Trimmed(const std::string& s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

}  // namespace

// Hands out a copy, which stays valid after the block is unlocked or resized. An index out of
// range returns false and leaves out untouched.
bool AttachmentAt(const MessageRecord& record, int index, AttachmentItem& out) {
  if (index < 0 || index >= ItemCount(record)) return false;
  std::memcpy(&out, LockList(record) + index, sizeof out);
  MemUnlock(record.attachments);
  return true;
}

// Leaves a zero-size block ready to grow. The handle is 0 when that allocation fails, which
// AttachmentListFromText tests for.
void AttachmentListReset(MessageRecord& record) {
  MemFree(record.attachments);
  record.attachments = MemAlloc(0);
  record.attachmentCount = 0;
}

// Shows no message itself; callers turn the negative code into one. On failure the count and the
// existing items stay as they were.
std::int16_t AttachmentAppend(MessageRecord& record, const char* path, std::uint32_t size) {
  if (BoundedLength(path, kAttachPathSize) >= static_cast<std::size_t>(kAttachPathSize)) return kFileErrNoPath;
  const std::string file = std::string(path).substr(0, std::string(path).find(';'));
  const int count = ItemCount(record);
  for (int i = 0; i < count; ++i) {
    AttachmentItem item;
    AttachmentAt(record, i, item);
    if (item.origin != kAttachFromFile) continue;
    char other[kAttachPathSize + 1];
    CopyText(other, item.path, sizeof other);
    // Types are left out of the comparison, so "C:\A.TXT;DOC" and "C:\A.TXT" count as the same
    // file. Letter case does matter here.
    if (file == std::string(other).substr(0, std::string(other).find(';'))) return kMsgAttachmentInList;
  }
  if (count >= kMaxAttachments) return kErrNoMemory;
  if (!record.attachments) record.attachments = MemAlloc(0);
  if (!record.attachments || !MemResize(record.attachments, (count + 1) * kAttachmentItemSize))
    return kErrNoMemory;
  AttachmentItem item;
  std::memset(&item, 0, sizeof item);
  item.origin = kAttachFromFile;
  // From "C:\DOCS\a.txt;doc" this builds "A.TXT;DOC": the file part, then everything from the
  // semicolon on.
  const std::string name = Upper(FileOf(path)) + Upper(std::string(path).substr(file.size()));
  CopyText(item.nameArea, name.c_str(), sizeof item.nameArea);
  item.size = size;
  CopyText(item.path, path, sizeof item.path);
  std::memcpy(LockList(record) + count, &item, sizeof item);
  MemUnlock(record.attachments);
  // Raised last, once the block has grown and the new item is in place.
  record.attachmentCount = static_cast<std::int16_t>(count + 1);
  return 0;
}

// Opening the file proves it readable and gives its size. An open failure is returned as it came;
// a refused append is shown here first.
std::int16_t AttachmentAddFile(MessageRecord& record, const char* path) {
  char file[kPathSize];
  CopyText(file, path, sizeof file);
  if (char* semi = std::strchr(file, ';')) *semi = 0;
  const std::int16_t h = FileOpen(file, kOpenReadDenyWrite);
  if (h < 0) return h;
  const std::uint32_t size = FileSize(h);
  FileClose(h);
  const std::int16_t rc = AttachmentAppend(record, path, size);
  if (rc < 0) StoreShowMessage(rc, rc == kFileErrNoPath ? path : nullptr);
  return rc;
}

void AttachmentRemove(MessageRecord& record, int index) {
  const int count = ItemCount(record);
  if (index < 0 || index >= count) return;
  AttachmentItem* list = LockList(record);
  // Closes the gap: removing index 1 of 5 moves 3 items down, and removing the last moves none.
  // This must come before the block shrinks.
  std::memmove(list + index, list + index + 1, (count - index - 1) * sizeof(AttachmentItem));
  MemUnlock(record.attachments);
  MemResize(record.attachments, (count - 1) * kAttachmentItemSize);
  record.attachmentCount = static_cast<std::int16_t>(count - 1);
}

// The match is exact on the stored name, which AttachmentAppend makes upper case with any type
// attached. Returns the first match, or -1.
int AttachmentFind(const MessageRecord& record, const char* name) {
  const int count = ItemCount(record);
  for (int i = 0; i < count; ++i) {
    AttachmentItem item;
    AttachmentAt(record, i, item);
    if (std::strncmp(item.nameArea, name, kAttachNameAreaSize) == 0) return i;
  }
  return -1;
}

std::uint32_t AttachmentSizeK(std::uint64_t totalBytes, int itemCount) {
  if (itemCount <= 0) return 0;
  // Whole kilobytes plus one: 0 and 1023 bytes both give 1, 1024 gives 2.
  return static_cast<std::uint32_t>((1024 + totalBytes) / 1024);
}

std::uint64_t AttachmentTotalBytes(const MessageRecord& record) {
  // Summed in 64 bits because several 32-bit sizes together can exceed 32 bits.
  std::uint64_t total = 0;
  const int count = ItemCount(record);
  for (int i = 0; i < count; ++i) {
    AttachmentItem item;
    AttachmentAt(record, i, item);
    total += item.size;
  }
  return total;
}

void AttachmentName(const AttachmentItem& item, char out[kAttachNameAreaSize]) {
  CopyText(out, item.nameArea, kAttachNameAreaSize);
}

std::int16_t AttachmentListFromText(MessageRecord& record, const char* text) {
  AttachmentListReset(record);
  if (!record.attachments) {
    StoreShowMessage(kErrNoMemory);
    return kMsgQuietFailure;
  }
  const std::string all = text ? text : "";
  std::size_t start = 0;
  // The last element sets start to one past the size, which ends the loop. A trailing comma leaves
  // start equal to the size, giving one empty element that is skipped.
  while (start <= all.size()) {
    std::size_t comma = all.find(',', start);
    if (comma == std::string::npos) comma = all.size();
    const std::string element = Trimmed(all.substr(start, comma - start));
    start = comma + 1;
    if (element.empty()) continue;
    const std::string path = CompleteElement(element);
    // An element that could not be completed keeps -1 and so takes the same route as a file that
    // will not open.
    int16_t h = -1;
    if (!path.empty()) h = FileOpenQuiet(path.substr(0, path.find(';')).c_str(), kOpenReadDenyWrite);
    if (h < 0) {
      // Yes drops this element and carries on with the rest; any other answer empties the list and
      // refuses the whole text.
      if (StoreShowMessage(kMsgAttachmentMissing, path.empty() ? element.c_str() : path.c_str()) == kAnswerYes)
        continue;
      AttachmentListReset(record);
      return kMsgQuietFailure;
    }
    const std::uint32_t size = FileSize(h);
    FileCloseQuiet(h);
    const std::int16_t rc = AttachmentAppend(record, path.c_str(), size);
    // A duplicate or one item too many also discards the elements already added, so a refused text
    // never leaves a partial list.
    if (rc < 0) {
      StoreShowMessage(rc);
      AttachmentListReset(record);
      return kMsgQuietFailure;
    }
  }
  return 0;
}

// The caller owns the returned block. An empty list still gets one byte, the terminator.
MemHandle AttachmentListText(const MessageRecord& record) {
  std::string text;
  const int count = ItemCount(record);
  for (int i = 0; i < count; ++i) {
    AttachmentItem item;
    AttachmentAt(record, i, item);
    if (i > 0) text += ',';
    if (item.origin == kAttachFromMessage) {
      char name[kAttachNameAreaSize];
      AttachmentName(item, name);
      text += std::string("(") + name + ")";
    } else {
      char path[kAttachPathSize + 1];
      CopyText(path, item.path, sizeof path);
      text += path;
    }
  }
  const MemHandle h = MemAlloc(static_cast<std::uint32_t>(text.size() + 1));
  if (!h) return 0;
  std::memcpy(MemLock(h), text.c_str(), text.size() + 1);
  MemUnlock(h);
  return h;
}
