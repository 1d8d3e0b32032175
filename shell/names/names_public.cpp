// Public Lists (dialog 21): turning the public address book and mailing
// lists on and off (USEPUBLIC).
#include "addressing/names_listbox.h"
#include "addressing/names_tables.h"
#include "shell/help/help_context.h"
#include "shell/menu/menu_dispatch.h"
#include "shell/names/names_dialog.h"
#include "shell/names/names_screens_internal.h"
#include "shell/core/settings.h"
#include "ui/controls/controls.h"
#include "ui/msgbox/msgbox.h"
#include "ui/table/dialog_ids.h"

namespace {

using namespace public_lists;

// Redraw stays off while both lists are emptied and refilled, and comes back on even after a
// failed fill. With `on` false the lists simply end up empty.
void Show(bool on) {
  ListSetRedraw(kAddressBook, 0);
  ListSetRedraw(kMailingLists, 0);
  ListClear(kAddressBook);
  ListClear(kMailingLists);
  if (on) {
    // A table that already has entries is reused, so ticking the box again does not reload it.
    if (NamesCount(kTableAuxTheirs) == 0) NamesReloadChecked(kTableAuxTheirs);
    if (NamesCount(kTableAuxGroup) == 0) NamesReloadChecked(kTableAuxGroup);
    // The || stops at the first failure, so at most one message appears.
    if (NamesFillList(kAddressBook, kTableAuxTheirs) < 0 || NamesFillList(kMailingLists, kTableAuxGroup, true) < 0)
      MsgBox(kErrNoMemory, nullptr);
  }
  ListSetRedraw(kAddressBook, 1);
  ListSetRedraw(kMailingLists, 1);
}

// Public tables are held only while public lists are on.
void UnloadUnlessUsed() {
  if (gSettings.usePublic) return;
  NamesUnload(kTableAuxTheirs);
  NamesUnload(kTableAuxGroup);
}

}  // namespace

int16_t PublicListsHandler(UiEvent* ev) {
  HelpContextTrack(ev);
  switch (ev->op) {
    case EvInit:
      CheckSet(kUse, gSettings.usePublic ? 1 : 0);
      Show(gSettings.usePublic);
      return 0;
    case EvCommand:
      switch (ev->w1) {
        // Ticking only previews the lists; the setting itself changes on kOk.
        case kUse: Show(CheckGet(kUse) == 1); return 0;
        case kOk: {
          const bool on = CheckGet(kUse) == 1;
          if (on != gSettings.usePublic) {
            gSettings.usePublic = on;
            RewriteMailIni(kKindUsePublic, on ? "Y" : "N");
          }
          // Must follow the assignment above, because UnloadUnlessUsed reads the stored setting
          // and not the check box.
          UnloadUnlessUsed();
          return HelpContextLeave(1);
        }
        case kCancel:
          // Drops tables that a preview loaded while the stored setting is still off.
          UnloadUnlessUsed();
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
