// Check box (type 4) and option button (type 5): their state lives in the
// parameter word of their item in the dialog table, so option selections
// survive from run to run (check boxes are reset by their create).
#include "ui/controls/controls.h"
#include "ui/controls/internal.h"
#include "ui/input/input.h"
#include "ui/screen/screen.h"

namespace {

using controls_detail::CurrentItem;
using controls_detail::ToggleKey;

// Writes exactly three characters, so text must hold at least that many. Without a current dialog,
// or with an all-zero rectangle, nothing is drawn, though the callers still change the state.
void ShowBox(const DialogItem& item, const char* text) {
  const DialogDef* def = DlgCurrentDef();
  if (!def) return;
  if (item.left == 0 && item.top == 0 && item.right == 0 && item.bottom == 0) return;
  const DlgRect r = DlgItemRect(def, &item);
  ScrPointerHide();
  ScrSetElement(kElBody);
  ScrMoveTo(r.left, r.top);
  ScrWriteN(text, 3);
  ScrPointerShow();
}

void ShowCheck(const DialogItem& item) { ShowBox(item, item.param ? "[Y]" : "[N]"); }
void ShowOption(const DialogItem& item) { ShowBox(item, (item.param & kOptionSelected) ? "(*)" : "( )"); }

void CursorOnMiddle(const DialogItem& item, bool show) {
  const DialogDef* def = DlgCurrentDef();
  if (!def) return;
  if (show) {
    const DlgRect r = DlgItemRect(def, &item);
    // One column right of the left edge is the mark between the brackets. The position is set
    // before the cursor is switched on, and hiding needs none.
    ScrCursorTo(r.left + 1, r.top);
  }
  ScrCursor(show);
}

bool PressInside(const DialogItem& item, const UiEvent& ev) {
  const DialogDef* def = DlgCurrentDef();
  if (!def || ev.op != EvPress) return false;
  const DlgRect r = DlgItemRect(def, &item);
  // The words carry column and row, and both edges count as inside: an item over columns 20 to 22
  // takes presses at 20, 21 and 22.
  return ev.w1 >= r.left && ev.w1 <= r.right && ev.w2 >= r.top && ev.w2 <= r.bottom;
}

// What an event other than a key does to either toggle: true when it acts
// on it.  Focus only moves the cursor onto the mark.
bool ActedOnBy(const DialogItem& item, const UiEvent& ev) {
  // Activation and arming carry no position to test, so they act at once; only a press is checked
  // against the rectangle.
  switch (ev.op) {
    case EvActivate:
    case EvArm:
      return true;
    case EvPress:
      return PressInside(item, ev);
    case EvFocusGained:
      CursorOnMiddle(item, true);
      return false;
    case EvFocusChange:
      CursorOnMiddle(item, false);
      return false;
    default:
      return false;
  }
}

// Looks the item up again by id and type, and show works out the rectangle from it, which is why
// the draw callbacks ignore the coordinates they are given.
int16_t DrawToggle(uint16_t id, uint8_t type, void (*show)(const DialogItem&)) {
  DialogItem* item = CurrentItem(id, type);
  if (!item) return kCtlErrNotRegistered;
  show(*item);
  return 0;
}

int16_t CheckCreate(uint16_t id, uint16_t) {
  if (DialogItem* item = CurrentItem(id, kCtlCheckBox)) item->param = 0;
  return 0;
}

int16_t CheckDraw(uint16_t id, int, int, int, int, const char*) {
  return DrawToggle(id, kCtlCheckBox, ShowCheck);
}

int16_t CheckEvent(uint16_t id, UiEvent* ev) {
  DialogItem* item = CurrentItem(id, kCtlCheckBox);
  if (!item) return 0;
  bool acted = false;
  if (ev->op == EvKey) {
    const uint16_t key = ToggleKey(ev->w1);
    if (key == kKeyEnter || key == kKeySpace) {
      // Enter and space flip the state, while the letters below set it outright, so Y on a checked
      // box leaves it checked but still counts as an action.
      item->param = item->param ? 0 : 1;
      acted = true;
    } else if (key == 'Y' || key == 'y') {
      item->param = 1;
      acted = true;
    } else if (key == 'N' || key == 'n') {
      item->param = 0;
      acted = true;
    }
  } else if (ActedOnBy(*item, *ev)) {
    item->param = item->param ? 0 : 1;
    acted = true;
  }
  // Redraws and then turns the event into a command with this id, so whoever sees it next gets the
  // result and not the raw key or press. Returning 0 keeps the dialog running.
  if (acted) {
    ShowCheck(*item);
    *ev = UiEvent{EvCommand, static_cast<int16_t>(id), 0};
  }
  return 0;
}

// Keeps at most one option marked per group, given that this held before. The low byte of the
// parameter is the group number, and group members may stand anywhere in the item table.
void Select(DialogItem& chosen) {
  if (chosen.param & kOptionSelected) return;
  const DialogDef* def = DlgCurrentDef();
  if (!def) return;
  const uint16_t group = chosen.param & 0xFF;
  for (int i = 0; i < def->count; ++i) {
    DialogItem& other = def->items[i];
    // The type test matters because other controls use the parameter differently: a checked box
    // holds 1 and would otherwise pass for a member of group 1.
    if (&other == &chosen || other.type != kCtlOption || (other.param & 0xFF) != group) continue;
    if (other.param & kOptionSelected) {
      // Clears only the flag, so the group number in the same word survives for the next
      // selection.
      other.param &= static_cast<uint16_t>(~kOptionSelected);
      ShowOption(other);
    }
  }
  chosen.param |= kOptionSelected;
  ShowOption(chosen);
}

int16_t OptionDraw(uint16_t id, int, int, int, int, const char*) {
  return DrawToggle(id, kCtlOption, ShowOption);
}

int16_t OptionEvent(uint16_t id, UiEvent* ev) {
  DialogItem* item = CurrentItem(id, kCtlOption);
  if (!item) return 0;
  bool acted;
  if (ev->op == EvKey) {
    const uint16_t key = ToggleKey(ev->w1);
    acted = key == kKeyEnter || key == kKeySpace || key == '*';
  } else {
    acted = ActedOnBy(*item, *ev);
  }
  // Choosing an option that is already marked changes nothing in Select but is still reported as a
  // command. No key clears an option; only choosing another of its group does.
  if (acted) {
    Select(*item);
    *ev = UiEvent{EvCommand, static_cast<int16_t>(id), 0};
  }
  return 0;
}

}  // namespace

