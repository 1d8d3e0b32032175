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

// A certified message deleted unread tells its sender so.  The receipt
// is sent with the index closed: one to oneself is stored in this
// mailbox, and its line joins the list at the top.
// `index` is the line's; the message is found again after the index was
// let go for the receipt, as another process may have moved it.
void DeleteOne(MailboxSlot* box, int32_t index) {
  int32_t now = MailboxResolveIndex(box, index);
  if (now < 0) return;
  box->currentIndex = now;
  IndexSummary summary;
  if (ReadSummary(box, summary) >= 0 && summary.isNew && (summary.handling & kHandlingCertified)) {
    MessageRecord message;
    MessageRecordInit(message);
    const bool read = ReadStoredMessage(box, now, message) >= 0;
    CloseIndex(box);
    if (read) SendReceipt(message, kReceiptDeletedUnread);
    MessageRecordRelease(message);
    if (OpenIndex(box) < 0 || (now = MailboxResolveIndex(box, index)) < 0) return;
  }
  DeleteMessageSlot(box, now);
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
  const int16_t selected = MenuCheckAtLeastOne(mailbox::kList);
  if (selected < 0) return;
  const bool multiple = ListGetCurrent(mailbox::kList) == kListErrMultiple;
  if (!asked && !Confirmed(multiple ? selected : 0)) return;
  MailboxSlot* box = gScreen.mailbox;
  if (!box || OpenIndex(box) < 0) return;
  ListSetRedraw(mailbox::kList, 0);
  const int32_t current = ListGetCurrent(mailbox::kList);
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
  // Nothing goes when one of them went elsewhere: the user chose them as
  // the list showed them.
  for (int32_t index : chosen) {
    if (MailboxResolveIndex(box, index) >= 0) continue;
    CloseIndex(box);
    ListSetRedraw(mailbox::kList, 1);
    MailboxTellChangedElsewhere();
    return;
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

bool SameSummary(const IndexSummary& a, const IndexSummary& b) {
  return std::strncmp(a.fromName, b.fromName, sizeof a.fromName) == 0 &&
         std::strncmp(a.subject, b.subject, sizeof a.subject) == 0 && a.time == b.time && a.date == b.date &&
         a.flags == b.flags && a.handling == b.handling;
}

}  // namespace

void MailboxRemoveDraft(const DraftOrigin& origin) {
  MailboxSlot* box = gScreen.mailbox;
  if (origin.index < 0 || !box || OpenIndex(box) < 0) return;
  box->currentIndex = origin.name[0] ? FindLiveRecord(box, origin.index, origin.name) : origin.index;
  IndexSummary now;
  if (box->currentIndex >= 0 && ReadSummary(box, now) >= 0 && (now.flags & kSummaryDraft) &&
      SameSummary(now, origin.summary)) {
    if (box->currentIndex != origin.index) gScreen.resync = true;
    DeleteMessageSlot(box, box->currentIndex);
    ListSetRedraw(mailbox::kList, 0);
    for (int i = ListGetCount(mailbox::kList) - 1; i >= 0; --i)
      if (MailboxIndexAt(i) == origin.index) ListDelete(mailbox::kList, i);
    MailboxRequestRefresh();
  }
  CloseIndex(box);
}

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
