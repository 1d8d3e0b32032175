#include "shell/mailbox/mailbox_screen.h"

#include "platform/term/console.h"
#include "delivery/receipt.h"

#include <string>

#include "shell/arrival/arrival.h"
#include "shell/help/help_context.h"
#include "shell/login/login.h"
#include "shell/login/login_table.h"
#include "shell/mailbox/mailbox_screen_line.h"
#include "shell/core/settings.h"
#include "shell/core/mailbox_screen_state.h"
#include "shell/menu/menu_dispatch.h"
#include "shell/login/names_slot0.h"
#include "shell/screens.h"
#include "shell/core/state.h"
#include "store/criteria.h"
#include "store/mailbox.h"
#include "ui/controls/controls.h"
#include "ui/mem/mem.h"
#include "ui/msgbox/msgbox.h"
#include "ui/screen/screen.h"
#include "ui/table/dialog_ids.h"

MailboxScreenState gScreen;
MessageRecord gCurrentMessage;

namespace {

void CloseShownMailbox() {
  MailboxClose(gScreen.mailbox, true);
  gScreen.mailbox = nullptr;
}

std::string FirstLoggedIn() {
  char name[kLoginEntrySize] = "";
  if (LoginCount() > 0) LoginTableAt(0, name);
  return name;
}

void ReadIntoList() {
  CloseShownMailbox();
  if (gCurrentMailboxName.empty()) gCurrentMailboxName = FirstLoggedIn();
  ListClear(mailbox::kList);
  const std::string root = gSettings.mailboxPath;
  MailboxSlot* box = gCurrentMailboxName.empty() ? nullptr : OpenMailbox(gCurrentMailboxName.c_str(), root.c_str());
  gScreen.mailbox = box;
  gScreen.searched = CriteriaSearched(gSearchCriteria);
  if (!box) return;

  ListSetRedraw(mailbox::kList, 0);
  StatusLine("Reading mailbox.", kStatusReplace + kStatusBlink);
  int position = 0;
  int newest = -1;
  IndexSummary summary;
  for (int32_t index = FirstSummary(box, gSearchCriteria, summary); index >= 0;
       index = NextSummary(box, gSearchCriteria, summary)) {
    if (MailboxInsertLine(summary, index, position) < 0) {
      MsgBox(kErrNoMemory, nullptr);
      break;
    }
    if (summary.isNew) newest = position;
    ++position;
  }
  CloseIndex(box);
  if (position > 0) ListSetCurrent(mailbox::kList, newest >= 0 ? newest : 0);
}

void ShowTitle() {
  std::string title = "Mailbox: " + gCurrentMailboxName;
  if (gScreen.searched) {
    title += " (SEARCHED)";
  } else if (ListGetCount(mailbox::kList) <= 0) {
    title += " (EMPTY)";
  }
  StatusLine(title.c_str(), kStatusReplace);
}

}  // namespace

int32_t MailboxInsertLine(const IndexSummary& summary, int32_t index, int position) {
  char line[kListLineSize];
  BuildListLine(summary, index, line);
  return ListInsert(mailbox::kList, position, line);
}

int32_t MailboxInsertArrived(const IndexSummary& summary, int32_t index, int position) {
  const int32_t current = ListGetCurrent(mailbox::kList);
  const int32_t marked = current >= 0 ? MailboxIndexAt(current) : -1;
  const int32_t r = MailboxInsertLine(summary, index, position);
  if (r < 0 || marked < 0) return r;
  // The list keeps the marker's position, not its entry: a line put in
  // at or above it would move it onto another message.
  const int32_t now = ListGetCurrent(mailbox::kList);
  const int moved = position <= current ? current + 1 : current;
  if (now >= 0 && MailboxIndexAt(now) != marked && MailboxIndexAt(moved) == marked)
    ListSetCurrent(mailbox::kList, moved);
  return r;
}

void MailboxUpdateList() {
  const bool reload = gScreen.reload;
  if (reload) ReadIntoList();
  if (reload || gScreen.refresh) {
    gScreen.reload = false;
    gScreen.refresh = false;
    ShowTitle();
    ListSetRedraw(mailbox::kList, 1);
  }
}

int32_t MailboxIndexAt(int position) {
  char line[kListLineSize + 1];
  if (ListGetText(mailbox::kList, position, line, sizeof line) < 0) return -1;
  return ListLineIndex(line);
}

