// Text field (control type 3): one line of editable text in a pool block
// that grows as the user types, with password, upper-case and read-only
// styles and the clipboard keys.
#include <cctype>
#include <cstring>

#include "ui/controls/controls.h"
#include "ui/controls/internal.h"
#include "ui/controls/locked.h"
#include "ui/input/input.h"
#include "ui/screen/screen.h"

namespace {

constexpr uint16_t kInitialStorage = 128;
constexpr uint16_t kStorageGrowth = 129;

// The text lives in its own block, apart from this record, so it can grow without moving the
// instance the control is attached to. Positions count characters from 0, and cursor stays within
// 0 to length.
struct FieldInstance {
  MemHandle storage;
  uint16_t maxLength;
  uint16_t capacity;  // usable bytes of the storage block
  uint16_t id;
  int16_t left, right, row;
  uint16_t length;  // characters before the NUL
  uint16_t cursor;
  uint16_t firstShown;
  uint16_t focused;
  uint16_t style;
  int16_t lastCol, lastRow;
  uint16_t drawn;
  uint16_t replaceOnType;  // a preset the first typed character replaces
};

// The cast keeps characters above 127 from reaching toupper as negative values, which it does not
// accept.
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Draws the text part (columns left+1 .. right) and places the cursor.
void Show(FieldInstance& f) {
  if (!f.drawn) return;
  Locked<char> text(f.storage);
  if (!text) return;
  // One column fewer than the text area, leaving a place for the cursor behind the last character.
  // With left 10 and right 20, w is 9: text takes columns 11 to 19, and the cursor may stand on
  // 20.
  const int w = f.right - f.left - 1;
  if (w <= 0) return;
  // A text that fits is shown from its start. Otherwise the view first moves back while it has
  // unused room at the end, then just far enough to include the cursor: with w 9, firstShown 0 and
  // cursor 12 it becomes 3.
  if (f.length <= w) {
    f.firstShown = 0;
  } else {
    while (f.firstShown > 0 && f.firstShown + w > f.length) --f.firstShown;
    if (f.cursor < f.firstShown) {
      f.firstShown = f.cursor;
    } else if (f.cursor >= f.firstShown + w) {
      f.firstShown = static_cast<uint16_t>(f.cursor - w);
    }
  }
  const int shown = f.length - f.firstShown < w ? f.length - f.firstShown : w;
  char line[kScreenCols + 1];
  int n = 0;
  for (; n < shown && n < kScreenCols; ++n) {
    line[n] = (f.style & kFieldPassword) ? '*' : text[f.firstShown + n];
  }
  // Blanks up to and including column right.
  for (; n < w + 1 && n < kScreenCols; ++n) line[n] = ' ';
  // The pointer is hidden while the cells under it are written, and shown again afterwards.
  ScrPointerHide();
  ScrSetElement(f.focused ? kElFieldFocused : kElBody);
  ScrMoveTo(f.left + 1, f.row);
  ScrWriteN(line, n);
  if (f.focused) ScrCursorTo(f.left + 1 + (f.cursor - f.firstShown), f.row);
  ScrPointerShow();
}

// The marker has column left to itself, so the text drawn by Show never covers it.
void ShowMarker(const FieldInstance& f) {
  if (!f.drawn) return;
  ScrPointerHide();
  ScrSetElement(f.focused ? kElFocusMarker : kElBody);
  ScrMoveTo(f.left, f.row);
  const char marker = f.focused ? static_cast<char>(kCharMarker) : ' ';
  ScrWriteN(&marker, 1);
  ScrPointerShow();
}

// Makes room for needed bytes, counting the NUL, and never shrinks. On failure the old block and
// text stay as they were.
bool Grow(FieldInstance& f, uint32_t needed) {
  if (needed <= f.capacity) return true;
  // Grows in whole steps: from 128 bytes, a need of 200 gives 257. The size must fit the 16-bit
  // capacity, so anything above 65535 is refused.
  uint32_t size = f.capacity;
  while (size < needed) size += kStorageGrowth;
  if (size > 0xFFFF) return false;
  MemHandle h = MemResize(f.storage, size);
  if (h == 0) return false;
  f.storage = h;
  f.capacity = static_cast<uint16_t>(size);
  return true;
}

// Replaces the whole text; the caller checked the length.
bool Replace(FieldInstance& f, const char* text, int length) {
  // Growing comes before locking, since a resize may return another handle and a pointer taken
  // earlier would be stale.
  if (!Grow(f, static_cast<uint32_t>(length) + 1)) return false;
  Locked<char> buf(f.storage);
  if (!buf) return false;
  for (int i = 0; i < length; ++i) {
    buf[i] = (f.style & kFieldUpper) ? Upper(text[i]) : text[i];
  }
  buf[length] = '\0';
  f.length = static_cast<uint16_t>(length);
  // Cursor and view go back to the start, so that neither can point past the end of a shorter
  // text.
  f.cursor = 0;
  f.firstShown = 0;
  return true;
}

void InsertChar(FieldInstance& f, char c) {
  if (f.length >= f.maxLength) return;
  // Two bytes beyond the length: one for the new character and one for the NUL.
  if (!Grow(f, f.length + 2u)) return;  // no room: the character is dropped
  Locked<char> buf(f.storage);
  if (!buf) return;
  // The count includes the NUL: inserting into "abc" at 1 moves "bc" and the NUL, three bytes, one
  // place up.
  std::memmove(buf.get() + f.cursor + 1, buf.get() + f.cursor, f.length - f.cursor + 1u);
  buf[f.cursor] = (f.style & kFieldUpper) ? Upper(c) : c;
  ++f.length;
  ++f.cursor;
}

// Positions outside the text are ignored, so Del at the end does nothing. The cursor is not
// touched; Backspace moves it back before calling.
void DeleteAt(FieldInstance& f, int at) {
  if (at < 0 || at >= f.length) return;
  Locked<char> buf(f.storage);
  if (!buf) return;
  // Closes the gap with the tail and its NUL: deleting at 1 in "abc" moves two bytes.
  std::memmove(buf.get() + at, buf.get() + at + 1, static_cast<size_t>(f.length - at));
  --f.length;
}

void CopyToClipboard(const FieldInstance& f) {
  Locked<char> buf(f.storage);
  if (buf) ClipSetText(buf.get(), f.length);
}

// Clipboard text with carriage returns as blanks and line feeds dropped,
// cut to the maximum length.
void Paste(FieldInstance& f) {
  // The clipboard keeps its block; the text is filtered into a temporary one, which is freed here.
  // It replaces the whole field text and is not inserted at the cursor.
  const MemHandle clip = ClipGet();
  if (clip == 0) return;
  const uint32_t size = MemSize(clip);
  Locked<const char> src(clip);
  if (!src) return;
  char* text = nullptr;
  MemHandle tmp = MemAlloc(size + 1);
  if (tmp == 0) return;
  text = static_cast<char*>(MemLock(tmp));
  int n = 0;
  // Stops at a NUL, the end of the block or the field's maximum. A CR LF pair becomes a single
  // blank, so "A", CR, LF, "B" is pasted as "A B".
  for (uint32_t i = 0; i < size && src[static_cast<int>(i)] != '\0' && n < f.maxLength; ++i) {
    const char c = src[static_cast<int>(i)];
    if (c == '\n') continue;
    text[n++] = c == '\r' ? ' ' : c;
  }
  Replace(f, text, n);
  MemUnlock(tmp);
  MemFree(tmp);
}

// Extended, Ctrl and Alt keys are excluded first, because their low byte could otherwise look like
// a character.
bool IsPrintable(uint16_t key) {
  return (key & (kKeyExtended | kKeyCtrl | kKeyAlt)) == 0 && (key & 0xFF) >= 32;
}

void CursorToColumn(FieldInstance& f, int col) {
  // Column left + 1 shows character firstShown. With left 10 and firstShown 3, a click on column
  // 12 gives position 4; a click behind the text puts the cursor at its end.
  int pos = f.firstShown + (col - f.left - 1);
  if (pos < 0) pos = 0;
  if (pos > f.length) pos = f.length;
  f.cursor = static_cast<uint16_t>(pos);
}

bool InsideField(const FieldInstance& f, int col, int row) {
  return f.drawn && row == f.row && col > f.left && col <= f.right;
}

// Handles one event; true when it was consumed.
bool HandleOne(FieldInstance& f, UiEvent* ev) {
  const bool readOnly = f.style & kFieldReadOnly;
  switch (ev->op) {
    case EvKey: {
      const uint16_t key = static_cast<uint16_t>(ev->w1);
      const bool replace = f.replaceOnType;
      // Every key ends the preset state, even a cursor key, so only a character typed first
      // replaces the text.
      f.replaceOnType = 0;
      if (IsPrintable(key)) {
        // A read-only field keeps its text, and cursor movement and copying still work in it.
        if (!readOnly && replace) Replace(f, "", 0);
        if (!readOnly) InsertChar(f, static_cast<char>(key & 0xFF));
      } else if (key == kKeyBackspace || key == kKeyShiftBackspace) {
        if (!readOnly && f.cursor > 0) {
          --f.cursor;
          DeleteAt(f, f.cursor);
        }
      } else if (key == kKeyDel) {
        if (!readOnly) DeleteAt(f, f.cursor);
      } else if (key == kKeyLeft) {
        if (f.cursor > 0) --f.cursor;
      } else if (key == kKeyRight) {
        if (f.cursor < f.length) ++f.cursor;
      } else if (key == kKeyHome) {
        f.cursor = 0;
      } else if (key == kKeyEnd) {
        f.cursor = f.length;
      } else if (key == kKeyPadPlus) {
        CopyToClipboard(f);
        // Nothing on screen changed, so there is no redraw.
        return true;
      } else if (key == kKeyPadMinus) {
        if (!readOnly) {
          CopyToClipboard(f);
          Replace(f, "", 0);
        }
      } else if (key == kKeyIns) {
        if (!readOnly) Paste(f);
      } else if (key == kKeyEnter) {
        *ev = UiEvent{EvChoose, static_cast<int16_t>(f.id), 0};
        // Enter is turned into EvChoose with the field's id and passed on; ChooserHandle, for one,
        // applies its name field on that event.
        return false;
      } else {
        return false;
      }
      Show(f);
      return true;
    }
    case EvDrag:
      // A drag within the same cell is consumed without redrawing.
      if (ev->w1 == f.lastCol && ev->w2 == f.lastRow) return true;
      f.lastCol = ev->w1;
      f.lastRow = ev->w2;
      if (InsideField(f, ev->w1, ev->w2)) {
        CursorToColumn(f, ev->w1);
        Show(f);
      }
      return true;
    case EvPress:
      // The marker column left of the text also counts as part of the field; a press there takes
      // the event but leaves the cursor where it was.
      if (!InsideField(f, ev->w1, ev->w2) && !(f.drawn && ev->w2 == f.row && ev->w1 == f.left)) {
        return false;
      }
      f.replaceOnType = 0;
      f.lastCol = ev->w1;
      f.lastRow = ev->w2;
      if (ev->w1 > f.left) CursorToColumn(f, ev->w1);
      Show(f);
      return true;
    case EvFocusGained:
      f.focused = 1;
      ScrCursor(true);
      ShowMarker(f);
      Show(f);
      // Focus events are acted on but not consumed, so the dialog's handler sees them too.
      return false;
    case EvFocusChange:
      f.focused = 0;
      ScrCursor(false);
      ShowMarker(f);
      Show(f);
      return false;
    case EvActivate:
      Show(f);
      return false;
    default:
      return false;
  }
}

int16_t FieldCreate(uint16_t id, uint16_t param) {
  MemHandle inst = MemAlloc(sizeof(FieldInstance));
  if (inst == 0) return kErrNoMemory;
  MemHandle storage = MemAlloc(kInitialStorage);
  if (storage == 0) {
    MemFree(inst);
    return kErrNoMemory;
  }
  {
    // The locks end with this block, before the instance is attached or, if that fails, freed.
    Locked<char> text(storage);
    Locked<FieldInstance> f(inst);
    if (!text || !f) {
      MemFree(storage);
      MemFree(inst);
      return kErrLockFailed;
    }
    text[0] = '\0';
    *f.get() = FieldInstance{};
    f->storage = storage;
    f->maxLength = kFieldDefaultMax;
    // Takes the real size of the block, which may exceed the request, capped to what 16 bits hold.
    f->capacity = static_cast<uint16_t>(MemSize(storage) < 0xFFFF ? MemSize(storage) : 0xFFFF);
    f->id = id;
    f->style = param;
    // No cell has the position -1, so the first drag is never taken for a repeat.
    f->lastCol = f->lastRow = -1;
  }
  // Until attaching succeeds both blocks belong to this function, so a failure has to free them.
  const int16_t r = CtlAttach(id, inst);
  if (r < 0) {
    MemFree(storage);
    MemFree(inst);
  }
  return r;
}

int16_t FieldDraw(uint16_t id, int left, int top, int right, int /*bottom*/, const char*) {
  Locked<FieldInstance> f(CtlInstance(id));
  // An empty lock has two causes: no instance under this id, or an instance that could not be
  // locked.
  if (!f) return CtlInstance(id) ? kErrLockFailed : kCtlErrNotRegistered;
  f->left = static_cast<int16_t>(left);
  f->right = static_cast<int16_t>(right);
  f->row = static_cast<int16_t>(top);
  // Show and ShowMarker do nothing before this is set, so text may be set earlier and appears with
  // the first draw.
  f->drawn = 1;
  ShowMarker(*f.get());
  Show(*f.get());
  return 0;
}

int16_t FieldEvent(uint16_t id, UiEvent* ev) {
  const MemHandle h = CtlInstance(id);
  if (h == 0) return 0;
  // Fetches further events as long as the field consumes them. On return ev holds the first one it
  // did not use, possibly rewritten, for the caller to deal with.
  for (;;) {
    bool consumed;
    {
      // The lock is held for one event only and released before waiting for the next.
      Locked<FieldInstance> f(h);
      if (!f) return 0;
      consumed = HandleOne(*f.get(), ev);
    }
    if (!consumed) return 0;
    DlgNextEvent(ev);
  }
}

int16_t FieldDestroy(uint16_t id) {
  const MemHandle h = CtlInstance(id);
  if (h == 0) return kCtlErrNotRegistered;
  {
    Locked<FieldInstance> f(h);
    if (!f) return kErrLockFailed;
    // The storage handle is stored only in the instance, so the text has to be freed first; the
    // inner block then drops the lock before the instance itself goes.
    MemFree(f->storage);
  }
  MemFree(h);
  return CtlDetach(id);
}

// Runs op on the field's locked instance; -126 / -502 when it cannot.
template <class Op>
int16_t WithField(uint16_t id, Op op) {
  const MemHandle h = CtlInstance(id);
  if (h == 0) return kCtlErrNotRegistered;
  Locked<FieldInstance> f(h);
  if (!f) return kErrLockFailed;
  // The instance stays locked while op runs, so op must not keep the reference after it returns.
  return op(*f.get());
}

// Start and length of the text without leading and trailing blanks.
void Trimmed(const char* text, int length, int* start, int* count) {
  // For "  a b " with length 6, start is 2 and count 3: the inner blank stays. A text of blanks
  // only gives count 0.
  int a = 0;
  int b = length;
  while (a < b && text[a] == ' ') ++a;
  while (b > a && text[b - 1] == ' ') --b;
  *start = a;
  *count = b - a;
}

}  // namespace

