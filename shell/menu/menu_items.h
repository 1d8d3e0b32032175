// Every menu item's command id and label: the menu table draws from here
// and the command table names its rows with the same labels.
#pragma once
#include <cstdint>

// All ids below lie in 256..305, clear of the two values that are not commands, 0 for a bar header
// and 99 for an inert record, so the number alone tells them apart. An id above 305 needs
// kCommandLast raised with it.
constexpr uint16_t kCommandFirst = 256;
constexpr uint16_t kCommandLast = 305;

// Command ids, in menu order; 287 is not used.
enum MenuCommand : uint16_t {
  // Main bar
  kCmdHelp = 304, kCmdCreate = 256, kCmdMailboxMenu = 257, kCmdSystemMenu = 258,
  // 257 to 260 belong to bar items that open a pull-down; their table records name a group to
  // open, as do those of 261 and 263.
  kCmdNamesMenu = 259, kCmdSetupMenu = 260,
  // Compose bar
  kCmdListsBuild = 289, kCmdComposeOptionsMenu = 261, kCmdSend = 262,
  // View bar
  kCmdViewOptionsMenu = 263,
  // F3-Mailbox
  kCmdView = 264, kCmdReply = 265, kCmdForward = 266, kCmdSaveMailbox = 267, kCmdExtractMailbox = 268,
  kCmdPrintItem = 269, kCmdPrintList = 270, kCmdSearch = 271, kCmdDeleteMailbox = 272,
  // F4-System
  kCmdLogin = 273, kCmdLogout = 274, kCmdOpenMailbox = 275, kCmdAbout = 303, kCmdExitOrvel = 276,
  // F5-Names
  kCmdAddresses = 277, kCmdMailingLists = 278, kCmdPublicLists = 279, kCmdAddressBooks = 280,
  kCmdMailingListFile = 281, kCmdPrintLists = 282,
  // F6-Setup
  kCmdLoginOptions = 283, kCmdSetColors = 284, kCmdSetPrinterPort = 285, kCmdSetMailAlert = 286,
  kCmdSetMailboxPath = 288,
  // F8-Options of the compose bar
  kCmdHandling = 290, kCmdSaveDraft = 291, kCmdInsertFile = 292, kCmdSaveCompose = 293, kCmdExitCompose = 294,
  // F8-Options of the view bar
  kCmdViewNext = 295, kCmdViewPrevious = 305, kCmdViewReply = 296, kCmdViewForward = 297, kCmdSaveView = 298,
  // The list follows the menu but the values do not: View previous is 305 between 295 and 296, so
  // a position cannot be worked out from an id. Actions also found under F3-Mailbox have separate
  // ids here, Reply being 265 there and 296 here, so the id tells which menu it came from.
  kCmdExtractView = 299, kCmdPrintView = 300, kCmdDeleteView = 301, kCmdExitView = 302,
};

// Labels as drawn, padding and key hints included.
inline constexpr char kLabelHelp[] = " F1-Help! ";
// Bar labels stand edge to edge, so each length fixes the next column in the menu table: Help
// takes 10 cells from column 1, Create starts at 11 and takes 13, Mailbox starts at 24. Changing a
// length means moving the columns after it. A closing "!" marks an item that opens no pull-down.
inline constexpr char kLabelCreate[] = "  F2-Create! ";
inline constexpr char kLabelMailboxMenu[] = "  F3-Mailbox ";
inline constexpr char kLabelSystemMenu[] = "  F4-System ";
inline constexpr char kLabelNamesMenu[] = "  F5-Names ";
inline constexpr char kLabelSetupMenu[] = "  F6-Setup ";
inline constexpr char kLabelListsBuild[] = "  F7-Lists! ";
// Shared by the compose and the view bar, at column 57 in both.
inline constexpr char kLabelOptionsMenu[] = "  F8-Options ";
inline constexpr char kLabelSend[] = "  F9-Send!";

