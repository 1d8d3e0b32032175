// The compose commands: Create, Reply and Forward (from the list and the
// view), Send, Save Draft, Lists and Handling, and what sending asks of
// the shell.
#include <cstring>
#include <string>

#include "ui/msgbox/delivery_log.h"
#include "delivery/send.h"
#include "editor/editor.h"
#include "shell/compose/compose.h"
#include "shell/compose/compose_dialogs.h"
#include "shell/core/compose_state.h"
#include "shell/arrival/incoming_popup.h"
#include "shell/mailbox/mailbox_screen.h"
#include "shell/core/mailbox_screen_state.h"
#include "shell/menu/menu_dispatch.h"
#include "shell/core/settings.h"
#include "shell/core/state.h"
#include "store/cipher.h"
#include "store/criteria.h"
#include "store/notify.h"
#include "ui/controls/controls.h"
#include "ui/msgbox/msgbox.h"
#include "ui/screen/screen.h"
#include "ui/table/dialog_ids.h"
#include "ui/table/table.h"

namespace {


void Wipe(MessageRecord& m) {
  MessageRecordRelease(m);
  std::memset(m.password, 0, sizeof m.password);
}

// Delivery Status when the log holds a line at or below ERROR_LEVEL,
// otherwise the success box for a send that answered 0 -- unless the
// only copy stored was the sender's own, which the user is told.
void ShowSendOutcome(int16_t result, const SendReport& report) {
  if (DeliveryLogLowestLevel() <= gSettings.errorLevel) {
    MenuRunDialog(kDlgDeliveryStatus);
  } else if (result == 0 && report.delivered > 0 && report.toOthers == 0) {
    MsgBox(kMsgOwnMailboxOnly, nullptr);
    MenuSetOutcome(kOutcomeClose);
  } else if (result == 0) {
    MenuRunDialog(kDlgMessageSent);
  }
}

// The draft the form was opened on goes once its message is stored or sent.
void ForgetReopenedDraft() {
  MailboxRemoveDraft(gCompose.reopened);
  gCompose.reopened = DraftOrigin{};
}

}  // namespace

void CmdSend(UiEvent* ev) {
  MessageRecord out;
  if (ComposeTakeForm(out) < 0) return;
  StatusLine("Sending mail.", kStatusPush + kStatusBlink);
  DeliveryLogClear();
  SendListError error;
  SendReport report;
  const int16_t result = SendMessage(out, &error, &report);
  Wipe(out);
  StatusLine(nullptr, kStatusPop);
  if (result == kMsgRouteError) {
    *ev = UiEvent{EvFocusRequest, static_cast<int16_t>(error.field), 0};
    FieldSetCursor(error.field, error.position);
  } else {
    if (result == 0 && report.delivered > 0) ForgetReopenedDraft();
    ShowSendOutcome(result, report);
  }
  DeliveryLogClear();
}

void CmdSaveDraft(UiEvent*) {
  MessageRecord out;
  if (ComposeTakeForm(out) < 0) return;
  if (out.attachmentCount > 0) {
    if (MsgBox(kMsgDraftAttachments, nullptr) != kMsgYes) {
      Wipe(out);
      return;
    }
    MemFree(out.attachments);
    out.attachments = 0;
    out.attachmentCount = 0;
  }
  DeriveCipherKey(out.encryptMode, out.password, gEncipherState);
  out.draftFlags |= kDraftFlag;
  if (DeliverToSelf(out, SendCurrentEnvironment()) >= 0) ForgetReopenedDraft();
  Wipe(out);
  DeliveryLogClear();
  MenuSetOutcome(kOutcomeClose);
}

bool ComposeKeepAsDraft() {
  if (!gCompose.open) return false;
  MessageRecord out;
  if (ComposeTakeFormUnattended(out) < 0) return false;
  DeriveCipherKey(out.encryptMode, out.password, gEncipherState);
  out.draftFlags |= kDraftFlag;
  const bool kept = DeliverToSelf(out, SendCurrentEnvironment()) >= 0;
  if (kept) ForgetReopenedDraft();
  Wipe(out);
  DeliveryLogClear();
  return kept;
}

void CmdHandling(UiEvent*) { MenuRunDialog(kDlgHandling); }

void CmdLists(UiEvent* ev) {
  const uint16_t field = gCompose.lastFocus;
  switch (field) {
    case message_form::kTo:
    case message_form::kCc:
    case message_form::kBcc:
      ComposeListRecipients(ev, field);
      return;
    case message_form::kAttachments:
      // Forward carries the source's list; it cannot be rebuilt here.
      if (gCompose.kind != kDlgForwardForm) ComposeListAttachments(ev);
      return;
    case message_form::kFrom: {
      const std::string name = RunChooseFrom();
      if (!name.empty()) FieldSetText(message_form::kFrom, name.c_str());
      return;
    }
    default:
      MsgBox(kMsgNoListHere, nullptr);
      return;
  }
}

void CmdCreate(UiEvent*) {
  gScreen.editingDraft = false;
  MessageRecordRelease(gCurrentMessage);
  MessageRecordInit(gCurrentMessage);
  ComposeRun(kDlgCreateForm);
}

void CmdReplyFromList(UiEvent*) { MailboxOpenSelected(kDlgReplyForm); }
void CmdForwardFromList(UiEvent*) { MailboxOpenSelected(kDlgForwardForm); }

namespace {

// From the view: the viewed message is the source; the view closes after.
void FromView(int dialog) {
  EditorSetText(view_form::kMessage, "");
  ComposeRun(dialog);
  MenuSetOutcome(kOutcomeClose);
}

}  // namespace

void CmdReplyFromView(UiEvent*) { FromView(kDlgReplyForm); }
void CmdForwardFromView(UiEvent*) { FromView(kDlgForwardForm); }

namespace {

// A copy stored in the shown mailbox joins its list at the top, unseen
// under the compose screen until the main screen draws again.
void StoredInShown(int32_t index, const IndexSummary& summary) {
  if (!MatchCriteria(summary, gSearchCriteria)) return;
  ListSetRedraw(mailbox::kList, 0);
  MailboxInsertArrived(summary, index, 0);
  MailboxRequestRefresh();
  // A pop-up's view may be under this compose screen, its line now one lower.
  IncomingPopupLineInserted();
  ++gScreen.position;  // a view open from the list keeps its own line
}

}  // namespace

SendEnvironment ComposeSendEnvironment() {
  SendEnvironment env;
  env.currentMailbox = gCurrentMailboxName;
  env.mailboxRoot = gSettings.mailboxPath;
  env.bulkServer = gSettings.bulkServer;
  env.bulkCount = gSettings.bulkCount;
  env.compressRoutes = gSettings.compressRoutes;
  env.senderLoggedIn = true;
  env.storedInShown = StoredInShown;
  return env;
}
