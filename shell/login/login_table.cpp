#include "shell/login/login_table.h"

#include <cstdio>
#include <cstring>

#include "ui/mem/mem.h"
#include "ui/msgbox/msgbox.h"

namespace {
MemHandle gTable = 0;
int gCount = 0;

char* Entry(char* base, int index) { return base + index * kLoginEntrySize; }
}  // namespace

int LoginCount() { return gCount; }

bool LoginTableHas(const char* name) {
  if (!gTable) return false;
  char* base = static_cast<char*>(MemLock(gTable));
  bool found = false;
  for (int i = 0; i < gCount && !found; ++i) found = std::strcmp(Entry(base, i), name) == 0;
  MemUnlock(gTable);
  return found;
}

int16_t LoginTableAdd(const char* name) {
  if (LoginTableHas(name)) return 1;
  const uint32_t size = static_cast<uint32_t>((gCount + 1) * kLoginEntrySize);
  MemHandle h = gTable ? MemResize(gTable, size) : MemAlloc(size);
  if (!h) {
    MsgBox(kErrNoMemory, nullptr);
    return kErrNoMemory;
  }
  gTable = h;
  char* base = static_cast<char*>(MemLock(gTable));
  std::snprintf(Entry(base, gCount), kLoginEntrySize, "%s", name);
  MemUnlock(gTable);
  ++gCount;
  return 1;
}

bool LoginTableRemove(const char* name) {
  if (!gTable) return false;
  char* base = static_cast<char*>(MemLock(gTable));
  int at = -1;
  for (int i = 0; i < gCount; ++i)
    if (std::strcmp(Entry(base, i), name) == 0) { at = i; break; }
  if (at >= 0 && at != gCount - 1) std::memcpy(Entry(base, at), Entry(base, gCount - 1), kLoginEntrySize);
  MemUnlock(gTable);
  if (at < 0) return false;
  --gCount;
  // Shrinking never fails for want of room; keep the old block if it does.
  if (MemHandle h = MemResize(gTable, static_cast<uint32_t>(gCount * kLoginEntrySize))) gTable = h;
  return true;
}

void LoginTableAt(int index, char* out) {
  out[0] = '\0';
  if (!gTable || index < 0 || index >= gCount) return;
  const char* base = static_cast<const char*>(MemLock(gTable));
  std::memcpy(out, base + index * kLoginEntrySize, kLoginEntrySize);
  out[kLoginEntrySize - 1] = '\0';
  MemUnlock(gTable);
}

void LoginTableClear() {
  MemFree(gTable);
  gTable = 0;
  gCount = 0;
}