namespace controls_detail {
int16_t RegisterField() { return CtlRegisterType(kCtlTextField, FieldCreate, FieldDraw, FieldEvent, FieldDestroy); }
}  // namespace controls_detail

int16_t FieldSetText(uint16_t id, const char* text) {
  return WithField(id, [&](FieldInstance& f) -> int16_t {
    const size_t length = text ? std::strlen(text) : 0;
    // A text that is too long is refused whole, not cut, and the old text stays.
    if (length > f.maxLength) return kFieldErrTooLong;
    if (!Replace(f, text ? text : "", static_cast<int>(length))) return kErrNoMemory;
    Show(f);
    return 0;
  });
}

int16_t FieldGetText(uint16_t id, char* buffer, int size) {
  // Emptied first, so the caller has a valid string even when the field is missing or cannot be
  // locked.
  if (buffer && size > 0) buffer[0] = '\0';
  return WithField(id, [&](FieldInstance& f) -> int16_t {
    Locked<const char> text(f.storage);
    if (!text) return kErrLockFailed;
    int start, count;
    Trimmed(text.get(), f.length, &start, &count);
    if (!buffer || size <= 0) return 0;
    // Cuts to the buffer with room for the NUL; the cut is not reported.
    if (count > size - 1) count = size - 1;
    std::memcpy(buffer, text.get() + start, static_cast<size_t>(count));
    buffer[count] = '\0';
    return 0;
  });
}

