#include "shell/arrival/arrival.h"

#include <string>

#include "delivery/alert.h"
#include "delivery/dispatcher_error.h"
#include "delivery/receive.h"
#include "delivery/tune.h"
#include "platform/term/console.h"
#include "shell/help/help_context.h"
#include "shell/arrival/incoming_popup.h"
#include "shell/mailbox/mailbox_screen.h"
#include "shell/core/mailbox_screen_state.h"
#include "shell/core/settings.h"
#include "shell/core/state.h"
#include "store/criteria.h"
#include "ui/controls/controls.h"
#include "ui/input/input.h"
#include "ui/msgbox/msgbox.h"
#include "ui/screen/screen.h"
#include "ui/table/dialog_ids.h"
#include "ui/table/table.h"

namespace {


int gReceivedCount = 0;
// While the login's receive runs, every message stored is counted: by it,
// or by a receive nested in one of its boxes.
bool gLoginReceive = false;
std::string gQueueFaultOnce;  // a queue fault met once, not yet told

// A persisting fault is shown once; the next success forgets it.
void ReportFailure(const TakeResult& r) {
  switch (r.outcome) {
    case TakeOutcome::kQueueFailed:
    case TakeOutcome::kOpenFailed: {
      const std::string fault = "queue " + std::to_string(r.code) + DispatcherErrorText();
      // Two clients of one user take from one queue: one can meet the
      // other's hold on a mailroom file.  Told when it comes again.
      if (fault != gQueueFaultOnce) {
        gQueueFaultOnce = fault;
        ReceiveHoldOff();
        break;
      }
      if (ReceiveFaultIsNew(fault)) ReportDispatcherError(r.code);
      break;
    }
    case TakeOutcome::kReturned:
      ReceiveHoldOff();
      if (ReceiveFaultIsNew("store " + std::to_string(r.code) + r.extra))
        MsgBox(r.code, r.extra.empty() ? nullptr : r.extra.c_str());
      break;
    case TakeOutcome::kSetAside:
      MsgSetText(("Unreadable message kept as " + r.extra).c_str());
      MsgBox(kMsgTextBuffer, nullptr);
      break;
    case TakeOutcome::kStored:
    case TakeOutcome::kAlreadyStored:
    case TakeOutcome::kNothingWaiting:
      break;
  }
}

bool InsertIntoShownList(const TakeResult& r) {
  // A list about to be read again shows the message anyway.
  if (!gMainScreenActive || gScreen.reload || gCurrentMailboxName != gArrivalUser) return false;
  if (!MatchCriteria(r.summary, gSearchCriteria)) return false;
  // The list may lie under another screen; the main screen draws it
  // again with the title on its next event.
  ListSetRedraw(mailbox::kList, 0);
  if (MailboxInsertArrived(r.summary, r.index, 0) < 0) return false;
  MailboxRequestRefresh();
  IncomingPopupLineInserted();
  ++gScreen.position;  // a view open from the list keeps its own line
  return true;
}

// One receive.
TakeOutcome ReceiveOne() {
  ++gScreen.receiveDepth;
  // The screen under the receive (a field being typed in) gets its
  // cursor back as it was.
  int cursorRow = 0, cursorCol = 0;
  plat::Con().GetCursorPos(&cursorRow, &cursorCol);
  const plat::CursorShape cursorShape = plat::Con().GetCursorShape();
  const bool mainUp = gMainScreenActive;
  if (mainUp) {
    StatusLine("Receiving new mail.", kStatusPush + kStatusBlink);
    // The terminal shows what was drawn only when input is awaited; a
    // long message should say why the screen does not answer.
    plat::Con().Idle(0);
  }
  const std::string user = gArrivalUser;
  const TakeResult r = TakeWaitingMessage(gSettings.mailboxPath.c_str());
  bool inList = false;
  if (r.outcome == TakeOutcome::kStored) {
    ReceiveFaultClear();
    gQueueFaultOnce.clear();
    inList = InsertIntoShownList(r);
    if (gLoginReceive) ++gReceivedCount;
  }
  if (mainUp) StatusLine(nullptr, kStatusPop);
  // Shown at once when the list is on top; otherwise when it is again.
  if (inList && DlgCurrent() == kDlgMailbox) MailboxUpdateList();
  if (r.outcome != TakeOutcome::kStored) {
    ReportFailure(r);
  } else {
    const AlertDecision alert = DecideAlert(gSettings.incomingAction & kIncomingBeep,
                                            gSettings.incomingAction & kIncomingPopup,
                                            r.summary.handling, gScreen.receiveDepth);
    if (alert.beep) PlayAlertTune(gSettings.repeat);
    if (alert.popup && RunIncomingPopup(user.c_str(), r.index, inList) < 0) MsgBox(kErrNoMemory, nullptr);
  }
  --gScreen.receiveDepth;
  plat::Con().SetCursorShape(cursorShape);
  plat::Con().SetCursorPos(cursorRow, cursorCol);
  return r.outcome;
}

bool TookOne(TakeOutcome outcome) {
  return outcome == TakeOutcome::kStored || outcome == TakeOutcome::kAlreadyStored ||
         outcome == TakeOutcome::kSetAside;
}

}  // namespace

