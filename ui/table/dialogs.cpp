// The 41 dialog definitions.  Within each dialog a label that focuses a
// control follows that control, and an accelerator follows the button it
// presses: list-box labels sit on the box's top frame row and must be
// drawn after it.
#include <iterator>

#include "ui/controls/controls.h"
#include "ui/input/input.h"
#include "ui/table/table.h"

namespace {

// The Enter glyph (a left arrow with a hook) that button and help labels start with.
#define ENTER_GLYPH "\x11\xC4\xD9"

// The builders from here to MenuBar fill one DialogItem in field order: kind, style, id, left,
// top, right, bottom, text. The style field changes meaning with the kind: it is a real style for
// list boxes, editors, fields, help viewers and outputs, the group for options, the button's own
// id for buttons, the focus target for labels and the button to press for accelerators. They are
// constexpr, so with constant arguments the tables are filled in before any code of the program
// runs.
constexpr DialogItem ListBox(uint16_t id, uint16_t style, uint8_t l, uint8_t t, uint8_t r,
                             uint8_t b) {
  // The rectangle includes the row that carries the label. The list box with id 13 covers rows 4
  // to 9, and its label "Users Logged In:" sits on row 4 from column 5, one column in from the
  // box's left edge. Moving or resizing a box therefore means moving its label too. The text is
  // null because the table holds no list entries.
  return {kCtlListBox, style, id, l, t, r, b, nullptr};
}
// In the create, reply and forward forms the message editor keeps id 25 while its rectangle
// differs: it starts on row 9 in two of them and on row 16 in the reply form, where the original
// text and a rule take the rows above. Code that handles id 25 can serve the three forms, but it
// must take the position from the item.
constexpr DialogItem Editor(uint16_t id, uint16_t style, uint8_t l, uint8_t t, uint8_t r,
                            uint8_t b) {
  // An editor's label goes on the row above it, not on its own top row as with a list box: editor
  // 25 starts on row 9 in the create form and "Message:" is on row 8.
  return {kCtlEditor, style, id, l, t, r, b, nullptr};
}
// A field here takes a single row, so top and bottom are equal. Style 3 is found on the fields
// labelled Password or Verify and on no others, so it must go along when one of them is copied or
// moved. The style belongs to the item and not to the id: field 24 has style 2 in the create and
// reply forms but 6 in the forward form.
constexpr DialogItem Field(uint16_t id, uint16_t style, uint8_t l, uint8_t t, uint8_t r,
                           uint8_t b) {
  // The caption is not part of the field. It is a LabelFor item with the field's id as its target,
  // and it normally ends one column before the field: "Username:" takes columns 4 to 12 and field
  // 9 starts at 13.
  return {kCtlTextField, style, id, l, t, r, b, nullptr};
}
// There is no argument for a starting state, unlike Option below, so a box that should open ticked
// has to be set by the code that runs the dialog.
constexpr DialogItem Check(uint16_t id, uint8_t l, uint8_t t, uint8_t r, uint8_t b) {
  // The rectangle covers only the box itself, three columns in most dialogs (15 to 17 in Handling)
  // and four in Print Names Lists. The caption comes from LabelFor items, and more than one may
  // point at the same box: check box 114 has "Word Wrap" on row 10 and "Text:" on row 11.
  return {kCtlCheckBox, 0, id, l, t, r, b, nullptr};
}
// Options that belong together share a group number within their dialog. The groups in use are 1
// for the mail class, 2 for colors, 3 for the printer port, 4 for an existing file and 5 for the
// mail alert. At most one option of a group is built with selected true. Group 5 has none, so the
// table gives the mail alert no default choice.
constexpr DialogItem Option(uint16_t id, uint16_t group, bool selected, uint8_t l, uint8_t t,
                            uint8_t r, uint8_t b) {
  // The group and the selected mark share one field, so a group number must not use the
  // kOptionSelected bit. Option 33 is stored as 1 | kOptionSelected, while 34 and 35 in the same
  // group are stored as plain 1. The | is computed as int, and braces refuse to narrow a value not
  // known to fit, hence the cast.
  return {kCtlOption, static_cast<uint16_t>(group | (selected ? kOptionSelected : 0)), id,
          l, t, r, b, nullptr};
}
// Only the help dialog uses this kind. Its viewer takes rows 3 to 14 of a window 19 rows high,
// which leaves rows 15 to 18 for the buttons and key hints, so a taller viewer would run into
// them.
constexpr DialogItem HelpViewer(uint16_t id, uint16_t style, uint8_t l, uint8_t t, uint8_t r,
                                uint8_t b) {
  return {kCtlHelpViewer, style, id, l, t, r, b, nullptr};
}
// The "F10-" or "Esc-" in a label is just text. The key works because of the Accel item that names
// the same id, so changing a key means changing both. Buttons 53, 60 and 208 have no Accel: the
// first two show the Enter glyph and the last shows no key at all.
constexpr DialogItem Button(uint16_t id, uint8_t l, uint8_t t, uint8_t r, uint8_t b,
                            const char* label) {
  // The id is stored twice, in the style field and in the id field, so the two must stay equal.
  // The width is that of the label without its &: "F10-&Login" shows nine characters and takes
  // columns 7 to 15. The Enter glyph counts as three, so ENTER_GLYPH "&Edit Name" needs twelve
  // columns, 4 to 15.
  return {kCtlButton, id, id, l, t, r, b, label};
}
// A button with no face: only its accelerator reaches it.
constexpr DialogItem HiddenButton(uint16_t id) {
  // The rectangle is all zeros and the label is null, so there is nothing to draw or to press with
  // the pointer. The mailbox and the four message forms use one to give Esc an id to report
  // without spending a row on a button, and the attachment list uses id 254 in the same way for
  // Shift-F1.
  return {kCtlButton, id, id, 0, 0, 0, 0, nullptr};
}
// The table gives an output its place but no text, so the program has to supply that through the
// id. This is what separates it from a Text item, whose words are fixed here.
constexpr DialogItem Output(uint16_t id, uint16_t style, uint8_t l, uint8_t t, uint8_t r,
                            uint8_t b) {
  // An output may lie over the blanks of a Text item, which must then come first in the table. In
  // the About box "Used:    %" covers columns 20 to 29 with the percent sign on 29, and output 234
  // fills columns 26 to 28, just enough for "100".
  return {kCtlOutput, style, id, l, t, r, b, nullptr};
}
// A label whose hot letter (or a press on it) focuses `target`.
constexpr DialogItem LabelFor(uint16_t target, uint8_t l, uint8_t t, uint8_t r, uint8_t b,
                              const char* text) {
  // The target goes into the style field and the id is kIdNone, so a label cannot be found by an
  // id of its own. The & marks the hot letter and takes no column: "&Username:" needs nine
  // columns, 4 to 12. A text without an &, such as "Auto Login:", has no hot letter, and only a
  // press on it moves the focus.
  return {kCtlLabel, target, kIdNone, l, t, r, b, text};
}
// A label that focuses nothing.
constexpr DialogItem Text(uint8_t l, uint8_t t, uint8_t r, uint8_t b, const char* text) {
  // Target 0 stands for no focus, so 0 cannot be used as the id of a control that a label should
  // reach. The id is kIdNone here as well. A plain label that needs an id is written out in braces
  // instead, as the message-sent dialog does for its label with id 200.
  return {kCtlLabel, 0, kIdNone, l, t, r, b, text};
}
// The create and forward forms give their rule the id 26, while the two rules of the reply form
// have kIdNone and so cannot be addressed one by one.
constexpr DialogItem Line(uint16_t id, uint8_t l, uint8_t t, uint8_t r, uint8_t b) {
  // A rule can share its row with a label and must then come before it in the table, or it would
  // be drawn through the words. In the create form the rule runs along row 8 from column 2 to 79,
  // and "Message:" is laid over it at columns 3 to 10.
  return {kCtlLine, 0, id, l, t, r, b, nullptr};
}
// Links a key to a button of the same dialog. Several keys may press one button: in the New
// Messages and About dialogs both F10 and Esc lead to the single Ok button, so the caller gets the
// same id for either key.
constexpr DialogItem Accel(uint16_t key, uint16_t button) {
  // The key code is kept in the id field and the button's id in the style field. Code that
  // searches items by id therefore has to look at the kind too, since a key code could equal a
  // control's id.
  return {kCtlAccelerator, button, key, 0, 0, 0, 0, nullptr};
}
// The number picks the menu bar to show with the dialog. The mailbox has bar 1, the create, reply
// and forward forms share bar 3, the view form has bar 5, and the pop-ups use 2 or 4. The help
// dialog has no such item.
constexpr DialogItem MenuBar(uint16_t bar) {
  // The place is fixed at columns 1 to 80 of row 1, whatever the size of the dialog, so unlike the
  // other items this one is not laid out inside the window. Windows start at row 2 or lower to
  // leave the bar visible, except help, which has no bar and starts at row 1.
  return {kCtlMenuBar, 0, bar, 1, 1, 80, 1, nullptr};
}

// ---- 0 Mailbox screen ---------------------------------------------------------
DialogItem gMailbox[] = {
    ListBox(7, 6, 2, 3, 80, 22),
    Text(3, 2, 75, 2,
         " Status From              Subject                         Date     Time   "),
    HiddenButton(8),
    Accel(kKeyEsc, 8),
    MenuBar(1),
};

// ---- 1 Login ------------------------------------------------------------------
DialogItem gLogin[] = {
    Field(9, 2, 13, 2, 35, 2),
    LabelFor(9, 4, 2, 12, 2, "&Username:"),
    Field(10, 3, 13, 4, 28, 4),
    LabelFor(10, 4, 4, 12, 4, "&Password:"),
    Button(12, 7, 6, 15, 6, "F10-&Login"),
    Accel(kKeyF10, 12),
    Button(11, 23, 6, 32, 6, "Esc-&Cancel"),
    Accel(kKeyEsc, 11),
    MenuBar(2),
};

// ---- 2 Select Names to Logout -------------------------------------------------
DialogItem gLogoutNames[] = {
    Text(5, 2, 26, 2, "Select Names to Logout"),
    ListBox(13, 3, 4, 4, 28, 9),
    LabelFor(13, 5, 4, 20, 4, "&Users Logged In:"),
    Button(14, 5, 10, 14, 10, "F10-&Logout"),
    Accel(kKeyF10, 14),
    Button(15, 18, 10, 27, 10, "Esc-&Cancel"),
    Accel(kKeyEsc, 15),
    MenuBar(2),
};

// ---- 3 Open Mailbox -----------------------------------------------------------
DialogItem gOpenMailbox[] = {
    Text(11, 2, 22, 2, "Open Mailbox"),
    ListBox(16, 1, 4, 4, 30, 9),
    LabelFor(16, 5, 4, 14, 4, "&Mailboxes:"),
    Button(17, 5, 11, 12, 11, "F10-&Open"),
    Accel(kKeyF10, 17),
    Button(18, 20, 11, 29, 11, "Esc-&Cancel"),
    Accel(kKeyEsc, 18),
    MenuBar(2),
};

// ---- 4 Create Message form ----------------------------------------------------
DialogItem gCreateForm[] = {
    Field(19, 0, 16, 2, 78, 2),
    LabelFor(19, 13, 2, 15, 2, "&To:"),
    Field(20, 2, 16, 3, 39, 3),
    LabelFor(20, 11, 3, 15, 3, "&From:"),
    Field(21, 0, 16, 4, 78, 4),
    LabelFor(21, 13, 4, 15, 4, "&Cc:"),
    Field(22, 0, 16, 5, 78, 5),
    LabelFor(22, 7, 5, 15, 5, "&Blind Cc:"),
    Field(23, 0, 16, 6, 46, 6),
    LabelFor(23, 8, 6, 15, 6, "&Subject:"),
    Field(24, 2, 16, 7, 78, 7),
    LabelFor(24, 4, 7, 15, 7, "&Attachments:"),
    Line(26, 2, 8, 79, 8),
    Editor(25, 0, 3, 9, 80, 22),
    LabelFor(25, 3, 8, 10, 8, "&Message:"),
    HiddenButton(27),
    Accel(kKeyEsc, 27),
    MenuBar(3),
};

// ---- 5 Handling ---------------------------------------------------------------
DialogItem gHandling[] = {
    Text(16, 2, 23, 2, "Handling"),
    Check(28, 15, 4, 17, 4),
    LabelFor(28, 4, 4, 14, 4, "&Priority:"),
    Check(29, 15, 5, 17, 5),
    LabelFor(29, 4, 5, 14, 5, "&Keep Copy:"),
    Check(30, 15, 6, 17, 6),
    LabelFor(30, 4, 6, 14, 6, "&Bulk Mail:"),
    Check(31, 15, 7, 17, 7),
    LabelFor(31, 4, 7, 14, 7, "Certi&fied:"),
    Check(32, 15, 8, 17, 8),
    LabelFor(32, 4, 8, 14, 8, "&Encrypt:"),
    Option(33, 1, true, 35, 5, 37, 5),
    LabelFor(33, 23, 5, 34, 5, "&1st Class:"),
    Option(34, 1, false, 35, 6, 37, 6),
    LabelFor(34, 23, 6, 34, 6, "&2nd Class:"),
    Option(35, 1, false, 35, 7, 37, 7),
    LabelFor(35, 23, 7, 34, 7, "&3rd Class:"),
    Button(37, 8, 10, 13, 10, "F10-&Ok"),
    Accel(kKeyF10, 37),
    Button(36, 23, 10, 32, 10, "Esc-&Cancel"),
    Accel(kKeyEsc, 36),
    MenuBar(4),
};

// ---- 6 View Message form ------------------------------------------------------
DialogItem gViewForm[] = {
    Editor(38, 1, 3, 2, 80, 22),
    HiddenButton(39),
    Accel(kKeyEsc, 39),
    MenuBar(5),
};

// ---- 7 Create recipient list --------------------------------------------------
DialogItem gRecipientList[] = {
    Output(47, 2, 4, 2, 54, 2),
    Field(41, 0, 9, 4, 43, 4),
    LabelFor(41, 4, 4, 8, 4, "&Name:"),
    ListBox(40, 3, 3, 6, 28, 15),
    LabelFor(40, 4, 6, 17, 6, "Receiver &List:"),
    ListBox(42, 3, 30, 6, 55, 15),
    LabelFor(42, 31, 6, 38, 6, "&To: List"),
    Button(43, 7, 16, 23, 16, "Shift-Ins:&Add Name"),
    Accel(kKeyShiftIns, 43),
    Button(44, 32, 16, 52, 16, "Shift-Del:&Delete Name"),
    Accel(kKeyShiftDel, 44),
    Button(46, 13, 18, 18, 18, "F10-&Ok"),
    Accel(kKeyF10, 46),
    Button(45, 38, 18, 47, 18, "Esc-&Cancel"),
    Accel(kKeyEsc, 45),
    MenuBar(4),
};

// ---- 8 Edit Address Book ------------------------------------------------------
DialogItem gEditAddressBook[] = {
    Text(10, 2, 26, 2, "Edit Address Book"),
    Field(48, 2, 9, 4, 31, 4),
    LabelFor(48, 4, 4, 8, 4, "&Name:"),
    Field(49, 0, 10, 5, 31, 5),
    LabelFor(49, 4, 5, 9, 5, "&Route:"),
    ListBox(50, 3, 4, 7, 32, 18),
    LabelFor(50, 5, 7, 14, 7, "Name &List:"),
    Button(51, 4, 19, 20, 19, "Shift-Ins:&Add Name"),
    Accel(kKeyShiftIns, 51),
    Button(52, 4, 20, 23, 20, "Shift-Del:&Delete Name"),
    Accel(kKeyShiftDel, 52),
    Button(53, 4, 21, 15, 21, ENTER_GLYPH "&Edit Name"),
    Button(54, 23, 21, 32, 21, "Esc-&Cancel"),
    Accel(kKeyEsc, 54),
    Button(55, 25, 19, 32, 19, "F10-&Save"),
    Accel(kKeyF10, 55),
    MenuBar(2),
};

// ---- 9 Edit Mailing List ------------------------------------------------------
DialogItem gEditMailingList[] = {
    Text(10, 2, 26, 2, "Edit Mailing List"),
    Field(56, 2, 9, 4, 31, 4),
    LabelFor(56, 4, 4, 8, 4, "&List:"),
    ListBox(57, 3, 4, 6, 32, 18),
    LabelFor(57, 5, 6, 18, 6, "Mailing &Lists:"),
    Button(58, 4, 19, 20, 19, "Shift-Ins:&Add list"),
    Accel(kKeyShiftIns, 58),
    Button(59, 4, 20, 21, 20, "Shift-Del:&Delete list"),
    Accel(kKeyShiftDel, 59),
    Button(60, 4, 21, 16, 21, ENTER_GLYPH "&Edit list"),
    Button(61, 23, 21, 32, 21, "Esc-&Cancel"),
    Accel(kKeyEsc, 61),
    Button(62, 25, 19, 32, 19, "F10-&Save"),
    Accel(kKeyF10, 62),
    MenuBar(2),
};

// ---- 10 Set Mail Alert --------------------------------------------------------
DialogItem gMailAlert[] = {
    Text(7, 2, 20, 2, "Set Mail Alert"),
    Option(63, 5, false, 17, 4, 19, 4),
    LabelFor(63, 8, 4, 16, 4, "Beep &1:"),
    Option(64, 5, false, 17, 5, 19, 5),
    LabelFor(64, 8, 5, 16, 5, "Beep &2:"),
    Option(65, 5, false, 17, 6, 19, 6),
    LabelFor(65, 8, 6, 16, 6, "Beep &3:"),
    Option(66, 5, false, 17, 7, 19, 7),
    LabelFor(66, 8, 7, 16, 7, "&No Beep:"),
    Check(67, 17, 8, 19, 8),
    LabelFor(67, 8, 8, 16, 8, "&Pop-up:"),
    Button(68, 4, 10, 9, 10, "F10-&Ok"),
    Accel(kKeyF10, 68),
    Button(69, 15, 10, 24, 10, "Esc-&Cancel"),
    Accel(kKeyEsc, 69),
    MenuBar(2),
};

// ---- 11 Add Users to Mailing List ---------------------------------------------
DialogItem gAddToMailingList[] = {
    Text(18, 2, 42, 2, "Add Users to Mailing List"),
    Field(70, 2, 19, 4, 40, 4),
    LabelFor(70, 6, 4, 18, 4, "&Mailing List:"),
    Field(71, 2, 11, 5, 40, 5),
    LabelFor(71, 6, 5, 10, 5, "&Name:"),
    Field(72, 0, 12, 6, 48, 6),
    LabelFor(72, 6, 6, 11, 6, "Rou&te:"),
    ListBox(73, 3, 4, 8, 27, 19),
    LabelFor(73, 5, 8, 18, 8, "&Receiver List:"),
    ListBox(74, 3, 31, 8, 54, 19),
    LabelFor(74, 33, 8, 45, 8, "Mailing &List:"),
    Button(75, 5, 20, 23, 20, "Shift-Ins:&Add Name"),
    Accel(kKeyShiftIns, 75),
    Button(76, 5, 21, 26, 21, "Shift-Del:&Delete Name"),
    Accel(kKeyShiftDel, 76),
    Button(77, 44, 21, 53, 21, "Esc-&Cancel"),
    Accel(kKeyEsc, 77),
    Button(78, 48, 20, 53, 20, "F10-&Ok"),
    Accel(kKeyF10, 78),
    MenuBar(2),
};

// ---- 12 Search Mail -----------------------------------------------------------
DialogItem gSearchMail[] = {
    Text(27, 2, 37, 2, "Search Mail"),
    Field(79, 2, 10, 4, 34, 4),
    LabelFor(79, 5, 4, 9, 4, "&Name:"),
    Field(80, 2, 49, 4, 58, 4),
    LabelFor(80, 38, 4, 48, 4, "&Date Begin:"),
    Field(81, 2, 10, 6, 34, 6),
    LabelFor(81, 5, 6, 9, 6, "Sub&j:"),
    Field(82, 2, 49, 6, 58, 6),
    LabelFor(82, 40, 6, 48, 6, "Date &End:"),
    Check(83, 16, 8, 18, 8),
    LabelFor(83, 8, 8, 15, 8, "Ne&w:"),
    Check(86, 16, 9, 18, 9),
    LabelFor(86, 8, 9, 15, 9, "&Bcc,Cc:"),
    Check(88, 16, 10, 18, 10),
    LabelFor(88, 8, 10, 15, 10, "Encr&ypt:"),
    Check(84, 37, 8, 39, 8),
    LabelFor(84, 25, 8, 36, 8, "&Attachment:"),
    Check(89, 37, 9, 39, 9),
    LabelFor(89, 25, 9, 36, 9, "&Priority:"),
    Check(91, 37, 10, 39, 10),
    LabelFor(91, 25, 10, 36, 10, "Dra&ft:"),
    Check(85, 53, 8, 55, 8),
    LabelFor(85, 46, 8, 52, 8, "&1st:"),
    Check(87, 53, 9, 55, 9),
    LabelFor(87, 46, 9, 52, 9, "&2nd:"),
    Check(90, 53, 10, 55, 10),
    LabelFor(90, 46, 10, 52, 10, "&3rd:"),
    Button(92, 25, 12, 39, 12, "Shift-Del:&Reset"),
    Accel(kKeyShiftDel, 92),
    Button(93, 8, 12, 17, 12, "F10-&Search"),
    Accel(kKeyF10, 93),
    Button(94, 46, 12, 55, 12, "Esc-&Cancel"),
    Accel(kKeyEsc, 94),
    MenuBar(2),
};

// ---- 13 Reply form ------------------------------------------------------------
DialogItem gReplyForm[] = {
    Editor(95, 1, 3, 2, 80, 7),
    LabelFor(95, 3, 1, 11, 1, "&Original:"),
    Line(kIdNone, 2, 8, 79, 8),
    Field(19, 0, 16, 9, 78, 9),
    LabelFor(19, 13, 9, 15, 9, "&To:"),
    Field(20, 2, 16, 10, 39, 10),
    LabelFor(20, 11, 10, 15, 10, "&From:"),
    Field(21, 0, 16, 11, 78, 11),
    LabelFor(21, 13, 11, 15, 11, "&Cc:"),
    Field(22, 0, 16, 12, 78, 12),
    LabelFor(22, 7, 12, 15, 12, "&Blind Cc:"),
    Field(23, 0, 16, 13, 45, 13),
    LabelFor(23, 8, 13, 15, 13, "&Subject:"),
    Field(24, 2, 16, 14, 78, 14),
    LabelFor(24, 4, 14, 15, 14, "&Attachments:"),
    Line(kIdNone, 2, 15, 79, 15),
    Editor(25, 0, 3, 16, 80, 22),
    LabelFor(25, 3, 15, 10, 15, "&Message:"),
    HiddenButton(105),
    Accel(kKeyEsc, 105),
    MenuBar(3),
};

// ---- 14 Forward form ----------------------------------------------------------
DialogItem gForwardForm[] = {
    Field(19, 0, 16, 2, 78, 2),
    LabelFor(19, 13, 2, 15, 2, "&To:"),
    Field(20, 2, 16, 3, 39, 3),
    LabelFor(20, 11, 3, 15, 3, "&From:"),
    Field(21, 0, 16, 4, 78, 4),
    LabelFor(21, 13, 4, 15, 4, "&Cc:"),
    Field(22, 0, 16, 5, 78, 5),
    LabelFor(22, 7, 5, 15, 5, "&Blind Cc:"),
    Field(23, 0, 16, 6, 46, 6),
    LabelFor(23, 8, 6, 15, 6, "&Subject:"),
    Field(24, 6, 16, 7, 78, 7),
    LabelFor(24, 4, 7, 15, 7, "&Attachments:"),
    Line(26, 2, 8, 79, 8),
    Editor(25, 0, 3, 9, 80, 22),
    LabelFor(25, 3, 8, 10, 8, "&Message:"),
    HiddenButton(27),
    Accel(kKeyEsc, 27),
    MenuBar(3),
};

// ---- 15 Insert File -----------------------------------------------------------
DialogItem gInsertFile[] = {
    Text(11, 2, 21, 2, "Insert File"),
    Field(106, 2, 9, 4, 29, 4),
    LabelFor(106, 4, 4, 8, 4, "&Name:"),
    Text(4, 5, 7, 5, "Dir:"),
    Output(107, 0, 9, 5, 29, 5),
    ListBox(108, 3, 7, 7, 26, 16),
    LabelFor(108, 8, 7, 12, 7, "&File:"),
    Button(109, 5, 17, 14, 17, "F10-&Insert"),
    Accel(kKeyF10, 109),
    Button(110, 19, 17, 28, 17, "Esc-&Cancel"),
    Accel(kKeyEsc, 110),
    MenuBar(4),
};

// ---- 16 Save Message ----------------------------------------------------------
DialogItem gSaveMessage[] = {
    Text(13, 2, 24, 2, "Save Message"),
    Field(111, 2, 9, 4, 32, 4),
    LabelFor(111, 4, 4, 8, 4, "&Name:"),
    Text(4, 5, 7, 5, "Dir:"),
    Output(112, 0, 9, 5, 32, 5),
    ListBox(113, 3, 3, 7, 20, 16),
    LabelFor(113, 4, 7, 9, 7, "&Files:"),
    Check(114, 30, 11, 32, 11),
    LabelFor(114, 24, 10, 32, 10, "&Word Wrap"),
    LabelFor(114, 24, 11, 28, 11, "Text:"),
    Button(115, 7, 17, 14, 17, "F10-&Save"),
    Accel(kKeyF10, 115),
    Button(116, 21, 17, 30, 17, "Esc-&Cancel"),
    Accel(kKeyEsc, 116),
    MenuBar(4),
};

// ---- 17 Build Attachment List -------------------------------------------------
DialogItem gBuildAttachments[] = {
    Text(20, 2, 40, 2, "Build Attachment List"),
    Field(117, 2, 13, 4, 51, 4),
    LabelFor(117, 4, 4, 12, 4, "File&name:"),
    Text(4, 5, 7, 5, "Dir:"),
    Output(118, 0, 9, 5, 51, 5),
    Text(4, 7, 24, 7, "Attachment list size:"),
    Output(119, 0, 26, 7, 35, 7),
    ListBox(120, 3, 3, 9, 22, 17),
    LabelFor(120, 4, 9, 13, 9, "&File list:"),
    ListBox(121, 2, 24, 9, 57, 17),
    LabelFor(121, 25, 9, 40, 9, "Attachment &list:"),
    Button(122, 4, 18, 20, 18, "Shift-Ins:&Add File"),
    Accel(kKeyShiftIns, 122),
    Button(123, 26, 18, 55, 18, "Shift-Del:&Delete File from list"),
    Accel(kKeyShiftDel, 123),
    Button(124, 10, 19, 17, 19, "F10-&Ok"),
    Accel(kKeyF10, 124),
    Button(125, 37, 19, 47, 19, "Esc-&Cancel"),
    Accel(kKeyEsc, 125),
    HiddenButton(254),
    Accel(kKeyShiftF1, 254),
    MenuBar(4),
};

// ---- 18 Extract Attachments ---------------------------------------------------
DialogItem gExtractAttachments[] = {
    Text(9, 2, 27, 2, "Extract Attachments"),
    Field(126, 2, 15, 4, 31, 4),
    LabelFor(126, 4, 4, 14, 4, "&Attachment:"),
    Text(4, 5, 19, 5, "Attachment Size:"),
    Output(127, 0, 21, 5, 28, 5),
    ListBox(128, 2, 4, 7, 31, 12),
    LabelFor(128, 5, 7, 20, 7, "Attachment &List:"),
    Button(129, 4, 14, 9, 14, "F10-&Ok"),
    Accel(kKeyF10, 129),
    Button(130, 22, 14, 31, 14, "Esc-&Cancel"),
    Accel(kKeyEsc, 130),
    MenuBar(2),
};

// ---- 19 Extract one attachment ------------------------------------------------
DialogItem gExtractOne[] = {
    Output(131, 2, 4, 2, 31, 2),
    Field(132, 2, 13, 4, 31, 4),
    LabelFor(132, 4, 4, 12, 4, "File&name:"),
    Text(4, 5, 7, 5, "Dir:"),
    Output(133, 0, 9, 5, 31, 5),
    ListBox(134, 1, 4, 7, 31, 16),
    LabelFor(134, 5, 7, 20, 7, "Dir &list:"),
    Button(135, 4, 18, 14, 18, "F10-&Extract"),
    Accel(kKeyF10, 135),
    Button(136, 22, 18, 31, 18, "Esc-&Cancel"),
    Accel(kKeyEsc, 136),
    MenuBar(2),
};

// ---- 20 Extract multiple ------------------------------------------------------
DialogItem gExtractMultiple[] = {
    LabelFor(1, 10, 2, 25, 2, "Extract multiple"),
    Field(137, 2, 14, 4, 31, 4),
    LabelFor(137, 4, 4, 13, 4, "&Directory:"),
    Text(4, 5, 7, 5, "Dir:"),
    Output(138, 0, 9, 5, 31, 5),
    ListBox(139, 1, 4, 7, 31, 16),
    LabelFor(139, 5, 7, 20, 7, "Dir &list:"),
    Button(140, 4, 18, 14, 18, "F10-&Extract"),
    Accel(kKeyF10, 140),
    Button(141, 22, 18, 31, 18, "Esc-&Cancel"),
    Accel(kKeyEsc, 141),
    MenuBar(2),
};

// ---- 21 Public Lists ----------------------------------------------------------
DialogItem gPublicLists[] = {
    Text(18, 2, 29, 2, "Public Lists"),
    Check(142, 22, 4, 24, 4),
    LabelFor(142, 4, 4, 21, 4, "&Use Public Lists:"),
    ListBox(143, 0, 4, 6, 22, 13),
    LabelFor(143, 5, 6, 17, 6, "&Address Book:"),
    ListBox(144, 0, 25, 6, 45, 13),
    LabelFor(144, 26, 6, 39, 6, "&Mailing Lists:"),
    Button(145, 10, 15, 15, 15, "F10-&Ok"),
    Accel(kKeyF10, 145),
    Button(146, 30, 15, 39, 15, "Esc-&Cancel"),
    Accel(kKeyEsc, 146),
    MenuBar(2),
};

// ---- 22 Print Names Lists -----------------------------------------------------
DialogItem gPrintNamesLists[] = {
    Text(10, 2, 27, 2, "Print Names Lists"),
    Check(147, 29, 4, 32, 4),
    LabelFor(147, 5, 4, 28, 4, "A&uto Login List:"),
    Check(148, 29, 5, 32, 5),
    LabelFor(148, 5, 5, 28, 5, "Personal &Address Book:"),
    Check(149, 29, 6, 32, 6),
    LabelFor(149, 5, 6, 28, 6, "Personal &Mailing Lists:"),
    Check(150, 29, 7, 32, 7),
    LabelFor(150, 5, 7, 28, 7, "Public Address &Book:"),
    Check(151, 29, 8, 32, 8),
    LabelFor(151, 5, 8, 28, 8, "Public Mailing &Lists:"),
    Button(153, 22, 10, 31, 10, "Esc-&Cancel"),
    Accel(kKeyEsc, 153),
    Button(152, 5, 10, 13, 10, "F10-&Print"),
    Accel(kKeyF10, 152),
    MenuBar(2),
};

// ---- 23 Incoming Mail ---------------------------------------------------------
DialogItem gIncomingMail[] = {
    Text(17, 2, 29, 2, "Incoming Mail"),
    Output(154, 0, 13, 4, 35, 4),
    LabelFor(154, 9, 4, 11, 4, "To:"),
    Output(155, 0, 13, 5, 35, 5),
    LabelFor(155, 7, 5, 11, 5, "From:"),
    Output(156, 0, 13, 6, 41, 6),
    LabelFor(156, 4, 6, 11, 6, "Subject:"),
    Button(158, 9, 8, 16, 8, "F10-&View"),
    Accel(kKeyF10, 158),
    Button(157, 30, 8, 39, 8, "Esc-&Cancel"),
    Accel(kKeyEsc, 157),
    MenuBar(2),
};

// ---- 24 Set Colors ------------------------------------------------------------
DialogItem gSetColors[] = {
    Text(8, 2, 17, 2, "Set Colors"),
    Option(159, 2, true, 20, 4, 22, 4),
    LabelFor(159, 3, 4, 18, 4, "Color scheme &1:"),
    Option(160, 2, false, 20, 5, 22, 5),
    LabelFor(160, 3, 5, 18, 5, "Color scheme &2:"),
    Option(161, 2, false, 20, 6, 22, 6),
    LabelFor(161, 3, 6, 18, 6, "&Monochrome:"),
    Button(162, 4, 8, 9, 8, "F10-&Ok"),
    Accel(kKeyF10, 162),
    Button(163, 13, 8, 22, 8, "Esc-&Cancel"),
    Accel(kKeyEsc, 163),
    MenuBar(2),
};

// ---- 25 Set Login/Password ----------------------------------------------------
DialogItem gSetLogin[] = {
    Text(10, 2, 27, 2, "Set Login/Password"),
    Field(164, 2, 13, 4, 33, 4),
    LabelFor(164, 4, 4, 12, 4, "&Username:"),
    Field(165, 3, 13, 5, 33, 5),
    LabelFor(165, 4, 5, 12, 5, "&Password:"),
    Check(166, 26, 7, 28, 7),
    LabelFor(166, 9, 7, 25, 7, "Change Password:"),
    Check(167, 26, 8, 28, 8),
    LabelFor(167, 9, 8, 25, 8, "Auto Login:"),
    Check(168, 26, 9, 28, 9),
    LabelFor(168, 9, 9, 25, 9, "Auto Password:"),
    Button(169, 6, 11, 11, 11, "F10-&Ok"),
    Accel(kKeyF10, 169),
    Button(170, 23, 11, 32, 11, "Esc-&Cancel"),
    Accel(kKeyEsc, 170),
    MenuBar(2),
};

// ---- 26 Set Mailbox path ------------------------------------------------------
DialogItem gSetMailboxPath[] = {
    Text(15, 2, 29, 2, "Set Mailbox path"),
    Field(175, 2, 12, 4, 41, 4),
    LabelFor(175, 4, 4, 11, 4, "&Mailbox:"),
    Button(176, 10, 6, 16, 6, "F10-&Set"),
    Accel(kKeyF10, 176),
    Button(177, 26, 6, 35, 6, "Esc-&Cancel"),
    Accel(kKeyEsc, 177),
    MenuBar(2),
};

// ---- 27 Set Printer Port ------------------------------------------------------
DialogItem gSetPrinterPort[] = {
    Text(6, 2, 21, 2, "Set Printer Port"),
    Option(178, 3, true, 17, 4, 19, 4),
    LabelFor(178, 8, 4, 16, 4, "&1. LPT1:"),
    Option(179, 3, false, 17, 5, 19, 5),
    LabelFor(179, 8, 5, 16, 5, "&2. LPT2:"),
    Option(180, 3, false, 17, 6, 19, 6),
    LabelFor(180, 8, 6, 16, 6, "&3. LPT3:"),
    Option(181, 3, false, 17, 7, 19, 7),
    LabelFor(181, 8, 7, 16, 7, "&4. COM1:"),
    Option(182, 3, false, 17, 8, 19, 8),
    LabelFor(182, 8, 8, 16, 8, "&5. COM2:"),
    Button(183, 4, 10, 9, 10, "F10-&Ok"),
    Accel(kKeyF10, 183),
    Button(184, 14, 10, 23, 10, "Esc-&Cancel"),
    Accel(kKeyEsc, 184),
    MenuBar(2),
};

// ---- 28 Address Books ---------------------------------------------------------
DialogItem gAddressBooks[] = {
    Text(11, 2, 23, 2, "Address Books"),
    Field(185, 2, 9, 4, 29, 4),
    LabelFor(185, 4, 4, 8, 4, "&Name:"),
    Text(4, 5, 7, 5, "Dir:"),
    Output(186, 0, 9, 5, 29, 5),
    ListBox(187, 3, 6, 7, 27, 16),
    LabelFor(187, 7, 7, 11, 7, "&File:"),
    Button(188, 5, 17, 11, 17, "F10-&Use"),
    Accel(kKeyF10, 188),
    Button(189, 19, 17, 28, 17, "Esc-&Cancel"),
    Accel(kKeyEsc, 189),
    MenuBar(2),
};

// ---- 29 Mailing List File -----------------------------------------------------
DialogItem gMailingListFile[] = {
    Text(9, 2, 25, 2, "Mailing List File"),
    Field(190, 2, 9, 4, 29, 4),
    LabelFor(190, 4, 4, 8, 4, "&Name:"),
    Text(4, 5, 7, 5, "Dir:"),
    Output(191, 0, 9, 5, 29, 5),
    ListBox(192, 3, 6, 7, 27, 16),
    LabelFor(192, 7, 7, 11, 7, "&File:"),
    Button(193, 5, 17, 11, 17, "F10-&Use"),
    Accel(kKeyF10, 193),
    Button(194, 19, 17, 28, 17, "Esc-&Cancel"),
    Accel(kKeyEsc, 194),
    MenuBar(2),
};

// ---- 30 New Messages ----------------------------------------------------------
DialogItem gNewMessages[] = {
    Text(15, 2, 26, 2, "New Messages"),
    Output(195, 0, 4, 4, 37, 4),
    Button(196, 18, 6, 23, 6, "F10-&Ok"),
    Accel(kKeyF10, 196),
    Accel(kKeyEsc, 196),
    MenuBar(2),
};

// ---- 31 About box -------------------------------------------------------------
DialogItem gAbout[] = {
    Text(12, 2, 31, 2, "Malvorn Orvel for OS/2"),
    Text(3, 5, 39, 5, kAboutSecondLine),
    Output(197, 0, 16, 3, 29, 3),
    Text(10, 7, 24, 7, "Dynamic memory:"),
    Output(198, 0, 26, 7, 30, 7),  // wide enough for "1024K"
    Text(20, 8, 29, 8, "Used:    %"),
    Output(234, 0, 26, 8, 28, 8),
    Button(199, 20, 12, 25, 12, "F10-&Ok"),
    Accel(kKeyF10, 199),
    Accel(kKeyEsc, 199),
    MenuBar(2),
};

// ---- 32 Message sent ----------------------------------------------------------
DialogItem gMessageSent[] = {
    {kCtlLabel, 0, 200, 11, 2, 35, 2, "Message sent successfully"},
    Button(201, 9, 5, 14, 5, "F10-&Ok"),
    Accel(kKeyF10, 201),
    Button(202, 21, 5, 40, 5, "Esc-&Return to Create"),
    Accel(kKeyEsc, 202),
    MenuBar(4),
};

// ---- 33 Choose From -----------------------------------------------------------
DialogItem gChooseFrom[] = {
    Text(9, 2, 20, 2, "Choose From:"),
    ListBox(203, 1, 4, 4, 24, 9),
    LabelFor(203, 5, 4, 14, 4, "Name &List:"),
    Button(204, 4, 11, 9, 11, "F10-&Ok"),
    Accel(kKeyF10, 204),
    Button(205, 15, 11, 24, 11, "Esc-&Cancel"),
    Accel(kKeyEsc, 205),
    MenuBar(4),
};

// ---- 34 Delivery Status -------------------------------------------------------
DialogItem gDeliveryStatus[] = {
    Text(20, 2, 34, 2, "Delivery Status"),
    ListBox(206, 0, 4, 4, 50, 9),
    Button(207, 3, 11, 8, 11, "F10-&Ok"),
    Accel(kKeyF10, 207),
    Button(208, 17, 11, 25, 11, "&More Info"),
    Button(209, 32, 11, 51, 11, "Esc-&Return to Create"),
    Accel(kKeyEsc, 209),
    MenuBar(4),
};

// ---- 35 Change Password -------------------------------------------------------
DialogItem gChangePassword[] = {
    Text(9, 2, 23, 2, "Change Password"),
    Field(171, 3, 13, 4, 28, 4),
    LabelFor(171, 4, 4, 12, 4, "&Password:"),
    Field(172, 3, 13, 5, 28, 5),
    LabelFor(172, 6, 5, 12, 5, "&Verify:"),
    Button(173, 5, 7, 10, 7, "F10-&Ok"),
    Accel(kKeyF10, 173),
    Button(174, 19, 7, 28, 7, "Esc-&Cancel"),
    Accel(kKeyEsc, 174),
    MenuBar(2),
};

// ---- 36 Encryption Password ---------------------------------------------------
DialogItem gEncryptionPassword[] = {
    Text(6, 2, 24, 2, "Encryption Password"),
    Field(210, 3, 13, 4, 29, 4),
    LabelFor(210, 4, 4, 12, 4, "&Password:"),
    Button(211, 4, 6, 9, 6, "F10-&Ok"),
    Accel(kKeyF10, 211),
    Button(212, 20, 6, 29, 6, "Esc-&Cancel"),
    Accel(kKeyEsc, 212),
    MenuBar(4),
};

// ---- 37 File Already Exists ---------------------------------------------------
DialogItem gFileExists[] = {
    Text(5, 2, 23, 2, "File Already Exists"),
    Option(214, 4, true, 19, 4, 21, 4),
    LabelFor(214, 7, 4, 18, 4, "&Append:"),
    Option(213, 4, false, 19, 5, 21, 5),
    LabelFor(213, 7, 5, 18, 5, "&Overwrite:"),
    Button(215, 4, 7, 11, 7, "F10-&Save"),
    Accel(kKeyF10, 215),
    Button(216, 15, 7, 24, 7, "Esc-&Cancel"),
    Accel(kKeyEsc, 216),
    MenuBar(2),
};

// ---- 38 Print -----------------------------------------------------------------
DialogItem gPrint[] = {
    Text(15, 2, 19, 2, "Print"),
    Field(217, 0, 30, 4, 34, 4),
    LabelFor(217, 4, 4, 29, 4, "&Number of copies to print:"),
    Button(218, 5, 6, 13, 6, "F10-&Print"),
    Accel(kKeyF10, 218),
    Button(219, 24, 6, 33, 6, "Esc-&Cancel"),
    Accel(kKeyEsc, 219),
    MenuBar(2),
};

// ---- 39 ON-LINE HELP (no menu bar) --------------------------------------------
DialogItem gHelp[] = {
    Text(22, 2, 33, 2, "ON-LINE HELP"),
    HelpViewer(220, 0, 3, 3, 52, 14),
    Button(222, 23, 15, 31, 15, "F1-&Topics"),
    Accel(kKeyF1, 222),
    Text(4, 16, 19, 16, "Tab-Change Topic"),
    Text(4, 17, 12, 17, "\x18\x19" "-Scroll"),
    Text(39, 16, 51, 16, ENTER_GLYPH "View Topic"),
    Button(225, 34, 17, 51, 17, "F10-&Previous Topic"),
    Accel(kKeyF10, 225),
    Button(221, 24, 18, 31, 18, "Esc-&Done"),
    Accel(kKeyEsc, 221),
};

// ---- 41 Attachment Type -------------------------------------------------------
DialogItem gAttachmentType[] = {
    Text(8, 2, 22, 2, "Attachment Type"),
    ListBox(234, 1, 4, 4, 26, 10),
    Button(235, 4, 12, 9, 12, "F10-&Ok"),
    Accel(kKeyF10, 235),
    Button(236, 17, 12, 26, 12, "Esc-&Cancel"),
    Accel(kKeyEsc, 236),
    MenuBar(4),
};

#undef ENTER_GLYPH

// Builds the definition of one dialog from its item array. N is deduced from the array, so adding
// or removing an item updates the count by itself. The l, t, r, b here are inclusive screen cells,
// while the items count from the window's own corner as 1,1. Login at 22,8 to 59,14 is 38 columns
// by 7 rows, so its buttons on row 6 sit just above the bottom frame and appear on screen row 13.
template <std::size_t N>
constexpr DialogDef Def(DialogItem (&items)[N], uint8_t flags, uint16_t firstFocus, uint8_t l,
                        uint8_t t, uint8_t r, uint8_t b) {
  // The count is stored as int8_t, where 128 would turn into -128. The largest dialog, Search
  // Mail, has 34 items, so there is plenty of room, and a table that outgrew the limit would stop
  // the build.
  static_assert(N >= 1 && N <= 127, "item count must fit the signed count byte");
  // The definition refers to the item array and does not copy it, so a change made to an item at
  // run time is seen through the definition as well. firstFocus has to be the id of a control in
  // the same array, which nothing here checks.
  return {static_cast<int8_t>(N), flags, 0, firstFocus, l, t, r, b, kDlgReserved, items};
}

// Used for the windows at 1,2 to 80,24, which lie between the menu bar on row 1 and the status
// line on row 25. A shadow drawn by ScrDrawWindow would fall on column 0, off the screen, and on
// row 25, over the status text.
constexpr uint8_t kFullScreen = kDlgNoShadow | kDlgNoSave;

// The entries follow the dialog numbers, but number 40 has none, so dialog 41 is the last entry at
// index 40. The id after the flags gets the focus first and need not be the first control: the
// reply form starts at "To:" (19) and not at the original text (95), and Incoming Mail starts on
// Cancel (157). Ids are unique only within a dialog. For example, 234 is an output in the About
// box and a list box in Attachment Type.
DialogDef gDefs[] = {
    Def(gMailbox, kFullScreen, 7, 1, 2, 80, 24),
    Def(gLogin, 0, 9, 22, 8, 59, 14),
    Def(gLogoutNames, 0, 13, 23, 6, 53, 16),
    Def(gOpenMailbox, 0, 16, 23, 6, 55, 17),
    Def(gCreateForm, kFullScreen | kDlgRedrawParent, 19, 1, 2, 80, 24),
    Def(gHandling, 0, 28, 35, 13, 73, 23),
    Def(gViewForm, kFullScreen | kDlgRedrawParent, 38, 1, 2, 80, 24),
    Def(gRecipientList, 0, 40, 14, 5, 70, 23),
    Def(gEditAddressBook, 0, 48, 26, 2, 60, 23),
    Def(gEditMailingList, 0, 56, 25, 2, 59, 23),
    Def(gMailAlert, 0, 63, 26, 8, 52, 18),
    Def(gAddToMailingList, 0, 71, 13, 2, 69, 23),
    Def(gSearchMail, 0, 79, 10, 6, 71, 18),
    Def(gReplyForm, kFullScreen, 19, 1, 2, 80, 24),
    Def(gForwardForm, kFullScreen | kDlgRedrawParent, 19, 1, 2, 80, 24),
    Def(gInsertFile, 0, 106, 46, 6, 77, 23),
    Def(gSaveMessage, 0, 111, 36, 5, 71, 22),
    Def(gBuildAttachments, 0, 117, 9, 2, 67, 21),
    Def(gExtractAttachments, 0, 128, 21, 6, 54, 20),
    Def(gExtractOne, 0, 132, 21, 4, 54, 22),
    Def(gExtractMultiple, 0, 137, 21, 4, 54, 22),
    Def(gPublicLists, 0, 142, 17, 5, 64, 20),
    Def(gPrintNamesLists, 0, 147, 25, 8, 59, 18),
    Def(gIncomingMail, kDlgRedrawParent, 157, 18, 9, 63, 17),
    Def(gSetColors, kDlgNoSave | kDlgRedrawParent, 159, 27, 9, 51, 17),
    Def(gSetLogin, 0, 164, 40, 6, 75, 17),
    Def(gSetMailboxPath, 0, 175, 20, 9, 63, 15),
    Def(gSetPrinterPort, 0, 178, 27, 8, 52, 18),
    Def(gAddressBooks, 0, 185, 27, 4, 58, 21),
    Def(gMailingListFile, 0, 190, 37, 4, 68, 21),
    Def(gNewMessages, 0, 196, 20, 10, 60, 16),
    Def(gAbout, 0, 199, 18, 5, 62, 17),
    Def(gMessageSent, 0, 201, 18, 8, 62, 13),
    Def(gChooseFrom, 0, 203, 20, 5, 46, 16),
    Def(gDeliveryStatus, 0, 206, 14, 6, 66, 17),
    Def(gChangePassword, 0, 171, 3, 7, 33, 14),
    Def(gEncryptionPassword, 0, 210, 24, 8, 55, 14),
    Def(gFileExists, 0, 214, 8, 8, 34, 15),
    Def(gPrint, 0, 217, 22, 11, 58, 17),
    Def(gHelp, 0, 220, 2, 1, 55, 19),
    Def(gAttachmentType, 0, 234, 26, 5, 54, 17),
};

// Dialog number -> index into gDefs, -1 for the empty entries.
constexpr int kDefIndex[kDialogCount] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
    22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, -1, 40, -1,
};
// kDefIndex refers to entries 0 to 40, so there must be exactly 41. This catches a missing or
// extra entry but not two that changed places, which would make a number open the wrong dialog. A
// new dialog needs its entry in gDefs, its index in kDefIndex and a new count here.
static_assert(std::size(gDefs) == 41);

}  // namespace

