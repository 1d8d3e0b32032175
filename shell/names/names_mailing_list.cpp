// Edit Mailing List (dialog 9) and Add Users to Mailing List (dialog 11):
// the personal mailing lists, table 2.
#include <algorithm>
#include <string>
#include <vector>

#include "addressing/names_tables.h"
#include "shell/help/help_context.h"
#include "shell/menu/menu_dispatch.h"
#include "shell/names/names_dialog.h"
#include "shell/names/names_screens_internal.h"
#include "ui/controls/controls.h"
#include "ui/msgbox/msgbox.h"
#include "ui/table/table.h"

std::string gAddUsersList;

namespace {

constexpr int16_t kMsgYes = 1;
bool IsListName(const std::string& s) { return !s.empty() && s[0] == '*'; }

// ---- Edit Mailing List ---------------------------------------------------------

constexpr uint16_t kListField = 56, kLists = 57, kAddList = 58, kDeleteList = 59, kEditList = 60,
                   kListCancel = 61, kListSave = 62;

FocusMemory gListFocus;

void OpenList() {
  const std::string typed = NamesFieldText(kListField);
  std::string name;
  const int16_t v = NamesValidateName(typed, kTableGroup, &name);
  if (v == kNamesErrEmpty) return;
  if (v < 0) {
    MsgBox(v, typed.c_str());
    return;
  }
  FieldSetText(kListField, name.c_str());
  if (ListFind(kLists, name.c_str()) < 0) {
    if (const int16_t r = NamesAdd(kTableGroup, {name, ""}); r < 0 && r != kMsgNameExists) {
      MsgBox(r, nullptr);
      return;
    }
    ListInsert(kLists, -1, name.c_str());
  }
  gAddUsersList = name;
  MenuRunDialog(kDlgAddToMailingList);
  if (gAddUsersList != name) {
    NamesDeleteLine(kLists, name);
    ListInsert(kLists, -1, gAddUsersList.c_str());
    FieldSetText(kListField, gAddUsersList.c_str());
  }
  NamesSelectLine(kLists, gAddUsersList);
}

void DeleteLists() {
  std::vector<std::string> names;
  if (gListFocus.last == kLists) {
    names = NamesSelectedLines(kLists);
  } else {
    std::string name;
    if (NamesValidateName(NamesFieldText(kListField), kTableGroup, &name) != 0) return;
    names.push_back(name);
  }
  for (const std::string& name : names) {
    if (NamesDelete(kTableGroup, name) < 0) {
      MsgBox(kMsgNameAbsent, name.c_str());
      continue;
    }
    NamesDeleteLine(kLists, name);
  }
  FieldSetText(kListField, "");
}

}  // namespace

int16_t EditMailingListHandler(UiEvent* ev) {
  HelpContextTrack(ev);
  gListFocus.Track(ev, {kListField, kLists});
  switch (ev->op) {
    case EvInit:
      gListFocus.last = kListField;
      FieldSetMax(kListField, kNameMax);
      if (NamesFillReceivers(kLists, {kTableGroup}) < 0) MsgBox(kErrNoMemory, nullptr);
      return 0;
    case EvChoose:
      if (ev->w1 == kListField) OpenList();
      if (ev->w1 == kLists) {
        FieldSetText(kListField, NamesListText(kLists, ListGetCurrent(kLists)).c_str());
        OpenList();
      }
      return 0;
    case EvCommand:
      switch (ev->w1) {
        case kLists: {
          const std::vector<std::string> lines = NamesSelectedLines(kLists);
          FieldSetText(kListField, lines.size() > 1 ? kMultipleSelect : lines.empty() ? "" : lines[0].c_str());
          return 0;
        }
        case kAddList:
          if (gListFocus.last == kLists) {
            FieldSetText(kListField, "");
            *ev = UiEvent{EvFocusRequest, static_cast<int16_t>(kListField), 0};
            return 0;
          }
          OpenList();
          return 0;
        case kEditList: OpenList(); return 0;
        case kDeleteList: DeleteLists(); return 0;
        case kListSave: return NamesFinishEditing(kTableGroup, true);
        case kListCancel: return NamesFinishEditing(kTableGroup, false);
        default: return 0;
      }
    case EvMenuCommand:
      MenuDispatch(ev);
      return 0;
    default:
      return 0;
  }
}

// ---- Add Users to Mailing List -------------------------------------------------

