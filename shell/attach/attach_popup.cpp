/*
 * Wraps pop-up handlers and starts their dialogs. The menu bar is written into a dialog's
 * definition before the dialog runs, and a wrapped handler sees an event after help tracking and
 * only if it is not a menu command. Text-file dialogs pass events through one shared step, which
 * turns the chooser's result into a path for a callback.
 */
#include "shell/attach/attach_popup.h"

#include <cstring>

#include "shell/help/help_context.h"
#include "shell/menu/menu_dispatch.h"
#include "ui/controls/controls.h"
#include "ui/files/files.h"
#include "ui/msgbox/msgbox.h"

int16_t TrackedHandler(UiEvent* ev, DlgHandler inner) {
  HelpContextTrack(ev);
  if (ev->op == EvMenuCommand) {
    MenuDispatch(ev);
    return 0;
  }
  const int16_t r = inner(ev);
  return r ? HelpContextLeave(r) : 0;
}

// The definition itself is changed, so the bar stays in it until the next call.
void SetPopupBar(int dialog, uint16_t bar) {
  DialogEntry* entry = DlgEntry(dialog);
  if (!entry || !entry->def) return;
  for (int i = 0; i < entry->def->count; ++i)
    if (entry->def->items[i].type == kCtlMenuBar) entry->def->items[i].id = bar;
}

int16_t RunPopup(int dialog, uint16_t bar) {
  SetPopupBar(dialog, bar);
  return MenuRunDialog(dialog);
}

void ShowWarning(const char* text) {
  MsgSetText(text);
  MsgBox(kMsgTextBuffer, nullptr);
}

bool ChooserNameIsEntry(uint16_t fieldId, uint16_t listId) {
  char typed[kPathSize];
  char entry[kPathSize];
  FieldGetText(fieldId, typed, sizeof typed);
  const int16_t current = ListGetCurrent(listId);
  return current >= 0 && ListGetText(listId, current, entry, sizeof entry) >= 0 && std::strcmp(typed, entry) == 0;
}

int16_t TextFileStep(const ChooserControls& controls, uint16_t cancelId, UiEvent* ev,
                     bool (*chosen)(const char* path)) {
  // Settled before ChooserHandle gets the event and the controls, so it reflects what the user
  // acted on. A typed NOTES becomes NOTES.TXT, while a listed NOTES stays NOTES.
  const bool fromList = (ev->op == EvChoose && ev->w1 == controls.listId) ||
                        ChooserNameIsEntry(controls.fieldId, controls.listId);
  char path[kPathSize];
  switch (ChooserHandle(controls, ev, path)) {
    case ChooserStep::FileChosen:
      if (!fromList) PathDefaultExt(path, ".TXT");
      return chosen(path) ? 1 : 0;
    case ChooserStep::Handled:
      return 0;
    case ChooserStep::NotMine:
      break;
  }
  return ev->op == EvCommand && ev->w1 == cancelId ? 1 : 0;
}
