// Deleting messages from the list and from the view.
#include <cstdio>
#include <cstring>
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

// Marked lines may lie out of sight: the question says how many go.
bool Confirmed(int marked = 0) {
  if (!gSettings.warnDelete) return true;
  if (marked <= 0) return MsgBox(kMsgDeleteQuestion, nullptr) == kMsgYes;
  std::snprintf(gMsgText, sizeof gMsgText, "Delete %d marked message%s ?", marked, marked == 1 ? "" : "s");
  return MsgBox(kMsgDeleteMarked, nullptr) == kMsgYes;
}

// A certified message deleted unread tells its sender so.
void DeleteOne(MailboxSlot* box, int32_t index) {
  if (index < 0) return;
  box->currentIndex = index;
  IndexSummary summary;
  if (ReadSummary(box, summary) >= 0 && summary.isNew && (summary.handling & kHandlingCertified)) {
    MessageRecord message;
    MessageRecordInit(message);
    if (ReadStoredMessage(box, index, message) >= 0) SendReceipt(message, kReceiptDeletedUnread);
    MessageRecordRelease(message);
  }
  DeleteMessageSlot(box, index);
}

void DeleteSelected() {
  const int16_t selected = MenuCheckAtLeastOne(mailbox::kList);
  if (selected < 0) return;
  const bool multiple = ListGetCurrent(mailbox::kList) == kListErrMultiple;
  if (!Confirmed(multiple ? selected : 0)) return;
  MailboxSlot* box = gScreen.mailbox;
  if (!box || OpenIndex(box) < 0) return;
  ListSetRedraw(mailbox::kList, 0);
  const int16_t current = ListGetCurrent(mailbox::kList);
  if (current >= 0) {
    DeleteOne(box, MailboxIndexAt(current));
    ListDelete(mailbox::kList, current);
    if (ListGetCount(mailbox::kList) > 0) ListSetCurrent(mailbox::kList, current > 0 ? current - 1 : 0);
  } else {
    const int count = ListGetCount(mailbox::kList);
    std::vector<int> marked;
    for (int i = 0; i < count; ++i) {
      const int16_t mark = ListGetMark(mailbox::kList, i);
      if (mark > 0 && (mark & kListMarked)) marked.push_back(i);
    }
    for (int position : marked) DeleteOne(box, MailboxIndexAt(position));
    for (auto it = marked.rbegin(); it != marked.rend(); ++it) ListDelete(mailbox::kList, *it);
    ListSetMultiple(mailbox::kList, 0);
  }
  CloseIndex(box);
  MailboxRequestRefresh();
}

bool SameSummary(const IndexSummary& a, const IndexSummary& b) {
  return std::strncmp(a.fromName, b.fromName, sizeof a.fromName) == 0 &&
         std::strncmp(a.subject, b.subject, sizeof a.subject) == 0 && a.time == b.time && a.date == b.date &&
         a.flags == b.flags && a.handling == b.handling;
}

}  // namespace

void MailboxRemoveDraft(const DraftOrigin& origin) {
  MailboxSlot* box = gScreen.mailbox;
  if (origin.index < 0 || !box || OpenIndex(box) < 0) return;
  box->currentIndex = origin.index;
  IndexSummary now;
  if (ReadSummary(box, now) >= 0 && (now.flags & kSummaryDraft) && SameSummary(now, origin.summary)) {
    DeleteMessageSlot(box, origin.index);
    ListSetRedraw(mailbox::kList, 0);
    for (int i = ListGetCount(mailbox::kList) - 1; i >= 0; --i)
      if (MailboxIndexAt(i) == origin.index) ListDelete(mailbox::kList, i);
    MailboxRequestRefresh();
  }
  CloseIndex(box);
}

void CmdDeleteFromList(UiEvent*) { DeleteSelected(); }

void CmdDeleteFromView(UiEvent*) {
  MenuSetOutcome(kOutcomeClose);
  if (gScreen.receiveDepth > 0) {
    if (Confirmed()) gScreen.popupDelete = true;
    return;
  }
  // The list is under the view: nothing of it may be drawn now.
  ListSetRedraw(mailbox::kList, 0);
  ListSetMultiple(mailbox::kList, 0);
  ListSetCurrent(mailbox::kList, gScreen.position);
  gScreen.position = gScreen.position > 0 ? gScreen.position - 1 : 0;
  DeleteSelected();
  MailboxRequestRefresh();
}
