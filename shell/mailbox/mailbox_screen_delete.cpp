// Deleting messages from the list and from the view.
#include <vector>

#include "delivery/receipt.h"

#include "shell/mailbox/mailbox_screen.h"
#include "shell/core/settings.h"
#include "shell/core/mailbox_screen_state.h"
#include "shell/menu/menu_dispatch.h"
#include "shell/screens.h"
#include "store/mailbox.h"
#include "store/message.h"
#include "ui/controls/controls.h"
#include "ui/msgbox/msgbox.h"
#include "ui/table/dialog_ids.h"

namespace {

bool Confirmed() { return !gSettings.warnDelete || MsgBox(kMsgDeleteQuestion, nullptr) == kMsgYes; }

// A certified message deleted unread tells its sender so.  The receipt
// is sent with the index closed: one to oneself is stored in this
// mailbox, and its line joins the list at the top.
void DeleteOne(MailboxSlot* box, int32_t index) {
  if (index < 0) return;
  box->currentIndex = index;
  IndexSummary summary;
  if (ReadSummary(box, summary) >= 0 && summary.isNew && (summary.handling & kHandlingCertified)) {
    MessageRecord message;
    MessageRecordInit(message);
    const bool read = ReadStoredMessage(box, index, message) >= 0;
    CloseIndex(box);
    if (read) SendReceipt(message, kReceiptDeletedUnread);
    MessageRecordRelease(message);
    if (OpenIndex(box) < 0) return;
  }
  DeleteMessageSlot(box, index);
}

// The list line of mailbox message `index`, or -1.
int PositionOf(int32_t index) {
  const int count = ListGetCount(mailbox::kList);
  for (int i = 0; i < count; ++i)
    if (MailboxIndexAt(i) == index) return i;
  return -1;
}

// `asked`: the question was answered yes already.
void DeleteSelected(bool asked) {
  if (MenuCheckAtLeastOne(mailbox::kList) < 0) return;
  if (!asked && !Confirmed()) return;
  MailboxSlot* box = gScreen.mailbox;
  if (!box || OpenIndex(box) < 0) return;
  ListSetRedraw(mailbox::kList, 0);
  const int16_t current = ListGetCurrent(mailbox::kList);
  // Lines are found again by their message: a receipt's line may have
  // moved them down meanwhile.
  std::vector<int32_t> chosen;
  if (current >= 0) {
    chosen.push_back(MailboxIndexAt(current));
  } else {
    const int count = ListGetCount(mailbox::kList);
    for (int i = 0; i < count; ++i) {
      const int16_t mark = ListGetMark(mailbox::kList, i);
      if (mark > 0 && (mark & kListMarked)) chosen.push_back(MailboxIndexAt(i));
    }
  }
  for (int32_t index : chosen) DeleteOne(box, index);
  CloseIndex(box);
  int last = -1;
  for (int32_t index : chosen) {
    last = PositionOf(index);
    if (last >= 0) ListDelete(mailbox::kList, last);
  }
  if (current >= 0) {
    if (ListGetCount(mailbox::kList) > 0) ListSetCurrent(mailbox::kList, last > 0 ? last - 1 : 0);
  } else {
    ListSetMultiple(mailbox::kList, 0);
  }
  MailboxRequestRefresh();
}

}  // namespace

void CmdDeleteFromList(UiEvent*) { DeleteSelected(false); }

void CmdDeleteFromView(UiEvent*) {
  // No keeps the view open on its message.
  if (!Confirmed()) return;
  MenuSetOutcome(kOutcomeClose);
  if (gScreen.receiveDepth > 0) {
    gScreen.popupDelete = true;
    return;
  }
  // The list is under the view: nothing of it may be drawn now.
  ListSetRedraw(mailbox::kList, 0);
  ListSetMultiple(mailbox::kList, 0);
  ListSetCurrent(mailbox::kList, gScreen.position);
  gScreen.position = gScreen.position > 0 ? gScreen.position - 1 : 0;
  DeleteSelected(true);
  MailboxRequestRefresh();
}
