// The 41 dialog definitions.  Within each dialog a label that focuses a
// control follows that control, and an accelerator follows the button it
// presses: list-box labels sit on the box's top frame row and must be
// drawn after it.
#include <iterator>

#include "ui/controls/controls.h"
#include "ui/input/input.h"
#include "ui/table/dialog_ids.h"
#include "ui/table/table.h"

namespace {

// The Enter glyph (a left arrow with a hook) that button and help labels start with.
#define ENTER_GLYPH "\x11\xC4\xD9"

// The coordinates are left, top, right, bottom, counted from 1 with both ends included, and they
// are relative to the dialog rather than the screen: Login's username field covers columns 13 to
// 35 of a box that itself starts at screen column 22. The same convention holds for the other
// helpers here that take a rectangle, apart from the fixed one in MenuBar.
constexpr DialogItem ListBox(uint16_t id, uint16_t style, uint8_t l, uint8_t t, uint8_t r,
                             uint8_t b) {
  // DialogItem stores style before id, while the helper takes id first. Both are uint16_t, so
  // swapping them in this initializer would still compile and give the control the wrong id. The
  // helpers exist partly to keep that order in one place, so new rows should go through them
  // rather than through bare braces.
  return {kCtlListBox, style, id, l, t, r, b, nullptr};
}
// Editors appear only in the full-screen forms. In the reply form two of them share the screen,
// and the rows have to add up: the original text takes rows 2 to 7, a line sits on row 8, the
// fields fill 9 to 14, a second line sits on 15 and the new message has 16 to 22. Making one part
// taller means moving everything below it.
constexpr DialogItem Editor(uint16_t id, uint16_t style, uint8_t l, uint8_t t, uint8_t r,
                            uint8_t b) {
  // Style is 0 for kMessage in the create, reply and forward forms, and 1 for the view form's
  // kMessage and the reply form's kOriginal. Check this value when copying a row from one form to
  // another, because the ids look alike and nothing else in the row shows the difference.
  return {kCtlEditor, style, id, l, t, r, b, nullptr};
}
// A field here is one row high, so top and bottom are passed the same value. Its label is a
// separate item that normally ends on the cell just before the field: in Login, "Username:" takes
// columns 4 to 12 and the field starts at 13. Widening a label therefore means shifting its field
// too.
constexpr DialogItem Field(uint16_t id, uint16_t style, uint8_t l, uint8_t t, uint8_t r,
                           uint8_t b) {
  // Style 3 is passed for the five password entries (Login, Set Login/Password, both fields of
  // Change Password, and Encryption Password) and for no other field, so a new password field
  // should pass it as well. The Attachments field passes 6 in the forward form but 2 in the create
  // and reply forms.
  return {kCtlTextField, style, id, l, t, r, b, nullptr};
}
// There is no parameter for a starting state, unlike Option; a dialog that must open with a box
// ticked has to set it at run time through the id. The boxes are three cells wide, except in Print
// Names Lists, where columns 29 to 32 give them four.
constexpr DialogItem Check(uint16_t id, uint8_t l, uint8_t t, uint8_t r, uint8_t b) {
  // The text pointer is null because the caption is not part of the box. It comes from a LabelFor
  // item that targets this id, and Save Message even uses two of them for one box: "Word Wrap" on
  // row 10 and "Text:" on row 11 both target kWordWrap.
  return {kCtlCheckBox, 0, id, l, t, r, b, nullptr};
}
// Options that belong together share a group number, and each dialog with options uses its own: 1
// in Handling, 2 in Set Colors, 3 in Set Printer Port, 4 in File Already Exists and 5 in Set Mail
// Alert. At most one option of a group should pass true. Set Mail Alert passes false for all four,
// so the table itself preselects nothing there.
constexpr DialogItem Option(uint16_t id, uint16_t group, bool selected, uint8_t l, uint8_t t,
                            uint8_t r, uint8_t b) {
  // Group and starting state are packed into the one style value: First Class in Handling becomes
  // 1 | kOptionSelected, while Second Class is plain 1. A group number must therefore keep clear
  // of the kOptionSelected bit, or its options would look selected whatever the flag says. The
  // cast is needed because the | yields an int, which braces refuse to narrow to uint16_t when the
  // operands are function parameters.
  return {kCtlOption, static_cast<uint16_t>(group | (selected ? kOptionSelected : 0)), id,
          l, t, r, b, nullptr};
}
// Only ON-LINE HELP uses this control, and the viewer is also that dialog's first focus. The hints
// for Tab, the arrow keys and Enter below it are plain Text items with no Accel behind them, so
// those keys are not turned into button presses by the table. F1, F10 and Esc are, through the
// accelerators next to their buttons.
constexpr DialogItem HelpViewer(uint16_t id, uint16_t style, uint8_t l, uint8_t t, uint8_t r,
                                uint8_t b) {
  // No help text is stored in the item, so the text pointer stays null. The rectangle covers rows
  // 3 to 14 and the first button row is 15, which leaves no spare row if the viewer is to grow
  // without moving the buttons and hints.
  return {kCtlHelpViewer, style, id, l, t, r, b, nullptr};
}
// The key name inside a label is only text. "F10-&Ok" responds to F10 because an Accel item for
// the same id follows it, so a change of key has to be made in both places. Some buttons have no
// accelerator, such as kMoreInfo in Delivery Status, and kOk in New Messages and in the About box
// has two, one for F10 and one for Esc.
constexpr DialogItem Button(uint16_t id, uint8_t l, uint8_t t, uint8_t r, uint8_t b,
                            const char* label) {
  // The id goes into the style slot as well as the id slot, so code that reads either one finds
  // the same button. When sizing the rectangle, leave the & out of the count and take ENTER_GLYPH
  // as three cells: "Edit Name" behind the glyph is 3 + 9 = 12 cells, which matches columns 4 to
  // 15 in Edit Address Book.
  return {kCtlButton, id, id, l, t, r, b, label};
}
// A button with no face: only its accelerator reaches it.
constexpr DialogItem HiddenButton(uint16_t id) {
  // The zero rectangle lies outside the coordinates, which start at 1, and the null label leaves
  // nothing to draw or to take a hot letter from. Without an Accel item beside it such a button
  // could not be reached from the table at all. It gives Esc a button id in the mailbox and the
  // four message forms, and does the same for Shift-F1 in Build Attachment List.
  return {kCtlButton, id, id, 0, 0, 0, 0, nullptr};
}
// The item reserves space for text that is known only at run time, and whatever is written there
// has to fit the rectangle. Extract Attachments, for example, leaves columns 21 to 28 for a size,
// which is eight characters.
constexpr DialogItem Output(uint16_t id, uint16_t style, uint8_t l, uint8_t t, uint8_t r,
                            uint8_t b) {
  // Style is 2 for the two kTitle items, which stand on row 2 where other popups have a fixed Text
  // title, and 0 for the rest. Order matters where an output overlaps a label: "Used:    %" in the
  // About box covers columns 20 to 29 with blanks at 25 to 28, and kUsed at 26 to 28 comes after
  // it, so the blanks do not wipe the number. Three cells are enough for 100.
  return {kCtlOutput, style, id, l, t, r, b, nullptr};
}
// A label whose hot letter (or a press on it) focuses `target`.
constexpr DialogItem LabelFor(uint16_t target, uint8_t l, uint8_t t, uint8_t r, uint8_t b,
                              const char* text) {
  // The target id travels in the style slot, and the label's own id is kIdNone, so the label
  // cannot be looked up or changed by id. The hot letter is the one after the &. Labels without an
  // &, such as "Auto Login:" in Set Login/Password, have no hot letter and leave only a press on
  // the label. Keep hot letters distinct within a dialog, counting the buttons too.
  return {kCtlLabel, target, kIdNone, l, t, r, b, text};
}
// A label that focuses nothing.
constexpr DialogItem Text(uint8_t l, uint8_t t, uint8_t r, uint8_t b, const char* text) {
  // The 0 in the style slot is what marks the label as having no target. Neither label helper can
  // give a label an id, which is why Message sent writes its first item out in braces: it needs
  // message_sent::kText as the id and still no target.
  return {kCtlLabel, 0, kIdNone, l, t, r, b, text};
}
// The lines here are horizontal, with top equal to bottom, and run from column 2 to 79. Where a
// label shares a line's row it has to come later in the array, so that it is drawn over the line:
// in the create form "Message:" sits on row 8, the same row as kDivider.
constexpr DialogItem Line(uint16_t id, uint8_t l, uint8_t t, uint8_t r, uint8_t b) {
  // The create and forward forms pass kDivider as the id, which lets code refer to that line. The
  // reply form passes kIdNone for both of its lines, so neither can be told apart from the other
  // by id.
  return {kCtlLine, 0, id, l, t, r, b, nullptr};
}
// This ties a key to a button already in the same dialog. Several keys may name one button, as F10
// and Esc do in New Messages, but a key should appear only once per dialog, since two items for
// the same key would name two different actions.
constexpr DialogItem Accel(uint16_t key, uint16_t button) {
  // The slots are used differently here: the key code is in the id slot and the button's id is in
  // the style slot. Code that searches the items by id must therefore check the control type as
  // well, because a key code or a menu bar number could equal the id of a real control.
  return {kCtlAccelerator, button, key, 0, 0, 0, 0, nullptr};
}
// The argument is the number of a menu bar, from 1 to 5 in this table: 1 for the mailbox, 3 for
// the create, reply and forward forms, 5 for the view form, and 2 or 4 for the popups. It is the
// last item of each dialog that has one. ON-LINE HELP has none, and it is also the one dialog
// whose box starts on screen row 1.
constexpr DialogItem MenuBar(uint16_t bar) {
  // The rectangle is the same 80 columns on row 1 even in Login, whose box is only 38 columns
  // wide, so this item is not placed inside the dialog's box like the others. The full-screen
  // dialogs start on screen row 2, which leaves row 1 to the bar.
  return {kCtlMenuBar, 0, bar, 1, 1, 80, 1, nullptr};
}

// ---- 0 Mailbox screen ---------------------------------------------------------
DialogItem gMailbox[] = {
    ListBox(mailbox::kList, 6, 2, 3, 80, 22),
    Text(3, 2, 75, 2,
         " Status From              Subject                         Date     Time   "),
    HiddenButton(mailbox::kEsc),
    Accel(kKeyEsc, mailbox::kEsc),
    MenuBar(1),
};

// ---- 1 Login ------------------------------------------------------------------
DialogItem gLogin[] = {
    Field(login::kUsername, 2, 13, 2, 35, 2),
    LabelFor(login::kUsername, 4, 2, 12, 2, "&Username:"),
    Field(login::kPassword, 3, 13, 4, 28, 4),
    LabelFor(login::kPassword, 4, 4, 12, 4, "&Password:"),
    Button(login::kLogin, 7, 6, 15, 6, "F10-&Login"),
    Accel(kKeyF10, login::kLogin),
    Button(login::kCancel, 23, 6, 32, 6, "Esc-&Cancel"),
    Accel(kKeyEsc, login::kCancel),
    MenuBar(2),
};

// ---- 2 Select Names to Logout -------------------------------------------------
DialogItem gLogoutNames[] = {
    Text(5, 2, 26, 2, "Select Names to Logout"),
    ListBox(logout_names::kUsers, 3, 4, 4, 28, 9),
    LabelFor(logout_names::kUsers, 5, 4, 20, 4, "&Users Logged In:"),
    Button(logout_names::kLogout, 5, 10, 14, 10, "F10-&Logout"),
    Accel(kKeyF10, logout_names::kLogout),
    Button(logout_names::kCancel, 18, 10, 27, 10, "Esc-&Cancel"),
    Accel(kKeyEsc, logout_names::kCancel),
    MenuBar(2),
};

// ---- 3 Open Mailbox -----------------------------------------------------------
DialogItem gOpenMailbox[] = {
    Text(11, 2, 22, 2, "Open Mailbox"),
    ListBox(open_mailbox::kMailboxes, 1, 4, 4, 30, 9),
    LabelFor(open_mailbox::kMailboxes, 5, 4, 14, 4, "&Mailboxes:"),
    Button(open_mailbox::kOpen, 5, 11, 12, 11, "F10-&Open"),
    Accel(kKeyF10, open_mailbox::kOpen),
    Button(open_mailbox::kCancel, 20, 11, 29, 11, "Esc-&Cancel"),
    Accel(kKeyEsc, open_mailbox::kCancel),
    MenuBar(2),
};

// ---- 4 Create Message form ----------------------------------------------------
DialogItem gCreateForm[] = {
    Field(create_form::kTo, 0, 16, 2, 78, 2),
    LabelFor(create_form::kTo, 13, 2, 15, 2, "&To:"),
    Field(create_form::kFrom, 2, 16, 3, 39, 3),
    LabelFor(create_form::kFrom, 11, 3, 15, 3, "&From:"),
    Field(create_form::kCc, 0, 16, 4, 78, 4),
    LabelFor(create_form::kCc, 13, 4, 15, 4, "&Cc:"),
    Field(create_form::kBcc, 0, 16, 5, 78, 5),
    LabelFor(create_form::kBcc, 7, 5, 15, 5, "&Blind Cc:"),
    Field(create_form::kSubject, 0, 16, 6, 46, 6),
    LabelFor(create_form::kSubject, 8, 6, 15, 6, "&Subject:"),
    Field(create_form::kAttachments, 2, 16, 7, 78, 7),
    LabelFor(create_form::kAttachments, 4, 7, 15, 7, "&Attachments:"),
    Line(create_form::kDivider, 2, 8, 79, 8),
    Editor(create_form::kMessage, 0, 3, 9, 80, 22),
    LabelFor(create_form::kMessage, 3, 8, 10, 8, "&Message:"),
    HiddenButton(create_form::kEsc),
    Accel(kKeyEsc, create_form::kEsc),
    MenuBar(3),
};

// ---- 5 Handling ---------------------------------------------------------------
DialogItem gHandling[] = {
    Text(16, 2, 23, 2, "Handling"),
    Check(handling::kPriority, 15, 4, 17, 4),
    LabelFor(handling::kPriority, 4, 4, 14, 4, "&Priority:"),
    Check(handling::kKeepCopy, 15, 5, 17, 5),
    LabelFor(handling::kKeepCopy, 4, 5, 14, 5, "&Keep Copy:"),
    Check(handling::kBulkMail, 15, 6, 17, 6),
    LabelFor(handling::kBulkMail, 4, 6, 14, 6, "&Bulk Mail:"),
    Check(handling::kCertified, 15, 7, 17, 7),
    LabelFor(handling::kCertified, 4, 7, 14, 7, "Certi&fied:"),
    Check(handling::kEncrypt, 15, 8, 17, 8),
    LabelFor(handling::kEncrypt, 4, 8, 14, 8, "&Encrypt:"),
    Option(handling::kFirstClass, 1, true, 35, 5, 37, 5),
    LabelFor(handling::kFirstClass, 23, 5, 34, 5, "&1st Class:"),
    Option(handling::kSecondClass, 1, false, 35, 6, 37, 6),
    LabelFor(handling::kSecondClass, 23, 6, 34, 6, "&2nd Class:"),
    Option(handling::kThirdClass, 1, false, 35, 7, 37, 7),
    LabelFor(handling::kThirdClass, 23, 7, 34, 7, "&3rd Class:"),
    Button(handling::kOk, 8, 10, 13, 10, "F10-&Ok"),
    Accel(kKeyF10, handling::kOk),
    Button(handling::kCancel, 23, 10, 32, 10, "Esc-&Cancel"),
    Accel(kKeyEsc, handling::kCancel),
    MenuBar(4),
};

// ---- 6 View Message form ------------------------------------------------------
DialogItem gViewForm[] = {
    Editor(view_form::kMessage, 1, 3, 2, 80, 22),
    HiddenButton(view_form::kEsc),
    Accel(kKeyEsc, view_form::kEsc),
    MenuBar(5),
};

// ---- 7 Create recipient list --------------------------------------------------
DialogItem gRecipientList[] = {
    Output(recipient_list::kTitle, 2, 4, 2, 54, 2),
    Field(recipient_list::kName, 0, 9, 4, 43, 4),
    LabelFor(recipient_list::kName, 4, 4, 8, 4, "&Name:"),
    ListBox(recipient_list::kReceivers, 3, 3, 6, 28, 15),
    LabelFor(recipient_list::kReceivers, 4, 6, 17, 6, "Receiver &List:"),
    ListBox(recipient_list::kToList, 3, 30, 6, 55, 15),
    LabelFor(recipient_list::kToList, 31, 6, 38, 6, "&To: List"),
    Button(recipient_list::kAdd, 7, 16, 23, 16, "Shift-Ins:&Add Name"),
    Accel(kKeyShiftIns, recipient_list::kAdd),
    Button(recipient_list::kDelete, 32, 16, 52, 16, "Shift-Del:&Delete Name"),
    Accel(kKeyShiftDel, recipient_list::kDelete),
    Button(recipient_list::kOk, 13, 18, 18, 18, "F10-&Ok"),
    Accel(kKeyF10, recipient_list::kOk),
    Button(recipient_list::kCancel, 38, 18, 47, 18, "Esc-&Cancel"),
    Accel(kKeyEsc, recipient_list::kCancel),
    MenuBar(4),
};

// ---- 8 Edit Address Book ------------------------------------------------------
DialogItem gEditAddressBook[] = {
    Text(10, 2, 26, 2, "Edit Address Book"),
    Field(edit_address_book::kName, 2, 9, 4, 31, 4),
    LabelFor(edit_address_book::kName, 4, 4, 8, 4, "&Name:"),
    Field(edit_address_book::kRoute, 0, 10, 5, 31, 5),
    LabelFor(edit_address_book::kRoute, 4, 5, 9, 5, "&Route:"),
    ListBox(edit_address_book::kNames, 3, 4, 7, 32, 18),
    LabelFor(edit_address_book::kNames, 5, 7, 14, 7, "Name &List:"),
    Button(edit_address_book::kAdd, 4, 19, 20, 19, "Shift-Ins:&Add Name"),
    Accel(kKeyShiftIns, edit_address_book::kAdd),
    Button(edit_address_book::kDelete, 4, 20, 23, 20, "Shift-Del:&Delete Name"),
    Accel(kKeyShiftDel, edit_address_book::kDelete),
    Button(edit_address_book::kEdit, 4, 21, 15, 21, ENTER_GLYPH "&Edit Name"),
    Button(edit_address_book::kCancel, 23, 21, 32, 21, "Esc-&Cancel"),
    Accel(kKeyEsc, edit_address_book::kCancel),
    Button(edit_address_book::kSave, 25, 19, 32, 19, "F10-&Save"),
    Accel(kKeyF10, edit_address_book::kSave),
    MenuBar(2),
};

// ---- 9 Edit Mailing List ------------------------------------------------------
DialogItem gEditMailingList[] = {
    Text(10, 2, 26, 2, "Edit Mailing List"),
    Field(edit_mailing_list::kList, 2, 9, 4, 31, 4),
    LabelFor(edit_mailing_list::kList, 4, 4, 8, 4, "&List:"),
    ListBox(edit_mailing_list::kLists, 3, 4, 6, 32, 18),
    LabelFor(edit_mailing_list::kLists, 5, 6, 18, 6, "Mailing &Lists:"),
    Button(edit_mailing_list::kAdd, 4, 19, 20, 19, "Shift-Ins:&Add list"),
    Accel(kKeyShiftIns, edit_mailing_list::kAdd),
    Button(edit_mailing_list::kDelete, 4, 20, 21, 20, "Shift-Del:&Delete list"),
    Accel(kKeyShiftDel, edit_mailing_list::kDelete),
    Button(edit_mailing_list::kEdit, 4, 21, 16, 21, ENTER_GLYPH "&Edit list"),
    Button(edit_mailing_list::kCancel, 23, 21, 32, 21, "Esc-&Cancel"),
    Accel(kKeyEsc, edit_mailing_list::kCancel),
    Button(edit_mailing_list::kSave, 25, 19, 32, 19, "F10-&Save"),
    Accel(kKeyF10, edit_mailing_list::kSave),
    MenuBar(2),
};

// ---- 10 Set Mail Alert --------------------------------------------------------
DialogItem gMailAlert[] = {
    Text(7, 2, 20, 2, "Set Mail Alert"),
    Option(mail_alert::kBeep1, 5, false, 17, 4, 19, 4),
    LabelFor(mail_alert::kBeep1, 8, 4, 16, 4, "Beep &1:"),
    Option(mail_alert::kBeep2, 5, false, 17, 5, 19, 5),
    LabelFor(mail_alert::kBeep2, 8, 5, 16, 5, "Beep &2:"),
    Option(mail_alert::kBeep3, 5, false, 17, 6, 19, 6),
    LabelFor(mail_alert::kBeep3, 8, 6, 16, 6, "Beep &3:"),
    Option(mail_alert::kNoBeep, 5, false, 17, 7, 19, 7),
    LabelFor(mail_alert::kNoBeep, 8, 7, 16, 7, "&No Beep:"),
    Check(mail_alert::kPopup, 17, 8, 19, 8),
    LabelFor(mail_alert::kPopup, 8, 8, 16, 8, "&Pop-up:"),
    Button(mail_alert::kOk, 4, 10, 9, 10, "F10-&Ok"),
    Accel(kKeyF10, mail_alert::kOk),
    Button(mail_alert::kCancel, 15, 10, 24, 10, "Esc-&Cancel"),
    Accel(kKeyEsc, mail_alert::kCancel),
    MenuBar(2),
};

// ---- 11 Add Users to Mailing List ---------------------------------------------
DialogItem gAddToMailingList[] = {
    Text(18, 2, 42, 2, "Add Users to Mailing List"),
    Field(add_to_mailing_list::kListName, 2, 19, 4, 40, 4),
    LabelFor(add_to_mailing_list::kListName, 6, 4, 18, 4, "&Mailing List:"),
    Field(add_to_mailing_list::kName, 2, 11, 5, 40, 5),
    LabelFor(add_to_mailing_list::kName, 6, 5, 10, 5, "&Name:"),
    Field(add_to_mailing_list::kRoute, 0, 12, 6, 48, 6),
    LabelFor(add_to_mailing_list::kRoute, 6, 6, 11, 6, "Rou&te:"),
    ListBox(add_to_mailing_list::kReceivers, 3, 4, 8, 27, 19),
    LabelFor(add_to_mailing_list::kReceivers, 5, 8, 18, 8, "&Receiver List:"),
    ListBox(add_to_mailing_list::kMembers, 3, 31, 8, 54, 19),
    LabelFor(add_to_mailing_list::kMembers, 33, 8, 45, 8, "Mailing &List:"),
    Button(add_to_mailing_list::kAdd, 5, 20, 23, 20, "Shift-Ins:&Add Name"),
    Accel(kKeyShiftIns, add_to_mailing_list::kAdd),
    Button(add_to_mailing_list::kDelete, 5, 21, 26, 21, "Shift-Del:&Delete Name"),
    Accel(kKeyShiftDel, add_to_mailing_list::kDelete),
    Button(add_to_mailing_list::kCancel, 44, 21, 53, 21, "Esc-&Cancel"),
    Accel(kKeyEsc, add_to_mailing_list::kCancel),
    Button(add_to_mailing_list::kOk, 48, 20, 53, 20, "F10-&Ok"),
    Accel(kKeyF10, add_to_mailing_list::kOk),
    MenuBar(2),
};

// ---- 12 Search Mail -----------------------------------------------------------
DialogItem gSearchMail[] = {
    Text(27, 2, 37, 2, "Search Mail"),
    Field(search_mail::kName, 2, 10, 4, 34, 4),
    LabelFor(search_mail::kName, 5, 4, 9, 4, "&Name:"),
    Field(search_mail::kDateBegin, 2, 49, 4, 58, 4),
    LabelFor(search_mail::kDateBegin, 38, 4, 48, 4, "&Date Begin:"),
    Field(search_mail::kSubject, 2, 10, 6, 34, 6),
    LabelFor(search_mail::kSubject, 5, 6, 9, 6, "Sub&j:"),
    Field(search_mail::kDateEnd, 2, 49, 6, 58, 6),
    LabelFor(search_mail::kDateEnd, 40, 6, 48, 6, "Date &End:"),
    Check(search_mail::kNew, 16, 8, 18, 8),
    LabelFor(search_mail::kNew, 8, 8, 15, 8, "Ne&w:"),
    Check(search_mail::kBccCc, 16, 9, 18, 9),
    LabelFor(search_mail::kBccCc, 8, 9, 15, 9, "&Bcc,Cc:"),
    Check(search_mail::kEncrypt, 16, 10, 18, 10),
    LabelFor(search_mail::kEncrypt, 8, 10, 15, 10, "Encr&ypt:"),
    Check(search_mail::kAttachment, 37, 8, 39, 8),
    LabelFor(search_mail::kAttachment, 25, 8, 36, 8, "&Attachment:"),
    Check(search_mail::kPriority, 37, 9, 39, 9),
    LabelFor(search_mail::kPriority, 25, 9, 36, 9, "&Priority:"),
    Check(search_mail::kDraft, 37, 10, 39, 10),
    LabelFor(search_mail::kDraft, 25, 10, 36, 10, "Dra&ft:"),
    Check(search_mail::kFirst, 53, 8, 55, 8),
    LabelFor(search_mail::kFirst, 46, 8, 52, 8, "&1st:"),
    Check(search_mail::kSecond, 53, 9, 55, 9),
    LabelFor(search_mail::kSecond, 46, 9, 52, 9, "&2nd:"),
    Check(search_mail::kThird, 53, 10, 55, 10),
    LabelFor(search_mail::kThird, 46, 10, 52, 10, "&3rd:"),
    Button(search_mail::kReset, 25, 12, 39, 12, "Shift-Del:&Reset"),
    Accel(kKeyShiftDel, search_mail::kReset),
    Button(search_mail::kSearch, 8, 12, 17, 12, "F10-&Search"),
    Accel(kKeyF10, search_mail::kSearch),
    Button(search_mail::kCancel, 46, 12, 55, 12, "Esc-&Cancel"),
    Accel(kKeyEsc, search_mail::kCancel),
    MenuBar(2),
};

// ---- 13 Reply form ------------------------------------------------------------
DialogItem gReplyForm[] = {
    Editor(reply_form::kOriginal, 1, 3, 2, 80, 7),
    LabelFor(reply_form::kOriginal, 3, 1, 11, 1, "&Original:"),
    Line(kIdNone, 2, 8, 79, 8),
    Field(reply_form::kTo, 0, 16, 9, 78, 9),
    LabelFor(reply_form::kTo, 13, 9, 15, 9, "&To:"),
    Field(reply_form::kFrom, 2, 16, 10, 39, 10),
    LabelFor(reply_form::kFrom, 11, 10, 15, 10, "&From:"),
    Field(reply_form::kCc, 0, 16, 11, 78, 11),
    LabelFor(reply_form::kCc, 13, 11, 15, 11, "&Cc:"),
    Field(reply_form::kBcc, 0, 16, 12, 78, 12),
    LabelFor(reply_form::kBcc, 7, 12, 15, 12, "&Blind Cc:"),
    Field(reply_form::kSubject, 0, 16, 13, 45, 13),
    LabelFor(reply_form::kSubject, 8, 13, 15, 13, "&Subject:"),
    Field(reply_form::kAttachments, 2, 16, 14, 78, 14),
    LabelFor(reply_form::kAttachments, 4, 14, 15, 14, "&Attachments:"),
    Line(kIdNone, 2, 15, 79, 15),
    Editor(reply_form::kMessage, 0, 3, 16, 80, 22),
    LabelFor(reply_form::kMessage, 3, 15, 10, 15, "&Message:"),
    HiddenButton(reply_form::kEsc),
    Accel(kKeyEsc, reply_form::kEsc),
    MenuBar(3),
};

// ---- 14 Forward form ----------------------------------------------------------
DialogItem gForwardForm[] = {
    Field(forward_form::kTo, 0, 16, 2, 78, 2),
    LabelFor(forward_form::kTo, 13, 2, 15, 2, "&To:"),
    Field(forward_form::kFrom, 2, 16, 3, 39, 3),
    LabelFor(forward_form::kFrom, 11, 3, 15, 3, "&From:"),
    Field(forward_form::kCc, 0, 16, 4, 78, 4),
    LabelFor(forward_form::kCc, 13, 4, 15, 4, "&Cc:"),
    Field(forward_form::kBcc, 0, 16, 5, 78, 5),
    LabelFor(forward_form::kBcc, 7, 5, 15, 5, "&Blind Cc:"),
    Field(forward_form::kSubject, 0, 16, 6, 46, 6),
    LabelFor(forward_form::kSubject, 8, 6, 15, 6, "&Subject:"),
    Field(forward_form::kAttachments, 6, 16, 7, 78, 7),
    LabelFor(forward_form::kAttachments, 4, 7, 15, 7, "&Attachments:"),
    Line(forward_form::kDivider, 2, 8, 79, 8),
    Editor(forward_form::kMessage, 0, 3, 9, 80, 22),
    LabelFor(forward_form::kMessage, 3, 8, 10, 8, "&Message:"),
    HiddenButton(forward_form::kEsc),
    Accel(kKeyEsc, forward_form::kEsc),
    MenuBar(3),
};

// ---- 15 Insert File -----------------------------------------------------------
DialogItem gInsertFile[] = {
    Text(11, 2, 21, 2, "Insert File"),
    Field(insert_file::kName, 2, 9, 4, 29, 4),
    LabelFor(insert_file::kName, 4, 4, 8, 4, "&Name:"),
    Text(4, 5, 7, 5, "Dir:"),
    Output(insert_file::kDir, 0, 9, 5, 29, 5),
    ListBox(insert_file::kFiles, 3, 7, 7, 26, 16),
    LabelFor(insert_file::kFiles, 8, 7, 12, 7, "&File:"),
    Button(insert_file::kInsert, 5, 17, 14, 17, "F10-&Insert"),
    Accel(kKeyF10, insert_file::kInsert),
    Button(insert_file::kCancel, 19, 17, 28, 17, "Esc-&Cancel"),
    Accel(kKeyEsc, insert_file::kCancel),
    MenuBar(4),
};

// ---- 16 Save Message ----------------------------------------------------------
DialogItem gSaveMessage[] = {
    Text(13, 2, 24, 2, "Save Message"),
    Field(save_message::kName, 2, 9, 4, 32, 4),
    LabelFor(save_message::kName, 4, 4, 8, 4, "&Name:"),
    Text(4, 5, 7, 5, "Dir:"),
    Output(save_message::kDir, 0, 9, 5, 32, 5),
    ListBox(save_message::kFiles, 3, 3, 7, 20, 16),
    LabelFor(save_message::kFiles, 4, 7, 9, 7, "&Files:"),
    Check(save_message::kWordWrap, 30, 11, 32, 11),
    LabelFor(save_message::kWordWrap, 24, 10, 32, 10, "&Word Wrap"),
    LabelFor(save_message::kWordWrap, 24, 11, 28, 11, "Text:"),
    Button(save_message::kSave, 7, 17, 14, 17, "F10-&Save"),
    Accel(kKeyF10, save_message::kSave),
    Button(save_message::kCancel, 21, 17, 30, 17, "Esc-&Cancel"),
    Accel(kKeyEsc, save_message::kCancel),
    MenuBar(4),
};

// ---- 17 Build Attachment List -------------------------------------------------
DialogItem gBuildAttachments[] = {
    Text(20, 2, 40, 2, "Build Attachment List"),
    Field(build_attachments::kName, 2, 13, 4, 51, 4),
    LabelFor(build_attachments::kName, 4, 4, 12, 4, "File&name:"),
    Text(4, 5, 7, 5, "Dir:"),
    Output(build_attachments::kDir, 0, 9, 5, 51, 5),
    Text(4, 7, 24, 7, "Attachment list size:"),
    Output(build_attachments::kSize, 0, 26, 7, 35, 7),
    ListBox(build_attachments::kFiles, 3, 3, 9, 22, 17),
    LabelFor(build_attachments::kFiles, 4, 9, 13, 9, "&File list:"),
    ListBox(build_attachments::kList, 2, 24, 9, 57, 17),
    LabelFor(build_attachments::kList, 25, 9, 40, 9, "Attachment &list:"),
    Button(build_attachments::kAdd, 4, 18, 20, 18, "Shift-Ins:&Add File"),
    Accel(kKeyShiftIns, build_attachments::kAdd),
    Button(build_attachments::kDelete, 26, 18, 55, 18, "Shift-Del:&Delete File from list"),
    Accel(kKeyShiftDel, build_attachments::kDelete),
    Button(build_attachments::kOk, 10, 19, 17, 19, "F10-&Ok"),
    Accel(kKeyF10, build_attachments::kOk),
    Button(build_attachments::kCancel, 37, 19, 47, 19, "Esc-&Cancel"),
    Accel(kKeyEsc, build_attachments::kCancel),
    HiddenButton(build_attachments::kTypes),
    Accel(kKeyShiftF1, build_attachments::kTypes),
    MenuBar(4),
};

// ---- 18 Extract Attachments ---------------------------------------------------
DialogItem gExtractAttachments[] = {
    Text(9, 2, 27, 2, "Extract Attachments"),
    Field(extract_attachments::kAttachment, 2, 15, 4, 31, 4),
    LabelFor(extract_attachments::kAttachment, 4, 4, 14, 4, "&Attachment:"),
    Text(4, 5, 19, 5, "Attachment Size:"),
    Output(extract_attachments::kSize, 0, 21, 5, 28, 5),
    ListBox(extract_attachments::kList, 2, 4, 7, 31, 12),
    LabelFor(extract_attachments::kList, 5, 7, 20, 7, "Attachment &List:"),
    Button(extract_attachments::kOk, 4, 14, 9, 14, "F10-&Ok"),
    Accel(kKeyF10, extract_attachments::kOk),
    Button(extract_attachments::kCancel, 22, 14, 31, 14, "Esc-&Cancel"),
    Accel(kKeyEsc, extract_attachments::kCancel),
    MenuBar(2),
};

// ---- 19 Extract one attachment ------------------------------------------------
DialogItem gExtractOne[] = {
    Output(extract_one::kTitle, 2, 4, 2, 31, 2),
    Field(extract_one::kFilename, 2, 13, 4, 31, 4),
    LabelFor(extract_one::kFilename, 4, 4, 12, 4, "File&name:"),
    Text(4, 5, 7, 5, "Dir:"),
    Output(extract_one::kDir, 0, 9, 5, 31, 5),
    ListBox(extract_one::kDirList, 1, 4, 7, 31, 16),
    LabelFor(extract_one::kDirList, 5, 7, 20, 7, "Dir &list:"),
    Button(extract_one::kExtract, 4, 18, 14, 18, "F10-&Extract"),
    Accel(kKeyF10, extract_one::kExtract),
    Button(extract_one::kCancel, 22, 18, 31, 18, "Esc-&Cancel"),
    Accel(kKeyEsc, extract_one::kCancel),
    MenuBar(2),
};

// ---- 20 Extract multiple ------------------------------------------------------
DialogItem gExtractMultiple[] = {
    LabelFor(1, 10, 2, 25, 2, "Extract multiple"),
    Field(extract_multiple::kDirectory, 2, 14, 4, 31, 4),
    LabelFor(extract_multiple::kDirectory, 4, 4, 13, 4, "&Directory:"),
    Text(4, 5, 7, 5, "Dir:"),
    Output(extract_multiple::kDir, 0, 9, 5, 31, 5),
    ListBox(extract_multiple::kDirList, 1, 4, 7, 31, 16),
    LabelFor(extract_multiple::kDirList, 5, 7, 20, 7, "Dir &list:"),
    Button(extract_multiple::kExtract, 4, 18, 14, 18, "F10-&Extract"),
    Accel(kKeyF10, extract_multiple::kExtract),
    Button(extract_multiple::kCancel, 22, 18, 31, 18, "Esc-&Cancel"),
    Accel(kKeyEsc, extract_multiple::kCancel),
    MenuBar(2),
};

// ---- 21 Public Lists ----------------------------------------------------------
DialogItem gPublicLists[] = {
    Text(18, 2, 29, 2, "Public Lists"),
    Check(public_lists::kUse, 22, 4, 24, 4),
    LabelFor(public_lists::kUse, 4, 4, 21, 4, "&Use Public Lists:"),
    ListBox(public_lists::kAddressBook, 0, 4, 6, 22, 13),
    LabelFor(public_lists::kAddressBook, 5, 6, 17, 6, "&Address Book:"),
    ListBox(public_lists::kMailingLists, 0, 25, 6, 45, 13),
    LabelFor(public_lists::kMailingLists, 26, 6, 39, 6, "&Mailing Lists:"),
    Button(public_lists::kOk, 10, 15, 15, 15, "F10-&Ok"),
    Accel(kKeyF10, public_lists::kOk),
    Button(public_lists::kCancel, 30, 15, 39, 15, "Esc-&Cancel"),
    Accel(kKeyEsc, public_lists::kCancel),
    MenuBar(2),
};

// ---- 22 Print Names Lists -----------------------------------------------------
DialogItem gPrintNamesLists[] = {
    Text(10, 2, 27, 2, "Print Names Lists"),
    Check(print_names_lists::kAutoLogin, 29, 4, 32, 4),
    LabelFor(print_names_lists::kAutoLogin, 5, 4, 28, 4, "A&uto Login List:"),
    Check(print_names_lists::kPersonalBook, 29, 5, 32, 5),
    LabelFor(print_names_lists::kPersonalBook, 5, 5, 28, 5, "Personal &Address Book:"),
    Check(print_names_lists::kPersonalLists, 29, 6, 32, 6),
    LabelFor(print_names_lists::kPersonalLists, 5, 6, 28, 6, "Personal &Mailing Lists:"),
    Check(print_names_lists::kPublicBook, 29, 7, 32, 7),
    LabelFor(print_names_lists::kPublicBook, 5, 7, 28, 7, "Public Address &Book:"),
    Check(print_names_lists::kPublicLists, 29, 8, 32, 8),
    LabelFor(print_names_lists::kPublicLists, 5, 8, 28, 8, "Public Mailing &Lists:"),
    Button(print_names_lists::kCancel, 22, 10, 31, 10, "Esc-&Cancel"),
    Accel(kKeyEsc, print_names_lists::kCancel),
    Button(print_names_lists::kPrint, 5, 10, 13, 10, "F10-&Print"),
    Accel(kKeyF10, print_names_lists::kPrint),
    MenuBar(2),
};

// ---- 23 Incoming Mail ---------------------------------------------------------
DialogItem gIncomingMail[] = {
    Text(17, 2, 29, 2, "Incoming Mail"),
    Output(incoming_mail::kTo, 0, 13, 4, 35, 4),
    LabelFor(incoming_mail::kTo, 9, 4, 11, 4, "To:"),
    Output(incoming_mail::kFrom, 0, 13, 5, 35, 5),
    LabelFor(incoming_mail::kFrom, 7, 5, 11, 5, "From:"),
    Output(incoming_mail::kSubject, 0, 13, 6, 41, 6),
    LabelFor(incoming_mail::kSubject, 4, 6, 11, 6, "Subject:"),
    Button(incoming_mail::kView, 9, 8, 16, 8, "F10-&View"),
    Accel(kKeyF10, incoming_mail::kView),
    Button(incoming_mail::kCancel, 30, 8, 39, 8, "Esc-&Cancel"),
    Accel(kKeyEsc, incoming_mail::kCancel),
    MenuBar(2),
};

// ---- 24 Set Colors ------------------------------------------------------------
DialogItem gSetColors[] = {
    Text(8, 2, 17, 2, "Set Colors"),
    Option(set_colors::kScheme1, 2, true, 20, 4, 22, 4),
    LabelFor(set_colors::kScheme1, 3, 4, 18, 4, "Color scheme &1:"),
    Option(set_colors::kScheme2, 2, false, 20, 5, 22, 5),
    LabelFor(set_colors::kScheme2, 3, 5, 18, 5, "Color scheme &2:"),
    Option(set_colors::kMonochrome, 2, false, 20, 6, 22, 6),
    LabelFor(set_colors::kMonochrome, 3, 6, 18, 6, "&Monochrome:"),
    Button(set_colors::kOk, 4, 8, 9, 8, "F10-&Ok"),
    Accel(kKeyF10, set_colors::kOk),
    Button(set_colors::kCancel, 13, 8, 22, 8, "Esc-&Cancel"),
    Accel(kKeyEsc, set_colors::kCancel),
    MenuBar(2),
};

// ---- 25 Set Login/Password ----------------------------------------------------
DialogItem gSetLogin[] = {
    Text(10, 2, 27, 2, "Set Login/Password"),
    Field(set_login::kUsername, 2, 13, 4, 33, 4),
    LabelFor(set_login::kUsername, 4, 4, 12, 4, "&Username:"),
    Field(set_login::kPassword, 3, 13, 5, 33, 5),
    LabelFor(set_login::kPassword, 4, 5, 12, 5, "&Password:"),
    Check(set_login::kChangePassword, 26, 7, 28, 7),
    LabelFor(set_login::kChangePassword, 9, 7, 25, 7, "Change Password:"),
    Check(set_login::kAutoLogin, 26, 8, 28, 8),
    LabelFor(set_login::kAutoLogin, 9, 8, 25, 8, "Auto Login:"),
    Check(set_login::kAutoPassword, 26, 9, 28, 9),
    LabelFor(set_login::kAutoPassword, 9, 9, 25, 9, "Auto Password:"),
    Button(set_login::kOk, 6, 11, 11, 11, "F10-&Ok"),
    Accel(kKeyF10, set_login::kOk),
    Button(set_login::kCancel, 23, 11, 32, 11, "Esc-&Cancel"),
    Accel(kKeyEsc, set_login::kCancel),
    MenuBar(2),
};

// ---- 26 Set Mailbox path ------------------------------------------------------
DialogItem gSetMailboxPath[] = {
    Text(15, 2, 29, 2, "Set Mailbox path"),
    Field(set_mailbox_path::kMailbox, 2, 12, 4, 41, 4),
    LabelFor(set_mailbox_path::kMailbox, 4, 4, 11, 4, "&Mailbox:"),
    Button(set_mailbox_path::kSet, 10, 6, 16, 6, "F10-&Set"),
    Accel(kKeyF10, set_mailbox_path::kSet),
    Button(set_mailbox_path::kCancel, 26, 6, 35, 6, "Esc-&Cancel"),
    Accel(kKeyEsc, set_mailbox_path::kCancel),
    MenuBar(2),
};

// ---- 27 Set Printer Port ------------------------------------------------------
DialogItem gSetPrinterPort[] = {
    Text(6, 2, 21, 2, "Set Printer Port"),
    Option(set_printer_port::kLpt1, 3, true, 17, 4, 19, 4),
    LabelFor(set_printer_port::kLpt1, 8, 4, 16, 4, "&1. LPT1:"),
    Option(set_printer_port::kLpt2, 3, false, 17, 5, 19, 5),
    LabelFor(set_printer_port::kLpt2, 8, 5, 16, 5, "&2. LPT2:"),
    Option(set_printer_port::kLpt3, 3, false, 17, 6, 19, 6),
    LabelFor(set_printer_port::kLpt3, 8, 6, 16, 6, "&3. LPT3:"),
    Option(set_printer_port::kCom1, 3, false, 17, 7, 19, 7),
    LabelFor(set_printer_port::kCom1, 8, 7, 16, 7, "&4. COM1:"),
    Option(set_printer_port::kCom2, 3, false, 17, 8, 19, 8),
    LabelFor(set_printer_port::kCom2, 8, 8, 16, 8, "&5. COM2:"),
    Button(set_printer_port::kOk, 4, 10, 9, 10, "F10-&Ok"),
    Accel(kKeyF10, set_printer_port::kOk),
    Button(set_printer_port::kCancel, 14, 10, 23, 10, "Esc-&Cancel"),
    Accel(kKeyEsc, set_printer_port::kCancel),
    MenuBar(2),
};

// ---- 28 Address Books ---------------------------------------------------------
DialogItem gAddressBooks[] = {
    Text(11, 2, 23, 2, "Address Books"),
    Field(address_books::kName, 2, 9, 4, 29, 4),
    LabelFor(address_books::kName, 4, 4, 8, 4, "&Name:"),
    Text(4, 5, 7, 5, "Dir:"),
    Output(address_books::kDir, 0, 9, 5, 29, 5),
    ListBox(address_books::kFiles, 3, 6, 7, 27, 16),
    LabelFor(address_books::kFiles, 7, 7, 11, 7, "&File:"),
    Button(address_books::kUse, 5, 17, 11, 17, "F10-&Use"),
    Accel(kKeyF10, address_books::kUse),
    Button(address_books::kCancel, 19, 17, 28, 17, "Esc-&Cancel"),
    Accel(kKeyEsc, address_books::kCancel),
    MenuBar(2),
};

// ---- 29 Mailing List File -----------------------------------------------------
DialogItem gMailingListFile[] = {
    Text(9, 2, 25, 2, "Mailing List File"),
    Field(mailing_list_file::kName, 2, 9, 4, 29, 4),
    LabelFor(mailing_list_file::kName, 4, 4, 8, 4, "&Name:"),
    Text(4, 5, 7, 5, "Dir:"),
    Output(mailing_list_file::kDir, 0, 9, 5, 29, 5),
    ListBox(mailing_list_file::kFiles, 3, 6, 7, 27, 16),
    LabelFor(mailing_list_file::kFiles, 7, 7, 11, 7, "&File:"),
    Button(mailing_list_file::kUse, 5, 17, 11, 17, "F10-&Use"),
    Accel(kKeyF10, mailing_list_file::kUse),
    Button(mailing_list_file::kCancel, 19, 17, 28, 17, "Esc-&Cancel"),
    Accel(kKeyEsc, mailing_list_file::kCancel),
    MenuBar(2),
};

// ---- 30 New Messages ----------------------------------------------------------
DialogItem gNewMessages[] = {
    Text(15, 2, 26, 2, "New Messages"),
    Output(new_messages::kText, 0, 4, 4, 37, 4),
    Button(new_messages::kOk, 18, 6, 23, 6, "F10-&Ok"),
    Accel(kKeyF10, new_messages::kOk),
    Accel(kKeyEsc, new_messages::kOk),
    MenuBar(2),
};

// ---- 31 About box -------------------------------------------------------------
DialogItem gAbout[] = {
    Text(12, 2, 31, 2, "Malvorn Orvel for OS/2"),
    Text(3, 5, 39, 5, kAboutSecondLine),
    Output(about::kVersion, 0, 16, 3, 29, 3),
    Text(10, 7, 24, 7, "Dynamic memory:"),
    Output(about::kMemory, 0, 26, 7, 30, 7),  // wide enough for "1024K"
    Text(20, 8, 29, 8, "Used:    %"),
    Output(about::kUsed, 0, 26, 8, 28, 8),
    // Which ORVELSYS.INI this run read, of the several places searched.
    Text(3, 9, 25, 9, "Installation settings:"),
    Output(about::kSettings, 0, 3, 10, 41, 10),
    Button(about::kOk, 20, 12, 25, 12, "F10-&Ok"),
    Accel(kKeyF10, about::kOk),
    Accel(kKeyEsc, about::kOk),
    MenuBar(2),
};

// ---- 32 Message sent ----------------------------------------------------------
DialogItem gMessageSent[] = {
    {kCtlLabel, 0, message_sent::kText, 11, 2, 35, 2, "Message sent successfully"},
    Button(message_sent::kOk, 9, 5, 14, 5, "F10-&Ok"),
    Accel(kKeyF10, message_sent::kOk),
    Button(message_sent::kReturn, 21, 5, 40, 5, "Esc-&Return to Create"),
    Accel(kKeyEsc, message_sent::kReturn),
    MenuBar(4),
};

// ---- 33 Choose From -----------------------------------------------------------
DialogItem gChooseFrom[] = {
    Text(9, 2, 20, 2, "Choose From:"),
    ListBox(choose_from::kNames, 1, 4, 4, 24, 9),
    LabelFor(choose_from::kNames, 5, 4, 14, 4, "Name &List:"),
    Button(choose_from::kOk, 4, 11, 9, 11, "F10-&Ok"),
    Accel(kKeyF10, choose_from::kOk),
    Button(choose_from::kCancel, 15, 11, 24, 11, "Esc-&Cancel"),
    Accel(kKeyEsc, choose_from::kCancel),
    MenuBar(4),
};

// ---- 34 Delivery Status -------------------------------------------------------
DialogItem gDeliveryStatus[] = {
    Text(20, 2, 34, 2, "Delivery Status"),
    ListBox(delivery_status::kList, 0, 4, 4, 50, 9),
    Button(delivery_status::kOk, 3, 11, 8, 11, "F10-&Ok"),
    Accel(kKeyF10, delivery_status::kOk),
    Button(delivery_status::kMoreInfo, 17, 11, 25, 11, "&More Info"),
    Button(delivery_status::kReturn, 32, 11, 51, 11, "Esc-&Return to Create"),
    Accel(kKeyEsc, delivery_status::kReturn),
    MenuBar(4),
};

// ---- 35 Change Password -------------------------------------------------------
DialogItem gChangePassword[] = {
    Text(9, 2, 23, 2, "Change Password"),
    Field(change_password::kPassword, 3, 13, 4, 28, 4),
    LabelFor(change_password::kPassword, 4, 4, 12, 4, "&Password:"),
    Field(change_password::kVerify, 3, 13, 5, 28, 5),
    LabelFor(change_password::kVerify, 6, 5, 12, 5, "&Verify:"),
    Button(change_password::kOk, 5, 7, 10, 7, "F10-&Ok"),
    Accel(kKeyF10, change_password::kOk),
    Button(change_password::kCancel, 19, 7, 28, 7, "Esc-&Cancel"),
    Accel(kKeyEsc, change_password::kCancel),
    MenuBar(2),
};

// ---- 36 Encryption Password ---------------------------------------------------
DialogItem gEncryptionPassword[] = {
    Text(6, 2, 24, 2, "Encryption Password"),
    Field(encryption_password::kPassword, 3, 13, 4, 29, 4),
    LabelFor(encryption_password::kPassword, 4, 4, 12, 4, "&Password:"),
    Button(encryption_password::kOk, 4, 6, 9, 6, "F10-&Ok"),
    Accel(kKeyF10, encryption_password::kOk),
    Button(encryption_password::kCancel, 20, 6, 29, 6, "Esc-&Cancel"),
    Accel(kKeyEsc, encryption_password::kCancel),
    MenuBar(4),
};

// ---- 37 File Already Exists ---------------------------------------------------
DialogItem gFileExists[] = {
    Text(5, 2, 23, 2, "File Already Exists"),
    Option(file_exists::kAppend, 4, true, 19, 4, 21, 4),
    LabelFor(file_exists::kAppend, 7, 4, 18, 4, "&Append:"),
    Option(file_exists::kOverwrite, 4, false, 19, 5, 21, 5),
    LabelFor(file_exists::kOverwrite, 7, 5, 18, 5, "&Overwrite:"),
    Button(file_exists::kSave, 4, 7, 11, 7, "F10-&Save"),
    Accel(kKeyF10, file_exists::kSave),
    Button(file_exists::kCancel, 15, 7, 24, 7, "Esc-&Cancel"),
    Accel(kKeyEsc, file_exists::kCancel),
    MenuBar(2),
};

// ---- 38 Print -----------------------------------------------------------------
DialogItem gPrint[] = {
    Text(15, 2, 19, 2, "Print"),
    Field(print::kCopies, 0, 30, 4, 34, 4),
    LabelFor(print::kCopies, 4, 4, 29, 4, "&Number of copies to print:"),
    Button(print::kPrint, 5, 6, 13, 6, "F10-&Print"),
    Accel(kKeyF10, print::kPrint),
    Button(print::kCancel, 24, 6, 33, 6, "Esc-&Cancel"),
    Accel(kKeyEsc, print::kCancel),
    MenuBar(2),
};

// ---- 39 ON-LINE HELP (no menu bar) --------------------------------------------
DialogItem gHelp[] = {
    Text(22, 2, 33, 2, "ON-LINE HELP"),
    HelpViewer(help::kViewer, 0, 3, 3, 52, 14),
    Button(help::kTopics, 23, 15, 31, 15, "F1-&Topics"),
    Accel(kKeyF1, help::kTopics),
    Text(4, 16, 19, 16, "Tab-Change Topic"),
    Text(4, 17, 12, 17, "\x18\x19" "-Scroll"),
    Text(39, 16, 51, 16, ENTER_GLYPH "View Topic"),
    Button(help::kPrevious, 34, 17, 51, 17, "F10-&Previous Topic"),
    Accel(kKeyF10, help::kPrevious),
    Button(help::kDone, 24, 18, 31, 18, "Esc-&Done"),
    Accel(kKeyEsc, help::kDone),
};

// ---- 41 Attachment Type -------------------------------------------------------
DialogItem gAttachmentType[] = {
    Text(8, 2, 22, 2, "Attachment Type"),
    ListBox(attachment_type::kTypes, 1, 4, 4, 26, 10),
    Button(attachment_type::kOk, 4, 12, 9, 12, "F10-&Ok"),
    Accel(kKeyF10, attachment_type::kOk),
    Button(attachment_type::kCancel, 17, 12, 26, 12, "Esc-&Cancel"),
    Accel(kKeyEsc, attachment_type::kCancel),
    MenuBar(4),
};

#undef ENTER_GLYPH

// Taking the array by reference lets the compiler work out the item count, so a row added to a
// dialog is counted without further edits; a plain pointer would lose the size. The reference is
// not const because the definition keeps a writable pointer to the same array. Nothing is copied,
// so the array has to live as long as the definition, which the namespace-scope arrays do.
template <std::size_t N>
constexpr DialogDef Def(DialogItem (&items)[N], uint8_t flags, uint16_t firstFocus, uint8_t l,
                        uint8_t t, uint8_t r, uint8_t b) {
  // The cast below would hide an overflow: 128 items would be stored as -128. Checking here turns
  // that into a build error instead of a broken dialog. There is plenty of room, since Search
  // Mail, the longest list, has 34 items.
  static_assert(N >= 1 && N <= 127, "item count must fit the signed count byte");
  // For Login this gives a count of 9, flags 0, first focus kUsername and the box 22, 8, 59, 14,
  // followed by a pointer to gLogin. The values go in by position, so a change to the order of the
  // DialogDef members has to be repeated here, and adjacent members of the same type would swap
  // without an error.
  return {static_cast<int8_t>(N), flags, 0, firstFocus, l, t, r, b, kDlgReserved, items};
}

// The five rows with this value all use the box 1, 2, 80, 24. Three of them, the create, view and
// forward forms, add kDlgRedrawParent, while the mailbox and the reply form do not. Set Colors
// takes kDlgNoSave without kDlgNoShadow, so it is not a full-screen dialog in this sense.
constexpr uint8_t kFullScreen = kDlgNoShadow | kDlgNoSave;

// Rows are found by position through kDefIndex, so their order matters. The box is in screen
// coordinates with both ends included: Handling at 35, 13, 73, 23 is 39 columns by 11 rows, and
// its lowest items are on row 10. First focus is a control id, not a position in the item array,
// and need not be the first control: Incoming Mail starts on kCancel and the reply form on kTo. An
// id from another dialog's namespace would compile, so check that it matches the array.
DialogDef gDefs[] = {
    Def(gMailbox, kFullScreen, mailbox::kList, 1, 2, 80, 24),
    Def(gLogin, 0, login::kUsername, 22, 8, 59, 14),
    Def(gLogoutNames, 0, logout_names::kUsers, 23, 6, 53, 16),
    Def(gOpenMailbox, 0, open_mailbox::kMailboxes, 23, 6, 55, 17),
    Def(gCreateForm, kFullScreen | kDlgRedrawParent, create_form::kTo, 1, 2, 80, 24),
    Def(gHandling, 0, handling::kPriority, 35, 13, 73, 23),
    Def(gViewForm, kFullScreen | kDlgRedrawParent, view_form::kMessage, 1, 2, 80, 24),
    Def(gRecipientList, 0, recipient_list::kReceivers, 14, 5, 70, 23),
    Def(gEditAddressBook, 0, edit_address_book::kName, 26, 2, 60, 23),
    Def(gEditMailingList, 0, edit_mailing_list::kList, 25, 2, 59, 23),
    Def(gMailAlert, 0, mail_alert::kBeep1, 26, 8, 52, 18),
    Def(gAddToMailingList, 0, add_to_mailing_list::kName, 13, 2, 69, 23),
    Def(gSearchMail, 0, search_mail::kName, 10, 6, 71, 18),
    Def(gReplyForm, kFullScreen, reply_form::kTo, 1, 2, 80, 24),
    Def(gForwardForm, kFullScreen | kDlgRedrawParent, forward_form::kTo, 1, 2, 80, 24),
    Def(gInsertFile, 0, insert_file::kName, 46, 6, 77, 23),
    Def(gSaveMessage, 0, save_message::kName, 36, 5, 71, 22),
    Def(gBuildAttachments, 0, build_attachments::kName, 9, 2, 67, 21),
    Def(gExtractAttachments, 0, extract_attachments::kList, 21, 6, 54, 20),
    Def(gExtractOne, 0, extract_one::kFilename, 21, 4, 54, 22),
    Def(gExtractMultiple, 0, extract_multiple::kDirectory, 21, 4, 54, 22),
    Def(gPublicLists, 0, public_lists::kUse, 17, 5, 64, 20),
    Def(gPrintNamesLists, 0, print_names_lists::kAutoLogin, 25, 8, 59, 18),
    Def(gIncomingMail, kDlgRedrawParent, incoming_mail::kCancel, 18, 9, 63, 17),
    Def(gSetColors, kDlgNoSave | kDlgRedrawParent, set_colors::kScheme1, 27, 9, 51, 17),
    Def(gSetLogin, 0, set_login::kUsername, 40, 6, 75, 17),
    Def(gSetMailboxPath, 0, set_mailbox_path::kMailbox, 20, 9, 63, 15),
    Def(gSetPrinterPort, 0, set_printer_port::kLpt1, 27, 8, 52, 18),
    Def(gAddressBooks, 0, address_books::kName, 27, 4, 58, 21),
    Def(gMailingListFile, 0, mailing_list_file::kName, 37, 4, 68, 21),
    Def(gNewMessages, 0, new_messages::kOk, 20, 10, 60, 16),
    Def(gAbout, 0, about::kOk, 18, 5, 62, 17),
    Def(gMessageSent, 0, message_sent::kOk, 18, 8, 62, 13),
    Def(gChooseFrom, 0, choose_from::kNames, 20, 5, 46, 16),
    Def(gDeliveryStatus, 0, delivery_status::kList, 14, 6, 66, 17),
    Def(gChangePassword, 0, change_password::kPassword, 3, 7, 33, 14),
    Def(gEncryptionPassword, 0, encryption_password::kPassword, 24, 8, 55, 14),
    Def(gFileExists, 0, file_exists::kAppend, 8, 8, 34, 15),
    Def(gPrint, 0, print::kCopies, 22, 11, 58, 17),
    Def(gHelp, 0, help::kViewer, 2, 1, 55, 19),
    Def(gAttachmentType, 0, attachment_type::kTypes, 26, 5, 54, 17),
};

// Dialog number -> index into gDefs, -1 for the empty entries.
constexpr int kDefIndex[kDialogCount] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
    22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, -1, 40, -1,
};
// This catches a row added or lost, but not two rows swapped. To fill the empty number 40, for
// example, append a row to gDefs, which gets index 41, change entry 40 of kDefIndex from -1 to 41,
// and raise this count to 42. If kDialogCount grows, add entries to kDefIndex as well: elements
// left out become 0, which is the mailbox, and not -1.
static_assert(std::size(gDefs) == 41);

}  // namespace

