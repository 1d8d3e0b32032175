#include "ui/files/names.h"

#include <cstring>

#include "ui/files/files.h"
#include "ui/mem/mem.h"

namespace files_detail {
namespace {

// Longest name kept; TagListFind copies without a limit, so every text in
// the list must fit the lookup buffer.
constexpr std::size_t kMaxName = 255;

MemHandle gNames = 0;
std::uint32_t gNamesPool = 0;  // MemGeneration the list belongs to

// The list of the current pool; one from a pool that is gone is dropped,
// never written through (its handle may name someone else's block now).
MemHandle Current() {
  if (gNamesPool != MemGeneration()) {
    gNames = 0;
    gNamesPool = MemGeneration();
  }
  return gNames;
}

MemHandle List() {
  if (!Current()) gNames = TagListCreate();
  return gNames;
}

void Add(int16_t key, const char* name) {
  MemHandle list = List();
  if (!list) return;
  char text[kMaxName + 1];
  std::strncpy(text, name ? name : "", kMaxName);
  text[kMaxName] = 0;
  // A failed resize leaves the old list valid.
  if (MemHandle grown = TagListAdd(list, static_cast<uint16_t>(key), text)) gNames = grown;
}

void Find(int16_t key, char* out) {
  out[0] = 0;
  if (Current()) TagListFind(gNames, static_cast<uint16_t>(key), out);
}

}  // namespace

void NameRecord(int16_t key, const char* name) {
  NameForget(key);
  Add(key, name);
}

void NameForget(int16_t key) {
  if (!Current()) return;
  // Every path that adds removes first, so a key has one entry at most.
  if (MemHandle after = TagListRemove(gNames, static_cast<uint16_t>(key))) gNames = after;
}

NameForReport::NameForReport(int16_t code, const char* name) : code_(code) {
  Find(code, previous_);
  NameRecord(code, name);
}

NameForReport::~NameForReport() {
  NameForget(code_);
  if (previous_[0]) Add(code_, previous_);
}

}  // namespace files_detail

void FileNameFor(int16_t key, char* out, int outSize) {
  if (!out || outSize <= 0) return;
  char text[files_detail::kMaxName + 1];
  files_detail::Find(key, text);
  std::strncpy(out, text, static_cast<std::size_t>(outSize) - 1);
  out[outSize - 1] = 0;
}

void FileLayerReset() {
  if (files_detail::Current()) TagListDestroy(files_detail::gNames);
  files_detail::gNames = 0;
}