int16_t FieldGetLength(uint16_t id) {
  return WithField(id, [&](FieldInstance& f) -> int16_t {
    Locked<const char> text(f.storage);
    if (!text) return kErrLockFailed;
    int start, count;
    Trimmed(text.get(), f.length, &start, &count);
    return static_cast<int16_t>(count);
  });
}

int16_t FieldSetMax(uint16_t id, int n) {
  return WithField(id, [&](FieldInstance& f) -> int16_t {
    if (n < 0) n = 0;
    // The limit keeps every length within the signed 16-bit result of FieldGetLength.
    if (n > 0x7FFE) n = 0x7FFE;
    // Reserves the full size now, so typing up to the maximum cannot fail later for lack of
    // memory. Text already longer than n is not cut.
    if (!Grow(f, static_cast<uint32_t>(n) + 1)) return kErrNoMemory;
    f.maxLength = static_cast<uint16_t>(n);
    return 0;
  });
}

int16_t FieldKeepCase(uint16_t id) {
  return WithField(id, [](FieldInstance& f) -> int16_t {
    // Affects later input only; letters already turned to upper case stay so.
    f.style = static_cast<uint16_t>(f.style & ~kFieldUpper);
    return 0;
  });
}

int16_t FieldReplaceOnType(uint16_t id) {
  return WithField(id, [](FieldInstance& f) -> int16_t {
    // Set this after FieldSetText; the next key or press inside the field clears it in HandleOne.
    f.replaceOnType = 1;
    return 0;
  });
}

int16_t FieldSetCursor(uint16_t id, int position) {
  return WithField(id, [&](FieldInstance& f) -> int16_t {
    if (position < 0) position = 0;
    // Positions outside the text are moved to its nearest end, and Show then scrolls the cursor
    // into view.
    f.cursor = static_cast<uint16_t>(position > f.length ? f.length : position);
    Show(f);
    return 0;
  });
}
