// Controls that only show something: the output field (type 8), the label
// (type 9) and the separator line or box (type 10).
#include <cstring>
#include <initializer_list>

#include "ui/controls/controls.h"
#include "ui/controls/internal.h"
#include "ui/controls/locked.h"
#include "ui/screen/screen.h"

namespace {

// Shares the style word with kOutputCentred. Until OutputDraw sets it, left, right and row hold no
// usable position, so Store does not cut and Show does nothing.
constexpr uint16_t kOutputDrawn = 0x01;

// The instance owns its text block. The handle stays 0 until the first successful allocation in
// Store, and OutputDestroy frees it before the instance.
struct OutputInstance {
  MemHandle text;  // width + 1 bytes once drawn
  int16_t left, right, row;
  uint16_t style;
};

void Show(const OutputInstance& o) {
  if (!(o.style & kOutputDrawn)) return;
  Locked<const char> text(o.text);
  // A missing text or a failed lock shows as a blank field. The lock lasts until the function
  // returns, so s stays valid through the write below.
  const char* s = text ? text.get() : "";
  const int width = o.right - o.left + 1;
  int length = static_cast<int>(std::strlen(s));
  if (length > width) length = width;
  int col = o.left;
  // Splits the spare columns and rounds down: left 10, right 19 and a text of 4 start at 10 + 6 /
  // 2 = 13.
  if (o.style & kOutputCentred) col = o.left + (width - length) / 2;
  ScrPointerHide();
  ScrSetElement(kElBody);
  // Clears the whole field first, since a shorter text would otherwise leave the end of the
  // previous one on screen.
  ScrFill(o.left, o.row, o.right, o.row, ' ');
  ScrMoveTo(col, o.row);
  ScrWriteN(s, length);
  ScrPointerShow();
}

// Stores text cut to the field's width (or whole before the first draw).
int16_t Store(OutputInstance& o, const char* text) {
  if (!text) text = "";
  size_t length = std::strlen(text);
  if (o.style & kOutputDrawn) {
    const size_t width = static_cast<size_t>(o.right - o.left + 1);
    if (length > width) length = width;
  }
  const uint32_t size = static_cast<uint32_t>(length) + 1;
  // Reuses the block while it is large enough, so it grows but never shrinks. The handle is
  // replaced only on success; after a failure the instance still holds the old one.
  if (o.text == 0 || MemSize(o.text) < size) {
    MemHandle h = o.text ? MemResize(o.text, size) : MemAlloc(size);
    if (h == 0) return kErrNoMemory;
    o.text = h;
  }
  Locked<char> buf(o.text);
  if (!buf) return kErrLockFailed;
  std::memcpy(buf.get(), text, length);
  buf[static_cast<int>(length)] = '\0';
  return 0;
}

int16_t OutputCreate(uint16_t id, uint16_t param) {
  MemHandle h = MemAlloc(sizeof(OutputInstance));
  if (h == 0) return kErrNoMemory;
  {
    Locked<OutputInstance> o(h);
    if (!o) {
      MemFree(h);
      return kErrLockFailed;
    }
    *o.get() = OutputInstance{};
    // Keeps only the centring bit of the parameter, so a stray bit there cannot mark the field as
    // drawn.
    o->style = param & kOutputCentred;
  }
  const int16_t r = CtlAttach(id, h);
  // Without a registry slot nothing else could find the block again, so it is freed here. The
  // inner scope above has already unlocked it.
  if (r < 0) MemFree(h);
  return r;
}

int16_t OutputDraw(uint16_t id, int left, int top, int right, int, const char* label) {
  const MemHandle h = CtlInstance(id);
  if (h == 0) return kCtlErrNotRegistered;
  Locked<OutputInstance> o(h);
  if (!o) return kErrLockFailed;
  const bool first = !(o->style & kOutputDrawn);
  o->left = static_cast<int16_t>(left);
  o->right = static_cast<int16_t>(right);
  o->row = static_cast<int16_t>(top);
  // Must be set before Store and Show run below: Store cuts to the width only with this bit, and
  // Show returns early without it.
  o->style |= kOutputDrawn;
  // Later draws take the new position but keep the stored text and ignore the label, so a redraw
  // does not undo OutputSetText.
  if (first) {
    // A text set before the first draw wins over the label.
    char initial[kScreenCols + 1] = "";
    if (o->text) {
      Locked<const char> set(o->text);
      if (set) std::strncpy(initial, set.get(), kScreenCols);
    } else if (label) {
      std::strncpy(initial, label, kScreenCols);
    }
    // Store works from the local copy because it may resize and overwrite the very block the text
    // came from. This pass also cuts a text that was stored whole before the field had a width.
    const int16_t r = Store(*o.get(), initial);
    if (r < 0) return r;
  }
  Show(*o.get());
  return 0;
}

int16_t OutputDestroy(uint16_t id) {
  const MemHandle h = CtlInstance(id);
  if (h == 0) return kCtlErrNotRegistered;
  {
    Locked<OutputInstance> o(h);
    if (!o) return kErrLockFailed;
    // The text handle is reachable only through the locked instance, so it goes first; the scope
    // then unlocks the instance before it is freed itself.
    MemFree(o->text);
  }
  MemFree(h);
  return CtlDetach(id);
}

int16_t LabelDraw(uint16_t, int left, int top, int, int, const char* label) {
  if (!label) return 0;
  ScrPointerHide();
  ScrMoveTo(left, top);
  ScrLabel(label, false);
  ScrPointerShow();
  return 0;
}

int16_t LineDraw(uint16_t, int left, int top, int right, int bottom, const char*) {
  ScrPointerHide();
  ScrSetElement(kElFrame);
  // Only an item one row high becomes a plain rule; anything taller is drawn as a frame.
  if (top == bottom) {
    ScrFill(left, top, right, bottom, kFrameSingle[1]);
  } else {
    ScrFrame(left, top, right, bottom, kFrameSingle);
  }
  ScrPointerShow();
  return 0;
}

}  // namespace

