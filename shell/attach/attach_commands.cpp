#include "shell/attach/attach_commands.h"

#include "shell/attach/attach_extract.h"
#include "shell/attach/attach_popup.h"
#include "shell/compose/insert_file.h"
#include "shell/mailbox/mailbox_screen.h"
#include "shell/core/mailbox_screen_state.h"
#include "shell/menu/menu_dispatch.h"
#include "shell/mailbox/save_dialog.h"
#include "store/mailbox.h"
#include "store/message.h"
#include "ui/table/dialog_ids.h"

void CmdSaveMailbox(UiEvent*) {
  if (MenuCheckAtLeastOne(mailbox::kList) < 0) return;
  RunSaveMessage(SaveSource::MarkedMessages, kBarFromMain);
}

void CmdSaveView(UiEvent*) { RunSaveMessage(SaveSource::Viewer, kBarFromView); }
void CmdSaveCompose(UiEvent*) { RunSaveMessage(SaveSource::ComposeBody, kBarFromCompose); }
void CmdInsertFile(UiEvent*) { RunInsertFile(kBarFromCompose); }

void CmdExtractMailbox(UiEvent*) {
  const int32_t position = MenuCheckExactlyOne(mailbox::kList);
  if (position < 0) return;
  MailboxMakeCurrent(position);
  if (MailboxReadCurrent(MailboxIndexAt(position))) RunExtractAttachments(gCurrentMessage, kBarFromMain);
  MessageRecordRelease(gCurrentMessage);
}

void CmdExtractView(UiEvent*) { RunExtractAttachments(gCurrentMessage, kBarFromView); }
