// The item ids of every dialog, one namespace per dialog, each id named
// after its item's label or role: the table lays the items out under these
// names and the screens' handlers address them by the same.  An id is also
// the help topic of its item in the help file: never renumber one.
#pragma once
#include <cstdint>

// dialog 0: Mailbox screen
namespace mailbox {
enum : uint16_t { kList = 7, kEsc = 8 };
}

// dialog 1: Login
namespace login {
enum : uint16_t { kUsername = 9, kPassword = 10, kCancel = 11, kLogin = 12 };
}

// dialog 2: Select Names to Logout
namespace logout_names {
enum : uint16_t { kUsers = 13, kLogout = 14, kCancel = 15 };
}

// dialog 3: Open Mailbox
namespace open_mailbox {
enum : uint16_t { kMailboxes = 16, kOpen = 17, kCancel = 18 };
}

// dialogs 4, 13 and 14: the fields and the body shared by Create, Reply and
// Forward, so one handler serves all three.
namespace message_form {
enum : uint16_t {
  kTo = 19, kFrom = 20, kCc = 21, kBcc = 22, kSubject = 23, kAttachments = 24, kMessage = 25,
};
}

// dialog 4: Create Message form
namespace create_form {
using namespace message_form;
enum : uint16_t { kDivider = 26, kEsc = 27 };
}

// dialog 5: Handling
namespace handling {
enum : uint16_t {
  kPriority = 28, kKeepCopy = 29, kBulkMail = 30, kCertified = 31, kEncrypt = 32,
  kFirstClass = 33, kSecondClass = 34, kThirdClass = 35, kCancel = 36, kOk = 37,
};
}

// dialog 6: View Message form
namespace view_form {
enum : uint16_t { kMessage = 38, kEsc = 39 };
}

// dialog 7: Create recipient list (To:, Cc: or Blind Cc:)
namespace recipient_list {
enum : uint16_t {
  kReceivers = 40, kName = 41, kToList = 42, kAdd = 43, kDelete = 44, kCancel = 45, kOk = 46,
  kTitle = 47,
};
}

// dialog 8: Edit Address Book
namespace edit_address_book {
enum : uint16_t {
  kName = 48, kRoute = 49, kNames = 50, kAdd = 51, kDelete = 52, kEdit = 53, kCancel = 54,
  kSave = 55,
};
}

// dialog 9: Edit Mailing List
namespace edit_mailing_list {
enum : uint16_t {
  kList = 56, kLists = 57, kAdd = 58, kDelete = 59, kEdit = 60, kCancel = 61, kSave = 62,
};
}

// dialog 10: Set Mail Alert
namespace mail_alert {
enum : uint16_t {
  kBeep1 = 63, kBeep2 = 64, kBeep3 = 65, kNoBeep = 66, kPopup = 67, kOk = 68, kCancel = 69,
};
}

// dialog 11: Add Users to Mailing List
namespace add_to_mailing_list {
enum : uint16_t {
  kListName = 70, kName = 71, kRoute = 72, kReceivers = 73, kMembers = 74, kAdd = 75,
  kDelete = 76, kCancel = 77, kOk = 78,
};
}

// dialog 12: Search Mail
namespace search_mail {
enum : uint16_t {
  kName = 79, kDateBegin = 80, kSubject = 81, kDateEnd = 82, kNew = 83, kAttachment = 84,
  kFirst = 85, kBccCc = 86, kSecond = 87, kEncrypt = 88, kPriority = 89, kThird = 90,
  kDraft = 91, kReset = 92, kSearch = 93, kCancel = 94,
};
}

// dialog 13: Reply form (the original above the shared fields)
namespace reply_form {
using namespace message_form;
enum : uint16_t { kOriginal = 95, kEsc = 105 };
}

// dialog 14: Forward form, laid out as Create
namespace forward_form {
using namespace create_form;
}

// dialog 15: Insert File
namespace insert_file {
enum : uint16_t { kName = 106, kDir = 107, kFiles = 108, kInsert = 109, kCancel = 110 };
}

// dialog 16: Save Message
namespace save_message {
enum : uint16_t {
  kName = 111, kDir = 112, kFiles = 113, kWordWrap = 114, kSave = 115, kCancel = 116,
};
}

// dialog 17: Build Attachment List (Shift-F1, a button with no face, sets
// the attachment type)
namespace build_attachments {
enum : uint16_t {
  kName = 117, kDir = 118, kSize = 119, kFiles = 120, kList = 121, kAdd = 122,
  kDelete = 123, kOk = 124, kCancel = 125, kTypes = 254,
};
}

