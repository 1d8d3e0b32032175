// Edit Address Book (dialog 8): the personal address book, table 1.
#include <string>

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

using namespace edit_address_book;
constexpr int kRouteFieldMax = 199;
constexpr int16_t kMsgYes = 1;

FocusMemory gFocus;
// The entry the user chose from the list and the fields show; Edit Name
// replaces it and no other.  Empty when none is chosen.
std::string gChosen;

void ShowSelection() {
  const std::vector<std::string> lines = NamesSelectedLines(kNames);
  gChosen.clear();
  if (lines.size() > 1) {
    FieldSetText(kName, kMultipleSelect);
    FieldSetText(kRoute, "");
    return;
  }
  if (lines.empty()) return;
  gChosen = lines[0];
  const NameEntry* e = NamesFind(kTableTheirs, lines[0]);
  FieldSetText(kName, lines[0].c_str());
  FieldSetText(kRoute, e ? e->second.c_str() : "");
}

// The entry the fields describe; false when it is refused (shown).
bool EntryFromFields(NameEntry* out) {
  const std::string typed = NamesFieldText(kName);
  const int16_t v = NamesValidateName(typed, kTableTheirs, &out->name);
  if (v == kNamesErrEmpty) return false;
  if (v < 0) {
    MsgBox(v, typed.c_str());
    return false;
  }
  if (!NamesCheckRoute(NamesFieldText(kRoute), &out->second)) return false;
  return true;
}

void AddName() {
  NameEntry e;
  if (!EntryFromFields(&e)) return;
  if (NamesFind(kTableTheirs, e.name)) {
    if (MsgBox(kMsgNameExists, e.name.c_str()) != kMsgYes) return;
    NamesDeleteLine(kNames, e.name);
    if (NamesReplace(kTableTheirs, e.name, e) < 0) return;
  } else if (const int16_t r = NamesAdd(kTableTheirs, e); r < 0) {
    MsgBox(r, e.name.c_str());
    return;
  }
  if (ListInsert(kNames, -1, e.name.c_str()) == kErrNoMemory) MsgBox(kErrNoMemory, nullptr);
  NamesSelectLine(kNames, e.name);
  // Shown, not chosen: a name typed next is a new entry.
  gChosen.clear();
}

void EditName() {
  if (gChosen.empty()) return AddName();
  NameEntry e;
  if (!EntryFromFields(&e)) return;
  const std::string selected = gChosen;
  const int16_t r = NamesReplace(kTableTheirs, selected, e);
  if (r == kMsgNameAbsent) {
    MsgBox(r, selected.c_str());
    return;
  }
  if (r < 0) {
    MsgBox(r, e.name.c_str());
    return;
  }
  NamesDeleteLine(kNames, selected);
  ListInsert(kNames, -1, e.name.c_str());
  NamesSelectLine(kNames, e.name);
  gChosen = e.name;
}

// Enter in a field: the chosen entry is edited; with none chosen the
// name field moves on to the route, and the route field adds the entry
// (asking before it replaces one of the same name).
void EnterInField(UiEvent* ev) {
  if (!gChosen.empty()) return EditName();
  if (ev->w1 == kName) {
    *ev = UiEvent{EvFocusRequest, static_cast<int16_t>(kRoute), 0};
    return;
  }
  AddName();
}

void DeleteNames() {
  std::vector<std::string> names;
  if (gFocus.last == kNames) {
    names = NamesSelectedLines(kNames);
  } else {
    std::string name;
    if (NamesValidateName(NamesFieldText(kName), kTableTheirs, &name) != 0) name = NamesFieldText(kName);
    names.push_back(name);
  }
  for (const std::string& name : names) {
    if (NamesDelete(kTableTheirs, name) < 0) {
      MsgBox(kMsgNameAbsent, name.c_str());
      continue;
    }
    NamesDeleteLine(kNames, name);
  }
  FieldSetText(kName, "");
  FieldSetText(kRoute, "");
  gChosen.clear();
}

}  // namespace

int16_t EditAddressBookHandler(UiEvent* ev) {
  HelpContextTrack(ev);
  gFocus.Track(ev, {kName, kRoute, kNames});
  switch (ev->op) {
    case EvInit:
      gFocus.last = kName;
      gChosen.clear();
      FieldSetMax(kName, kNameMax);
      FieldSetMax(kRoute, kRouteFieldMax);
      if (NamesFillReceivers(kNames, {kTableTheirs}) < 0) MsgBox(kErrNoMemory, nullptr);
      return 0;
    case EvChoose:
      if (ev->w1 == kName || ev->w1 == kRoute) EnterInField(ev);
      if (ev->w1 == kNames) *ev = UiEvent{EvFocusRequest, static_cast<int16_t>(kName), 0};
      return 0;
    case EvCommand:
      switch (ev->w1) {
        case kNames: ShowSelection(); return 0;
        case kAdd: AddName(); return 0;
        case kEdit: EditName(); return 0;
        case kDelete: DeleteNames(); return 0;
        case kSave: return NamesFinishEditing(kTableTheirs, true);
        case kCancel: return NamesFinishEditing(kTableTheirs, false);
        default: return 0;
      }
    case EvMenuCommand:
      MenuDispatch(ev);
      return 0;
    default:
      return 0;
  }
}
