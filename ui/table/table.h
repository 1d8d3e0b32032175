// The client's dialog definitions: every window's items, ids, rectangles,
// labels and accelerators, and the palette kind it is drawn with.  The
// screens own the handlers; this module only owns the layout.
#pragma once
#include <cstdint>

#include "ui/dialog/dialog.h"

// Dialog numbers (the index into the dialog table).  40 and 42 are empty.
enum DialogNumber : int {
  kDlgMailbox = 0,
  kDlgLogin = 1,
  kDlgLogoutNames = 2,
  kDlgOpenMailbox = 3,
  kDlgCreateForm = 4,
  kDlgHandling = 5,
  kDlgViewForm = 6,
  kDlgRecipientList = 7,
  kDlgEditAddressBook = 8,
  kDlgEditMailingList = 9,
  kDlgMailAlert = 10,
  kDlgAddToMailingList = 11,
  kDlgSearchMail = 12,
  kDlgReplyForm = 13,
  kDlgForwardForm = 14,
  kDlgInsertFile = 15,
  kDlgSaveMessage = 16,
  kDlgBuildAttachments = 17,
  kDlgExtractAttachments = 18,
  kDlgExtractOne = 19,
  kDlgExtractMultiple = 20,
  kDlgPublicLists = 21,
  kDlgPrintNamesLists = 22,
  kDlgIncomingMail = 23,
  kDlgSetColors = 24,
  kDlgSetLogin = 25,
  kDlgSetMailboxPath = 26,
  kDlgSetPrinterPort = 27,
  kDlgAddressBooks = 28,
  kDlgMailingListFile = 29,
  kDlgNewMessages = 30,
  kDlgAbout = 31,
  kDlgMessageSent = 32,
  kDlgChooseFrom = 33,
  kDlgDeliveryStatus = 34,
  kDlgChangePassword = 35,
  kDlgEncryptionPassword = 36,
  kDlgFileExists = 37,
  kDlgPrint = 38,
  kDlgHelp = 39,
  kDlgAttachmentType = 41,
};

// Definition of dialog `number`, or null for the empty entries (40, 42)
// and numbers outside 0..42.  The items are the live table: option
// buttons keep their selection in them and menu-bar ids get rewritten.
DialogDef* DialogTableDef(int number);

// Palette kind (kPaletteMain, kPalettePopup, kPaletteForm) of a dialog;
// kPalettePopup for empty entries.
uint8_t DialogTablePaletteKind(int number);

// Puts every definition and its palette kind into the engine's dialog
// table.  Handlers are left for the screens to install.
void DialogTableInstall();

// Text of the About box's second title line.
extern const char kAboutSecondLine[];
