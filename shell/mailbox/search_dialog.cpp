/*
 * Lets the user edit the criteria that filter the mailbox list. Opening the dialog shows
 * gSearchCriteria in its controls, and Search reads them into a copy that replaces the global only
 * when both dates parse, after which a reload of the list is requested. Reset changes nothing but
 * the controls, so cancelling after it keeps the old criteria.
 */
#include "shell/mailbox/search_dialog.h"

#include <cstring>

#include "shell/attach/attach_popup.h"
#include "shell/core/mailbox_screen_state.h"
#include "shell/menu/menu_dispatch.h"
#include "store/bytes.h"
#include "store/criteria.h"
#include "store/render.h"
#include "ui/controls/controls.h"
#include "ui/msgbox/msgbox.h"
#include "ui/table/dialog_ids.h"
#include "ui/table/table.h"

namespace {

using namespace search_mail;
// One box stands for both bits. It shows checked when either is set, but reading it back sets or
// clears the two together, so criteria with one of them come out of a Search with both.
constexpr uint16_t kViaCopies = kHandlingViaCc | kHandlingViaBcc;
// The order matters: a box's index here is the class value compared with and written into the
// class bits of optionBits.
constexpr uint16_t kClassBoxes[] = {kFirst, kSecond, kThird};
// Caps what can be typed in a date field, and Read sizes its buffer from it plus a terminator.
constexpr int kDateFieldMax = 8;

// kNoDate shows as an empty field.
void ShowDate(uint16_t id, uint32_t date) {
  char text[kFormatDateSize] = "";
  if (date != kNoDate) FormatDate(date, text);
  FieldSetText(id, text);
}

void Show(const SearchCriteria& c) {
  FieldSetText(kName, c.name);
  FieldSetText(kSubject, c.subject);
  ShowDate(kDateBegin, c.dateBegin);
  ShowDate(kDateEnd, c.dateEnd);
  CheckSet(kNew, c.newOnly != 0);
  CheckSet(kBccCc, (c.optionBits & kViaCopies) != 0);
  CheckSet(kEncrypt, (c.optionBits & kHandlingEncrypt) != 0);
  CheckSet(kPriority, (c.optionBits & kHandlingPriority) != 0);
  CheckSet(kAttachment, (c.flagBits & kSummaryHasEnclosures) != 0);
  CheckSet(kDraft, (c.flagBits & kSummaryDraft) != 0);
  const int cls = c.optionBits & kHandlingClassMask;
  // The class bits alone cannot tell "none chosen" from the first class, as both read 0, so
  // classChosen has to be 1 as well.
  for (int i = 0; i < 3; ++i) CheckSet(kClassBoxes[i], c.classChosen == 1 && cls == i);
}

uint16_t WithBit(uint16_t bits, uint16_t bit, bool on) {
  return on ? static_cast<uint16_t>(bits | bit) : static_cast<uint16_t>(bits & ~bit);
}

// The dialog's values over the current criteria; false with the focus
// request in `ev` when a date is not a date.
bool Read(SearchCriteria& c, UiEvent* ev) {
  // With no box checked, classChosen stays 0 and the old class bits remain without effect on the
  // boxes. If several were checked, the last one would win.
  c.classChosen = 0;
  for (int i = 0; i < 3; ++i) {
    if (CheckGet(kClassBoxes[i]) == 1) {
      c.classChosen = 1;
      c.optionBits = static_cast<uint16_t>((c.optionBits & ~kHandlingClassMask) | i);
    }
  }
  c.newOnly = CheckGet(kNew) == 1 ? 1 : 0;
  c.optionBits = WithBit(c.optionBits, kHandlingEncrypt, CheckGet(kEncrypt) == 1);
  c.optionBits = WithBit(c.optionBits, kHandlingPriority, CheckGet(kPriority) == 1);
  c.optionBits = WithBit(c.optionBits, kViaCopies, CheckGet(kBccCc) == 1);
  c.flagBits = WithBit(c.flagBits, kSummaryHasEnclosures, CheckGet(kAttachment) == 1);
  c.flagBits = WithBit(c.flagBits, kSummaryDraft, CheckGet(kDraft) == 1);
  const uint16_t dates[] = {kDateBegin, kDateEnd};
  uint32_t* targets[] = {&c.dateBegin, &c.dateEnd};
  for (int i = 0; i < 2; ++i) {
    char text[kDateFieldMax + 1];
    FieldGetText(dates[i], text, sizeof text);
    const uint32_t date = ParseDate(text);
    // Fields before this one have already been written to c, so the caller must pass a copy it can
    // throw away.
    if (date == kBadDate) {
      MsgBox(kMsgBadDate, nullptr);
      *ev = UiEvent{EvFocusRequest, static_cast<int16_t>(dates[i]), 0};
      return false;
    }
    *targets[i] = date;
  }
  FieldGetText(kName, c.name, sizeof c.name);
  FieldGetText(kSubject, c.subject, sizeof c.subject);
  return true;
}

}  // namespace

namespace {

int16_t Search(UiEvent* ev) {
  switch (ev->op) {
    case EvInit:
      FieldSetMax(kName, kNameFieldSize - 1);
      FieldSetMax(kSubject, kSubjectFieldSize - 1);
      FieldSetMax(kDateBegin, kDateFieldMax);
      FieldSetMax(kDateEnd, kDateFieldMax);
      Show(gSearchCriteria);
      return 0;
    case EvCommand:
      for (uint16_t box : kClassBoxes) {
        // Acts when a class box has just become checked and clears the other two. Unchecking a box
        // clears nothing else, which leaves no class chosen.
        if (ev->w1 != box || CheckGet(box) != 1) continue;
        for (uint16_t other : kClassBoxes)
          if (other != box) CheckSet(other, 0);
      }
      if (ev->w1 == kReset) {
        Show(kDefaultCriteria);
        *ev = UiEvent{EvFocusRequest, kFocusBack, 0};
        return 0;
      }
      if (ev->w1 == kSearch) {
        // A copy of the current criteria rather than an empty one, so that bits without a control
        // in this dialog survive.
        SearchCriteria read = gSearchCriteria;
        if (!Read(read, ev)) return 0;
        gSearchCriteria = read;
        // Requested after the new criteria are in place, because the list is filtered by the
        // global.
        MailboxRequestReload();
        return 1;
      }
      return ev->w1 == kCancel ? 1 : 0;
    default:
      return 0;
  }
}

}  // namespace

int16_t SearchMailHandler(UiEvent* ev) { return TrackedHandler(ev, Search); }

void CmdSearch(UiEvent*) { RunPopup(kDlgSearchMail, kBarFromMain); }
