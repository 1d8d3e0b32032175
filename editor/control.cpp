// Control type 2: the entry points the dialog engine calls, the editor's
// own event loop, and the operations on an editor by control id.
#include <cstring>

#include "editor/core.h"
#include "editor/editor.h"
#include "editor/incoming.h"
#include "editor/instance.h"
#include "editor/keys.h"
#include "editor/mouse.h"
#include "editor/screen_painter.h"
#include "editor/text_filter.h"
#include "ui/dialog/dialog.h"
#include "ui/input/input.h"
#include "ui/mem/mem.h"
#include "ui/screen/screen.h"

namespace editor {

namespace {

// The instance of an id, locked for one step.
class Held {
 public:
  // e_ is null both for an unregistered id and for a failed lock; Missing tells the two apart
  // through registered().
  explicit Held(uint16_t id)
      : h_(CtlInstance(id)), e_(h_ ? static_cast<Instance*>(MemLock(h_)) : nullptr) {}
  ~Held() {
    if (e_) MemUnlock(h_);
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  Instance* operator->() const { return e_; }
  Instance* get() const { return e_; }
  bool registered() const { return h_ != 0; }

 private:
  // Declared before e_: members are initialised in this order, and e_ is made from h_.
  MemHandle h_;
  Instance* e_;
};

// Answer for an id without a usable instance.
int16_t Missing(const Held& h) { return h.registered() ? kErrLockFailed : kCtlErrNotRegistered; }

// ---- the event loop -----------------------------------------------------------

enum class Step { kUsed, kDropped, kReturned };

void EndSelectionShown(Instance* e) {
  if (!HasSelection(*e)) return;
  EndSelection(e);
  DrawAllRows(e);
}

// kReturned ends the editor's loop and leaves the event to the engine, kUsed leads to AfterEvent,
// and kDropped swallows the event and spends the turn on one background step.
Step HandleOne(Instance* e, const UiEvent& ev) {
  Painter& p = Screen();
  switch (ev.op) {
    case EvKey:
      return HandleKey(e, static_cast<uint16_t>(ev.w1), p) ? Step::kUsed : Step::kReturned;
    case EvDrag:
    case EvClick:
    case EvPress:
      switch (HandleMouse(e, ev, p)) {
        case MouseOutcome::kUsed: return Step::kUsed;
        case MouseOutcome::kDropped: return Step::kDropped;
        case MouseOutcome::kReturned: return Step::kReturned;
      }
      return Step::kReturned;
    case EvDoubleClick:
    case EvActivate:
    case EvArm:
    case EvRefresh:
    case EvTick:
      return Step::kDropped;
    case EvFocusGained:
      e->focused = 1;
      ScrCursor(true);
      EndSelectionShown(e);
      UpdateThumb(e, p);
      PlaceCursor(*e);
      return Step::kReturned;
    case EvFocusChange:
      e->focused = 0;
      ForgetFull(e);
      ScrCursor(false);
      EndSelectionShown(e);
      return Step::kReturned;
    default:
      return Step::kReturned;
  }
}

// What every handled event ends with: the cursor kept in the window, its
// row drawn, the text cursor placed, the background work started again.
void AfterEvent(Instance* e) {
  // Settle comes first, because DrawRow and PlaceCursor need the row it finds. It draws by itself
  // only when the window scrolls or jumps, so the cursor's row is drawn here and the other rows
  // are left to the restarted passes.
  Settle(e, Screen());
  Screen().DrawRow(*e, e->curRow);
  PlaceCursor(*e);
  RestartBackground(e);
}

// The engine gets the screen as the idle passes would leave it.
void FinishBackground(Instance* e) {
  // BackgroundStep returns false once its row passes and its line count are done; the guard ends
  // the loop after 1,048,576 steps in any case.
  for (int guard = 0; guard < 1 << 20 && BackgroundStep(e, Screen()); ++guard) {
  }
  PlaceCursor(*e);
}

void ReadEvent(uint16_t id, UiEvent* ev) {
  InputEvent in;
  // Background drawing must not wait for the next tick between its steps.
  InputPollAgainAtOnce();
  while (NextEvent(&in) == 1) {
    // Looked up and locked anew for each step, so this function holds no lock while NextEvent
    // waits.
    Held h(id);
    if (h.get() && BackgroundStep(h.get(), Screen())) InputPollAgainAtOnce();
  }
  ev->op = static_cast<int16_t>(in.op);
  ev->w1 = static_cast<int16_t>(in.first);
  ev->w2 = static_cast<int16_t>(in.second);
}

// `ev` is input and output: the engine's event is handled first, then the editor reads its own
// events into it, and the one that ends the loop is left there for the engine. The lookup is
// repeated on each turn, so an instance that is gone ends the loop.
int16_t OnEvent(uint16_t id, UiEvent* ev) {
  for (;;) {
    {
      Held h(id);
      if (!h.get()) return 0;
      switch (HandleOne(h.get(), *ev)) {
        case Step::kReturned:
          FinishBackground(h.get());
          return 0;
        case Step::kUsed:
          AfterEvent(h.get());
          break;
        case Step::kDropped:
          BackgroundStep(h.get(), Screen());
          break;
      }
    }
    ReadEvent(id, ev);
  }
}

// ---- the other entry points ---------------------------------------------------

int16_t OnCreate(uint16_t id, uint16_t param) {
  // Until release() at the end, the guard owns the block and frees it on a failing path; after
  // that the attached control has it, and OnDestroy frees it.
  MemGuard block(MemAlloc(sizeof(Instance)));
  if (block.get() == 0) return kErrNoMemory;
  auto* e = static_cast<Instance*>(MemLock(block.get()));
  if (e == nullptr) return kErrLockFailed;
  *e = Instance{};
  e->id = id;
  e->viewOnly = (param & kEditorViewOnly) ? 1 : 0;
  e->framed = (param & kEditorFramed) ? 1 : 0;
  int16_t r = GapCreate(&e->text, nullptr, 0, e->viewOnly ? kMaxViewBlockBytes : kMaxBlockBytes);
  if (r == 0) {
    ResetView(e);
    r = CtlAttach(id, block.get());
    // Without an attached id nothing could reach this text again, so it goes before the instance
    // does.
    if (r < 0) GapDestroy(&e->text);
  }
  MemUnlock(block.get());
  if (r < 0) return r;
  block.release();
  return 0;
}

int16_t OnDraw(uint16_t id, int left, int top, int right, int bottom, const char*) {
  Held h(id);
  if (!h.get()) return Missing(h);
  // SetWindow settles without painting, so the control is drawn after it.
  SetWindow(h.get(), left, top, right, bottom);
  DrawControl(h.get());
  PlaceCursor(*h.get());
  return 0;
}

int16_t OnDestroy(uint16_t id) {
  const MemHandle handle = CtlInstance(id);
  if (handle == 0) return kCtlErrNotRegistered;
  if (auto* e = static_cast<Instance*>(MemLock(handle))) {
    // The text has storage of its own, which must go while the instance describing it is still
    // locked and allocated.
    ForgetFull(e);
    GapDestroy(&e->text);
    MemUnlock(handle);
  }
  CtlDetach(id);
  return MemFree(handle);
}

// After a change made outside the event loop: everything shown again.
void Redisplay(Instance* e) {
  // Without a window there are no rows to show; OnDraw lays the text out later.
  if (!e->laidOut) return;
  DrawAllRows(e);
  // Counted in one go, because the thumb depends on the total and this runs outside the loop that
  // would count step by step.
  CountAllLines(e, Screen());
  PlaceCursor(*e);
}

}  // namespace

}  // namespace editor

using editor::Held;

int16_t EditorRegister() {
  return CtlRegisterType(kCtlEditor, editor::OnCreate, editor::OnDraw, editor::OnEvent,
                         editor::OnDestroy);
}

int16_t EditorSetText(uint16_t id, const char* text) {
  Held h(id);
  if (!h.get()) return editor::Missing(h);
  if (text == nullptr) text = "";
  const auto* src = reinterpret_cast<const uint8_t*>(text);
  const int n = static_cast<int>(std::strlen(text));
  const auto kind = editor::Incoming::kCallerText;
  const int clean = editor::CleanLength(src, n, kind);
  // The new text keeps the limit OnCreate chose for this editor, view-only or not.
  const int ceiling = h->text.maxBlock;
  if (clean > editor::GapMaxText(h->text)) return kEditorErrTooLong;
  editor::GapText fresh{};
  int16_t r;
  // Clean text is taken straight from the caller, other text goes through a temporary block. Both
  // build the new text beside the old one, so a failure up to here leaves the editor as it was.
  if (editor::IsClean(src, n, kind)) {
    r = editor::GapCreate(&fresh, src, n, ceiling);
  } else {
    MemGuard temp(MemAlloc(static_cast<uint32_t>(clean)));
    if (temp.get() == 0) return kErrNoMemory;
    auto* out = static_cast<uint8_t*>(MemLock(temp.get()));
    if (out == nullptr) return kErrLockFailed;
    editor::Clean(src, n, kind, out);
    r = editor::GapCreate(&fresh, out, clean, ceiling);
    MemUnlock(temp.get());
  }
  if (r < 0) return r;
  editor::GapDestroy(&h->text);
  // The instance takes over the storage of `fresh`, which therefore must not be destroyed here.
  h->text = fresh;
  h->modified = 0;
  // The anchor and the line table hold offsets into the old text, so they are reset before
  // anything is drawn.
  editor::ResetView(h.get());
  editor::Redisplay(h.get());
  return 0;
}

int16_t EditorGetText(uint16_t id, char* buffer, int size) {
  Held h(id);
  if (!h.get()) return editor::Missing(h);
  if (buffer == nullptr || size <= 0) return 0;
  const int len = editor::Length(*h.get());
  // One byte is kept for the terminator: size 10 takes up to 9 bytes of text, size 1 gives an
  // empty string. A cut text still returns 0; EditorGetLength gives the full length.
  editor::CopyText(*h.get(), 0, len < size - 1 ? len : size - 1, buffer);
  return 0;
}

int32_t EditorGetLength(uint16_t id) {
  Held h(id);
  if (!h.get()) return editor::Missing(h);
  return editor::Length(*h.get());
}

int16_t EditorInsertText(uint16_t id, const char* text) {
  Held h(id);
  if (!h.get()) return editor::Missing(h);
  if (text == nullptr) return 0;
  // This drops just the anchor: text that was selected stays and is not replaced.
  editor::EndSelection(h.get());
  const int16_t r = editor::InsertIncoming(h.get(), reinterpret_cast<const uint8_t*>(text),
                                           static_cast<int>(std::strlen(text)),
                                           editor::Incoming::kCallerText, editor::NoPainter());
  if (r < 0) return r;
  // The insert ran with NoPainter, so its result is shown here.
  editor::Redisplay(h.get());
  return 0;
}

int16_t EditorIsModified(uint16_t id) {
  Held h(id);
  if (!h.get()) return editor::Missing(h);
  return h->modified ? 1 : 0;
}