bool MailboxReadSummary(int32_t index, IndexSummary& summary) {
  MailboxSlot* box = gScreen.mailbox;
  if (!box || index < 0 || OpenIndex(box) < 0) return false;
  box->currentIndex = index;
  const bool read = ReadSummary(box, summary) >= 0;
  CloseIndex(box);
  return read;
}

void MailboxMarkAsRead(int position, int32_t index) {
  MailboxSlot* box = gScreen.mailbox;
  if (!box || OpenIndex(box) < 0) return;
  box->currentIndex = index;
  IndexSummary summary;
  if (ReadSummary(box, summary) >= 0 && summary.isNew) {
    ListSetRedraw(mailbox::kList, 0);
    summary.isNew = 0;
    WriteSummary(box, summary);
    ListDelete(mailbox::kList, position);
    if (!gSearchCriteria.newOnly) MailboxInsertLine(summary, index, position);
    CloseIndex(box);
    SendReceipt(gCurrentMessage, kReceiptRead);
  } else {
    CloseIndex(box);
  }
  ListSetMark(mailbox::kList, position, 1);
  MailboxRequestRefresh();
}

void MailboxEndMarks() {
  if (ListGetCurrent(mailbox::kList) != kListErrMultiple) return;
  ListSetMultiple(mailbox::kList, 0);
  MailboxRequestRefresh();
}

void MailboxMakeCurrent(int position) {
  MailboxEndMarks();
  ListSetCurrent(mailbox::kList, position);
}

bool MailboxConfirmExit() {
  if (LoginCount() > 0 && MsgBox(kMsgExitQuestion, nullptr) != kMsgYes) return false;
  StatusLine("Exiting Orvel.", kStatusReplace + kStatusBlink);
  // The terminal shows what was drawn only when input is awaited; the
  // user should see this while the mailbox is closed and compacted.
  plat::Con().Idle(0);
  CloseShownMailbox();
  gMainScreenActive = false;
  return true;
}

bool MailboxStartupLogin() {
  for (;;) {
    bool failed = false;
    if (!gUserName.empty()) {
      const std::string given = gUserName;
      LoginLockName(true);
      const int16_t r = LogIn(given.c_str(), "");
      // Unlocked whatever the outcome: a second round starts without the
      // name, and a locked empty field could never be filled.
      LoginLockName(false);
      if (r > 0) {
        ReceiveAll();
      } else {
        failed = true;
      }
    }
    if (!failed) {
      if (AutoLogin().count() > 0) {
        LogInAutoList();
      } else if (LoginCount() == 0 && LogIn("", "") > 0) {
        ReceiveAll();
      }
    }
    if (LoginCount() > 0) return true;
    if (MsgBox(kMsgExitQuestion, nullptr) == kMsgYes) {
      gMainScreenActive = false;
      return false;
    }
  }
}

int16_t MailboxScreenHandler(UiEvent* ev) {
  switch (ev->op) {
    case EvInit:
      gScreen = MailboxScreenState{};
      gScreen.reload = true;
      gScreen.receiveDepth = -1;
      MenuSetOutcome(kOutcomeStay);
      HelpContextReset(kHelpTopicList);
      StatusReset();
      StatusLine("", kStatusPush);  // the title's entry, cleared
      gMainScreenActive = true;
      if (!MailboxStartupLogin()) return 1;
      gScreen.receiveDepth = 0;
      break;
    case EvFocusGained:
    case EvMenuHighlight:
      HelpContextSetTop(ev->w1);
      break;
    case EvCommand:
      if (ev->w1 == mailbox::kEsc) {
        if (MailboxConfirmExit()) return 1;
        *ev = UiEvent{EvFocusRequest, kFocusBack, 0};
      }
      break;
    case EvChoose:
      if (ev->w1 == mailbox::kList) {
        UiEvent view{EvMenuCommand, static_cast<int16_t>(kCmdView), 0};
        MenuSetOutcome(kOutcomeStay);
        MenuDispatch(&view);
        *ev = UiEvent{EvRefresh, 0, 0};
      }
      break;
    case EvMenuCommand:
      MenuSetOutcome(kOutcomeStay);
      MenuDispatch(ev);
      if (MenuOutcome() != kOutcomeStay && MailboxConfirmExit()) return 1;
      break;
    default:
      break;
  }
  MailboxUpdateList();
  return 0;
}

void CmdLeave(UiEvent*) { MenuSetOutcome(kOutcomeLeave); }