// Labels of one pull-down must be equally long, 33 cells here, because the first one alone sets
// the width of the separators. The key hint is mere text: the working key is in the item's table
// record, and the two must change together.
inline constexpr char kLabelView[] = "  1. View message        Ctrl-V  ";
inline constexpr char kLabelReply[] = "  2. Reply to message    Ctrl-R  ";
inline constexpr char kLabelForward[] = "  3. Forward message     Ctrl-F  ";
inline constexpr char kLabelSaveMailbox[] = "  4. Save to file                ";
inline constexpr char kLabelExtractMailbox[] = "  5. Extract attachments Ctrl-E  ";
inline constexpr char kLabelPrintItem[] = "  6. Print item          Ctrl-P  ";
inline constexpr char kLabelPrintList[] = "  7. Print list                  ";
inline constexpr char kLabelSearch[] = "  8. Search mail         Ctrl-S  ";
inline constexpr char kLabelDeleteMailbox[] = "  9. Delete item         Ctrl-D  ";

inline constexpr char kLabelLogin[] = "  1. Login         Ctrl-L  ";
inline constexpr char kLabelLogout[] = "  2. Logout        Ctrl-Q  ";
inline constexpr char kLabelOpenMailbox[] = "  3. Open mailbox  Ctrl-O  ";
inline constexpr char kLabelAbout[] = "  4. About                 ";
inline constexpr char kLabelExitOrvel[] = "  5. Exit Orvel    Ctrl-X  ";

inline constexpr char kLabelAddresses[] = "  1. Addresses       Ctrl-A  ";
inline constexpr char kLabelMailingLists[] = "  2. Mailing lists   Ctrl-M  ";
inline constexpr char kLabelPublicLists[] = "  3. Public lists            ";
inline constexpr char kLabelAddressBooks[] = "  4. Address Books           ";
inline constexpr char kLabelMailingListFile[] = "  5. Mailing list File       ";
inline constexpr char kLabelPrintLists[] = "  6. Print lists             ";

// 23 cells and no column for hints, since the records of this group carry no key.
inline constexpr char kLabelLoginOptions[] = "  1. Login options     ";
inline constexpr char kLabelSetColors[] = "  2. Set color scheme  ";
inline constexpr char kLabelSetPrinterPort[] = "  3. Set printer port  ";
inline constexpr char kLabelSetMailAlert[] = "  4. Set mail alert    ";
inline constexpr char kLabelSetMailboxPath[] = "  5. Set mailbox path  ";

inline constexpr char kLabelHandling[] = "  1. Handling          Ctrl-H  ";
inline constexpr char kLabelSaveDraft[] = "  2. Save Draft                ";
inline constexpr char kLabelInsertFile[] = "  3. Insert file       Ctrl-I  ";
inline constexpr char kLabelSaveCompose[] = "  4. Save to file      Ctrl-S  ";
inline constexpr char kLabelExitCompose[] = "  5. Exit              Ctrl-X  ";

// Ctrl-V, Ctrl-P and Ctrl-S stand for other actions here than in the Mailbox pull-down, where they
// view, print and search.
inline constexpr char kLabelViewNext[] = "  1. View next           Ctrl-V  ";
inline constexpr char kLabelViewPrevious[] = "  2. View previous       Ctrl-P  ";
inline constexpr char kLabelViewReply[] = "  3. Reply to message    Ctrl-R  ";
inline constexpr char kLabelViewForward[] = "  4. Forward message     Ctrl-F  ";
inline constexpr char kLabelSaveView[] = "  5. Save to file        Ctrl-S  ";
inline constexpr char kLabelExtractView[] = "  6. Extract attachments Ctrl-E  ";
inline constexpr char kLabelPrintView[] = "  7. Print item                  ";
inline constexpr char kLabelDeleteView[] = "  8. Delete item         Ctrl-D  ";
inline constexpr char kLabelExitView[] = "  9. Exit                Ctrl-X  ";
