#include "dispatcher/names_file.h"

#include <cstring>
#include <vector>

namespace quay {
namespace {

// Records per read: keeps a lookup to a handful of system calls even for a
// registry of thousands of users.
constexpr int kRecordsPerChunk = 256;

template <typename Record, int kSize>
std::int16_t ScanRecords(FileHandle file, std::int64_t start,
                         const std::function<bool(int, const Record&)>& visit) {
  std::int16_t rc = SeekStart(file, start);
  if (rc != 0) return rc;
  std::vector<std::uint8_t> chunk(static_cast<std::size_t>(kSize) * kRecordsPerChunk);
  std::size_t held = 0;   // bytes of a partial record carried to the next chunk
  int index = 0;
  for (;;) {
    std::int32_t n = ReadFile(file, chunk.data() + held, static_cast<std::uint32_t>(chunk.size() - held));
    if (n < 0) return static_cast<std::int16_t>(n);
    std::size_t have = held + static_cast<std::size_t>(n);
    std::size_t whole = have / kSize;
    Record record;
    for (std::size_t i = 0; i < whole; ++i) {
      std::memcpy(record.bytes.data(), chunk.data() + i * kSize, kSize);
      if (!visit(index++, record)) return 0;
    }
    held = have - whole * kSize;
    if (held) std::memmove(chunk.data(), chunk.data() + whole * kSize, held);
    if (n == 0) return 0;   // a trailing partial record is not a record
  }
}

}  // namespace

std::int16_t ScanNameEntries(FileHandle file,
                             const std::function<bool(int, const NameEntry&)>& visit) {
  return ScanRecords<NameEntry, kNameEntrySize>(file, kNamesHeaderSize, visit);
}

std::int16_t ScanRouteEntries(FileHandle file,
                              const std::function<bool(int, const RouteEntry&)>& visit) {
  return ScanRecords<RouteEntry, kRouteEntrySize>(file, 0, visit);
}

std::int16_t FindNameRecord(FileHandle file, const char* app, const char* user, NameEntry& entry,
                            int& index) {
  index = -1;
  return ScanNameEntries(file, [&](int i, const NameEntry& e) {
    if (!e.Matches(app, user)) return true;
    entry = e;
    index = i;
    return false;
  });
}

}  // namespace quay
