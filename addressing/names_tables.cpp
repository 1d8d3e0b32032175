#include "addressing/names_tables.h"

#include <algorithm>
#include <new>

#include "addressing/route.h"

namespace {

// The table number decides which vector is in use: lists for tables 2 and 4, entries for the
// others.
struct Table {
  std::vector<NameEntry> entries;
  std::vector<MailList> lists;
  bool modified = false;
};

Table gTables[kNamesTableCount];

bool ValidTable(int t) { return t >= 0 && t < kNamesTableCount; }

// Needs v sorted by NamesCompare, the same order the search uses. Plain string order puts bytes
// above 127 last and would miss names.
template <class T>
auto LowerBound(std::vector<T>& v, std::string_view name) {
  return std::lower_bound(v.begin(), v.end(), name,
                          [](const T& e, std::string_view n) { return NamesCompare(e.name, n) < 0; });
}

template <class T>
T* FindIn(std::vector<T>& v, std::string_view name) {
  auto it = LowerBound(v, name);
  // The lower bound may be the next larger name, so equality is tested too.
  return it != v.end() && it->name == name ? &*it : nullptr;
}

template <class T>
int16_t InsertSorted(std::vector<T>& v, T item) {
  try {
    auto it = LowerBound(v, item.name);
    if (it != v.end() && it->name == item.name) return kMsgNameExists;
    v.insert(it, std::move(item));
    return 0;
  } catch (const std::bad_alloc&) {
    return kErrNoMemory;
  }
}

template <class T>
int16_t EraseNamed(std::vector<T>& v, std::string_view name) {
  auto it = LowerBound(v, name);
  if (it == v.end() || it->name != name) return kMsgNameAbsent;
  v.erase(it);
  return 0;
}

// Moves the item named oldName to newName's sorted place with new content.
template <class T, class Apply>
int16_t ReplaceNamed(std::vector<T>& v, std::string_view oldName, std::string_view newName, Apply apply) {
  auto it = LowerBound(v, oldName);
  if (it == v.end() || it->name != oldName) return kMsgNameAbsent;
  if (newName != oldName && FindIn(v, newName)) return kMsgNameExists;
  try {
    T item = std::move(*it);
    v.erase(it);
    apply(item);
    auto at = LowerBound(v, item.name);
    v.insert(at, std::move(item));
    return 0;
  } catch (const std::bad_alloc&) {
    return kErrNoMemory;
  }
}

// Null for a bad table number, an entry table or an unknown list, so the member functions need one
// test for all three.
MailList* ListOf(int t, std::string_view list) {
  if (!ValidTable(t) || !IsListTable(t)) return nullptr;
  return FindIn(gTables[t].lists, list);
}

}  // namespace

