/*
 * Connects the save, insert, extract and search commands to the menu and routes the store's
 * warnings to a message box. The save, insert and extract commands name the screen they start
 * from, which picks the pop-up's menu bar. Those started from the mailbox list check its selection
 * first and end quietly on a negative answer.
 */
#include "shell/attach_commands.h"

#include "shell/attach_extract.h"
#include "shell/attach_popup.h"
#include "shell/insert_file.h"
#include "shell/mailbox_screen.h"
#include "shell/mailbox_screen_state.h"
#include "shell/menu_dispatch.h"
#include "shell/save_dialog.h"
#include "shell/search_dialog.h"
#include "store/mailbox.h"
#include "store/message.h"
#include "store/notify.h"
#include "ui/table/dialog_ids.h"

namespace {

constexpr uint16_t kCmdInsertFile = 292;
constexpr uint16_t kCmdSaveCompose = 293;
constexpr uint16_t kCmdSaveView = 298;

void CmdSaveMailbox(UiEvent*) {
  if (MenuCheckAtLeastOne(mailbox::kList) < 0) return;
  RunSaveMessage(SaveSource::MarkedMessages, kBarFromMain);
}

void CmdSaveView(UiEvent*) { RunSaveMessage(SaveSource::Viewer, kBarFromView); }
void CmdSaveCompose(UiEvent*) { RunSaveMessage(SaveSource::ComposeBody, kBarFromCompose); }
void CmdInsertFile(UiEvent*) { RunInsertFile(kBarFromCompose); }

void CmdExtractMailbox(UiEvent*) {
  const int16_t position = MenuCheckExactlyOne(mailbox::kList);
  if (position < 0) return;
  // The checked value is a position in the list, so it is turned into a mailbox index before
  // reading.
  if (MailboxReadCurrent(MailboxIndexAt(position))) RunExtractAttachments(gCurrentMessage, kBarFromMain);
  // Runs after a failed read too, so the list command leaves no message loaded.
  MessageRecordRelease(gCurrentMessage);
}

// Works on the message already being viewed, so nothing is read or released here.
void CmdExtractView(UiEvent*) { RunExtractAttachments(gCurrentMessage, kBarFromView); }

}  // namespace

void AttachCommandsRegister() {
  StoreSetWarningFn(ShowWarning);
  MenuSetCommand(kCmdSaveMailbox, CmdSaveMailbox);
  MenuSetCommand(kCmdSaveView, CmdSaveView);
  MenuSetCommand(kCmdSaveCompose, CmdSaveCompose);
  MenuSetCommand(kCmdInsertFile, CmdInsertFile);
  MenuSetCommand(kCmdExtractMailbox, CmdExtractMailbox);
  MenuSetCommand(kCmdExtractView, CmdExtractView);
  MenuSetCommand(kCmdSearch, CmdSearch);
}