// Defined outside the unnamed namespace so that other source files can use the same text. gAbout
// only takes its address, so it may come after that table. The three leading spaces are part of
// the layout: with them the text is 37 characters long and exactly fills columns 3 to 39 of the
// About box.
const char kAboutSecondLine[] = "   Mail through a shared LAN mailroom";

// Turns a dialog number into its definition. The result points into gDefs, so it stays valid for
// the whole run and must not be freed. It is not const, and there is one copy per dialog, so
// whatever a caller writes through it is still there the next time that dialog is looked up.
DialogDef* DialogTableDef(int number) {
  // The range tests must come first, since || stops at the first true one and so keeps a bad
  // number from indexing kDefIndex. Number 40 is in range but maps to -1 and gives null too, so
  // callers have to check the result even for numbers below kDialogCount.
  if (number < 0 || number >= kDialogCount || kDefIndex[number] < 0) return nullptr;
  // The number is not the index for every dialog: 39 leads to entry 39, but 41 leads to entry 40.
  return &gDefs[kDefIndex[number]];
}

// Chooses a palette from the number alone, without looking at gDefs. A new full-screen form
// therefore has to be added to the cases below as well as to the tables, or it will be drawn with
// the pop-up palette.
uint8_t DialogTablePaletteKind(int number) {
  switch (number) {
    case kDlgMailbox:
      return kPaletteMain;
    case kDlgCreateForm:
    case kDlgViewForm:
    case kDlgReplyForm:
    case kDlgForwardForm:
      return kPaletteForm;
    // Also reached by numbers that have no dialog, such as 40. A palette returned from here does
    // not show that the dialog exists; only DialogTableDef tells that.
    default:
      return kPalettePopup;
  }
}
