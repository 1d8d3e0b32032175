// Reading NAMES.DAT: the records after the 1,024-byte header, read in large
// chunks (one system call per chunk, not per record).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "dispatcher/mailfile.h"
#include "dispatcher/records.h"

namespace quay {

// Calls `visit(index, entry)` for every whole record from the current
// file; stops early when visit returns false.  0, or a file code.
std::int16_t ScanNameEntries(FileHandle file,
                             const std::function<bool(int, const NameEntry&)>& visit);

// The first record for (app, user), exact bytes; its index, or -1.
std::int16_t FindNameRecord(FileHandle file, const char* app, const char* user, NameEntry& entry,
                            int& index);

// Same for ROUTES.DAT (no header): every whole 312-byte record.
std::int16_t ScanRouteEntries(FileHandle file,
                              const std::function<bool(int, const RouteEntry&)>& visit);

}  // namespace quay