namespace {

constexpr uint16_t kListName = 70, kName = 71, kRoute = 72, kReceivers = 73, kMembers = 74, kAdd = 75,
                   kDelete = 76, kCancel = 77, kOk = 78;
constexpr int kRouteFieldMax = 199;

FocusMemory gFocus;
MailList gAtOpen;  // the list as it was when the dialog opened

// Esc-Cancel gives the list back its name and members of the opening.
void RestoreList() {
  const MailList* now = NamesFindList(kTableGroup, gAddUsersList);
  if (now && now->name == gAtOpen.name && now->members.size() == gAtOpen.members.size() &&
      std::equal(now->members.begin(), now->members.end(), gAtOpen.members.begin(),
                 [](const NameEntry& a, const NameEntry& b) { return a.name == b.name && a.second == b.second; }))
    return;
  NamesDelete(kTableGroup, gAddUsersList);
  NamesAdd(kTableGroup, {gAtOpen.name, ""});
  for (const NameEntry& m : gAtOpen.members) NamesAddMember(kTableGroup, gAtOpen.name, m);
  gAddUsersList = gAtOpen.name;
}

bool ListDefined(const std::string& name) {
  return NamesFindList(kTableGroup, name) || NamesFindList(kTableAuxGroup, name);
}

// Route of a plain name from the address books: table 1, else table 3.
std::string BookRoute(const std::string& name) {
  for (int t : {kTableTheirs, kTableAuxTheirs})
    if (const NameEntry* e = NamesFind(t, name)) return e->second;
  return "";
}

void ShowEntry(const std::string& name, const std::string& route) {
  FieldSetText(kName, name.c_str());
  FieldSetText(kRoute, route.c_str());
}

void ShowSelection(uint16_t listId) {
  const std::vector<std::string> lines = NamesSelectedLines(listId);
  if (lines.size() > 1) {
    ShowEntry(kMultipleSelect, "");
    return;
  }
  if (lines.empty()) return;
  const std::string& name = lines[0];
  if (listId == kMembers) {
    NameEntry m;
    NamesGetMember(kTableGroup, gAddUsersList, name, &m);
    ShowEntry(name, m.second);
  } else {
    ShowEntry(name, IsListName(name) ? "" : BookRoute(name));
  }
}

// Name in the field, valid as a name or (beginning with "*") as a list
// name; false when refused (shown).
bool MemberName(std::string* name) {
  const std::string typed = NamesFieldText(kName);
  int16_t v = NamesValidateName(typed, kTableTheirs, name);
  if (v != 0 && IsListName(typed)) v = NamesValidateName(typed, kTableGroup, name);
  if (v == kNamesErrEmpty) return false;
  if (v < 0) {
    MsgBox(v, typed.c_str());
    return false;
  }
  return true;
}

// A change that closes a cycle is taken back: the old member, when there
// was one, comes back.
bool KeepIfNoCycle(const std::string& added, const NameEntry* previous) {
  if (NamesCheckLists(kTableGroup)) return true;
  MsgBox(kMsgAddCycle, nullptr);
  NamesDeleteMember(kTableGroup, gAddUsersList, added);
  if (previous) NamesAddMember(kTableGroup, gAddUsersList, *previous);
  return false;
}

void AddMember(const NameEntry& m) {
  NameEntry old;
  const bool had = NamesGetMember(kTableGroup, gAddUsersList, m.name, &old) == 0;
  if (had) {
    if (MsgBox(kMsgNameExists, m.name.c_str()) != kMsgYes) return;
    NamesReplaceMember(kTableGroup, gAddUsersList, m.name, m);
  } else if (const int16_t r = NamesAddMember(kTableGroup, gAddUsersList, m); r < 0) {
    MsgBox(r, m.name.c_str());
    return;
  }
  if (!KeepIfNoCycle(m.name, had ? &old : nullptr)) return;
  if (!had && ListInsert(kMembers, -1, m.name.c_str()) == kErrNoMemory) MsgBox(kErrNoMemory, nullptr);
  NamesSelectLine(kMembers, m.name);
}

// The member the fields describe; false when refused (shown).
bool MemberFromFields(NameEntry* m) {
  if (!MemberName(&m->name)) return false;
  if (!NamesCheckRoute(NamesFieldText(kRoute), &m->second)) return false;
  if (IsListName(m->name)) {
    if (!m->second.empty()) {
      MsgBox(kMsgListRoute, nullptr);
      m->second.clear();
      FieldSetText(kRoute, "");
    }
    if (!ListDefined(m->name)) {
      MsgBox(kMsgListUndefined, nullptr);
      return false;
    }
  } else if (m->second.empty()) {
    // The route of the last address book that holds the name.
    for (int t : {kTableTheirs, kTableAuxTheirs})
      if (const NameEntry* e = NamesFind(t, m->name)) m->second = e->second;
  }
  return true;
}

void AddNames() {
  if (gFocus.last == kReceivers) {
    for (const std::string& name : NamesSelectedLines(kReceivers))
      AddMember({name, IsListName(name) ? "" : BookRoute(name)});
    return;
  }
  NameEntry m;
  if (MemberFromFields(&m)) AddMember(m);
}

void EditName() {
  NameEntry m;
  if (!MemberFromFields(&m)) return;
  const int16_t current = ListGetCurrent(kMembers);
  const std::string selected = current >= 0 ? NamesListText(kMembers, current) : std::string();
  NameEntry old;
  NamesGetMember(kTableGroup, gAddUsersList, selected, &old);
  const int16_t r = NamesReplaceMember(kTableGroup, gAddUsersList, selected, m);
  if (r < 0) {
    MsgBox(r, (r == kMsgNameAbsent ? selected : m.name).c_str());
    return;
  }
  if (!NamesCheckLists(kTableGroup)) {
    MsgBox(kMsgAddCycle, nullptr);
    NamesReplaceMember(kTableGroup, gAddUsersList, m.name, old);
    return;
  }
  ListDelete(kMembers, current);
  ListInsert(kMembers, -1, m.name.c_str());
  NamesSelectLine(kMembers, m.name);
}

void DeleteNames() {
  std::vector<std::string> names;
  if (gFocus.last == kMembers || gFocus.last == kReceivers) {
    names = NamesSelectedLines(gFocus.last);
  } else if (std::string name; MemberName(&name)) {
    names.push_back(name);
  }
  for (const std::string& name : names) {
    if (NamesDeleteMember(kTableGroup, gAddUsersList, name) < 0) {
      MsgBox(kMsgNameAbsent, name.c_str());
      continue;
    }
    NamesDeleteLine(kMembers, name);
  }
}

void Rename() {
  const std::string typed = NamesFieldText(kListName);
  std::string name;
  const int16_t v = NamesValidateName(typed, kTableGroup, &name);
  if (v < 0) {
    if (v != kNamesErrEmpty) MsgBox(v, typed.c_str());
    FieldSetText(kListName, gAddUsersList.c_str());
    return;
  }
  FieldSetText(kListName, name.c_str());
  if (name == gAddUsersList) return;
  if (NamesFindList(kTableGroup, name)) {
    MsgBox(kMsgListExists, name.c_str());
    FieldSetText(kListName, gAddUsersList.c_str());
    return;
  }
  if (NamesReplace(kTableGroup, gAddUsersList, {name, ""}) == 0) gAddUsersList = name;
}

int16_t Fill() {
  int16_t r = NamesFillReceivers(kReceivers, {kTableTheirs, kTableAuxTheirs, kTableGroup, kTableAuxGroup});
  ListSetRedraw(kMembers, 0);
  if (const MailList* l = NamesFindList(kTableGroup, gAddUsersList))
    for (const NameEntry& m : l->members)
      if (r == 0 && ListInsert(kMembers, -1, m.name.c_str()) == kErrNoMemory) r = kErrNoMemory;
  ListSetRedraw(kMembers, 1);
  return r;
}

}  // namespace

