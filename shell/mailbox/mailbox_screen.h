// The mailbox screen (dialog 0): the list of one mailbox, newest first,
// with its start-up login and exit; View Message (dialog 6) with View
// next and previous; deleting; Open Mailbox (dialog 3).
#pragma once
#include <cstdint>
#include <string>

#include "shell/core/mailbox_screen_state.h"
#include "store/record.h"
#include "ui/dialog/dialog.h"

// The message that view, reply, forward and compose work on.
extern MessageRecord gCurrentMessage;

int16_t MailboxScreenHandler(UiEvent* ev);
int16_t ViewMessageHandler(UiEvent* ev);
int16_t OpenMailboxHandler(UiEvent* ev);

// Reads the mailbox again when asked to and composes the title; cheap
// when nothing is pending.
void MailboxUpdateList();
// Inserts the line of a message at a list position; its index, or a
// negative code.
int32_t MailboxInsertLine(const IndexSummary& summary, int32_t index, int position);
// The same for a message that comes in while the list is in use (an
// arrival, a kept copy): the marker stays on the message it was on.
int32_t MailboxInsertArrived(const IndexSummary& summary, int32_t index, int position);
// Lines put in above the window: the list follows a marker on its top
// row when it can, otherwise the status line counts them until seen.
void MailboxShowLinesAbove(int count, bool markerOnTop);

// Reads the list again when another process wrote the index since this
// one last had it (a stat), keeping the marker, the marks and the window
// on their messages.  `chosenGone`: the message of the marker or of a
// mark is no longer there.
struct MailboxSyncResult {
  bool reloaded = false;
  bool chosenGone = false;
};
MailboxSyncResult MailboxSync();
// With the shown index open: where the message of list index `index` is
// now (found by its file name), or -1 when it is gone.  A moved message
// has the list read again at the next chance.
int32_t MailboxResolveIndex(MailboxSlot* box, int32_t index);
void MailboxTellChangedElsewhere();
// The file name list index `index` stands for, or "".
std::string MailboxNameOf(int32_t index);

// The mailbox index carried by list line `position`, or -1.
int32_t MailboxIndexAt(int position);
// Reads message `index` of the shown mailbox into gCurrentMessage; false
// (and an empty record) when it cannot be read.
bool MailboxReadCurrent(int32_t index);
// Clears the new mark of the message at (position, index) and rebuilds
// its line.
void MailboxMarkAsRead(int position, int32_t index);
// A screen opened on the selected message has shown it: now it is read
// (and its receipt sent).  Nothing when no message is being opened.
void MailboxMarkOpenedRead();
// The message as text into a viewer (dialog item id); a text longer than
// the viewer holds is cut and says so at its end.  0, or -500 / -600.
int16_t MailboxShowInViewer(uint16_t viewer, const MessageRecord& message);

// Leaves multiple selection after a command acted on the marked lines:
// the marks go, the marker stays where it is.
void MailboxEndMarks();
// The one line a command acts on becomes the current line, out of
// multiple selection.
void MailboxMakeCurrent(int position);

// Reads the summary of message `index` of the shown mailbox; false when
// it cannot be read.
bool MailboxReadSummary(int32_t index, IndexSummary& summary);
// Deletes a reopened draft from the shown mailbox, and its line, when
// the index still holds that draft; nothing otherwise.
void MailboxRemoveDraft(const DraftOrigin& origin);

// The exit question and its status text; true when the screen may end.
bool MailboxConfirmExit();
// Start-up login; false when the user chose to leave.
bool MailboxStartupLogin();

// Reads the selected message into the current message and runs dialog
// 6 (view), 13 (reply) or 14 (forward) on it; a saved draft opens in
// the Create screen whatever was asked.
void MailboxOpenSelected(int dialog);

// Command rows.
void CmdView(UiEvent* ev);
void CmdDeleteFromList(UiEvent* ev);
void CmdDeleteFromView(UiEvent* ev);
void CmdOpenMailbox(UiEvent* ev);
void CmdViewNext(UiEvent* ev);
void CmdViewPrevious(UiEvent* ev);
void CmdLeave(UiEvent* ev);       // Exit Orvel, Exit (compose), Exit (view)