// dialog 18: Extract Attachments
namespace extract_attachments {
enum : uint16_t { kAttachment = 126, kSize = 127, kList = 128, kOk = 129, kCancel = 130 };
}

// dialog 19: Extract one attachment
namespace extract_one {
enum : uint16_t {
  kTitle = 131, kFilename = 132, kDir = 133, kDirList = 134, kExtract = 135, kCancel = 136,
};
}

// dialog 20: Extract multiple
namespace extract_multiple {
enum : uint16_t { kDirectory = 137, kDir = 138, kDirList = 139, kExtract = 140, kCancel = 141 };
}

// dialog 21: Public Lists
namespace public_lists {
enum : uint16_t { kUse = 142, kAddressBook = 143, kMailingLists = 144, kOk = 145, kCancel = 146 };
}

// dialog 22: Print Names Lists
namespace print_names_lists {
enum : uint16_t {
  kAutoLogin = 147, kPersonalBook = 148, kPersonalLists = 149, kPublicBook = 150,
  kPublicLists = 151, kPrint = 152, kCancel = 153,
};
}

// dialog 23: Incoming Mail
namespace incoming_mail {
enum : uint16_t { kTo = 154, kFrom = 155, kSubject = 156, kCancel = 157, kView = 158 };
}

// dialog 24: Set Colors
namespace set_colors {
enum : uint16_t { kScheme1 = 159, kScheme2 = 160, kMonochrome = 161, kOk = 162, kCancel = 163 };
}

// dialog 25: Set Login/Password
namespace set_login {
enum : uint16_t {
  kUsername = 164, kPassword = 165, kChangePassword = 166, kAutoLogin = 167,
  kAutoPassword = 168, kOk = 169, kCancel = 170,
};
}

// dialog 26: Set Mailbox path
namespace set_mailbox_path {
enum : uint16_t { kMailbox = 175, kSet = 176, kCancel = 177 };
}

// dialog 27: Set Printer Port (the five ports in a row)
namespace set_printer_port {
enum : uint16_t {
  kLpt1 = 178, kLpt2 = 179, kLpt3 = 180, kCom1 = 181, kCom2 = 182, kOk = 183, kCancel = 184,
};
}

// dialog 28: Address Books
namespace address_books {
enum : uint16_t { kName = 185, kDir = 186, kFiles = 187, kUse = 188, kCancel = 189 };
}

// dialog 29: Mailing List File
namespace mailing_list_file {
enum : uint16_t { kName = 190, kDir = 191, kFiles = 192, kUse = 193, kCancel = 194 };
}

// dialog 30: New Messages
namespace new_messages {
enum : uint16_t { kText = 195, kOk = 196 };
}

// dialog 31: About box
namespace about {
enum : uint16_t { kVersion = 197, kMemory = 198, kOk = 199, kUsed = 234, kSettings = 256 };
}

// dialog 32: Message sent
namespace message_sent {
enum : uint16_t { kText = 200, kOk = 201, kReturn = 202 };
}

// dialog 33: Choose From
namespace choose_from {
enum : uint16_t { kNames = 203, kOk = 204, kCancel = 205 };
}

// dialog 34: Delivery Status
namespace delivery_status {
enum : uint16_t { kList = 206, kOk = 207, kMoreInfo = 208, kReturn = 209 };
}

// dialog 35: Change Password
namespace change_password {
enum : uint16_t { kPassword = 171, kVerify = 172, kOk = 173, kCancel = 174 };
}

// dialog 36: Encryption Password
namespace encryption_password {
enum : uint16_t { kPassword = 210, kOk = 211, kCancel = 212 };
}

// dialog 37: File Already Exists
namespace file_exists {
enum : uint16_t { kOverwrite = 213, kAppend = 214, kSave = 215, kCancel = 216 };
}

// dialog 38: Print
namespace print {
enum : uint16_t { kCopies = 217, kPrint = 218, kCancel = 219 };
}

// dialog 39: ON-LINE HELP
namespace help {
enum : uint16_t { kViewer = 220, kDone = 221, kTopics = 222, kPrevious = 225 };
}

// dialog 41: Attachment Type
namespace attachment_type {
enum : uint16_t { kTypes = 234, kOk = 235, kCancel = 236 };
}
