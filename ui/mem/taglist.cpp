// The keyed text list: one block holding a 16-bit total length and then
// (16-bit key, NUL-terminated text) entries.  Walks stay inside the block
// even when the stored length disagrees with it.
#include <cstddef>
#include <cstring>
#include <limits>

#include "ui/mem/mem.h"

namespace {

constexpr std::uint32_t kLengthBytes = 2;
constexpr std::uint32_t kKeyBytes = 2;

std::uint16_t ReadWord(const std::uint8_t* at) {
  std::uint16_t value;
  // Texts have any length, so a key may start at an odd address; memcpy reads it from there.
  std::memcpy(&value, at, sizeof value);
  return value;
}

void WriteWord(std::uint8_t* at, std::uint16_t value) { std::memcpy(at, &value, sizeof value); }

// The list's length as far as the block really holds it.
std::uint32_t UsableLength(MemHandle list, const std::uint8_t* bytes) {
  const std::uint32_t blockSize = MemSize(list);
  if (blockSize < kLengthBytes) return 0;
  const std::uint32_t stored = ReadWord(bytes);
  // A stored length beyond the block is cut to the block's size, which keeps later reads inside
  // it.
  return stored < blockSize ? stored : blockSize;
}

struct Entry {
  std::uint32_t start;      // of the key
  std::uint32_t textLength;
  std::uint32_t end;        // one past the text's NUL (or the list's end)
};

// The first entry with `key`, or an entry with start == length when none.
Entry FindEntry(const std::uint8_t* bytes, std::uint32_t length, std::uint16_t key) {
  std::uint32_t at = kLengthBytes;
  // Each pass moves on by at least the key's 2 bytes, so the walk ends. A list holding only key 7
  // with "ab" has length 7, and its entry has start 2, textLength 2 and end 7.
  while (at + kKeyBytes <= length) {
    const std::uint8_t* text = bytes + at + kKeyBytes;
    const std::uint32_t room = length - at - kKeyBytes;
    const void* nul = std::memchr(text, 0, room);
    const std::uint32_t textLength =
        nul ? static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(nul) - text) : room;
    // A text without a NUL runs to the list's end and adds no byte for one, so end never passes
    // length.
    const std::uint32_t end = at + kKeyBytes + textLength + (nul ? 1 : 0);
    if (ReadWord(bytes + at) == key) return Entry{at, textLength, end};
    at = end;
  }
  return Entry{length, 0, length};
}

}  // namespace

MemHandle TagListCreate() {
  MemHandle list = MemAlloc(kLengthBytes);
  if (list == 0) return 0;
  WriteWord(static_cast<std::uint8_t*>(MemLock(list)), kLengthBytes);
  MemUnlock(list);
  return list;
}

// Appends without looking for the key, so with duplicates TagListFind keeps returning the oldest.
// A result of 0 means nothing was added; the caller must keep its old handle, which still names
// the list. The text must lie outside the list's own block, which the resize may move before the
// copy.
MemHandle TagListAdd(MemHandle list, std::uint16_t key, const char* text) {
  if (list == 0) return 0;
  const char* added = text ? text : "";
  const std::size_t textLength = std::strlen(added);
  auto* bytes = static_cast<std::uint8_t*>(MemLock(list));
  if (!bytes) return 0;
  const std::uint32_t oldLength = UsableLength(list, bytes);
  MemUnlock(list);
  // Checked before the cast to 32 bits, so the sum below cannot wrap. Adding "ab" to an empty list
  // gives 2 + 2 + 2 + 1 = 7.
  if (textLength > std::numeric_limits<std::uint16_t>::max()) return 0;
  const std::uint32_t newLength = oldLength + static_cast<std::uint32_t>(textLength) + kKeyBytes + 1;
  if (newLength > std::numeric_limits<std::uint16_t>::max()) return 0;
  if (MemResize(list, newLength) == 0) return 0;
  // The resize may have moved the block, so the earlier address is no longer valid.
  bytes = static_cast<std::uint8_t*>(MemLock(list));
  WriteWord(bytes, static_cast<std::uint16_t>(newLength));
  WriteWord(bytes + oldLength, key);
  std::memcpy(bytes + oldLength + kKeyBytes, added, textLength + 1);
  MemUnlock(list);
  return list;
}

void TagListFind(MemHandle list, std::uint16_t key, char* out, std::size_t outSize) {
  if (list == 0 || !out || outSize == 0) return;
  const auto* bytes = static_cast<const std::uint8_t*>(MemLock(list));
  if (!bytes) {
    out[0] = '\0';
    return;
  }
  const std::uint32_t length = UsableLength(list, bytes);
  const Entry entry = FindEntry(bytes, length, key);
  std::size_t copied = 0;
  if (entry.start < length) {
    // One byte is kept for the NUL: "hello" with outSize 4 becomes "hel".
    copied = entry.textLength < outSize - 1 ? entry.textLength : outSize - 1;
    std::memcpy(out, bytes + entry.start + kKeyBytes, copied);
  }
  out[copied] = '\0';
  MemUnlock(list);
}

void TagListFind(MemHandle list, std::uint16_t key, char* out) {
  // No real limit applies here, so the caller's buffer must hold the whole text and its NUL.
  TagListFind(list, key, out, std::numeric_limits<std::size_t>::max());
}

MemHandle TagListRemove(MemHandle list, std::uint16_t key) {
  if (list == 0) return 0;
  auto* bytes = static_cast<std::uint8_t*>(MemLock(list));
  if (!bytes) return 0;
  const std::uint32_t length = UsableLength(list, bytes);
  const Entry entry = FindEntry(bytes, length, key);
  if (entry.start >= length) {
    MemUnlock(list);
    return list;
  }
  // Takes out the first match only. With entries at 2-6 and 7-11, removing the first moves 5 bytes
  // from 7 down to 2 and leaves a length of 7.
  MemMove(bytes + entry.end, bytes + entry.start, static_cast<std::uint16_t>(length - entry.end));
  const std::uint32_t newLength = length - (entry.end - entry.start);
  // Written before the resize, which may copy the block elsewhere and make this address stale.
  WriteWord(bytes, static_cast<std::uint16_t>(newLength));
  MemUnlock(list);
  MemResize(list, newLength);  // a shrink keeps the handle even in a full pool
  return list;
}

// A zero list is fine, since MemFree accepts handle 0.
void TagListDestroy(MemHandle list) { MemFree(list); }
