// The fixed message table: every code the client can show, with its kind,
// title and text.  Texts are the system's own, letter for letter.
#include <iterator>

#include "ui/msgbox/msgbox.h"

namespace {

// Each row pairs a code with its kind, title and text, and callers receive pointers into this
// array rather than copies. The kind is a set of bits: kMsgOk is 0, so kMsgOk | kMsgExtraLine is 2
// and kMsgYesNo | kMsgExtraLine is 3; an OK box shows only as the yes/no bit being clear. The
// title does not settle the kind, since kMsgPrinterNotReady asks a question under "SORRY!". That
// row must stay yes/no, because ReportFileError compares its answer with kMsgYes to decide on a
// retry. A null text stands for gMsgText, which has to be filled before such a code is shown.
const MsgEntry kMessages[] = {
    {kErrNoMemory, kMsgOk, "SORRY!", "Not enough memory for requested operation."},
    {kMsgPrinterNotReady, kMsgYesNo, "SORRY!", "Printer not ready, retry?"},
    {kFileErrOther, kMsgOk | kMsgExtraLine, "SORRY!", "Error opening file"},
    {kFileErrDiskFull, kMsgOk, "SORRY!", "Disk is full."},
    {kFileErrNotFound, kMsgOk | kMsgExtraLine, "SORRY!", "Could not find"},
    {kFileErrAccess, kMsgOk | kMsgExtraLine, "SORRY!", "File access violation"},
    {kFileErrLocked, kMsgOk | kMsgExtraLine, "SORRY!", "File access violation"},
    {kFileErrSharing, kMsgOk | kMsgExtraLine, "SORRY!", "File access violation"},
    {kFileErrNoPath, kMsgOk | kMsgExtraLine, "SORRY!", "Path does not exist"},
    {kDirErrFailed, kMsgOk, "SORRY!", "Unable to operate on directory."},
    {kDirErrCreate, kMsgOk | kMsgExtraLine, "SORRY!", "Unable to create directory"},
    {kDirErrRemove, kMsgOk | kMsgExtraLine, "SORRY!", "Unable to delete directory"},
    {kDirErrChange, kMsgOk | kMsgExtraLine, "SORRY!", "Directory does not exist"},
    {kDirErrDrive, kMsgOk | kMsgExtraLine, "SORRY!", "Unable to access volume"},
    {kDirErrAtRoot, kMsgOk, "SORRY!", ".. not accessible from root directory."},
    {kMsgBadMailboxFormat, kMsgOk, "SORRY!", "Incompatable mailbox format."},
    {kMsgIllegalName, kMsgOk | kMsgExtraLine, "SORRY!", "Illegal name syntax"},
    {kMsgNameAbsent, kMsgOk | kMsgExtraLine, "SORRY!", "Name does not exist"},
    {kMsgNameExists, kMsgYesNo | kMsgExtraLine, "WARNING", "Name already exists. Replace ?"},
    {kMsgListsCycle, kMsgOk, "WARNING", "Mailing lists contain cycle."},
    {kMsgNamesFileLine, kMsgOk | kMsgExtraLine, "WARNING", nullptr},
    {kMsgRouteSyntax, kMsgOk, "SORRY!", "Route syntax error."},
    {kMsgRouteQuote, kMsgOk, "SORRY!", "Unmatched quote in route."},
    {kMsgRouteCharacter, kMsgOk, "SORRY!", "Illegal character in route."},
    {kMsgRouteTooLong, kMsgOk, "SORRY!", "Route element too long."},
    {kMsgOnlyOne, kMsgOk, "SORRY!", "Option operates on only one item."},
    {kMsgSelectItem, kMsgOk, "SORRY!", "An item must be selected."},
    {kMsgPermissionDenied, kMsgOk, "SORRY!", "Permission denied."},
    {kMsgNotInstalled, kMsgOk, "SORRY!", "Dispatcher is not installed."},
    {kMsgNetworkInit, kMsgOk, "SORRY!", "Error in network initialization."},
    {kMsgNoMailIni, kMsgOk, "SORRY!", "Unable to find MAIL.INI."},
    {kMsgFileNotFound, kMsgOk | kMsgExtraLine, "SORRY!", "Could not find file"},
    {kMsgTextBuffer, kMsgOk, "WARNING", nullptr},
    {kMsgBadAutoLoginFile, kMsgOk | kMsgExtraLine, "WARNING", "Bad auto login file syntax in"},
    {kMsgBadAddressBookFile, kMsgOk | kMsgExtraLine, "WARNING", "Bad address book file syntax in"},
    {kMsgBadMailingListFile, kMsgOk | kMsgExtraLine, "WARNING", "Bad mailing list file syntax in"},
    {kMsgBadPublicAddressBookFile, kMsgOk | kMsgExtraLine, "WARNING", "Bad address book file syntax in"},
    {kMsgBadPublicMailingListFile, kMsgOk | kMsgExtraLine, "WARNING", "Bad mailing list file syntax in"},
    {kMsgNoRecipients, kMsgOk, "SORRY!", "No recipients specified."},
    {kMsgInvalidNumber, kMsgOk, "SORRY!", "Invalid number."},
    {kMsgIncorrectLogin, kMsgOk, "SORRY!", "Incorrect username or password."},
    {kMsgExitQuestion, kMsgYesNo, "WARNING", "Are you sure you want to exit Orvel ?"},
    {kMsgExitReply, kMsgYesNo, "WARNING", "Are you sure you want to exit Reply ?"},
    {kMsgExitForward, kMsgYesNo, "WARNING", "Are you sure you want to exit Forward ?"},
    {kMsgExitCreate, kMsgYesNo, "WARNING", "Are you sure you want to exit Create ?"},
    {kMsgAddCycle, kMsgOk, "SORRY!", "Adding name would create cycle."},
    {kMsgCreateIt, kMsgYesNo, "WARNING", "File does not exist, Create it?"},
    {kMsgPasswordsDiffer, kMsgOk, "SORRY!", "Passwords do not match."},
    {kMsgDeleteQuestion, kMsgYesNo, "WARNING", "Are you sure you want to delete ?"},
    {kMsgNoHelpFile, kMsgOk, "SORRY!", "Unable to find help file."},
    {kMsgAttachmentInList, kMsgOk, "SORRY!", "Attachment already in list."},
    {kMsgAttachmentNotInList, kMsgOk, "SORRY!", "Attachment not in list."},
    {kMsgOverwrite, kMsgYesNo | kMsgExtraLine, "WARNING", "File exists, overwrite it ?"},
    {kMsgDraftAttachments, kMsgYesNo, "WARNING", "Cannot save attachments with draft, continue?"},
    {kMsgNoAttachments, kMsgOk, "SORRY!", "There are no attachments."},
    {kMsgNoMore, kMsgOk, "SORRY!", "No more messages to view."},
    {kMsgFromNotLoggedIn, kMsgOk, "SORRY!", "User in FROM field is not Logged in."},
    {kMsgNoListHere, kMsgOk, "SORRY!", "Cannot build list in the current field."},
    {kMsgListRoute, kMsgOk, "WARNING", "A mailing list can not have a route."},
    {kMsgListUndefined, kMsgOk, "SORRY!", "Mailing list is not defined"},
    {kMsgBadDate, kMsgOk, "SORRY!", "Illegal date format."},
    {kMsgAttachmentMissing, kMsgYesNo | kMsgExtraLine, "WARNING", "Can't find attachment, continue ?"},
    {kMsgListExists, kMsgOk | kMsgExtraLine, "SORRY!", "Mailing list already exists"},
    {kMsgCannotView, kMsgOk, "SORRY!", "Cannot view from this popup."},
    {kMsgNextFromPopup, kMsgOk, "SORRY!", "Cannot view next from popup."},
    {kMsgPreviousFromPopup, kMsgOk, "SORRY!", "Cannot view previous from popup."},
    {kMsgCannotChange, kMsgOk, "SORRY!", "Unable to change password."},
    {kMsgNoLoginName, kMsgOk, "SORRY!", "Unable to determine login name."},
    {kMsgCopiesQuestion, kMsgYesNo | kMsgExtraLine, "SORRY!", "Are you sure you want to print"},
    {kMsgInsertTooLarge, kMsgOk | kMsgExtraLine, "SORRY!", "File is larger than the editor holds."},
    {kMsgInsertNoRoom, kMsgOk, "SORRY!", "Not enough room in the editor for the file."},
    {kMsgDeleteMarked, kMsgYesNo, "WARNING", nullptr},
    {kMsgOwnMailboxOnly, kMsgOk, "WARNING", "Saved to your mailbox only."},
    {kMsgNoLibrary, kMsgOk, "SORRY!", "Unable to locate the OS/2 Dispatcher DLL"},
};

}  // namespace

