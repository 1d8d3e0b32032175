/*
 * Reads fields and list lines into strings for the Names dialogs and settles what becomes of a
 * table when editing ends. A dialog checks a typed route with NamesCheckRoute, changes the loaded
 * table and leaves through NamesFinishEditing, which saves the table or loads it again from its
 * file. An unmodified table is left alone on both paths.
 */
#include "shell/names/names_dialog.h"

#include "addressing/names_file.h"
#include "addressing/names_listbox.h"
#include "addressing/names_tables.h"
#include "addressing/route.h"
#include "shell/help/help_context.h"
#include "shell/menu/menu_dispatch.h"
#include "shell/core/settings.h"
#include "shell/core/state.h"
#include "ui/controls/controls.h"
#include "ui/msgbox/msgbox.h"

std::string NamesFieldText(uint16_t id) {
  char buf[kListMaxText + 1] = "";
  FieldGetText(id, buf, sizeof buf);
  return buf;
}

std::string NamesListText(uint16_t listId, int index) {
  char buf[kListMaxText + 1] = "";
  if (ListGetText(listId, index, buf, sizeof buf) < 0) return "";
  return buf;
}

std::vector<std::string> NamesSelectedLines(uint16_t listId) {
  const int count = ListGetCount(listId);
  // At least one slot, so that an empty list still passes on a real buffer.
  std::vector<int> positions(static_cast<std::size_t>(count > 0 ? count : 1));
  const int n = MenuSelectedPositions(listId, positions.data(), static_cast<int>(positions.size()));
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(NamesListText(listId, positions[static_cast<std::size_t>(i)]));
  return out;
}

void NamesSelectLine(uint16_t listId, const std::string& text) {
  const int16_t at = ListFind(listId, text.c_str());
  if (at >= 0) ListSetCurrent(listId, at);
}

void NamesDeleteLine(uint16_t listId, const std::string& text) {
  const int16_t at = ListFind(listId, text.c_str());
  if (at >= 0) ListDelete(listId, at);
}

void FocusMemory::Track(const UiEvent* ev, std::initializer_list<uint16_t> items) {
  // An id outside items leaves last alone, so a button taking the focus does not hide the field or
  // list used before it.
  if (ev->op != EvFocusGained) return;
  for (uint16_t id : items)
    if (static_cast<uint16_t>(ev->w2) == id) last = id;
}

bool NamesCheckRoute(const std::string& typed, std::string* canonical) {
  std::string text;
  // Text without a canonical form goes on as typed, and the parse below decides.
  if (CanonicalRouteText(typed.c_str(), text) != 0) text = typed;
  // A route that would not read back from the file is refused here.
  RecipientTree check;
  int16_t r = check.Start();
  if (r == 0) r = ParseRoute(check, text.c_str(), false);
  if (r != 0) {
    MsgBox(r, nullptr);
    return false;
  }
  *canonical = text;
  return true;
}

namespace {

const char* DefaultFile(int t) { return t == kTableTheirs ? "default.nmt" : "default.nmg"; }
SettingKind KindOf(int t) { return t == kTableTheirs ? kKindTheirs : kKindGroup; }

}  // namespace

int16_t NamesSaveEdited(int t) {
  if (!NamesModified(t)) return 0;
  const std::string named = NamesFilePath(t);
  if (!named.empty()) return NamesSave(t, named.c_str());
  const std::string path = gStartDir + DefaultFile(t);
  const int16_t r = NamesSave(t, path.c_str());
  // A failed write returns before the path is recorded, so neither the table nor MAIL.INI comes to
  // name it.
  if (r != 0) return r;
  SetNamesFilePath(t, path.c_str());
  RewriteMailIni(KindOf(t), NamesFilePath(t).c_str());
  return 0;
}

void NamesCancelEdited(int t) {
  if (NamesModified(t)) NamesReloadChecked(t);
}

void NamesReloadChecked(int t) {
  NamesLoad(t, NamesFilePath(t).c_str());
  if (IsListTable(t) && !NamesCheckLists(t)) {
    MsgBox(kMsgListsCycle, nullptr);
    NamesUnload(t);
  }
}

int16_t NamesFinishEditing(int t, bool save) {
  if (save) {
    NamesSaveEdited(t);
  } else {
    NamesCancelEdited(t);
  }
  return HelpContextLeave(1);
}

int16_t NamesFillReceivers(uint16_t listId, std::initializer_list<int> tables) {
  // Drawing is off while lines go in. The first failure skips the remaining tables but not the
  // call that turns drawing on again.
  ListSetRedraw(listId, 0);
  int16_t r = 0;
  for (int t : tables)
    if (r == 0) r = NamesFillList(listId, t);
  ListSetRedraw(listId, 1);
  return r;
}
