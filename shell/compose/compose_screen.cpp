// The three compose screens: setting up the form and leaving it.
#include "shell/compose/compose.h"

#include <cstring>
#include <string>

#include "addressing/route.h"
#include "platform/sys/clock.h"
#include "platform/term/console.h"
#include "shell/compose/compose_rules.h"
#include "shell/core/compose_state.h"
#include "shell/help/help_context.h"
#include "shell/mailbox/mailbox_screen.h"
#include "shell/core/mailbox_screen_state.h"
#include "shell/menu/menu_dispatch.h"
#include "shell/core/settings.h"
#include "shell/core/state.h"
#include "shell/core/text.h"
#include "editor/editor.h"
#include "store/attachments.h"
#include "store/render.h"
#include "store/text_block.h"
#include "ui/controls/controls.h"
#include "ui/msgbox/msgbox.h"
#include "ui/screen/screen.h"
#include "ui/table/dialog_ids.h"
#include "ui/table/table.h"

// One instance serves whichever form is running: ComposeRun resets it, the set-up functions fill
// it, and the handler and commands read it.
ComposeState gCompose;

namespace {

constexpr int kFromLimit = 23, kSubjectLimit = 29;

bool IsRecipientField(uint16_t id) {
  return id == message_form::kTo || id == message_form::kCc || id == message_form::kBcc;
}

int16_t ExitQuestion() {
  switch (gCompose.kind) {
    case kDlgReplyForm: return kMsgExitReply;
    case kDlgForwardForm: return kMsgExitForward;
    default: return kMsgExitCreate;
  }
}

const char* Title() {
  switch (gCompose.kind) {
    case kDlgReplyForm: return "Reply to Message";
    case kDlgForwardForm: return "Forward Message";
    default: return gCompose.draft ? "Draft" : "Create Message";
  }
}

void SetField(uint16_t id, const std::string& text) { FieldSetText(id, text.c_str()); }

// Reads at most width - 1 characters, so a fixed-size record field that lacks a terminator is not
// read past its end.
void SetField(uint16_t id, const char* text, std::size_t width) {
  SetField(id, std::string(text, strnlen(text, width - 1)));
}

// A text block of a stored message into a field, cut to what the field holds.
void SetFieldFromBlock(uint16_t id, MemHandle block) {
  SetField(id, TextBlockRead(block, kFieldDefaultMax - 1));
}

// Releases what a forward or reply carried. The attachments handle belongs to gCompose once
// SetUpForward has taken it from the source record.
void ForgetCarried() {
  MemFree(gCompose.attachments);
  gCompose.attachments = 0;
  gCompose.attachmentCount = 0;
  gCompose.trail.clear();
}

// Runs the defaults through a scratch record so that the form starts from the same rule as
// ApplyDefaultHandling, then keeps just the three values the form needs.
void TakeDefaults() {
  MessageRecord fresh;
  MessageRecordInit(fresh);
  ApplyDefaultHandling(fresh, gSettings.defaultHandling, gSettings.autoSelf);
  gCompose.handling = fresh.handling;
  gCompose.encryptMode = fresh.encryptMode;
  gCompose.keepCopy = fresh.keepCopy;
}

TrailSource SourceOf(const MessageRecord& m) {
  return TrailSource{m.fromName, m.date, m.time, TextBlockRead(m.trailText)};
}

// Reads gCurrentMessage, so it has to run before the set-up functions release that record.
std::string NewTrail(const char* label) {
  return BuildTrail(SourceOf(gCurrentMessage), label, gCurrentMailboxName.c_str(), ClockDate(), ClockTime());
}

// A message without a body counts as loaded; false means the editor refused the text.
bool LoadBody(MemHandle body, uint16_t editor) {
  if (!body) return true;
  return EditorSetText(editor, TextBlockRead(body, kEditorMaxText).c_str()) >= 0;
}

bool SetUpCreate() {
  MessageRecord& m = gCurrentMessage;
  if (gScreen.editingDraft) {
    SetFieldFromBlock(message_form::kTo, m.toText);
    SetField(message_form::kFrom, m.fromName, kNameFieldSize);
    SetField(message_form::kSubject, m.subject, kSubjectFieldSize);
    SetFieldFromBlock(message_form::kCc, m.ccText);
    SetFieldFromBlock(message_form::kBcc, m.bccText);
    if (!LoadBody(m.body, message_form::kMessage)) MsgBox(kErrNoMemory, nullptr);
    gCompose.handling = m.handling;
    // A draft kept at a hang-up was stored plain; its handling word still asks.
    gCompose.encryptMode = (m.encryptMode || (m.handling & kHandlingEncrypt)) ? 1 : 0;
    gCompose.keepCopy = m.keepCopy;
    // The draft request is used up here and its origin moves into gCompose, so the next Create
    // form starts empty and does not take this draft's place in the mailbox.
    gScreen.editingDraft = false;
    gCompose.draft = true;
    gCompose.reopened = gScreen.draftOrigin;
    gScreen.draftOrigin = DraftOrigin{};
  } else {
    SetField(message_form::kFrom, gCurrentMailboxName);
    TakeDefaults();
  }
  // The form now holds its own copy of the texts, so the record is released and left initialised
  // for the next user.
  MessageRecordRelease(m);
  MessageRecordInit(m);
  return true;
}

bool SetUpReply() {
  MessageRecord& m = gCurrentMessage;
  if (MailboxShowInViewer(reply_form::kOriginal, m) < 0) {
    MsgBox(kErrNoMemory, nullptr);
    return false;
  }
  // Marked read only after the viewer has taken the text; a failure above leaves the message
  // unread.
  MailboxMarkOpenedRead();
  // The stored sender text is preferred as the reply address; the plain sender name is the
  // fallback.
  if (m.senderText) {
    SetFieldFromBlock(message_form::kTo, m.senderText);
  } else {
    SetField(message_form::kTo, m.fromName, kNameFieldSize);
  }
  // The reply is sent under the name the source was addressed to, while its trail line names the
  // current mailbox.
  SetField(message_form::kFrom, m.toName, kNameFieldSize);
  char subject[kSubjectFieldSize];
  ReplySubject(m.subject, subject);
  SetField(message_form::kSubject, subject);
  gCompose.trail = NewTrail(kLabelReplied);
  MessageRecordRelease(m);
  MessageRecordInit(m);
  TakeDefaults();
  return true;
}

bool SetUpForward() {
  MessageRecord& m = gCurrentMessage;
  if (!LoadBody(m.body, message_form::kMessage)) {
    MsgBox(kErrNoMemory, nullptr);
    return false;
  }
  MailboxMarkOpenedRead();
  SetField(message_form::kFrom, m.toName, kNameFieldSize);
  SetField(message_form::kSubject, m.subject, kSubjectFieldSize);
  gCompose.trail = NewTrail(kLabelForwarded);
  const MemHandle listText = AttachmentListText(m);
  if (!listText) {
    MsgBox(kErrNoMemory, nullptr);
    return false;
  }
  SetFieldFromBlock(message_form::kAttachments, listText);
  MemFree(listText);
  gCompose.attachments = m.attachments;
  gCompose.attachmentCount = m.attachmentCount;
  // Ownership of the list has passed to gCompose. Without this zero the release on the next line
  // would take the same handle, and the form would be left with a dead one.
  m.attachments = 0;
  MessageRecordRelease(m);
  MessageRecordInit(m);
  TakeDefaults();
  return true;
}

// False tells EvInit to leave without a form; the set-up function has already shown the message.
bool SetUpForm() {
  FieldSetMax(message_form::kFrom, kFromLimit);
  FieldSetMax(message_form::kSubject, kSubjectLimit);
  switch (gCompose.kind) {
    case kDlgReplyForm: return SetUpReply();
    case kDlgForwardForm: return SetUpForward();
    default: return SetUpCreate();
  }
}

// Undoes the end of a successful EvInit: it pops the status line pushed there and lowers viewDepth
// again. It must run once per opened form, and not after a failed set-up, which has raised
// neither.
int16_t Close() {
  gCompose.open = false;
  MenuSetOutcome(kOutcomeStay);
  --gScreen.viewDepth;
  StatusLine(nullptr, kStatusPop);
  MailboxRequestRefresh();
  return HelpContextLeave(1);
}

bool ConfirmExit() { return MsgBox(ExitQuestion(), nullptr) == kMsgYes; }

// Names outside quotes in upper case, ", " between elements.
void Reformat(uint16_t id) {
  const std::string text = ComposeFieldText(id);
  if (text.empty()) return;
  std::string canonical;
  // The field is set again only if the route could be parsed and its canonical form differs; a
  // faulty route stays as typed, for the user to correct.
  if (CanonicalRouteText(text.c_str(), canonical) == 0 && canonical != text) SetField(id, canonical);
}

}  // namespace

