// The five names tables the client keeps in memory: the auto-login list,
// the personal and public address books and mailing lists.  Entries are
// kept sorted by name (bytes compared as signed, so bytes above 127 sort
// first); every add, delete and replace marks the table modified.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/msgbox/codes.h"

enum NamesTableId : int {
  kTableAutoLogin = 0,
  kTableTheirs = 1,    // personal address book
  kTableGroup = 2,     // personal mailing lists
  kTableAuxTheirs = 3, // public address book
  kTableAuxGroup = 4,  // public mailing lists
  kNamesTableCount = 5,
};

constexpr int kNameMax = 23;

// Result codes of their own; the others are message codes (ui/msgbox/codes.h).
constexpr int16_t kNamesErrEmpty = -10100;
constexpr int16_t kNamesErrSection = -10105;

// An address-book or auto-login entry, or a list member.  second: the
// route text (address books, members; empty = none) or the stored
// password (auto-login list; empty = Auto Password off).
struct NameEntry {
  std::string name;
  std::string second;
};

struct MailList {
  std::string name;                // begins with "*"
  std::vector<NameEntry> members;  // sorted by name
  int mark = 0;                    // cycle check
};

inline bool IsListTable(int t) { return t == kTableGroup || t == kTableAuxGroup; }

// Signed-byte order of names.
int NamesCompare(std::string_view a, std::string_view b);

// ---- reading ----------------------------------------------------------------------
// Entries (tables 0, 1, 3) or lists (tables 2, 4).
int NamesCount(int t);
// By position; null outside the table.  Valid until the table changes.
const NameEntry* NamesEntryAt(int t, int index);
const MailList* NamesListAt(int t, int index);
// Exact (upper-case) name; null when absent.
const NameEntry* NamesFind(int t, std::string_view name);
const MailList* NamesFindList(int t, std::string_view name);
// Copy of an entry; 0 or -10102.  For list tables only the name is given.
int16_t NamesLookup(int t, std::string_view name, NameEntry* out);

// ---- changing ----------------------------------------------------------------------
// Entry tables: the entry; list tables: an empty list of that name.
// 0, -10103 when the name is there already, -500.
int16_t NamesAdd(int t, const NameEntry& entry);
int16_t NamesDelete(int t, std::string_view name);  // 0 or -10102
// -10102 when the old name is absent; -10103 when the new name differs and
// exists.  A list keeps its members.
int16_t NamesReplace(int t, std::string_view oldName, const NameEntry& entry);

// Members of list `list` of table t.
bool NamesIsMember(int t, std::string_view list, std::string_view name);
int16_t NamesGetMember(int t, std::string_view list, std::string_view name, NameEntry* out);
int16_t NamesAddMember(int t, std::string_view list, const NameEntry& member);  // 0, -10102 (no list), -10103, -500
int16_t NamesDeleteMember(int t, std::string_view list, std::string_view name);
int16_t NamesReplaceMember(int t, std::string_view list, std::string_view oldName, const NameEntry& member);

// Empties the table (the modified flag is cleared too: nothing is left to
// save).
void NamesUnload(int t);
void NamesUnloadAll();
// Puts content read from a file into table t, replacing what it held:
// sorted, of equal names (lists, members) the first one read kept, the
// modified flag cleared.  Sorting once keeps a long file's load linear
// in its entries times their logarithm.
int16_t NamesTakeLoaded(int t, std::vector<NameEntry> entries, std::vector<MailList> lists);
bool NamesModified(int t);
void NamesSetModified(int t, bool modified);

// 1 when no list of table t reaches itself or a list defined nowhere;
// lists are looked up in table 2, then table 4.
int NamesCheckLists(int t);

// Kinds for NamesValidateName: the table the name is meant for.  List
// kinds (2, 4) put "*" in front of a name without one and cut it to 23.
// 0 with the upper-case name in *out, -10100 empty, -10101 illegal.
int16_t NamesValidateName(std::string_view text, int kind, std::string* out);