namespace controls_detail {
int16_t RegisterToggles() {
  const int16_t a = CtlRegisterType(kCtlCheckBox, CheckCreate, CheckDraw, CheckEvent, nullptr);
  // Options register no create callback, so nothing here resets their marks when a dialog opens,
  // unlike CheckCreate for boxes.
  const int16_t b = CtlRegisterType(kCtlOption, nullptr, OptionDraw, OptionEvent, nullptr);
  return a < 0 ? a : b;
}
}  // namespace controls_detail

int16_t CheckGet(uint16_t id) {
  DialogItem* item = CurrentItem(id, kCtlCheckBox);
  if (!item) return kCtlErrNotRegistered;
  return item->param ? 1 : 0;
}

// Reduces any non-zero flag to 1 and redraws, but raises no command event. The item is found in
// the current dialog only.
int16_t CheckSet(uint16_t id, int flag) {
  DialogItem* item = CurrentItem(id, kCtlCheckBox);
  if (!item) return kCtlErrNotRegistered;
  item->param = flag != 0 ? 1 : 0;
  ShowCheck(*item);
  return 0;
}

int16_t OptionIsSelected(uint16_t id) {
  DialogItem* item = CurrentItem(id, kCtlOption);
  if (!item) return kCtlErrNotRegistered;
  // Returns the masked flag and not a plain 1 as CheckGet does, so test it against 0. Rule out the
  // error code first, as that is non-zero too.
  return static_cast<int16_t>(item->param & kOptionSelected);
}

// Goes through Select like a key press does, so the rest of the group is cleared and redrawn, but
// no command event results.
int16_t OptionSelect(uint16_t id) {
  DialogItem* item = CurrentItem(id, kCtlOption);
  if (!item) return kCtlErrNotRegistered;
  Select(*item);
  return 0;
}
