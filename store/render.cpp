/*
 * Turns a message record into printable text and packs times and dates into short fixed-width
 * strings. Both render functions run BuildText twice over the same record, first to measure and
 * then to fill a buffer of exactly the needed size, so the record must not change between the
 * passes. One returns a pool block and refuses texts that are too large, the other returns a
 * string and cuts them.
 */
#include "store/render.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "store/bytes.h"

using store_bytes::BoundedLength;

namespace {

// A text block's content, cut at its NUL or its end.
std::string_view BlockText(MemHandle block) {
  if (!block) return {};
  const char* p = static_cast<const char*>(MemLock(block));
  if (!p) return {};
  std::string_view text(p, BoundedLength(p, MemSize(block)));
  MemUnlock(block);  // no block moves while the text is built
  return text;
}

std::string_view FieldText(const char* field, std::size_t width) {
  return std::string_view(field, BoundedLength(field, width));
}

// File name and, when the name area holds one, the attachment type: a
// second text after the name's NUL, closed by a double NUL in the area.
void SplitNameArea(const char* area, std::string_view& name, std::string_view& type) {
  // With "A.TXT", NUL, "DOC", NUL, NUL in the area, n is 5, the type starts at 6 and its NUL is at
  // 9. Byte 10 must also be 0, otherwise the type is ignored and stays empty.
  std::size_t n = BoundedLength(area, kAttachNameAreaSize);
  name = std::string_view(area, n);
  type = {};
  std::size_t start = n + 1;
  if (start >= static_cast<std::size_t>(kAttachNameAreaSize) || area[start] == 0) return;
  std::size_t t = BoundedLength(area + start, kAttachNameAreaSize - start);
  std::size_t end = start + t;
  if (end + 1 < static_cast<std::size_t>(kAttachNameAreaSize) && area[end + 1] == 0)
    type = std::string_view(area + start, t);
}

// Builds the text twice over the same parts: once to measure, once to
// fill.  What passes `cap` is counted but not written.
class TextBuilder {
 public:
  explicit TextBuilder(char* out, std::size_t cap = SIZE_MAX) : out_(out), cap_(cap) {}
  void Add(std::string_view text) {
    // The test against cap_ comes first because the subtraction is unsigned and would wrap once
    // length_ has passed the cap. length_ grows by the full size even when nothing is copied,
    // which is what makes the measuring pass work.
    if (out_ && length_ < cap_) std::memcpy(out_ + length_, text.data(), std::min(text.size(), cap_ - length_));
    length_ += text.size();
  }
  std::size_t length() const { return length_; }
 private:
  char* out_;
  std::size_t cap_;
  std::size_t length_ = 0;
};

void BuildText(const MessageRecord& r, TextBuilder& b) {
  char date[kFormatDateSize], time[kFormatTimeSize];
  FormatDate(r.date, date);
  FormatTime(r.time, time);
  b.Add("To: ");
  // The full To text wins over the fixed 24-byte name field, which serves only when there is no
  // such block. The sender below follows the same rule.
  b.Add(r.toText ? BlockText(r.toText) : FieldText(r.toName, kNameFieldSize));
  b.Add("\r\nFrom: ");
  b.Add(r.senderText ? BlockText(r.senderText) : FieldText(r.fromName, kNameFieldSize));
  b.Add("\r\nSubject: ");
  b.Add(FieldText(r.subject, kSubjectFieldSize));
  b.Add("\r\nDate: ");
  b.Add(date);
  b.Add("    Time: ");
  b.Add(time);
  b.Add("\r\n\r\n");
  if (r.trailText) {
    b.Add(BlockText(r.trailText));
    b.Add("\r\n");
  }
  if (r.body) b.Add(BlockText(r.body));
  if (r.ccText) {
    b.Add("\r\n\r\n");
    b.Add("cc: ");
    b.Add(BlockText(r.ccText));
  }
  if (r.attachmentCount > 0 && r.attachments) {
    b.Add("\r\n\r\n");
    b.Add("encl: ");
    // The record's count is not taken on its own: if it says 3 but the block has 216 bytes, only 2
    // items of 108 bytes are listed.
    std::uint32_t fits = MemSize(r.attachments) / kAttachmentItemSize;
    std::uint32_t count = static_cast<std::uint32_t>(r.attachmentCount) < fits
                              ? static_cast<std::uint32_t>(r.attachmentCount) : fits;
    const auto* list = static_cast<const std::uint8_t*>(MemLock(r.attachments));
    for (std::uint32_t i = 0; i < count; ++i) {
      const auto* item = reinterpret_cast<const AttachmentItem*>(list + i * kAttachmentItemSize);
      std::string_view name, type;
      SplitNameArea(item->nameArea, name, type);
      b.Add(name);
      if (!type.empty()) {
        b.Add(";");
        b.Add(type);
      }
      b.Add(" ");
    }
    MemUnlock(r.attachments);
  }
}

}  // namespace