namespace controls_detail {
int16_t RegisterStatic() {
  int16_t result = 0;
  // All three registrations run before the loop body looks at a result, so one failure does not
  // keep the other types out. The last negative code is returned.
  for (int16_t r : {CtlRegisterType(kCtlOutput, OutputCreate, OutputDraw, nullptr, OutputDestroy),
                    CtlRegisterType(kCtlLabel, nullptr, LabelDraw, nullptr, nullptr),
                    CtlRegisterType(kCtlLine, nullptr, LineDraw, nullptr, nullptr)}) {
    if (r < 0) result = r;
  }
  return result;
}
}  // namespace controls_detail

int16_t OutputSetText(uint16_t id, const char* text) {
  const MemHandle h = CtlInstance(id);
  if (h == 0) return kCtlErrNotRegistered;
  Locked<OutputInstance> o(h);
  if (!o) return kErrLockFailed;
  const int16_t r = Store(*o.get(), text);
  if (r < 0) return r;
  // Before the first draw this shows nothing; OutputDraw later picks up the stored text in place
  // of the label.
  Show(*o.get());
  return 0;
}

int16_t OutputGetText(uint16_t id, char* buffer, int size) {
  // Emptied before any lookup, so the caller has a valid string on every error return too.
  if (buffer && size > 0) buffer[0] = '\0';
  const MemHandle h = CtlInstance(id);
  if (h == 0) return kCtlErrNotRegistered;
  Locked<OutputInstance> o(h);
  if (!o) return kErrLockFailed;
  if (!o->text || !buffer || size <= 0) return 0;
  Locked<const char> text(o->text);
  if (!text) return kErrLockFailed;
  // Copies at most size - 1 characters, and the next line ends the string where strncpy did not.
  // Once the field is drawn, this is the text as cut to its width.
  std::strncpy(buffer, text.get(), static_cast<size_t>(size - 1));
  buffer[size - 1] = '\0';
  return 0;
}