int NamesCompare(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // As signed char, byte 0xC4 is -60 and sorts before 'A' (65). When one name begins the other,
    // the shorter sorts first, as BOB before BOBBY.
    const auto x = static_cast<signed char>(a[i]), y = static_cast<signed char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int NamesCount(int t) {
  if (!ValidTable(t)) return 0;
  return static_cast<int>(IsListTable(t) ? gTables[t].lists.size() : gTables[t].entries.size());
}

const NameEntry* NamesEntryAt(int t, int index) {
  if (!ValidTable(t) || IsListTable(t) || index < 0 || index >= NamesCount(t)) return nullptr;
  return &gTables[t].entries[static_cast<std::size_t>(index)];
}

const MailList* NamesListAt(int t, int index) {
  if (!ValidTable(t) || !IsListTable(t) || index < 0 || index >= NamesCount(t)) return nullptr;
  return &gTables[t].lists[static_cast<std::size_t>(index)];
}

const NameEntry* NamesFind(int t, std::string_view name) {
  if (!ValidTable(t) || IsListTable(t)) return nullptr;
  return FindIn(gTables[t].entries, name);
}

const MailList* NamesFindList(int t, std::string_view name) { return ListOf(t, name); }

int16_t NamesLookup(int t, std::string_view name, NameEntry* out) {
  if (!ValidTable(t)) return kMsgNameAbsent;
  if (IsListTable(t)) {
    const MailList* l = ListOf(t, name);
    if (!l) return kMsgNameAbsent;
    if (out) *out = NameEntry{l->name, ""};
    return 0;
  }
  const NameEntry* e = NamesFind(t, name);
  if (!e) return kMsgNameAbsent;
  if (out) *out = *e;
  return 0;
}

int16_t NamesAdd(int t, const NameEntry& entry) {
  if (!ValidTable(t)) return kMsgNameAbsent;
  Table& tab = gTables[t];
  int16_t r;
  if (IsListTable(t)) {
    MailList l;
    l.name = entry.name;
    r = InsertSorted(tab.lists, std::move(l));
  } else {
    r = InsertSorted(tab.entries, entry);
  }
  if (r == 0) tab.modified = true;
  return r;
}

int16_t NamesDelete(int t, std::string_view name) {
  if (!ValidTable(t)) return kMsgNameAbsent;
  Table& tab = gTables[t];
  const int16_t r = IsListTable(t) ? EraseNamed(tab.lists, name) : EraseNamed(tab.entries, name);
  if (r == 0) tab.modified = true;
  return r;
}

int16_t NamesReplace(int t, std::string_view oldName, const NameEntry& entry) {
  if (!ValidTable(t)) return kMsgNameAbsent;
  Table& tab = gTables[t];
  int16_t r;
  if (IsListTable(t)) {
    r = ReplaceNamed(tab.lists, oldName, entry.name, [&](MailList& l) { l.name = entry.name; });
  } else {
    r = ReplaceNamed(tab.entries, oldName, entry.name, [&](NameEntry& e) { e = entry; });
  }
  if (r == 0) tab.modified = true;
  return r;
}

bool NamesIsMember(int t, std::string_view list, std::string_view name) {
  MailList* l = ListOf(t, list);
  return l && FindIn(l->members, name);
}

int16_t NamesGetMember(int t, std::string_view list, std::string_view name, NameEntry* out) {
  MailList* l = ListOf(t, list);
  const NameEntry* m = l ? FindIn(l->members, name) : nullptr;
  if (!m) return kMsgNameAbsent;
  if (out) *out = *m;
  return 0;
}

int16_t NamesAddMember(int t, std::string_view list, const NameEntry& member) {
  MailList* l = ListOf(t, list);
  if (!l) return kMsgNameAbsent;
  const int16_t r = InsertSorted(l->members, member);
  if (r == 0) gTables[t].modified = true;
  return r;
}

int16_t NamesDeleteMember(int t, std::string_view list, std::string_view name) {
  MailList* l = ListOf(t, list);
  if (!l) return kMsgNameAbsent;
  const int16_t r = EraseNamed(l->members, name);
  if (r == 0) gTables[t].modified = true;
  return r;
}

int16_t NamesReplaceMember(int t, std::string_view list, std::string_view oldName, const NameEntry& member) {
  MailList* l = ListOf(t, list);
  if (!l) return kMsgNameAbsent;
  const int16_t r = ReplaceNamed(l->members, oldName, member.name, [&](NameEntry& e) { e = member; });
  if (r == 0) gTables[t].modified = true;
  return r;
}

void NamesUnload(int t) {
  if (!ValidTable(t)) return;
  gTables[t] = Table{};
}

void NamesUnloadAll() {
  for (int t = 0; t < kNamesTableCount; ++t) NamesUnload(t);
}

namespace {

// The stable sort leaves equal names in reading order, so unique, which compares neighbours only,
// keeps the one read first.
template <class T>
void SortKeepFirst(std::vector<T>& v) {
  std::stable_sort(v.begin(), v.end(), [](const T& a, const T& b) { return NamesCompare(a.name, b.name) < 0; });
  v.erase(std::unique(v.begin(), v.end(), [](const T& a, const T& b) { return a.name == b.name; }), v.end());
}

}  // namespace

int16_t NamesTakeLoaded(int t, std::vector<NameEntry> entries, std::vector<MailList> lists) {
  if (!ValidTable(t)) return kMsgNameAbsent;
  try {
    SortKeepFirst(entries);
    SortKeepFirst(lists);
    for (MailList& l : lists) SortKeepFirst(l.members);
  } catch (const std::bad_alloc&) {
    return kErrNoMemory;
  }
  Table& tab = gTables[t];
  tab.entries = IsListTable(t) ? std::vector<NameEntry>{} : std::move(entries);
  tab.lists = IsListTable(t) ? std::move(lists) : std::vector<MailList>{};
  tab.modified = false;
  return 0;
}

bool NamesModified(int t) { return ValidTable(t) && gTables[t].modified; }
void NamesSetModified(int t, bool modified) {
  if (ValidTable(t)) gTables[t].modified = modified;
}

// ---- cycle check ----------------------------------------------------------------

namespace {

constexpr int kUnvisited = 0;

// A personal list hides a public one of the same name.
MailList* AnyList(std::string_view name) {
  if (MailList* l = ListOf(kTableGroup, name)) return l;
  return ListOf(kTableAuxGroup, name);
}

// False on a cycle or an undefined list.  Iterative so a long chain of
// lists cannot exhaust the stack.
bool Walk(MailList& start, int mark) {
  struct Frame {
    MailList* list;
    std::size_t next;
  };
  std::vector<Frame> stack{{&start, 0}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next == f.list->members.size()) {
      stack.pop_back();
      continue;
    }
    // next moves on before any push, because push_back can relocate the frames and leave f
    // dangling.
    const NameEntry& m = f.list->members[f.next++];
    if (m.name.empty() || m.name[0] != '*') continue;
    MailList* found = AnyList(m.name);
    if (!found) return false;
    if (found->mark == mark) {
      // Reached twice in one walk: a cycle only while it is still open;
      // two lists sharing a third are not one.
      for (const Frame& open : stack)
        if (open.list == found) return false;
      continue;
    }
    // Marked by an earlier walk, which ended without finding a cycle, so nothing below it needs
    // another visit.
    if (found->mark != kUnvisited) continue;
    found->mark = mark;
    stack.push_back({found, 0});
  }
  return true;
}

}  // namespace

