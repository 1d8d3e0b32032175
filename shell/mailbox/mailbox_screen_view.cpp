// View message from the list, the View Message screen (dialog 6) and
// stepping to the next and previous message.
#include <cstdio>
#include <cstring>
#include <string>

#include "delivery/receipt.h"
#include "editor/editor.h"
#include "shell/compose/compose.h"
#include "shell/help/help_context.h"
#include "shell/mailbox/mailbox_screen.h"
#include "shell/core/mailbox_screen_state.h"
#include "shell/menu/menu_dispatch.h"
#include "shell/screens.h"
#include "store/codes.h"
#include "store/mailbox.h"
#include "store/message.h"
#include "store/render.h"
#include "ui/controls/controls.h"
#include "ui/msgbox/msgbox.h"
#include "ui/screen/screen.h"
#include "ui/table/dialog_ids.h"
#include "ui/table/table.h"

namespace {


// The flag lives in the record itself, so this works once MailboxReadCurrent has filled
// gCurrentMessage.
bool IsDraft(const MessageRecord& m) { return m.draftFlags & kDraftFlag; }

// The current record's text into the viewer; false when it cannot be had.
bool LoadViewer() { return MailboxShowInViewer(view_form::kMessage, gCurrentMessage) >= 0; }

// Walks the mailbox list from gScreen.position in steps of direction until a message that is no
// draft has been read. Each way of giving up sets kOutcomeClose, which ViewMessageHandler picks up
// after its dispatch and answers by closing the view.
void Step(int direction, int16_t fromPopupMessage) {
  if (gScreen.receiveDepth > 0) {
    MsgBox(fromPopupMessage, nullptr);
    MenuSetOutcome(kOutcomeClose);
    return;
  }
  const int count = ListGetCount(mailbox::kList);
  int position = gScreen.position;
  for (;;) {
    position += direction;
    if (position < 0 || position >= count) {
      MsgBox(kMsgNoMore, nullptr);
      MenuSetOutcome(kOutcomeClose);
      return;
    }
    // The list bounds are tested before this point, so at the end of the list the shown record is
    // still whole. From here on the old message is gone, and a later failure has nothing to go
    // back to but the list.
    MessageRecordRelease(gCurrentMessage);
    EditorSetText(view_form::kMessage, "");
    const int32_t index = MailboxIndexAt(position);
    if (!MailboxReadCurrent(index)) {
      MenuSetOutcome(kOutcomeClose);
      return;
    }
    // Drafts are passed over without moving gScreen.position. From position 4 with direction 1 and
    // a draft at 5, the loop reads 6 next, and the stored position stays 4 until 6 proves to be no
    // draft.
    if (IsDraft(gCurrentMessage)) continue;
    gScreen.position = position;
    if (!LoadViewer()) {
      MsgBox(kErrNoMemory, nullptr);
      MenuSetOutcome(kOutcomeClose);
      return;
    }
    // Marking waits until the viewer has taken the text, so a message that could not be shown
    // keeps its state.
    MailboxMarkAsRead(position, index);
    return;
  }
}

}  // namespace

// Puts the rendered text into the given viewer, cut at kEditorMaxViewText, and hands back the
// editor's code, which LoadViewer takes as failure when negative. The rendered string is a
// temporary that lives until EditorSetText returns.
int16_t MailboxShowInViewer(uint16_t viewer, const MessageRecord& message) {
  static constexpr char kCutNote[] = "\r\n\r\n[The rest of this message is too long to show here.]";
  // Outside the pool: the viewer's own block is the one copy there.
  return EditorSetText(viewer, RenderMessageTextUpTo(message, kEditorMaxViewText, kCutNote).c_str());
}

// Takes over the opening fields that MailboxOpenSelected leaves in gScreen. They are copied and
// cleared before anything is marked, so a second call finds -1 and false and does nothing.
void MailboxMarkOpenedRead() {
  const int position = gScreen.openingPosition;
  const int32_t index = gScreen.openingIndex;
  const bool fromPopup = gScreen.openingFromPopup;
  gScreen.openingPosition = -1;
  gScreen.openingIndex = -1;
  gScreen.openingFromPopup = false;
  if (position >= 0 && index >= 0) MailboxMarkAsRead(position, index);
  // The pop-up settles the new mark itself when the view closes.
  if (fromPopup) SendReceipt(gCurrentMessage, kReceiptRead);
}