// Walks the table from the top and answers the first row whose code matches, so the order of rows
// matters only if two share a code: the later one could never be reached. The pointer refers to
// constant static data; it stays valid for the whole run and the caller must not free it. A found
// row may still carry a null text, so finding an entry does not mean its text can be read
// directly.
const MsgEntry* MsgLookup(int16_t code) {
  // The loop variable has to be a reference: with a copy, the address returned below would point
  // at a local that is gone once the function returns.
  for (const MsgEntry& entry : kMessages) {
    // Only the code is compared; whether the row wants an extra line or a yes/no answer is left
    // for the caller to read from its kind.
    if (entry.code == code) return &entry;
  }
  // Null is an ordinary result here, not a failure, and must be tested before any field is used.
  return nullptr;
}

// The count comes from the array itself, so adding or removing a row needs no second change. The
// cast makes it a signed int, which lets MsgTableAt compare it with an index that may be negative.
int MsgTableSize() { return static_cast<int>(std::size(kMessages)); }

// Gives access by position, for walking the whole table; positions shift when rows are inserted,
// so a code, not an index, is what identifies a message.
const MsgEntry* MsgTableAt(int index) {
  // Both ends are checked because the index is signed. With the 74 rows here, 0 and 73 are
  // answered, while -1 and 74 give null instead of an address outside the array.
  if (index < 0 || index >= MsgTableSize()) return nullptr;
  return &kMessages[index];
}
