/*
 * Copies a names table into a list box in table order and stops at the first insert that fails.
 */
#include "addressing/names_listbox.h"

#include <string>

#include "addressing/names_tables.h"
#include "ui/controls/controls.h"

namespace {

int16_t Add(uint16_t listId, const std::string& text) {
  const int16_t r = ListInsert(listId, -1, text.c_str());
  return r < 0 && r != kListErrDuplicate ? kErrNoMemory : 0;
}

}  // namespace

int16_t NamesFillList(uint16_t listId, int t, bool withMembers) {
  const int n = NamesCount(t);
  for (int i = 0; i < n; ++i) {
    // Each accessor answers null for the other kind of table, so the kind is tested before either
    // result is dereferenced.
    if (!IsListTable(t)) {
      if (Add(listId, NamesEntryAt(t, i)->name)) return kErrNoMemory;
      continue;
    }
    const MailList* l = NamesListAt(t, i);
    if (Add(listId, l->name)) return kErrNoMemory;
    if (!withMembers) continue;
    for (const NameEntry& m : l->members)
      if (Add(listId, "  " + m.name)) return kErrNoMemory;
  }
  return 0;
}
