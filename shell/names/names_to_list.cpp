// Create To: List (dialog 7): a recipient field edited as a list of routes.
#include "shell/names/names_to_list.h"

#include <string>
#include <vector>

#include "addressing/names_tables.h"
#include "addressing/route.h"
#include "shell/help/help_context.h"
#include "shell/menu/menu_dispatch.h"
#include "shell/names/names_dialog.h"
#include "shell/names/names_screens_internal.h"
#include "shell/core/settings.h"
#include "ui/controls/controls.h"
#include "ui/msgbox/msgbox.h"
#include "ui/table/dialog_ids.h"
#include "ui/table/table.h"

namespace {

using namespace recipient_list;

struct Run {
  const char* title = "";
  std::vector<std::string> routes;  // the field's routes, then the chosen ones
  bool ok = false;
  bool editingLine = false;         // the name field shows a To: List line
  FocusMemory focus;
};
Run gRun;

void ShowSelection(uint16_t listId) {
  const std::vector<std::string> lines = NamesSelectedLines(listId);
  if (lines.empty()) return;
  FieldSetText(kName, lines.size() > 1 ? kMultipleSelect : lines[0].c_str());
  gRun.editingLine = listId == kToList && lines.size() == 1;
}

void Insert(const std::string& line) {
  const int16_t r = ListInsert(kToList, -1, line.c_str());
  if (r == kListErrDuplicate) return;
  if (r < 0) {
    MsgBox(r, nullptr);
    return;
  }
  NamesSelectLine(kToList, line);
}

void AddNames() {
  const std::vector<std::string> marked = NamesSelectedLines(kReceivers);
  if (marked.size() > 1) {
    for (const std::string& name : marked) Insert(name);
    return;
  }
  const std::string typed = NamesFieldText(kName);
  if (!typed.empty()) Insert(typed);
}

void DeleteNames() {
  if (gRun.focus.last == kToList) {
    for (const std::string& line : NamesSelectedLines(kToList)) NamesDeleteLine(kToList, line);
  } else if (gRun.focus.last == kName) {
    NamesDeleteLine(kToList, NamesFieldText(kName));
  } else {
    for (const std::string& name : NamesSelectedLines(kReceivers)) NamesDeleteLine(kToList, name);
  }
}

void EditLine() {
  const std::string typed = NamesFieldText(kName);
  if (!gRun.editingLine) {
    if (!typed.empty()) Insert(typed);
    return;
  }
  const int16_t current = ListGetCurrent(kToList);
  if (current >= 0) ListDelete(kToList, current);
  if (!typed.empty()) Insert(typed);
  gRun.editingLine = !typed.empty();
}

int16_t Fill() {
  int16_t r = NamesFillReceivers(kReceivers, {kTableTheirs, kTableGroup, kTableAuxTheirs, kTableAuxGroup});
  ListSetRedraw(kToList, 0);
  for (const std::string& route : gRun.routes) {
    const int16_t added = r == 0 ? ListInsert(kToList, -1, route.c_str()) : 0;
    if (added == kErrNoMemory) r = kErrNoMemory;
  }
  ListSetRedraw(kToList, 1);
  return r;
}

}  // namespace

int16_t CreateToListHandler(UiEvent* ev) {
  HelpContextTrack(ev);
  gRun.focus.Track(ev, {kName, kReceivers, kToList});
  switch (ev->op) {
    case EvInit:
      gRun.focus.last = kName;
      OutputSetText(kTitle, gRun.title);
      if (Fill() < 0) {
        MsgBox(kErrNoMemory, nullptr);
        return HelpContextLeave(1);
      }
      return 0;
    case EvChoose:
      if (ev->w1 == kName) EditLine();
      if (ev->w1 == kReceivers || ev->w1 == kToList) {
        ShowSelection(static_cast<uint16_t>(ev->w1));
        *ev = UiEvent{EvFocusRequest, static_cast<int16_t>(kName), 0};
      }
      return 0;
    case EvCommand:
      switch (ev->w1) {
        case kReceivers:
        case kToList: ShowSelection(static_cast<uint16_t>(ev->w1)); return 0;
        case kAdd: AddNames(); return 0;
        case kDelete: DeleteNames(); return 0;
        case kOk: {
          gRun.routes.clear();
          const int n = ListGetCount(kToList);
          for (int i = 0; i < n; ++i) gRun.routes.push_back(NamesListText(kToList, i));
          gRun.ok = true;
          return HelpContextLeave(1);
        }
        case kCancel: return HelpContextLeave(1);
        default: return 0;
      }
    case EvMenuCommand:
      MenuDispatch(ev);
      return 0;
    default:
      return 0;
  }
}

int16_t CreateToList(ToListField field, std::string& text, int* errorPosition) {
  gRun = Run{};
  gRun.title = field == ToListField::kTo ? "Create To: List" : field == ToListField::kCc ? "Create Cc: List"
                                                                                         : "Create Bcc: List";
  {
    RecipientTree tree;
    int16_t r = tree.Start();
    if (r == 0) {
      tree.SetListBits(kListAll);
      r = ParseRoute(tree, text.c_str(), false);
    }
    if (r != 0) {
      if (errorPosition) *errorPosition = tree.ErrorPosition();
      return MsgBox(r, nullptr);
    }
    std::string route;
    while (tree.NextRouteText(kListAll, gSettings.compressRoutes, route)) gRun.routes.push_back(route);
  }
  if (MenuRunDialog(kDlgRecipientList) < 0) return kErrNoMemory;
  if (!gRun.ok) return 0;
  std::string joined;
  for (const std::string& line : gRun.routes) {
    if (!joined.empty()) joined += ',';
    joined += line;
  }
  text = joined;
  return 1;
}
