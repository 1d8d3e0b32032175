/*
 * Binds the shell's menu commands and dialogs to the functions that carry them out. Two constant
 * tables hold the pairs: a command row has an id, a label and a function, a dialog row a dialog
 * number, a name and a handler. InstallCommands goes over both tables and passes on each number
 * with its function; ScreensRegister calls it once the control types are registered. A command
 * that opens a dialog depends on both tables: kCmdAbout leads to CmdAbout, which runs kDlgAbout,
 * whose events then go to AboutHandler.
 */
#include "shell/startup/command_table.h"

#include "shell/setup/about.h"
#include "shell/arrival/arrival.h"
#include "shell/attach/attach_commands.h"
#include "shell/attach/attach_extract.h"
#include "shell/attach/attachment_type.h"
#include "shell/compose/compose.h"
#include "shell/compose/compose_dialogs.h"
#include "shell/core/compose_state.h"
#include "shell/help/help_dialog.h"
#include "shell/arrival/incoming_popup.h"
#include "shell/compose/insert_file.h"
#include "shell/login/login.h"
#include "shell/arrival/mail_alert.h"
#include "shell/mailbox/mailbox_screen.h"
#include "shell/names/names_screens.h"
#include "shell/names/names_screens_internal.h"
#include "shell/print/print_dialogs.h"
#include "shell/mailbox/save_dialog.h"
#include "shell/mailbox/search_dialog.h"
#include "shell/setup/setup_dialogs.h"

