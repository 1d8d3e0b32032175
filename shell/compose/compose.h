// The compose screens: Create (dialog 4, also a saved draft), Reply (13)
// and Forward (14), their commands and the dialogs they open (Handling,
// Choose From, Encryption Password, Message sent, Delivery Status).
#pragma once
#include <cstdint>

#include "ui/dialog/dialog.h"

// The compose commands.
void CmdCreate(UiEvent* ev);
void CmdSend(UiEvent* ev);
void CmdSaveDraft(UiEvent* ev);
void CmdHandling(UiEvent* ev);
void CmdLists(UiEvent* ev);
void CmdReplyFromList(UiEvent* ev);
void CmdForwardFromList(UiEvent* ev);
void CmdReplyFromView(UiEvent* ev);
void CmdForwardFromView(UiEvent* ev);
// What sending asks of the shell: the shown mailbox, the settings, and
// where a copy kept in the shown mailbox goes in its list.
struct SendEnvironment;
SendEnvironment ComposeSendEnvironment();

// Tells the user when keys just typed held characters that were replaced
// (once per message while a compose screen runs).
void TellReplacedInput();

// Runs compose screen `dialog` on the current message (the source of a
// reply or forward, or a draft when gScreen.editingDraft is set), then
// releases the current message.  The outcome flag is left at "stay".
void ComposeRun(int dialog);

// With a compose screen open, stores its content as a draft in the
// user's own mailbox without asking anything (attachments left out);
// for a hang-up.  True when a draft was stored.
bool ComposeKeepAsDraft();

// The "Encryption Password" question: fills `password` (16 bytes), empty
// when the user cancelled.  0, or the code of a dialog that cannot run.
int16_t AskEncryptionPassword(char* password);