int16_t ComposeHandler(UiEvent* ev) {
  HelpContextTrack(ev);
  switch (ev->op) {
    case EvInit:
      // Leaves before the status line is pushed and viewDepth raised, so there is nothing for
      // Close to undo.
      if (!SetUpForm()) {
        MenuSetOutcome(kOutcomeStay);
        MailboxRequestRefresh();  // the list under the form draws again
        return HelpContextLeave(1);
      }
      StatusLine(Title(), kStatusPush);
      ++gScreen.viewDepth;
      gCompose.open = true;
      return 0;
    case EvFocusGained:
      if (IsRecipientField(static_cast<uint16_t>(ev->w1)) && ev->w1 != ev->w2) Reformat(static_cast<uint16_t>(ev->w1));
      gCompose.lastFocus = static_cast<uint16_t>(ev->w1);
      return 0;
    case EvChoose:
      *ev = UiEvent{EvFocusRequest, kFocusNext, 0};
      return 0;
    case EvCommand:
      if (ev->w1 != create_form::kEsc && ev->w1 != reply_form::kEsc) return 0;  // Forward's is Create's
      if (ConfirmExit()) return Close();
      *ev = UiEvent{EvFocusRequest, kFocusBack, 0};
      return 0;
    case EvMenuCommand: {
      // Cleared before the dispatch so that an outcome left by an earlier command is not taken for
      // this one's.
      MenuSetOutcome(kOutcomeStay);
      MenuDispatch(ev);
      const int16_t outcome = MenuOutcome();
      // kOutcomeClose ends the form without a question, while kOutcomeLeave asks first. If the
      // user declines, the outcome is set back to stay so the form remains open.
      if (outcome == kOutcomeClose || (outcome == kOutcomeLeave && ConfirmExit())) return Close();
      MenuSetOutcome(kOutcomeStay);
      return 0;
    }
    default:
      return 0;
  }
}

void ComposeRun(int dialog) {
  // This assignment overwrites the attachments handle without freeing it, so it relies on
  // ForgetCarried having run at the end of the previous form.
  gCompose = ComposeState{};
  gCompose.kind = dialog;
  gCompose.open = true;
  MenuRunDialog(dialog);
  gCompose.open = false;
  ForgetCarried();
  // SetUpCreate normally clears this; clearing it here too covers a run that never got that far.
  gScreen.editingDraft = false;
  MessageRecordRelease(gCurrentMessage);
  MenuSetOutcome(kOutcomeStay);
}

// While a form is open the note goes through that form's own flag, which ComposeRun resets for the
// next one; elsewhere there is no flag to pass.
void TellReplacedInput() {
  if (plat::Con().TakeReplacedInput() == 0) return;
  NoteReplacedCharacters(gCompose.open ? &gCompose.replacedNoted : nullptr);
}