int16_t AddUsersHandler(UiEvent* ev) {
  HelpContextTrack(ev);
  if (ev->op == EvFocusGained && ev->w1 == kListName && ev->w2 != kListName) Rename();
  gFocus.Track(ev, {kName, kRoute, kReceivers, kMembers});
  switch (ev->op) {
    case EvInit:
      gFocus.last = kName;
      FieldSetMax(kListName, kNameMax);
      FieldSetMax(kName, kNameMax);
      FieldSetMax(kRoute, kRouteFieldMax);
      FieldSetText(kListName, gAddUsersList.c_str());
      gAtOpen = MailList{};
      gAtOpen.name = gAddUsersList;
      if (const MailList* l = NamesFindList(kTableGroup, gAddUsersList)) gAtOpen = *l;
      if (Fill() < 0) MsgBox(kErrNoMemory, nullptr);
      return 0;
    case EvChoose:
      if (ev->w1 == kListName) Rename();
      if (ev->w1 == kName || ev->w1 == kRoute) EditName();
      if (ev->w1 == kReceivers || ev->w1 == kMembers) {
        ShowSelection(static_cast<uint16_t>(ev->w1));
        *ev = UiEvent{EvFocusRequest, static_cast<int16_t>(kName), 0};
      }
      return 0;
    case EvCommand:
      switch (ev->w1) {
        case kReceivers:
        case kMembers: ShowSelection(static_cast<uint16_t>(ev->w1)); return 0;
        case kAdd: AddNames(); return 0;
        case kDelete: DeleteNames(); return 0;
        case kOk:
          if (DlgFocusedId() == kListName) Rename();
          return HelpContextLeave(1);
        case kCancel:
          RestoreList();
          return HelpContextLeave(1);
        default: return 0;
      }
    case EvMenuCommand:
      MenuDispatch(ev);
      return 0;
    default:
      return 0;
  }
}
