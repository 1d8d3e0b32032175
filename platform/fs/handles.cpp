/*
 * Maps small handle numbers to open files in one table for the whole process, guarded by a mutex.
 * Entries are copied in and out, so callers never hold a reference into the table, and a changed
 * copy must be stored again with HandleUpdate. The table does not close descriptors; that is left
 * to whoever removes the entry.
 */
#include "platform/fs/handles.h"

#include <mutex>
#include <vector>

namespace plat::detail {
namespace {

// Handles travel as 16-bit values through the client and the dispatcher.
constexpr std::size_t kMaxHandles = 32767;

struct Slot {
  bool used = false;
  OpenFile file;
};

struct HandleTable {
  std::mutex lock;
  std::vector<Slot> slots;  // slot i is handle i + 1
};

HandleTable& Table() {
  // Built on first use, which C++ makes thread-safe.
  static HandleTable table;
  return table;
}

}  // namespace

int HandleInsert(const OpenFile& file, FileHandle& out) {
  HandleTable& t = Table();
  std::lock_guard<std::mutex> g(t.lock);
  std::size_t i = 0;
  while (i < t.slots.size() && t.slots[i].used) ++i;
  if (i == t.slots.size()) {
    // The last slot index is 32766, so the highest handle is 32767 and still fits a signed 16-bit
    // value.
    if (i >= kMaxHandles) return os2::kTooManyOpenFiles;
    t.slots.emplace_back();
  }
  t.slots[i].used = true;
  t.slots[i].file = file;
  out = static_cast<FileHandle>(i + 1);
  return os2::kOk;
}

bool HandleLookup(FileHandle h, OpenFile& out) {
  HandleTable& t = Table();
  std::lock_guard<std::mutex> g(t.lock);
  // The range test must come first: handle 0, which a failed open leaves behind, would otherwise
  // index slot -1.
  if (h < 1 || static_cast<std::size_t>(h) > t.slots.size() || !t.slots[h - 1].used) return false;
  out = t.slots[h - 1].file;
  return true;
}

bool HandleRemove(FileHandle h, OpenFile& out) {
  HandleTable& t = Table();
  std::lock_guard<std::mutex> g(t.lock);
  if (h < 1 || static_cast<std::size_t>(h) > t.slots.size() || !t.slots[h - 1].used) return false;
  out = t.slots[h - 1].file;
  // The slot is reset but stays in the vector, so other handles keep their numbers and the next
  // insert can reuse this one.
  t.slots[h - 1] = Slot{};
  return true;
}

bool HandleUpdate(FileHandle h, const OpenFile& file) {
  HandleTable& t = Table();
  std::lock_guard<std::mutex> g(t.lock);
  if (h < 1 || static_cast<std::size_t>(h) > t.slots.size() || !t.slots[h - 1].used) return false;
  t.slots[h - 1].file = file;
  return true;
}

}  // namespace plat::detail