int NamesCheckLists(int t) {
  if (!ValidTable(t) || !IsListTable(t) || gTables[t].lists.empty()) return 1;
  // Marks survive from the previous call, and a walk can cross into the other table, so both are
  // reset.
  for (int u : {kTableGroup, kTableAuxGroup})
    for (MailList& l : gTables[u].lists) l.mark = kUnvisited;
  std::vector<MailList>& lists = gTables[t].lists;
  // Marks run from the list count down to 1, never 0, so each walk has its own. With *A holding *B
  // and *B holding *A, the walk from *B marks both 2, meets *B still open and fails.
  for (int i = static_cast<int>(lists.size()); i >= 1; --i) {
    MailList& l = lists[static_cast<std::size_t>(i - 1)];
    if (l.mark != kUnvisited) continue;
    l.mark = i;
    if (!Walk(l, i)) return 0;
  }
  return 1;
}

int16_t NamesValidateName(std::string_view text, int kind, std::string* out) {
  std::size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  std::string name(text.substr(b, e - b));
  if (name.empty()) return kNamesErrEmpty;
  std::size_t first = 0;
  if (IsListTable(kind)) {
    if (name[0] != '*') name.insert(name.begin(), '*');
    if (name.size() > kNameMax) name.resize(kNameMax);
    while (name.size() > 1 && name.back() == ' ') name.pop_back();
    first = 1;
    if (name.size() < 2) return kMsgIllegalName;
  } else if (name.size() > kNameMax) {
    return kMsgIllegalName;
  }
  for (std::size_t i = first; i < name.size(); ++i) {
    if (!IsNameChar(static_cast<unsigned char>(name[i]))) return kMsgIllegalName;
    if (name[i] >= 'a' && name[i] <= 'z') name[i] = static_cast<char>(name[i] - 'a' + 'A');
  }
  if (out) *out = std::move(name);
  return 0;
}
