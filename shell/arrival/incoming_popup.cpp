#include "shell/arrival/incoming_popup.h"

#include <string>

#include "shell/help/help_context.h"
#include "shell/mailbox/mailbox_screen.h"
#include "shell/core/mailbox_screen_state.h"
#include "shell/menu/menu_dispatch.h"
#include "shell/screens.h"
#include "shell/core/settings.h"
#include "store/criteria.h"
#include "store/mailbox.h"
#include "store/message.h"
#include "ui/controls/controls.h"
#include "ui/msgbox/msgbox.h"
#include "ui/table/dialog_ids.h"
#include "ui/table/table.h"

namespace {

using namespace incoming_mail;

struct Popup {
  bool up = false;
  std::string user;
  int32_t index = -1;
  bool inList = false;
  int position = 0;   // its line in the list on screen
  int countdown = 0;
  char name[kRecordNameSize] = "";  // its message file: the index may move meanwhile
  MessageRecord saved{};  // the normal current message while the pop-up's is current
};
Popup gPopup;

bool ReadPopupMessage() {
  MailboxSlot* box = OpenMailbox(gPopup.user.c_str(), gSettings.mailboxPath.c_str());
  if (!box) return false;
  int16_t r = RecordName(box, gPopup.index, gPopup.name);
  if (r == 0) r = ReadStoredMessage(box, gPopup.index, gCurrentMessage);
  MailboxClose(box, false);
  return r >= 0 && r != 1;
}

// After the view: the message is read now, or deleted.
void SettleViewedMessage() {
  if (gPopup.inList) {
    ListSetRedraw(mailbox::kList, 0);
    MailboxRequestRefresh();
    ListDelete(mailbox::kList, gPopup.position);
  }
  MailboxSlot* box = OpenMailbox(gPopup.user.c_str(), gSettings.mailboxPath.c_str());
  if (!box) return;
  // Another client of the mailbox may have compacted it while the view
  // was up: the message is acted on where it is now, if anywhere.
  const int32_t now = FindLiveRecord(box, gPopup.index, gPopup.name);
  if (now < 0) {
    MailboxClose(box, false);
    MailboxTellChangedElsewhere();
    return;
  }
  if (now != gPopup.index) gScreen.resync = true;
  if (gScreen.popupDelete) {
    DeleteMessageSlot(box, now);
  } else {
    box->currentIndex = now;
    IndexSummary summary;
    if (ReadSummary(box, summary) >= 0) {
      summary.isNew = 0;
      WriteSummary(box, summary);
      if (gPopup.inList && !gSearchCriteria.newOnly) MailboxInsertLine(summary, gPopup.index, gPopup.position);
    }
  }
  // No compaction: the list's lines name messages by their index.
  MailboxClose(box, false);
}

int16_t View() {
  if (gScreen.viewDepth > 0) {
    MsgBox(kMsgCannotView, nullptr);
    return 1;
  }
  gScreen.popupDelete = false;
  gScreen.openingFromPopup = true;  // the receipt goes when the view shows it
  MenuRunDialog(kDlgViewForm);
  gScreen.openingFromPopup = false;
  // Read only when the view could show it.
  if (gScreen.viewOpened) SettleViewedMessage();
  gScreen.popupDelete = false;
  return 1;
}

}  // namespace

int16_t RunIncomingPopup(const char* user, int32_t index, bool inList) {
  gPopup.user = user;
  gPopup.index = index;
  gPopup.inList = inList;
  gPopup.position = 0;
  gPopup.saved = gCurrentMessage;
  MessageRecordInit(gCurrentMessage);
  gPopup.up = true;
  const int16_t r = DlgRun(kDlgIncomingMail);
  gPopup.up = false;
  MessageRecordRelease(gCurrentMessage);
  gCurrentMessage = gPopup.saved;
  return r;
}

void IncomingPopupLineInserted() {
  if (gPopup.up && gPopup.inList) ++gPopup.position;
}

int16_t IncomingPopupHandler(UiEvent* ev) {
  HelpContextTrack(ev);
  switch (ev->op) {
    case EvInit:
      if (!ReadPopupMessage()) return HelpContextLeave(1);
      OutputSetText(kTo, gCurrentMessage.toName);
      OutputSetText(kFrom, gCurrentMessage.fromName);
      OutputSetText(kSubject, gCurrentMessage.subject);
      gPopup.countdown = gSettings.popupDelay;
      return 0;
    case EvTick:
      if (gPopup.countdown > 0 && --gPopup.countdown == 0) return HelpContextLeave(1);
      return 0;
    case EvCommand:
      if (ev->w1 == kCancel) return HelpContextLeave(1);
      if (ev->w1 == kView) return HelpContextLeave(View());
      return 0;
    case EvMenuCommand:
      MenuDispatch(ev);
      return 0;
    default:
      return 0;
  }
}