namespace {

// In menu order: bars, then the pull-downs left to right.  The bar items
// that open a pull-down have no row.
const CommandRow kCommands[] = {
    {kCmdHelp, kLabelHelp, CmdHelp},
    {kCmdCreate, kLabelCreate, CmdCreate},
    {kCmdListsBuild, kLabelListsBuild, CmdLists},
    {kCmdSend, kLabelSend, CmdSend},
    // F3-Mailbox
    {kCmdView, kLabelView, CmdView},
    {kCmdReply, kLabelReply, CmdReplyFromList},
    {kCmdForward, kLabelForward, CmdForwardFromList},
    {kCmdSaveMailbox, kLabelSaveMailbox, CmdSaveMailbox},
    {kCmdExtractMailbox, kLabelExtractMailbox, CmdExtractMailbox},
    {kCmdPrintItem, kLabelPrintItem, CmdPrintItem},
    {kCmdPrintList, kLabelPrintList, CmdPrintList},
    {kCmdSearch, kLabelSearch, CmdSearch},
    {kCmdDeleteMailbox, kLabelDeleteMailbox, CmdDeleteFromList},
    // F4-System
    {kCmdLogin, kLabelLogin, CmdLogin},
    {kCmdLogout, kLabelLogout, CmdLogout},
    {kCmdOpenMailbox, kLabelOpenMailbox, CmdOpenMailbox},
    {kCmdAbout, kLabelAbout, CmdAbout},
    {kCmdExitOrvel, kLabelExitOrvel, CmdLeave},
    // F5-Names
    {kCmdAddresses, kLabelAddresses, CmdAddresses},
    {kCmdMailingLists, kLabelMailingLists, CmdMailingLists},
    {kCmdPublicLists, kLabelPublicLists, CmdPublicLists},
    {kCmdAddressBooks, kLabelAddressBooks, CmdAddressBooks},
    {kCmdMailingListFile, kLabelMailingListFile, CmdMailingListFile},
    {kCmdPrintLists, kLabelPrintLists, CmdPrintNamesLists},
    // F6-Setup
    {kCmdLoginOptions, kLabelLoginOptions, CmdLoginOptions},
    {kCmdSetColors, kLabelSetColors, CmdSetColors},
    {kCmdSetPrinterPort, kLabelSetPrinterPort, CmdSetPrinterPort},
    {kCmdSetMailAlert, kLabelSetMailAlert, CmdSetMailAlert},
    {kCmdSetMailboxPath, kLabelSetMailboxPath, CmdSetMailboxPath},
    // F8-Options of the compose bar
    {kCmdHandling, kLabelHandling, CmdHandling},
    {kCmdSaveDraft, kLabelSaveDraft, CmdSaveDraft},
    {kCmdInsertFile, kLabelInsertFile, CmdInsertFile},
    {kCmdSaveCompose, kLabelSaveCompose, CmdSaveCompose},
    {kCmdExitCompose, kLabelExitCompose, CmdLeave},
    // F8-Options of the view bar
    {kCmdViewNext, kLabelViewNext, CmdViewNext},
    {kCmdViewPrevious, kLabelViewPrevious, CmdViewPrevious},
    {kCmdViewReply, kLabelViewReply, CmdReplyFromView},
    {kCmdViewForward, kLabelViewForward, CmdForwardFromView},
    {kCmdSaveView, kLabelSaveView, CmdSaveView},
    {kCmdExtractView, kLabelExtractView, CmdExtractView},
    {kCmdPrintView, kLabelPrintView, CmdPrintView},
    {kCmdDeleteView, kLabelDeleteView, CmdDeleteFromView},
    {kCmdExitView, kLabelExitView, CmdLeave},
};

// In dialog number order; 40 and 42 are empty.
const DialogRow kDialogs[] = {
    {kDlgMailbox, "Mailbox screen", MailboxScreenHandler},
    {kDlgLogin, "Login", LoginDialogHandler},
    {kDlgLogoutNames, "Select Names to Logout", LogoutNamesHandler},
    {kDlgOpenMailbox, "Open Mailbox", OpenMailboxHandler},
    {kDlgCreateForm, "Create Message form", ComposeHandler},
    {kDlgHandling, "Handling", HandlingHandler},
    {kDlgViewForm, "View Message form", ViewMessageHandler},
    {kDlgRecipientList, "Create recipient list", CreateToListHandler},
    {kDlgEditAddressBook, "Edit Address Book", EditAddressBookHandler},
    {kDlgEditMailingList, "Edit Mailing List", EditMailingListHandler},
    {kDlgMailAlert, "Set Mail Alert", MailAlertHandler},
    {kDlgAddToMailingList, "Add Users to Mailing List", AddUsersHandler},
    {kDlgSearchMail, "Search Mail", SearchMailHandler},
    {kDlgReplyForm, "Reply form", ComposeHandler},
    {kDlgForwardForm, "Forward form", ComposeHandler},
    {kDlgInsertFile, "Insert File", InsertFileHandler},
    {kDlgSaveMessage, "Save Message", SaveMessageHandler},
    {kDlgBuildAttachments, "Build Attachment List", BuildAttachmentsHandler},
    {kDlgExtractAttachments, "Extract Attachments", ExtractAttachmentsHandler},
    {kDlgExtractOne, "Extract one attachment", ExtractOneHandler},
    {kDlgExtractMultiple, "Extract multiple", ExtractMultipleHandler},
    {kDlgPublicLists, "Public Lists", PublicListsHandler},
    {kDlgPrintNamesLists, "Print Names Lists", PrintNamesListsHandler},
    {kDlgIncomingMail, "Incoming Mail", IncomingPopupHandler},
    {kDlgSetColors, "Set Colors", SetColorsHandler},
    {kDlgSetLogin, "Set Login/Password", SetLoginHandler},
    {kDlgSetMailboxPath, "Set Mailbox path", SetMailboxPathHandler},
    {kDlgSetPrinterPort, "Set Printer Port", SetPrinterPortHandler},
    {kDlgAddressBooks, "Address Books", AddressBooksFileHandler},
    {kDlgMailingListFile, "Mailing List File", MailingListFileHandler},
    {kDlgNewMessages, "New Messages", NewMessagesHandler},
    {kDlgAbout, "About box", AboutHandler},
    {kDlgMessageSent, "Message sent", MessageSentHandler},
    {kDlgChooseFrom, "Choose From", ChooseFromHandler},
    {kDlgDeliveryStatus, "Delivery Status", DeliveryStatusHandler},
    {kDlgChangePassword, "Change Password", ChangePasswordHandler},
    {kDlgEncryptionPassword, "Encryption Password", EncryptionPasswordHandler},
    {kDlgFileExists, "File Already Exists", FileExistsHandler},
    {kDlgPrint, "Print", PrintDialogHandler},
    {kDlgHelp, "ON-LINE HELP", HelpDialogHandler},
    {kDlgAttachmentType, "Attachment Type", AttachmentTypeHandler},
};

}  // namespace

// The span refers to the constant table itself, which lives as long as the program, so a caller
// may keep it. Ids are the key here, not functions: CmdLeave stands in three rows, for leaving the
// program, the compose screen and the view screen.
std::span<const CommandRow> CommandRows() { return kCommands; }
// A view of the table in the same way, with the dialog names that InstallCommands does not pass
// on. A handler does not identify its dialog either: the create, reply and forward forms share
// ComposeHandler.
std::span<const DialogRow> DialogRows() { return kDialogs; }

// Needs the dialog table in place, since handlers are attached to dialogs by number. It reports no
// failure, and ScreensRegister goes straight on to the hooks. SetupCommandsRegister sets some of
// the same ids to the same functions, so the order of the two calls makes no difference as long as
// their rows agree.
void InstallCommands() {
  // Only the id and the function are passed; the label serves those who read CommandRows. Bar
  // items that open a pull-down have no row and so get no function here.
  for (const CommandRow& row : kCommands) MenuSetCommand(row.id, row.fn);
  // One handler may be set for several dialogs, so ComposeHandler is passed three times, each time
  // with another dialog number.
  for (const DialogRow& row : kDialogs) DlgSetHandler(row.dialog, row.fn);
}