MemHandle RenderMessageText(const MessageRecord& record) {
  TextBuilder measure(nullptr);
  BuildText(record, measure);
  // One byte is kept for the NUL, so the longest text is 65533 bytes. A longer one gives 0, the
  // same answer as a failed allocation.
  if (measure.length() + 1 > kMaxBlockSize) return 0;
  MemHandle block = MemAlloc(static_cast<std::uint32_t>(measure.length() + 1));
  if (!block) return 0;
  char* out = static_cast<char*>(MemLock(block));
  TextBuilder fill(out);
  BuildText(record, fill);
  out[fill.length()] = 0;
  MemUnlock(block);
  return block;
}

std::string RenderMessageTextUpTo(const MessageRecord& record, std::size_t limit, const char* cutNote) {
  TextBuilder measure(nullptr);
  BuildText(record, measure);
  const std::size_t note = std::strlen(cutNote);
  const bool cut = measure.length() > limit;
  // With a limit of 100 and a 10-byte note, a 150-byte text keeps 90 bytes and the note fills the
  // rest. If the limit is smaller than the note, no text is kept and the note itself is cut.
  const std::size_t kept = cut ? (limit > note ? limit - note : 0) : measure.length();
  std::string text(kept, '\0');
  TextBuilder fill(text.data(), kept);
  BuildText(record, fill);
  if (cut) text.append(cutNote, std::min(note, limit));
  return text;
}

void FormatTime(std::uint32_t packedTime, char out[kFormatTimeSize]) {
  if (packedTime == kNoTime || packedTime == kNoTimeAlt) {
    out[0] = 0;
    return;
  }
  // Hours sit in the top byte and minutes in the next: 0x0D1E0000 is 13 and 30, shown as " 1:30p".
  // Hour 0 shows as 12 with 'a', hour 12 as 12 with 'p'.
  unsigned hours = (packedTime >> 24) & 0xFF;
  unsigned minutes = ((packedTime >> 16) & 0xFF) % 100;
  unsigned shown = hours % 12 == 0 ? 12 : hours % 12;
  std::snprintf(out, kFormatTimeSize, "%2u:%02u%c", shown, minutes, hours < 12 ? 'a' : 'p');
}

void FormatDate(std::uint32_t packedDate, char out[kFormatDateSize]) {
  if (packedDate == 0 || packedDate == kNoDate || packedDate == kBadDate) {
    out[0] = 0;
    return;
  }
  // The remainders hold each part to two digits so the text fits its 9 bytes. A top byte of 101
  // prints as year 01, so 0x65020100 gives "02-01-01".
  unsigned year = (packedDate >> 24) % 100;
  unsigned month = ((packedDate >> 16) & 0xFF) % 100;
  unsigned day = ((packedDate >> 8) & 0xFF) % 100;
  std::snprintf(out, kFormatDateSize, "%02u-%02u-%02u", month, day, year);
}
