#include "shell/screens.h"

#include "shell/setup/about.h"
#include "shell/arrival/arrival.h"
#include "shell/attach/attach_commands.h"
#include "shell/compose/compose.h"
#include "shell/help/help_context.h"
#include "shell/help/help_dialog.h"
#include "shell/arrival/incoming_popup.h"
#include "shell/login/login.h"
#include "shell/arrival/mail_alert.h"
#include "shell/mailbox/mailbox_screen.h"
#include "shell/menu/menu_bar.h"
#include "shell/menu/menu_dispatch.h"
#include "shell/names/names_screens.h"
#include "shell/setup/setup_dialogs.h"
#include "store/notify.h"
#include "ui/msgbox/msgbox.h"
#include "ui/table/table.h"

namespace {

struct Row {
  uint16_t id;
  MenuCommandFn fn;
};

const Row kRows[] = {
    {kCmdView, CmdView},
    {kCmdDeleteMailbox, CmdDeleteFromList},
    {kCmdLogin, CmdLogin},
    {kCmdLogout, CmdLogout},
    {kCmdOpenMailbox, CmdOpenMailbox},
    {kCmdExitOrvel, CmdLeave},
    {kCmdLoginOptions, CmdLoginOptions},
    {kCmdExitCompose, CmdLeave},
    {kCmdViewNext, CmdViewNext},
    {kCmdDeleteView, CmdDeleteFromView},
    {kCmdExitView, CmdLeave},
    {kCmdAbout, CmdAbout},
    {kCmdViewPrevious, CmdViewPrevious},
    {kCmdHelp, CmdHelp},
    {kCmdSetMailAlert, CmdSetMailAlert},
};

struct Handler {
  int dialog;
  DlgHandler fn;
};

const Handler kHandlers[] = {
    {kDlgMailbox, MailboxScreenHandler},   {kDlgLogin, LoginDialogHandler},
    {kDlgLogoutNames, LogoutNamesHandler}, {kDlgOpenMailbox, OpenMailboxHandler},
    {kDlgViewForm, ViewMessageHandler},    {kDlgSetLogin, SetLoginHandler},
    {kDlgAbout, AboutHandler},             {kDlgChangePassword, ChangePasswordHandler},
    {kDlgMailAlert, MailAlertHandler},     {kDlgIncomingMail, IncomingPopupHandler},
    {kDlgNewMessages, NewMessagesHandler},
};

int16_t ShowStoreMessage(int16_t code, const char* extra) { return MsgBox(code, extra); }

}  // namespace

int ScreensRegister() {
  if (MenuBarRegister() < 0) return -500;
  for (const Row& row : kRows) MenuSetCommand(row.id, row.fn);
  for (const Handler& h : kHandlers) DlgSetHandler(h.dialog, h.fn);
  AttachCommandsRegister();
  NamesScreensRegister();
  SetupCommandsRegister();
  if (HelpRegister() < 0) return -500;
  StoreSetMessageFn(ShowStoreMessage);
  return ComposeRegister();
}
