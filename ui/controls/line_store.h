// The texts and marks of one list box, kept on the heap rather than in
// the pool: a list may hold far more lines than a pool block.  Runs of
// blanks are stored as a 0 byte and their length (a text never holds a
// 0 byte), so a mailbox line takes about half its width.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class LineStore {
 public:
  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
  // False when memory runs out; the store is then as it was.
  bool Insert(int32_t at, const char* text, std::size_t length);
  void Erase(int32_t at);
  void Clear();
  // Copies entry i's text with its NUL into out (room for 255 bytes); its length.
  int Text(int32_t i, char* out) const;
  int Length(int32_t i) const { return entries_[static_cast<std::size_t>(i)].length; }

  // Mark bits of entry i (0x01 marked; the current mark is not stored).
  uint8_t Mark(int32_t i) const { return entries_[static_cast<std::size_t>(i)].mark; }
  void SetMark(int32_t i, uint8_t mark);
  void ClearMarks();
  int32_t MarkedCount() const { return marked_; }

 private:
  struct Entry {
    uint32_t offset;
    uint8_t packed;  // stored bytes
    uint8_t length;  // text length
    uint8_t mark;
  };
  void Compact();
  std::vector<Entry> entries_;
  std::vector<char> bytes_;
  std::size_t garbage_ = 0;
  int32_t marked_ = 0;
};
