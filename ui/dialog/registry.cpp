// The control type table (a pool block grown row by row) and the 50-slot
// registry of control instances.
#include <cstring>

#include "ui/dialog/dialog.h"

namespace {

MemHandle gTypeTable = 0;  // CtlTypeRow[rows]
// Always the highest type registered so far plus one; type 0 never gets callbacks, so its row
// stays zero.
int gTypeRows = 0;

struct Slot {
  uint16_t id;  // 0: free
  MemHandle instance;
};
Slot gSlots[kCtlRegistrySlots];

}  // namespace

int16_t CtlRegisterType(int type, CtlCreateFn create, CtlDrawFn draw, CtlEventFn event,
                        CtlDestroyFn destroy) {
  if (type <= 0 || type >= 256) return kErrNoMemory;
  if (type >= gTypeRows) {
    // Rows are indexed by type directly: registering type 5 in an empty table allocates 6 rows, 0
    // to 5.
    const uint32_t bytes = static_cast<uint32_t>(type + 1) * sizeof(CtlTypeRow);
    MemHandle grown = gTypeTable ? MemResize(gTypeTable, bytes) : MemAlloc(bytes);
    // Handle and row count are still the old ones here, so a failed growth leaves the earlier
    // registrations reachable.
    if (grown == 0) return kErrNoMemory;
    gTypeTable = grown;
    auto* rows = static_cast<CtlTypeRow*>(MemLock(gTypeTable));
    // Clears just the added rows, so types skipped by the growth read back as all null callbacks.
    std::memset(rows + gTypeRows, 0, (type + 1 - gTypeRows) * sizeof(CtlTypeRow));
    MemUnlock(gTypeTable);
    gTypeRows = type + 1;
  }
  auto* rows = static_cast<CtlTypeRow*>(MemLock(gTypeTable));
  rows[type] = CtlTypeRow{create, draw, event, destroy};
  MemUnlock(gTypeTable);
  return 0;
}

// Returns a copy, so the caller needs no lock; an unregistered or out-of-range type gives a row of
// null callbacks.
CtlTypeRow CtlTypeOf(int type) {
  CtlTypeRow row{};
  if (type <= 0 || type >= gTypeRows || gTypeTable == 0) return row;
  auto* rows = static_cast<CtlTypeRow*>(MemLock(gTypeTable));
  if (rows) row = rows[type];
  MemUnlock(gTypeTable);
  return row;
}

void CtlTypesReset() {
  if (gTypeTable) MemFree(gTypeTable);
  gTypeTable = 0;
  gTypeRows = 0;
}

// Takes the first free slot without looking for the same id elsewhere; lookup and detach act on
// the first match.
int16_t CtlAttach(uint16_t id, MemHandle instance) {
  if (id == 0) return kCtlErrRegistryFull;  // id 0 marks a free slot, never registered
  for (Slot& slot : gSlots) {
    if (slot.id == 0) {
      slot = Slot{id, instance};
      return 0;
    }
  }
  return kCtlErrRegistryFull;
}

MemHandle CtlInstance(uint16_t id) {
  if (id == 0) return 0;
  for (const Slot& slot : gSlots) {
    if (slot.id == id) return slot.instance;
  }
  return 0;
}

int16_t CtlDetach(uint16_t id) {
  if (id == 0) return kCtlErrNotRegistered;
  for (Slot& slot : gSlots) {
    if (slot.id == id) {
      // Only the slot is cleared; the instance's memory block is not freed here.
      slot = Slot{0, 0};
      return 0;
    }
  }
  return kCtlErrNotRegistered;
}

void CtlRegistryReset() {
  for (Slot& slot : gSlots) slot = Slot{0, 0};
}