int16_t ReceiveMessage() {
  ReceiveOne();
  return 0;
}

void ReceiveAll() {
  // Records an interrupted receive left behind go before anything is
  // listed; their messages are still queued.
  DropUnfinishedMessages(gUserName.c_str(), gSettings.mailboxPath.c_str());
  if (PollNewMail() != kInMailWaiting) return;
  // One report for the lot: no tune or pop-up per message.
  const int depth = gScreen.receiveDepth;
  gScreen.receiveDepth = -1;
  gReceivedCount = 0;
  gLoginReceive = true;
  // A box shown on the way looks for mail meanwhile, and the next look
  // would wait for the check interval: a queue that gave a message is
  // asked again at once.
  while (TookOne(ReceiveOne()) || PollNewMail() == kInMailWaiting) {
  }
  gLoginReceive = false;
  gScreen.receiveDepth = depth;
  if (gReceivedCount == 0) return;
  if (gSettings.incomingAction & kIncomingBeep) PlayAlertTune(gSettings.repeat);
  if (DlgRun(kDlgNewMessages) < 0) MsgBox(kErrNoMemory, nullptr);
}

void PlayAlertTune(uint16_t repeat) {
  if (gSettings.incomingBeep == 0 && gSettings.tune) {
    PlayTune(static_cast<const TuneNote*>(MemLock(gSettings.tune)), repeat);
    MemUnlock(gSettings.tune);
    return;
  }
  PlayTune(BuiltInTune(gSettings.incomingBeep), repeat);
}

int16_t NewMessagesHandler(UiEvent* ev) {
  HelpContextTrack(ev);
  if (ev->op == EvInit) {
    const std::string text = gUserName + ": " + std::to_string(gReceivedCount) + " Messages received.";
    OutputSetText(new_messages::kText, text.c_str());
    return 0;
  }
  return ev->op == EvCommand && ev->w1 == new_messages::kOk ? HelpContextLeave(1) : 0;
}

void AlertTakenInElsewhere(int32_t index, bool atTop) {
  IndexSummary summary;
  if (!MailboxReadSummary(index, summary)) return;
  ++gScreen.receiveDepth;
  const AlertDecision alert = DecideAlert(gSettings.incomingAction & kIncomingBeep,
                                          gSettings.incomingAction & kIncomingPopup, summary.handling,
                                          gScreen.receiveDepth);
  if (alert.beep) PlayAlertTune(gSettings.repeat);
  if (alert.popup && RunIncomingPopup(gCurrentMailboxName.c_str(), index, atTop) < 0) MsgBox(kErrNoMemory, nullptr);
  --gScreen.receiveDepth;
}

int16_t ArrivalEventHook(UiEvent* ev) {
  if (ev->op == EvMailWaiting && gMainScreenActive) ReceiveMessage();
  return 0;
}
