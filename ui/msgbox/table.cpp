// The fixed message table: every code the client can show, with its kind,
// title and text.  Texts are the system's own, letter for letter.
#include <iterator>

#include "ui/msgbox/msgbox.h"

namespace {

// Maps message codes to the kind, title and text of a box. The rows are constant data, found by
// code through MsgLookup or walked by index through MsgTableSize and MsgTableAt, so no set-up call
// is needed. Both ways hand out pointers into the same static array, which callers must not free.
// Kinds are bit flags: -10103 combines 0x01 and 0x02 into 0x03, so a reader has to test bits
// rather than compare the whole value. A null text, as in -10106 and -11010, stands for the shared
// message buffer and must be checked before the text is used.
const MsgEntry kMessages[] = {
    {-500, kMsgOk, "SORRY!", "Not enough memory for requested operation."},
    {-1110, kMsgYesNo, "SORRY!", "Printer not ready, retry?"},
    {-1200, kMsgOk | kMsgExtraLine, "SORRY!", "Error opening file"},
    {-1210, kMsgOk, "SORRY!", "Disk is full."},
    {-1220, kMsgOk | kMsgExtraLine, "SORRY!", "Could not find"},
    {-1240, kMsgOk | kMsgExtraLine, "SORRY!", "File access violation"},
    {-1250, kMsgOk | kMsgExtraLine, "SORRY!", "File access violation"},
    {-1260, kMsgOk | kMsgExtraLine, "SORRY!", "File access violation"},
    {-1270, kMsgOk | kMsgExtraLine, "SORRY!", "Path does not exist"},
    {-6000, kMsgOk, "SORRY!", "Unable to operate on directory."},
    {-6010, kMsgOk | kMsgExtraLine, "SORRY!", "Unable to create directory"},
    {-6020, kMsgOk | kMsgExtraLine, "SORRY!", "Unable to delete directory"},
    {-6030, kMsgOk | kMsgExtraLine, "SORRY!", "Directory does not exist"},
    {-6040, kMsgOk | kMsgExtraLine, "SORRY!", "Unable to access volume"},
    {-6070, kMsgOk, "SORRY!", ".. not accessible from root directory."},
    {-10000, kMsgOk, "SORRY!", "Incompatable mailbox format."},
    {-10101, kMsgOk | kMsgExtraLine, "SORRY!", "Illegal name syntax"},
    {-10102, kMsgOk | kMsgExtraLine, "SORRY!", "Name does not exist"},
    {-10103, kMsgYesNo | kMsgExtraLine, "WARNING", "Name already exists. Replace ?"},
    {-10104, kMsgOk, "WARNING", "Mailing lists contain cycle."},
    {-10106, kMsgOk | kMsgExtraLine, "WARNING", nullptr},
    {-10200, kMsgOk, "SORRY!", "Route syntax error."},
    {-10201, kMsgOk, "SORRY!", "Unmatched quote in route."},
    {-10202, kMsgOk, "SORRY!", "Illegal character in route."},
    {-10203, kMsgOk, "SORRY!", "Route element too long."},
    {-11000, kMsgOk, "SORRY!", "Option operates on only one item."},
    {-11001, kMsgOk, "SORRY!", "An item must be selected."},
    {-11002, kMsgOk, "SORRY!", "Permission denied."},
    {-11006, kMsgOk, "SORRY!", "Dispatcher is not installed."},
    {-11007, kMsgOk, "SORRY!", "Error in network initialization."},
    {-11008, kMsgOk, "SORRY!", "Unable to find MAIL.INI."},
    {-11009, kMsgOk | kMsgExtraLine, "SORRY!", "Could not find file"},
    {-11010, kMsgOk, "WARNING", nullptr},
    {-11011, kMsgOk | kMsgExtraLine, "WARNING", "Bad auto login file syntax in"},
    {-11012, kMsgOk | kMsgExtraLine, "WARNING", "Bad address book file syntax in"},
    {-11013, kMsgOk | kMsgExtraLine, "WARNING", "Bad mailing list file syntax in"},
    {-11014, kMsgOk | kMsgExtraLine, "WARNING", "Bad address book file syntax in"},
    {-11015, kMsgOk | kMsgExtraLine, "WARNING", "Bad mailing list file syntax in"},
    {-11017, kMsgOk, "SORRY!", "No recipients specified."},
    {-11018, kMsgOk, "SORRY!", "Invalid number."},
    {-11019, kMsgOk, "SORRY!", "Incorrect username or password."},
    {-11020, kMsgYesNo, "WARNING", "Are you sure you want to exit Orvel ?"},
    {-11021, kMsgYesNo, "WARNING", "Are you sure you want to exit Reply ?"},
    {-11022, kMsgYesNo, "WARNING", "Are you sure you want to exit Forward ?"},
    {-11023, kMsgYesNo, "WARNING", "Are you sure you want to exit Create ?"},
    {-11024, kMsgOk, "SORRY!", "Adding name would create cycle."},
    {-11025, kMsgYesNo, "WARNING", "File does not exist, Create it?"},
    {-11026, kMsgOk, "SORRY!", "Passwords do not match."},
    {-11027, kMsgYesNo, "WARNING", "Are you sure you want to delete ?"},
    {-11028, kMsgOk, "SORRY!", "Unable to find help file."},
    {-11030, kMsgOk, "SORRY!", "Attachment already in list."},
    {-11031, kMsgOk, "SORRY!", "Attachment not in list."},
    {-11032, kMsgYesNo | kMsgExtraLine, "WARNING", "File exists, overwrite it ?"},
    {-11033, kMsgYesNo, "WARNING", "Cannot save attachments with draft, continue?"},
    {-11034, kMsgOk, "SORRY!", "There are no attachments."},
    {-11035, kMsgOk, "SORRY!", "No more messages to view."},
    {-11036, kMsgOk, "SORRY!", "User in FROM field is not Logged in."},
    {-11037, kMsgOk, "SORRY!", "Cannot build list in the current field."},
    {-11038, kMsgOk, "WARNING", "A mailing list can not have a route."},
    {-11039, kMsgOk, "SORRY!", "Mailing list is not defined"},
    {-11040, kMsgOk, "SORRY!", "Illegal date format."},
    {-11041, kMsgYesNo | kMsgExtraLine, "WARNING", "Can't find attachment, continue ?"},
    {-11042, kMsgOk | kMsgExtraLine, "SORRY!", "Mailing list already exists"},
    {-11043, kMsgOk, "SORRY!", "Cannot view from this popup."},
    {-11044, kMsgOk, "SORRY!", "Cannot view next from popup."},
    {-11045, kMsgOk, "SORRY!", "Cannot view previous from popup."},
    {-11046, kMsgOk, "SORRY!", "Unable to change password."},
    {-11047, kMsgOk, "SORRY!", "Unable to determine login name."},
    {-11048, kMsgYesNo | kMsgExtraLine, "SORRY!", "Are you sure you want to print"},
    {-25000, kMsgOk, "SORRY!", "Unable to locate the OS/2 Dispatcher DLL"},
};

}  // namespace

// Scans from the first row and stops at the first match, so the rows need no sorting, but a second
// row with the same code would never be found here. Codes must match exactly: -11015 and -11017
// have rows, while -11016 between them gives null.
const MsgEntry* MsgLookup(int16_t code) {
  for (const MsgEntry& entry : kMessages) {
    // The loop variable is a reference, so this is the address of the array element itself and
    // stays valid while the program runs. With a by-value loop variable the pointer would dangle
    // once the function returned.
    if (entry.code == code) return &entry;
  }
  // An unknown code is an ordinary result here, so callers must test for null before reading the
  // kind or text.
  return nullptr;
}

// The count comes from the array, now 70 rows, so adding or removing a row needs no other change.
// The cast turns the unsigned size into the signed type used for indexes.
int MsgTableSize() { return static_cast<int>(std::size(kMessages)); }

// Gives access by position, not by code. Positions shift when a row is inserted, so a code is the
// stable way to name a message.
const MsgEntry* MsgTableAt(int index) {
  // Both ends are checked before the array is touched: index 69 gives the last row, -25000, while
  // 70 and -1 give null.
  if (index < 0 || index >= MsgTableSize()) return nullptr;
  return &kMessages[index];
}
