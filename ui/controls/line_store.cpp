/*
 * Keeps all texts packed back to back in one byte buffer, with a small entry per line giving its
 * place, packed size, length and mark. Inserting packs the text onto the buffer's end and puts the
 * entry at its list position, so buffer order need not match list order. Erasing removes just the
 * entry and counts its bytes as garbage; compaction later rebuilds the buffer and rewrites the
 * offsets.
 */
#include "ui/controls/line_store.h"

#include <cstring>
#include <new>

namespace {

constexpr int kShortestRun = 3;          // shorter runs cost no more as they are
constexpr std::size_t kCompactAfter = 64 * 1024;

std::size_t Pack(const char* text, std::size_t n, char* out) {
  std::size_t o = 0;
  for (std::size_t i = 0; i < n;) {
    // Capped at 255 so the count fits one byte. "a", four blanks, "b" packs to a, 0, 4, b: four
    // bytes for six.
    std::size_t run = 0;
    while (i + run < n && text[i + run] == ' ' && run < 255) ++run;
    if (run >= kShortestRun) {
      out[o++] = '\0';
      out[o++] = static_cast<char>(run);
      i += run;
    } else {
      out[o++] = text[i++];
    }
  }
  return o;
}

}  // namespace

bool LineStore::Insert(int32_t at, const char* text, std::size_t length) {
  char packed[512];
  const std::size_t n = Pack(text, length, packed);
  const std::size_t oldSize = bytes_.size();
  if (oldSize + n > UINT32_MAX) return false;
  try {
    bytes_.insert(bytes_.end(), packed, packed + n);
    entries_.insert(entries_.begin() + at,
                    Entry{static_cast<uint32_t>(oldSize), static_cast<uint8_t>(n), static_cast<uint8_t>(length), 0});
  } catch (const std::bad_alloc&) {
    // Cuts off the bytes appended before the entry failed to go in.
    bytes_.resize(oldSize);
    return false;
  }
  return true;
}

void LineStore::Erase(int32_t at) {
  const Entry& e = entries_[static_cast<std::size_t>(at)];
  garbage_ += e.packed;
  // Must precede the erase, which ends e's use.
  if (e.mark) --marked_;
  entries_.erase(entries_.begin() + at);
  if (garbage_ > kCompactAfter && garbage_ > bytes_.size() / 2) Compact();
}

void LineStore::Clear() {
  std::vector<Entry>().swap(entries_);
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  std::vector<char>().swap(bytes_);
  garbage_ = 0;
  marked_ = 0;
}

int LineStore::Text(int32_t i, char* out) const {
  const Entry& e = entries_[static_cast<std::size_t>(i)];
  const char* p = bytes_.data() + e.offset;
  int o = 0;
  for (int k = 0; k < e.packed; ++k) {
    if (p[k] == '\0') {
      const int run = static_cast<unsigned char>(p[++k]);
      std::memset(out + o, ' ', static_cast<std::size_t>(run));
      o += run;
    } else {
      out[o++] = p[k];
    }
  }
  out[o] = '\0';
  return o;
}

void LineStore::SetMark(int32_t i, uint8_t mark) {
  Entry& e = entries_[static_cast<std::size_t>(i)];
  // Counts changes only: 0 to 1 adds one, 1 to 1 adds nothing.
  marked_ += (mark != 0) - (e.mark != 0);
  e.mark = mark;
}

void LineStore::ClearMarks() {
  if (marked_ == 0) return;
  for (Entry& e : entries_) e.mark = 0;
  marked_ = 0;
}

// Drops the bytes of erased entries once they are half the store.
void LineStore::Compact() {
  std::vector<char> kept;
  // Sized for the live bytes, so the copying below need not reallocate.
  kept.reserve(bytes_.size() - garbage_);
  for (Entry& e : entries_) {
    const uint32_t at = static_cast<uint32_t>(kept.size());
    kept.insert(kept.end(), bytes_.begin() + e.offset, bytes_.begin() + e.offset + e.packed);
    e.offset = at;
  }
  bytes_.swap(kept);
  garbage_ = 0;
}
