// Every code the message table can show, by name: callers pass these to
// MsgBox and the table (table.cpp) gives each its text.  A code owned by a
// lower layer keeps its name there and is only pointed to here: -500 is
// the pool's kErrNoMemory (ui/mem/mem.h); -1200..-1270 and -6000..-6070
// are the file layer's kFileErr* and kDirErr* (ui/files/files.h).
#pragma once
#include <cstdint>

#include "ui/files/files.h"
#include "ui/mem/mem.h"

constexpr int16_t kMsgPrinterNotReady = -1110;            // "Printer not ready, retry?"
constexpr int16_t kMsgBadMailboxFormat = -10000;          // "Incompatable mailbox format."
constexpr int16_t kMsgIllegalName = -10101;               // "Illegal name syntax" + the name
constexpr int16_t kMsgNameAbsent = -10102;                // "Name does not exist" + the name
constexpr int16_t kMsgNameExists = -10103;                // "Name already exists. Replace ?"
constexpr int16_t kMsgListsCycle = -10104;                // "Mailing lists contain cycle."
constexpr int16_t kMsgNamesFileLine = -10106;             // names file line error (text buffer)
constexpr int16_t kMsgRouteSyntax = -10200;               // "Route syntax error."
constexpr int16_t kMsgRouteQuote = -10201;                // "Unmatched quote in route."
constexpr int16_t kMsgRouteCharacter = -10202;            // "Illegal character in route."
constexpr int16_t kMsgRouteTooLong = -10203;              // "Route element too long."
constexpr int16_t kMsgOnlyOne = -11000;                   // "Option operates on only one item."
constexpr int16_t kMsgSelectItem = -11001;                // "An item must be selected."
constexpr int16_t kMsgPermissionDenied = -11002;          // "Permission denied."
constexpr int16_t kMsgNotInstalled = -11006;              // "Dispatcher is not installed."
constexpr int16_t kMsgNetworkInit = -11007;               // "Error in network initialization."
constexpr int16_t kMsgNoMailIni = -11008;                 // "Unable to find MAIL.INI."
constexpr int16_t kMsgFileNotFound = -11009;              // "Could not find file" + the path
constexpr int16_t kMsgTextBuffer = -11010;                // the message text buffer (gMsgText)
constexpr int16_t kMsgBadAutoLoginFile = -11011;          // "Bad auto login file syntax in"
constexpr int16_t kMsgBadAddressBookFile = -11012;        // "Bad address book file syntax in"
constexpr int16_t kMsgBadMailingListFile = -11013;        // "Bad mailing list file syntax in"
constexpr int16_t kMsgBadPublicAddressBookFile = -11014;  // "Bad address book file syntax in"
constexpr int16_t kMsgBadPublicMailingListFile = -11015;  // "Bad mailing list file syntax in"
constexpr int16_t kMsgNoRecipients = -11017;              // "No recipients specified."
constexpr int16_t kMsgInvalidNumber = -11018;             // "Invalid number."
constexpr int16_t kMsgIncorrectLogin = -11019;            // "Incorrect username or password."
constexpr int16_t kMsgExitQuestion = -11020;              // "Are you sure you want to exit Orvel ?"
constexpr int16_t kMsgExitReply = -11021;                 // "Are you sure you want to exit Reply ?"
constexpr int16_t kMsgExitForward = -11022;               // "Are you sure you want to exit Forward ?"
constexpr int16_t kMsgExitCreate = -11023;                // "Are you sure you want to exit Create ?"
constexpr int16_t kMsgAddCycle = -11024;                  // "Adding name would create cycle."
constexpr int16_t kMsgCreateIt = -11025;                  // "File does not exist, Create it?"
constexpr int16_t kMsgPasswordsDiffer = -11026;           // "Passwords do not match."
constexpr int16_t kMsgDeleteQuestion = -11027;            // "Are you sure you want to delete ?"
constexpr int16_t kMsgNoHelpFile = -11028;                // "Unable to find help file."
constexpr int16_t kMsgAttachmentInList = -11030;          // "Attachment already in list."
constexpr int16_t kMsgAttachmentNotInList = -11031;       // "Attachment not in list."
constexpr int16_t kMsgOverwrite = -11032;                 // "File exists, overwrite it ?"
constexpr int16_t kMsgDraftAttachments = -11033;          // "Cannot save attachments with draft, continue?"
constexpr int16_t kMsgNoAttachments = -11034;             // "There are no attachments."
constexpr int16_t kMsgNoMore = -11035;                    // "No more messages to view."
constexpr int16_t kMsgFromNotLoggedIn = -11036;           // "User in FROM field is not Logged in."
constexpr int16_t kMsgNoListHere = -11037;                // "Cannot build list in the current field."
constexpr int16_t kMsgListRoute = -11038;                 // "A mailing list can not have a route."
constexpr int16_t kMsgListUndefined = -11039;             // "Mailing list is not defined"
constexpr int16_t kMsgBadDate = -11040;                   // "Illegal date format."
constexpr int16_t kMsgAttachmentMissing = -11041;         // "Can't find attachment, continue ?"
constexpr int16_t kMsgListExists = -11042;                // "Mailing list already exists"
constexpr int16_t kMsgCannotView = -11043;                // "Cannot view from this popup."
constexpr int16_t kMsgNextFromPopup = -11044;             // "Cannot view next from popup."
constexpr int16_t kMsgPreviousFromPopup = -11045;         // "Cannot view previous from popup."
constexpr int16_t kMsgCannotChange = -11046;              // "Unable to change password."
constexpr int16_t kMsgNoLoginName = -11047;               // "Unable to determine login name."
constexpr int16_t kMsgCopiesQuestion = -11048;            // "Are you sure you want to print" + copies
constexpr int16_t kMsgInsertTooLarge = -11049;            // "File is larger than the editor holds."
constexpr int16_t kMsgInsertNoRoom = -11050;              // "Not enough room in the editor for the file."
constexpr int16_t kMsgDeleteMarked = -11060;             // the message text buffer: "Delete N marked messages ?"
constexpr int16_t kMsgOwnMailboxOnly = -11061;           // "Saved to your mailbox only."
constexpr int16_t kMsgNoLibrary = -25000;                 // "Unable to locate the OS/2 Dispatcher DLL"

// Every route syntax code -10200..-10203 is shown and answered as this one.
constexpr int16_t kMsgRouteError = -10204;
// No text, so no box: the user stopped, or the failure was shown already.
constexpr int16_t kMsgQuietFailure = -11005;
