// Create To: List (dialog 7): a recipient field edited as a list of routes.
#include "shell/names/names_to_list.h"

#include <algorithm>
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

// State shared by CreateToList and its dialog handler. CreateToList resets it on each call, so
// only one such dialog can be in progress at a time.
struct Run {
  const char* title = "";
  std::vector<std::string> routes;  // the field's routes, then the chosen ones
  bool ok = false;
  bool editingLine = false;         // the name field shows a To: List line
  FocusMemory focus;
};
Run gRun;

// Copies a single selected line into the name field, or shows kMultipleSelect for several; an
// empty selection leaves the field alone. Only a single To: List line turns editingLine on, which
// makes EditLine replace instead of add.
void ShowSelection(uint16_t listId) {
  const std::vector<std::string> lines = NamesSelectedLines(listId);
  if (lines.empty()) return;
  FieldSetText(kName, lines.size() > 1 ? kMultipleSelect : lines[0].c_str());
  gRun.editingLine = listId == kToList && lines.size() == 1;
}

void Insert(const std::string& line) {
  const int16_t r = ListInsert(kToList, -1, line.c_str());
  // A duplicate is dropped silently; other errors are shown.
  if (r == kListErrDuplicate) return;
  if (r < 0) {
    MsgBox(r, nullptr);
    return;
  }
  NamesSelectLine(kToList, line);
}

void AddNames() {
  const std::vector<std::string> marked = NamesSelectedLines(kReceivers);
  // Two or more marked receivers are added directly, since the name field then holds no usable
  // name. With one or none marked, the field's text counts, so a name the user typed or altered is
  // what gets added.
  if (marked.size() > 1) {
    for (const std::string& name : marked) Insert(name);
    return;
  }
  const std::string typed = NamesFieldText(kName);
  if (!typed.empty()) Insert(typed);
}

void DeleteNames() {
  // The last tracked control decides what is deleted: the selected To: List lines, the name in the
  // field, or the marked receivers. Lines are removed by text, so one deletion does not shift the
  // next.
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
  // The old line goes before the new text is inserted; otherwise unchanged text would be turned
  // away as a duplicate. Empty text therefore just deletes the line.
  if (current >= 0) ListDelete(kToList, current);
  if (!typed.empty()) Insert(typed);
  gRun.editingLine = !typed.empty();
}

int16_t Fill() {
  int16_t r = NamesFillReceivers(kReceivers, {kTableTheirs, kTableGroup, kTableAuxTheirs, kTableAuxGroup});
  ListSetRedraw(kToList, 0);
  for (const std::string& route : gRun.routes) {
    // After a failure the remaining routes are skipped, yet control still reaches the call that
    // turns redraw back on. Insert results other than kErrNoMemory, such as duplicates, do not
    // stop the fill.
    const int16_t added = r == 0 ? ListInsert(kToList, -1, route.c_str()) : 0;
    if (added == kErrNoMemory) r = kErrNoMemory;
  }
  ListSetRedraw(kToList, 1);
  return r;
}

// Where a path's first name ends: its first ':' outside a quoted qualifier.
std::size_t FirstHopEnd(const std::string& path) {
  // Each quote flips the state, so in HUB"X:Y":A the colon at index 5 is passed over and 8 is
  // returned. Without an unquoted colon the result is the path's size.
  bool quoted = false;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '"') quoted = !quoted;
    if (path[i] == ':' && !quoted) return i;
  }
  return path.size();
}

// The lines of one route text: itself when it fits a list line, else its
// recipient paths gathered under their first hop, as many to a line as
// fit ("HUB:(A,B)", "HUB:(C,D)" reach the same as "HUB:(A,B,C,D)").  A
// path that fits no line is refused (-10203) before anything changes.
int16_t AddLines(const std::string& route, std::vector<std::string>& lines) {
  if (route.size() <= static_cast<std::size_t>(kListMaxText)) {
    lines.push_back(route);
    return 0;
  }
  RecipientTree tree;
  int16_t r = tree.Start();
  if (r == 0) {
    tree.SetListBits(kListAll);
    r = ParseRoute(tree, route.c_str(), false);
  }
  if (r != 0) return r;
  std::vector<std::string> rests;
  std::string hop, path;
  while (tree.NextRouteText(kListAll, false, path)) {
    const std::size_t colon = FirstHopEnd(path);
    // No unquoted colon means there is no first hop to group under, so the path cannot be split
    // over lines.
    if (colon >= path.size()) return kMsgRouteTooLong;
    // Overwritten for each path, and the last value heads every line built below: the grouping
    // relies on all paths of one route sharing their first hop.
    hop = path.substr(0, colon);
    rests.push_back(path.substr(colon + 1));
  }
  std::string line;
  std::size_t inLine = 0;
  // Writes out the gathered group, with parentheses only when it holds more than one path.
  auto flush = [&] {
    if (inLine == 0) return;
    lines.push_back(inLine == 1 ? hop + ":" + line : hop + ":(" + line + ")");
    line.clear();
    inLine = 0;
  };
  for (const std::string& rest : rests) {
    if (hop.size() + 1 + rest.size() > static_cast<std::size_t>(kListMaxText)) return kMsgRouteTooLong;
    // The 3 counts ":", "(" and ")", the 1 the joining comma. With hop HUB, line "A,B" and rest
    // "C" the sum is 3+3+3+1+1 = 11, the length of "HUB:(A,B,C)".
    if (inLine > 0 && hop.size() + 3 + line.size() + 1 + rest.size() > static_cast<std::size_t>(kListMaxText))
      flush();
    line += (inLine > 0 ? "," : "") + rest;
    ++inLine;
  }
  flush();
  return 0;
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
        // The selection is copied first, then the event is turned into a focus request for the
        // name field, ready for editing.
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
          // The starting routes are replaced by the list's lines in list order; kCancel leaves
          // them and `ok` untouched.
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

// Parses the field, splits its routes into list lines, runs the dialog on them through gRun, and
// joins the result back into `text`. Nothing is written to `text` unless the dialog ended with kOk
// and the set of lines changed.
int16_t CreateToList(ToListField field, std::string& text, int* errorPosition) {
  gRun = Run{};
  gRun.title = field == ToListField::kTo ? "Create To: List" : field == ToListField::kCc ? "Create Cc: List"
                                                                                         : "Create Bcc: List";
  {
    // The inner block destroys the tree before the dialog opens.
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
    while (tree.NextRouteText(kListAll, gSettings.compressRoutes, route)) {
      r = AddLines(route, gRun.routes);
      if (r != 0) {
        // The text did parse here, so there is no failing token to point at.
        if (errorPosition) *errorPosition = 0;
        return MsgBox(r, nullptr);
      }
    }
  }
  // Copied now because kOk overwrites gRun.routes.
  std::vector<std::string> shown = gRun.routes;
  if (MenuRunDialog(kDlgRecipientList) < 0) return kErrNoMemory;
  if (!gRun.ok) return 0;
  // Nothing edited: the field keeps its own text, not a rewritten one.
  std::vector<std::string> chosen = gRun.routes;
  // Sorting both copies makes the comparison ignore order: A,B turned into B,A counts as unedited.
  // gRun.routes itself stays unsorted, so the joined text follows the list's order.
  std::sort(shown.begin(), shown.end());
  std::sort(chosen.begin(), chosen.end());
  if (chosen == shown) return 0;
  std::string joined;
  for (const std::string& line : gRun.routes) {
    if (!joined.empty()) joined += ',';
    joined += line;
  }
  text = joined;
  return 1;
}
