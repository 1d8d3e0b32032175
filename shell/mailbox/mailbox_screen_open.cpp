// Open Mailbox (dialog 3): the mailbox directories under MAILBOXPATH.
#include <string>

#include "shell/help/help_context.h"
#include "shell/login/login_table.h"
#include "shell/mailbox/mailbox_screen.h"
#include "shell/core/settings.h"
#include "shell/core/mailbox_screen_state.h"
#include "shell/menu/menu_dispatch.h"
#include "shell/core/state.h"
#include "store/mailbox.h"
#include "ui/controls/controls.h"
#include "ui/files/files.h"
#include "ui/msgbox/msgbox.h"
#include "ui/screen/screen.h"
#include "ui/table/dialog_ids.h"
#include "ui/table/table.h"

namespace {

using namespace open_mailbox;

// 0, or -500 after its message.
int16_t FillOwners() {
  const std::string root = gSettings.mailboxPath;
  const std::string pattern = root + "*.*";
  const bool protectedMode = gSettings.protectedMode;
  char name[kPathNameSize];
  for (int16_t r = DirFirstQuiet(pattern.c_str(), name); r >= 0; r = DirNextQuiet(pattern.c_str(), name)) {
    char owner[kNameFieldSize];
    if (CheckMailboxDir(root.c_str(), name, owner) != 1) continue;
    if (protectedMode && !LoginTableHas(owner)) continue;
    const int16_t added = ListInsert(kMailboxes, -1, owner);
    if (added < 0 && added != kListErrDuplicate) {
      MsgBox(kErrNoMemory, nullptr);
      return kErrNoMemory;
    }
  }
  return 0;
}

}  // namespace

int16_t OpenMailboxHandler(UiEvent* ev) {
  HelpContextTrack(ev);
  switch (ev->op) {
    case EvInit: {
      ListSetRedraw(kMailboxes, 0);
      const int16_t r = FillOwners();
      ListSetRedraw(kMailboxes, 1);
      if (r < 0) return HelpContextLeave(1);
      StatusLine("Open Mailbox", kStatusPush);
      return 0;
    }
    case EvChoose:
      if (ev->w1 != kMailboxes) return 0;
      [[fallthrough]];
    case EvCommand: {
      if (ev->op == EvCommand && ev->w1 != kOpen && ev->w1 != kCancel) return 0;
      if (!(ev->op == EvCommand && ev->w1 == kCancel)) {
        const int16_t current = ListGetCurrent(kMailboxes);
        char owner[kNameFieldSize];
        if (current >= 0 && ListGetText(kMailboxes, current, owner, sizeof owner) >= 0) {
          gCurrentMailboxName = owner;
          MailboxRequestReload();
        }
      }
      StatusLine(nullptr, kStatusPop);
      return HelpContextLeave(1);
    }
    case EvMenuCommand:
      MenuDispatch(ev);
      return 0;
    default:
      return 0;
  }
}

void CmdOpenMailbox(UiEvent*) { MenuRunDialog(kDlgOpenMailbox); }
