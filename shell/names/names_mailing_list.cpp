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
#include "ui/table/dialog_ids.h"
#include "ui/table/table.h"

namespace {

constexpr int16_t kMsgYes = 1;
// The leading "*" is what tells a list from a person among members and receivers; the empty test
// comes first so that s[0] is a real character.
bool IsListName(const std::string& s) { return !s.empty() && s[0] == '*'; }

struct ListDialogs {
  // The list Add Users to Mailing List edits; it holds the list's new name
  // afterwards when the dialog renamed it.
  std::string addUsersList;
  // Two memories are needed because Add Users runs from inside Edit Mailing List: the outer
  // dialog's last focus must survive while the inner one tracks its own.
  FocusMemory editFocus;  // Edit Mailing List
  FocusMemory addFocus;   // Add Users to Mailing List
  // A full copy and not a pointer into the table, since the edits it has to undo are made to the
  // table's own list.
  MailList atOpen;        // the list as it was when Add Users opened
  // The member chosen from the member list, the one Edit Name replaces;
  // empty when none is chosen.
  std::string chosenMember;
};
// The handlers are called once per event, so whatever must last between events is kept here.
// addUsersList also passes the list name from OpenList to the Add Users dialog and back.
ListDialogs gLists;

// ---- Edit Mailing List ---------------------------------------------------------


void OpenList() {
  const std::string typed = NamesFieldText(edit_mailing_list::kList);
  std::string name;
  const int16_t v = NamesValidateName(typed, kTableGroup, &name);
  if (v == kNamesErrEmpty) return;
  if (v < 0) {
    MsgBox(v, typed.c_str());
    return;
  }
  // The field shows the validated form, which is also the one searched for, stored and handed to
  // the dialog below.
  FieldSetText(edit_mailing_list::kList, name.c_str());
  if (ListFind(edit_mailing_list::kLists, name.c_str()) < 0) {
    // The list must be in the table before the dialog opens, because members are added to it by
    // list name. A name the table already holds is no failure here: only its line was absent, and
    // it is inserted below.
    if (const int16_t r = NamesAdd(kTableGroup, {name, ""}); r < 0 && r != kMsgNameExists) {
      MsgBox(r, nullptr);
      return;
    }
    ListInsert(edit_mailing_list::kLists, -1, name.c_str());
  }
  gLists.addUsersList = name;
  MenuRunDialog(kDlgAddToMailingList);
  // addUsersList differs from name only after a rename in the dialog. The old line then gives way
  // to the new one: opened as *A and renamed *B, the box loses *A and gains *B. After Esc-Cancel
  // the old name is back and the box stays as it is.
  if (gLists.addUsersList != name) {
    NamesDeleteLine(edit_mailing_list::kLists, name);
    ListInsert(edit_mailing_list::kLists, -1, gLists.addUsersList.c_str());
    FieldSetText(edit_mailing_list::kList, gLists.addUsersList.c_str());
  }
  NamesSelectLine(edit_mailing_list::kLists, gLists.addUsersList);
}

void DeleteLists() {
  std::vector<std::string> names;
  // The source of the names depends on the last focus. With several lines marked the field shows
  // only the MULTIPLE SELECT text, so the names have to come from the list itself.
  if (gLists.editFocus.last == edit_mailing_list::kLists) {
    names = NamesSelectedLines(edit_mailing_list::kLists);
  } else {
    std::string name;
    if (NamesValidateName(NamesFieldText(edit_mailing_list::kList), kTableGroup, &name) != 0) return;
    names.push_back(name);
  }
  for (const std::string& name : names) {
    if (NamesDelete(kTableGroup, name) < 0) {
      MsgBox(kMsgNameAbsent, name.c_str());
      continue;
    }
    NamesDeleteLine(edit_mailing_list::kLists, name);
  }
  FieldSetText(edit_mailing_list::kList, "");
}

}  // namespace