// Replaces gCurrentMessage with the stored record at index. A false return leaves the record empty
// or released, while after true the caller has to release it.
bool MailboxReadCurrent(int32_t index) {
  MailboxSlot* box = gScreen.mailbox;
  MessageRecordRelease(gCurrentMessage);
  MessageRecordInit(gCurrentMessage);
  if (!box || index < 0 || OpenIndex(box) < 0) return false;
  // The index is resolved again while the mailbox index is open. A negative answer skips the read,
  // and the user is told only after CloseIndex, so no message box waits on an open index.
  const int32_t now = MailboxResolveIndex(box, index);
  const int16_t r = now >= 0 ? ReadStoredMessage(box, now, gCurrentMessage) : kStoreErrNoMore;
  CloseIndex(box);
  if (now < 0) MailboxTellChangedElsewhere();
  if (r < 0) {
    MessageRecordRelease(gCurrentMessage);
    return false;
  }
  return true;
}

// Loads the selected message into gCurrentMessage, keeps it there while the chosen screen runs,
// and releases it afterwards. A draft goes to the create form whatever dialog was asked for.
void MailboxOpenSelected(int dialog) {
  const int32_t position = MenuCheckExactlyOne(mailbox::kList);
  if (position < 0) return;
  MailboxMakeCurrent(position);
  gScreen.position = position;
  const int32_t index = MailboxIndexAt(position);
  if (!MailboxReadCurrent(index)) return;
  if (IsDraft(gCurrentMessage)) {
    // This clears the flag in the loaded copy; the stored record is not written here.
    gCurrentMessage.draftFlags &= static_cast<uint16_t>(~kDraftFlag);
    gScreen.editingDraft = true;
    // Emptied first, so that an unreadable summary does not leave the origin of an earlier draft
    // behind.
    gScreen.draftOrigin = DraftOrigin{};
    if (MailboxReadSummary(index, gScreen.draftOrigin.summary)) {
      gScreen.draftOrigin.index = index;
      const std::string name = MailboxNameOf(index);
      std::snprintf(gScreen.draftOrigin.name, sizeof gScreen.draftOrigin.name, "%s", name.c_str());
    }
    ComposeRun(kDlgCreateForm);
  } else {
    // These must be set before the dialog runs, since its EvInit consumes them through
    // MailboxMarkOpenedRead.
    gScreen.openingPosition = position;
    gScreen.openingIndex = index;
    ListSetRedraw(mailbox::kList, 0);  // the list stays hidden under the screen
    if (dialog == kDlgViewForm) {
      MenuRunDialog(kDlgViewForm);
    } else {
      ComposeRun(dialog);
    }
    gScreen.openingPosition = -1;  // a screen that could not show it leaves it new
    gScreen.openingIndex = -1;
  }
  MessageRecordRelease(gCurrentMessage);
}

void CmdView(UiEvent*) { MailboxOpenSelected(kDlgViewForm); }

// Next moves to a lower list position and Previous to a higher one.
void CmdViewNext(UiEvent*) { Step(-1, kMsgNextFromPopup); }
void CmdViewPrevious(UiEvent*) { Step(1, kMsgPreviousFromPopup); }

// Runs the view from EvInit to close. EvInit raises viewDepth and pushes the status line only
// after the text is loaded, and the closing path at the end undoes both, so a failed start must
// return before either.
int16_t ViewMessageHandler(UiEvent* ev) {
  HelpContextTrack(ev);
  switch (ev->op) {
    case EvInit:
      gScreen.viewOpened = false;
      if (!LoadViewer()) {
        MsgBox(kErrNoMemory, nullptr);
        MailboxRequestRefresh();  // the list under the view draws again
        return HelpContextLeave(1);
      }
      gScreen.viewOpened = true;
      MailboxMarkOpenedRead();
      ++gScreen.viewDepth;
      StatusLine("View Message", kStatusPush);
      return 0;
    case EvCommand:
      if (ev->w1 != view_form::kEsc) return 0;
      break;
    case EvMenuCommand:
      MenuSetOutcome(kOutcomeStay);
      MenuDispatch(ev);
      // The outcome is the one of the dispatch just finished. Anything but kOutcomeStay closes the
      // view, kOutcomeLeave and kOutcomeClose alike.
      if (MenuOutcome() == kOutcomeStay) return 0;
      break;
    default:
      return 0;
  }
  --gScreen.viewDepth;
  StatusLine(nullptr, kStatusPop);
  MailboxRequestRefresh();
  return HelpContextLeave(1);
}
