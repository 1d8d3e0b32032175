#include "editor/keys.h"

#include "editor/editor.h"
#include "editor/incoming.h"
#include "ui/input/input.h"
#include "ui/screen/screen.h"

namespace editor {

void ForgetFull(Instance* e) {
  if (!e->fullShown) return;
  StatusLine(nullptr, kStatusPop);
  e->fullShown = 0;
}

namespace {

// Cursor keys, with or without Shift.  False when the key is none.
bool Move(Instance* e, KeyCode key, Painter& p) {
  switch (key) {
    case kKeyLeft: MoveLeft(e, p); return true;
    case kKeyRight: MoveRight(e, p); return true;
    case kKeyUp: MoveUp(e, p); return true;
    case kKeyDown: MoveDown(e, p); return true;
    case kKeyHome: MoveHome(e, p); return true;
    case kKeyEnd: MoveEnd(e, p); return true;
    case kKeyPgUp: PageUp(e, p); return true;
    case kKeyPgDn: PageDown(e, p); return true;
    case kKeyCtrlHome:
    case kKeyCtrlPgUp: MoveTo(e, 0, p); return true;
    case kKeyCtrlEnd:
    case kKeyCtrlPgDn: MoveTo(e, Length(*e), p); return true;
    default: return false;
  }
}

// Has to name the same keys as Move: HandleKey changes the selection on this answer and ignores
// the result of Move.
bool IsMoveKey(KeyCode key) {
  switch (key) {
    case kKeyLeft: case kKeyRight: case kKeyUp: case kKeyDown: case kKeyHome:
    case kKeyEnd: case kKeyPgUp: case kKeyPgDn: case kKeyCtrlHome: case kKeyCtrlPgUp:
    case kKeyCtrlEnd: case kKeyCtrlPgDn:
      return true;
    default:
      return false;
  }
}

bool IsCharacter(KeyCode key) {
  // Shift is not tested, since a shifted letter is still text. Low bytes from 128 up count as
  // characters too, those below 32 do not.
  return (key & (kKeyExtended | kKeyCtrl | kKeyAlt)) == 0 && (key & 0xFF) >= 32;
}

// A special key added here needs its own case in Edit, whose default inserts the low byte of the
// key as text.
bool IsEditKey(KeyCode key) {
  switch (key) {
    case kKeyEnter: case kKeyBackspace: case kKeyShiftBackspace: case kKeyDel:
    case kKeyPadMinus: case kKeyIns:
      return true;
    default:
      return IsCharacter(key);
  }
}

// Copy, then delete; a copy that fails leaves the text alone.
void Cut(Instance* e, Painter& p) {
  // CopySelection also answers 0 when nothing is selected, so DeleteSelection is called in that
  // case as well.
  if (CopySelection(*e) == 0) DeleteSelection(e, p);
}

constexpr char kFullNotice[] = "The text is full: 32,712 characters.";

// The answer of the edit, or 0.
int16_t Edit(Instance* e, KeyCode key, Painter& p) {
  switch (key) {
    case kKeyEnter:
      EndSelection(e);
      return InsertNewline(e, p);
    case kKeyBackspace:
    case kKeyShiftBackspace:
      EndSelection(e);
      DeleteBackward(e, p);
      return 0;
    case kKeyDel: {
      int from, to;
      if (SelectionRange(*e, &from, &to)) {
        Cut(e, p);
      } else {
        EndSelection(e);  // an empty selection counts as none
        DeleteForward(e, p);
      }
      return 0;
    }
    case kKeyPadMinus:
      Cut(e, p);
      return 0;
    case kKeyIns:
      EndSelection(e);
      return PasteClipboard(e, p);
    default: {
      DeleteSelection(e, p);
      const uint8_t c = static_cast<uint8_t>(key & 0xFF);
      return InsertBytes(e, &c, 1, p);
    }
  }
}

// A key the full text refused is told on the status line until the next
// key or until the focus leaves; nothing vanishes without a sign.
void NoteFull(Instance* e, bool full) {
  if (full && !e->fullShown) {
    StatusLine(kFullNotice, kStatusPush);
    e->fullShown = 1;
  } else if (!full) {
    ForgetFull(e);
  }
}

}  // namespace

bool HandleKey(Instance* e, uint16_t key, Painter& p) {
  const KeyCode plain = key & static_cast<KeyCode>(~kKeyShift);
  if (IsMoveKey(plain)) {
    ForgetFull(e);
    if (key & kKeyShift) StartSelectionIfNone(e); else EndSelection(e);
    Move(e, plain, p);
    return true;
  }
  if (key == kKeyPadPlus || key == kKeyShiftIns) {
    ForgetFull(e);
    CopySelection(*e);
    EndSelection(e);
    return true;
  }
  if (!IsEditKey(key)) return false;
  if (!e->viewOnly) NoteFull(e, Edit(e, key, p) == kEditorErrTooLong);
  return true;
}

}  // namespace editor