int16_t EditMailingListHandler(UiEvent* ev) {
  HelpContextTrack(ev);
  // Runs ahead of the switch so that a later button press finds the memory up to date.
  gLists.editFocus.Track(ev, {edit_mailing_list::kList, edit_mailing_list::kLists});
  switch (ev->op) {
    case EvInit:
      gLists.editFocus.last = edit_mailing_list::kList;
      FieldSetMax(edit_mailing_list::kList, kNameMax);
      if (NamesFillReceivers(edit_mailing_list::kLists, {kTableGroup}) < 0) MsgBox(kErrNoMemory, nullptr);
      return 0;
    case EvChoose:
      if (ev->w1 == edit_mailing_list::kList) OpenList();
      if (ev->w1 == edit_mailing_list::kLists) {
        // Choosing a line opens the current one, whatever lines are marked; its text goes through
        // the field because OpenList reads the name from there.
        const int16_t current = ListGetCurrent(edit_mailing_list::kLists);
        FieldSetText(edit_mailing_list::kList, NamesListText(edit_mailing_list::kLists, current).c_str());
        OpenList();
      }
      return 0;
    case EvCommand:
      switch (ev->w1) {
        case edit_mailing_list::kLists: {
          const std::vector<std::string> lines = NamesSelectedLines(edit_mailing_list::kLists);
          FieldSetText(edit_mailing_list::kList,
                       lines.size() > 1 ? kMultipleSelect : lines.empty() ? "" : lines[0].c_str());
          return 0;
        }
        case edit_mailing_list::kAdd:
          // Coming from the list, the field still holds the selected name, and OpenList would open
          // that list. So the field is emptied and given the focus for a new name; the next Add,
          // with the focus memory on the field, opens it.
          if (gLists.editFocus.last == edit_mailing_list::kLists) {
            FieldSetText(edit_mailing_list::kList, "");
            *ev = UiEvent{EvFocusRequest, static_cast<int16_t>(edit_mailing_list::kList), 0};
            return 0;
          }
          OpenList();
          return 0;
        case edit_mailing_list::kEdit: OpenList(); return 0;
        case edit_mailing_list::kDelete: DeleteLists(); return 0;
        case edit_mailing_list::kSave: return NamesFinishEditing(kTableGroup, true);
        case edit_mailing_list::kCancel: return NamesFinishEditing(kTableGroup, false);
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

constexpr int kRouteFieldMax = 199;

// Esc-Cancel gives the list back its name and members of the opening.
void RestoreList() {
  const MailList* now = NamesFindList(kTableGroup, gLists.addUsersList);
  // An unchanged list is left untouched, so cancelling does not delete and rebuild it for nothing.
  // The sizes are compared before std::equal, which reads as many members from the second range as
  // the first one has. Order counts as well.
  if (now && now->name == gLists.atOpen.name && now->members.size() == gLists.atOpen.members.size() &&
      std::equal(now->members.begin(), now->members.end(), gLists.atOpen.members.begin(),
                 [](const NameEntry& a, const NameEntry& b) { return a.name == b.name && a.second == b.second; }))
    return;
  // The delete goes by the present name, the rebuild by the old one. Opened as *A and renamed *B:
  // *B is deleted, *A is added with its members in their old order, and addUsersList becomes *A
  // again, so OpenList sees no rename.
  NamesDelete(kTableGroup, gLists.addUsersList);
  NamesAdd(kTableGroup, {gLists.atOpen.name, ""});
  for (const NameEntry& m : gLists.atOpen.members) NamesAddMember(kTableGroup, gLists.atOpen.name, m);
  gLists.addUsersList = gLists.atOpen.name;
}

bool ListDefined(const std::string& name) {
  return NamesFindList(kTableGroup, name) || NamesFindList(kTableAuxGroup, name);
}

// Route of a plain name from the address books: table 1, else table 3.
std::string BookRoute(const std::string& name) {
  // The first hit wins, so a name in both books gets the route of table 1. For a name typed
  // without a route, MemberFromFields lets the later table win instead.
  for (int t : {kTableTheirs, kTableAuxTheirs})
    if (const NameEntry* e = NamesFind(t, name)) return e->second;
  return "";
}

void ShowEntry(const std::string& name, const std::string& route) {
  FieldSetText(add_to_mailing_list::kName, name.c_str());
  FieldSetText(add_to_mailing_list::kRoute, route.c_str());
}

void ShowSelection(uint16_t listId) {
  const std::vector<std::string> lines = NamesSelectedLines(listId);
  // Cleared before the cases part, so that several lines, no line or a line from the receivers
  // leave no member chosen. Only a single line of the member list sets it, since Edit Name
  // replaces a member of this list.
  gLists.chosenMember.clear();
  if (lines.size() > 1) {
    ShowEntry(kMultipleSelect, "");
    return;
  }
  if (lines.empty()) return;
  const std::string& name = lines[0];
  if (listId == add_to_mailing_list::kMembers) {
    NameEntry m;
    NamesGetMember(kTableGroup, gLists.addUsersList, name, &m);
    ShowEntry(name, m.second);
    gLists.chosenMember = name;
  } else {
    ShowEntry(name, IsListName(name) ? "" : BookRoute(name));
  }
}

// Name in the field, valid as a name or (beginning with "*") as a list
// name; false when refused (shown).
bool MemberName(std::string* name) {
  const std::string typed = NamesFieldText(add_to_mailing_list::kName);
  int16_t v = NamesValidateName(typed, kTableTheirs, name);
  // A name refused as a plain one gets a second try under the rules for list names if it starts
  // with "*". The message then tells the result of this second check.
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
  // The check covers the table as it stands, so the caller must already have made the change.
  // Example: *A holds *B, and *A is now added to *B; the check fails and *A is taken out of *B
  // again. The member line is inserted only after this succeeds, so the box needs no undoing.
  if (NamesCheckLists(kTableGroup)) return true;
  MsgBox(kMsgAddCycle, nullptr);
  NamesDeleteMember(kTableGroup, gLists.addUsersList, added);
  if (previous) NamesAddMember(kTableGroup, gLists.addUsersList, *previous);
  return false;
}

void AddMember(const NameEntry& m) {
  NameEntry old;
  // The old member is copied before it is replaced, because KeepIfNoCycle needs its route to put
  // it back.
  const bool had = NamesGetMember(kTableGroup, gLists.addUsersList, m.name, &old) == 0;
  if (had) {
    if (MsgBox(kMsgNameExists, m.name.c_str()) != kMsgYes) return;
    NamesReplaceMember(kTableGroup, gLists.addUsersList, m.name, m);
  } else if (const int16_t r = NamesAddMember(kTableGroup, gLists.addUsersList, m); r < 0) {
    MsgBox(r, m.name.c_str());
    return;
  }
  if (!KeepIfNoCycle(m.name, had ? &old : nullptr)) return;
  // A replaced member keeps its name and so its line; a second insert would show it twice.
  if (!had && ListInsert(add_to_mailing_list::kMembers, -1, m.name.c_str()) == kErrNoMemory)
    MsgBox(kErrNoMemory, nullptr);
  NamesSelectLine(add_to_mailing_list::kMembers, m.name);
  // The new member is shown but not chosen, so the next name typed is added and does not replace
  // this one.
  gLists.chosenMember.clear();
}

// The member the fields describe; false when refused (shown).
bool MemberFromFields(NameEntry* m) {
  if (!MemberName(&m->name)) return false;
  if (!NamesCheckRoute(NamesFieldText(add_to_mailing_list::kRoute), &m->second)) return false;
  if (IsListName(m->name)) {
    if (!m->second.empty()) {
      MsgBox(kMsgListRoute, nullptr);
      // A route on a list name is dropped with a message but does not refuse the entry: the code
      // goes on to test whether the list exists.
      m->second.clear();
      FieldSetText(add_to_mailing_list::kRoute, "");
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
  // Names from the receivers list bypass the fields, so several can be added at once, each with
  // the route its address book gives. A list name goes in with an empty route.
  if (gLists.addFocus.last == add_to_mailing_list::kReceivers) {
    for (const std::string& name : NamesSelectedLines(add_to_mailing_list::kReceivers))
      AddMember({name, IsListName(name) ? "" : BookRoute(name)});
    return;
  }
  NameEntry m;
  if (MemberFromFields(&m)) AddMember(m);
}

void EditName() {
  NameEntry m;
  if (!MemberFromFields(&m)) return;
  if (gLists.chosenMember.empty()) return AddMember(m);
  const std::string selected = gLists.chosenMember;
  NameEntry old;
  // Fetched before the replacement, since afterwards the old route is gone and a cycle could not
  // be undone.
  NamesGetMember(kTableGroup, gLists.addUsersList, selected, &old);
  const int16_t r = NamesReplaceMember(kTableGroup, gLists.addUsersList, selected, m);
  if (r < 0) {
    // The message names the entry it is about: the chosen member when that one is absent,
    // otherwise the new name.
    MsgBox(r, (r == kMsgNameAbsent ? selected : m.name).c_str());
    return;
  }
  if (!NamesCheckLists(kTableGroup)) {
    MsgBox(kMsgAddCycle, nullptr);
    // The member is now stored under its new name, so the undo looks for m.name and puts old in
    // its place.
    NamesReplaceMember(kTableGroup, gLists.addUsersList, m.name, old);
    return;
  }
  // The box follows only after the table has accepted the change, so every refusal above leaves
  // the lines as they were.
  NamesDeleteLine(add_to_mailing_list::kMembers, selected);
  ListInsert(add_to_mailing_list::kMembers, -1, m.name.c_str());
  NamesSelectLine(add_to_mailing_list::kMembers, m.name);
  // The edited member stays chosen under its new name, so another Enter edits it again and does
  // not add a second one.
  gLists.chosenMember = m.name;
}

// Enter in a field edits the chosen member; with none chosen the name
// field moves on to the route, and the route field adds the member.
void EnterInField(UiEvent* ev) {
  if (gLists.chosenMember.empty() && ev->w1 == add_to_mailing_list::kName) {
    *ev = UiEvent{EvFocusRequest, static_cast<int16_t>(add_to_mailing_list::kRoute), 0};
    return;
  }
  // On the route field with none chosen, EditName itself turns to AddMember, so this one call
  // serves both adding and editing.
  EditName();
}

void DeleteNames() {
  std::vector<std::string> names;
  const uint16_t last = gLists.addFocus.last;
  // Marked receivers count as well: the members of the same names are deleted from this list,
  // while the address books are not touched. Otherwise the name field gives the one name.
  if (last == add_to_mailing_list::kMembers || last == add_to_mailing_list::kReceivers) {
    names = NamesSelectedLines(last);
  } else if (std::string name; MemberName(&name)) {
    names.push_back(name);
  }
  for (const std::string& name : names) {
    if (NamesDeleteMember(kTableGroup, gLists.addUsersList, name) < 0) {
      MsgBox(kMsgNameAbsent, name.c_str());
      continue;
    }
    NamesDeleteLine(add_to_mailing_list::kMembers, name);
  }
  // The chosen member may be among those deleted, and a later Edit Name would look for a name that
  // is gone.
  gLists.chosenMember.clear();
}

void Rename() {
  const std::string typed = NamesFieldText(add_to_mailing_list::kListName);
  std::string name;
  const int16_t v = NamesValidateName(typed, kTableGroup, &name);
  if (v < 0) {
    if (v != kNamesErrEmpty) MsgBox(v, typed.c_str());
    // A refused name, empty or not, gives way to the present one, so the field does not go on
    // showing a name the list does not have.
    FieldSetText(add_to_mailing_list::kListName, gLists.addUsersList.c_str());
    return;
  }
  FieldSetText(add_to_mailing_list::kListName, name.c_str());
  // Must come before the search below, which would find the list under its own name and report it
  // as a duplicate.
  if (name == gLists.addUsersList) return;
  if (NamesFindList(kTableGroup, name)) {
    MsgBox(kMsgListExists, name.c_str());
    FieldSetText(add_to_mailing_list::kListName, gLists.addUsersList.c_str());
    return;
  }
  // addUsersList is the key for all member calls, so it moves to the new name only when the table
  // has done so.
  if (NamesReplace(kTableGroup, gLists.addUsersList, {name, ""}) == 0) gLists.addUsersList = name;
}

int16_t Fill() {
  int16_t r = NamesFillReceivers(add_to_mailing_list::kReceivers,
                                 {kTableTheirs, kTableAuxTheirs, kTableGroup, kTableAuxGroup});
  ListSetRedraw(add_to_mailing_list::kMembers, 0);
  // A failure while filling the receivers leaves r nonzero and skips the members too; drawing is
  // still turned on again below.
  if (const MailList* l = NamesFindList(kTableGroup, gLists.addUsersList))
    for (const NameEntry& m : l->members)
      if (r == 0 && ListInsert(add_to_mailing_list::kMembers, -1, m.name.c_str()) == kErrNoMemory) r = kErrNoMemory;
  ListSetRedraw(add_to_mailing_list::kMembers, 1);
  return r;
}

}  // namespace

int16_t AddUsersHandler(UiEvent* ev) {
  HelpContextTrack(ev);
  // For this event w1 is the item left and w2 the one entered, so a typed list name takes effect
  // as soon as the focus moves off its field, before the switch handles anything else.
  if (ev->op == EvFocusGained && ev->w1 == add_to_mailing_list::kListName && ev->w2 != add_to_mailing_list::kListName)
    Rename();
  gLists.addFocus.Track(ev, {add_to_mailing_list::kName, add_to_mailing_list::kRoute, add_to_mailing_list::kReceivers,
                    add_to_mailing_list::kMembers});
  switch (ev->op) {
    case EvInit:
      gLists.addFocus.last = add_to_mailing_list::kName;
      gLists.chosenMember.clear();
      FieldSetMax(add_to_mailing_list::kListName, kNameMax);
      FieldSetMax(add_to_mailing_list::kName, kNameMax);
      FieldSetMax(add_to_mailing_list::kRoute, kRouteFieldMax);
      FieldSetText(add_to_mailing_list::kListName, gLists.addUsersList.c_str());
      // Taken before any edit can happen. The name is set on its own first, so RestoreList has a
      // name to go back to even if the table has no such list.
      gLists.atOpen = MailList{};
      gLists.atOpen.name = gLists.addUsersList;
      if (const MailList* l = NamesFindList(kTableGroup, gLists.addUsersList)) gLists.atOpen = *l;
      if (Fill() < 0) MsgBox(kErrNoMemory, nullptr);
      return 0;
    case EvChoose:
      if (ev->w1 == add_to_mailing_list::kListName) Rename();
      if (ev->w1 == add_to_mailing_list::kName || ev->w1 == add_to_mailing_list::kRoute) EnterInField(ev);
      if (ev->w1 == add_to_mailing_list::kReceivers || ev->w1 == add_to_mailing_list::kMembers) {
        ShowSelection(static_cast<uint16_t>(ev->w1));
        *ev = UiEvent{EvFocusRequest, static_cast<int16_t>(add_to_mailing_list::kName), 0};
      }
      return 0;
    case EvCommand:
      switch (ev->w1) {
        case add_to_mailing_list::kReceivers:
        case add_to_mailing_list::kMembers: ShowSelection(static_cast<uint16_t>(ev->w1)); return 0;
        case add_to_mailing_list::kAdd: AddNames(); return 0;
        case add_to_mailing_list::kDelete: DeleteNames(); return 0;
        case add_to_mailing_list::kOk:
          // OK can arrive while the list name still has the focus, without the focus event that
          // renames, so a name just typed is applied here. The members are already in the table;
          // writing the file is left to Save in Edit Mailing List.
          if (DlgFocusedId() == add_to_mailing_list::kListName) Rename();
          return HelpContextLeave(1);
        case add_to_mailing_list::kCancel:
          // Must run before leaving: OpenList reads addUsersList as soon as the dialog has closed.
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