// The About box uses this name further up, so it relies on a declaration seen before that point.
// That declaration has to say extern, since a const array at namespace scope is otherwise private
// to its source file. The text is 37 characters with its three leading blanks and fills the
// label's columns 3 to 39 exactly, so a longer line needs a wider label.
const char kAboutSecondLine[] = "   Mail through a shared LAN mailroom";

// Turns a dialog number into its definition in two steps, number to index and index to row, so
// that unused numbers need no dummy rows. The caller gets a pointer into the static table, not a
// copy: it must not be freed, and since it is not const, a change made through it stays in place
// for later calls with the same number.
DialogDef* DialogTableDef(int number) {
  // The two range tests have to come first, because || stops at the first true one and so keeps a
  // bad number from indexing kDefIndex. The last test handles numbers that are in range but empty:
  // 40 and 42 hold -1 and give null. Callers must be ready for null even with a number below
  // kDialogCount.
  if (number < 0 || number >= kDialogCount || kDefIndex[number] < 0) return nullptr;
  // Numbers 0 to 39 map to the same index, so 5 gives gDefs[5], the Handling dialog. Number 41 is
  // shifted by the gap before it: kDefIndex[41] is 40, and gDefs[40] is Attachment Type. Indexing
  // gDefs directly with the dialog number would run past the end there.
  return &gDefs[kDefIndex[number]];
}

// Chooses the palette from the number alone, without looking at gDefs or kDefIndex. It always
// returns a value, so it cannot be used to find out whether a dialog exists; DialogTableDef does
// that by returning null.
uint8_t DialogTablePaletteKind(int number) {
  // The dialogs named in the cases are the same five that carry kFullScreen in gDefs. The two
  // lists are kept by hand, so a new full-screen form needs its flags there and a case here, or it
  // will be shown in the popup palette.
  switch (number) {
    case kDlgMailbox:
      // The mailbox is alone in this group: it fills the screen like the message forms but does
      // not share their palette.
      return kPaletteMain;
    case kDlgCreateForm:
    case kDlgViewForm:
    case kDlgReplyForm:
    case kDlgForwardForm:
      // The create, view, reply and forward forms share one result, so they look alike when the
      // user moves from reading a message to answering it.
      return kPaletteForm;
    default:
      // Besides the popups and ON-LINE HELP, this also answers for the empty numbers 40 and 42 and
      // for numbers out of range, negative ones included. A new popup needs no case of its own.
      return kPalettePopup;
  }
}
