// The help viewer control.  Only the shown topic's text is held (a pool
// block); the file stays open while the control lives and the index and
// the link table are read straight from it.
#include "shell/help/help_viewer.h"

#include <cstring>

#include "platform/sys/clock.h"
#include "helpfile/help_file.h"
#include "ui/controls/controls.h"
#include "ui/controls/locked.h"
#include "ui/controls/scrollbar.h"
#include "ui/dialog/dialog.h"
#include "ui/files/files.h"
#include "ui/input/input.h"
#include "ui/msgbox/msgbox.h"
#include "ui/screen/screen.h"

namespace {

constexpr int kElLink = kElHotLetter;         // links stand out like hot letters
constexpr int kElSelected = kElFieldFocused;  // the selected link while focused

// What a held scroll bar repeats, kept in bar.lastDirection. kNoRepeat means that a drag does not
// belong to the scroll bar.
enum Repeat : int16_t { kNoRepeat = 0, kLineUp = 1, kLineDown = 2, kPageUp = 3, kPageDown = 4 };

// What Push saves of the shown topic, so that HelpViewerBack restores the scroll position and the
// selected link along with the topic.
struct HistoryEntry {
  uint32_t offset;
  uint16_t first;
  int16_t selected;
};
static_assert(sizeof(HistoryEntry) == 8);

// State of one control, in a pool block found by control id. It owns the open file and the text
// and history blocks. `first` is the topic line in the top row, counted from 0; `selected` is a
// link number counted through the whole topic, -1 for none.
struct Viewer {
  int16_t file;  // -1: none
  uint32_t fileSize;
  HelpHeader header;
  MemHandle text;
  uint16_t length;
  bool hasTopic;
  uint32_t offset;
  char title[kHelpTitleSize];
  uint16_t lines;
  uint16_t links;
  int16_t first;
  int16_t selected;
  bool focused;
  bool drawn;
  int16_t left, top, right, bottom;  // the text area
  ScrollBar bar;
  MemHandle history;
  uint16_t historyCount;
  int16_t pressed;  // link a press selected, -1
};

// Read callback of HelpSource. The context pointer carries the file handle itself, not an address.
// An offset above 0x7FFFFFFF is refused, as the signed seek offset could not hold it.
int32_t ReadFile(void* context, uint32_t offset, void* buffer, uint32_t count) {
  const auto handle = static_cast<int16_t>(reinterpret_cast<intptr_t>(context));
  if (offset > 0x7FFFFFFFu) return -1;
  if (FileSeekQuiet(handle, static_cast<int32_t>(offset), 0) < 0) return -1;
  return FileReadQuiet(handle, buffer, count);
}

HelpSource SourceOf(const Viewer& v) {
  return HelpSource{reinterpret_cast<void*>(static_cast<intptr_t>(v.file)), ReadFile, v.fileSize};
}

// The edges are inclusive: top 3 and bottom 12 make 10 rows, and with `first` at 5 the last shown
// line is 14. LastShown may lie past the end of a short topic, so users of it compare with `lines`
// as well.
int Rows(const Viewer& v) { return v.bottom - v.top + 1; }
int Width(const Viewer& v) { return v.right - v.left + 1; }
int LastShown(const Viewer& v) { return v.first + Rows(v) - 1; }

// The topic text, locked for one operation.
class Text {
 public:
  // Without a topic nothing is locked and the length is 0, so Line and Link are given an empty
  // text rather than a null pointer.
  explicit Text(const Viewer& v) : lock_(v.hasTopic ? v.text : 0), length_(v.hasTopic ? v.length : 0) {}
  const uint8_t* data() const { return lock_.get() ? lock_.get() : reinterpret_cast<const uint8_t*>(""); }
  uint16_t length() const { return lock_.get() ? length_ : 0; }
  bool Line(int n, HelpLine* line) const { return HelpGetLine(data(), length(), n, line); }
  bool Link(int i, HelpLink* link) const { return HelpGetLink(data(), length(), i, link); }
  int LineOf(int i) const {
    HelpLink link;
    return Link(i, &link) ? link.line : -1;
  }

 private:
  Locked<uint8_t> lock_;
  uint16_t length_;
};

// ---- drawing -----------------------------------------------------------------

void DrawLine(const Viewer& v, const Text& t, int n) {
  // Lines outside the window are skipped here, so callers may pass a line that has scrolled away,
  // or the -1 of LineOf. A row past the end of the topic is still blanked, which wipes what stood
  // there before.
  if (!v.drawn || n < v.first || n > LastShown(v)) return;
  const int row = v.top + (n - v.first);
  ScrPointerHide();
  ScrSetElement(kElBody);
  ScrFill(v.left, row, v.right, row, ' ');
  HelpLine line;
  if (n < v.lines && t.Line(n, &line)) {
    const int width = Width(v);
    ScrMoveTo(v.left, row);
    ScrWriteN(reinterpret_cast<const char*>(line.visible), line.visibleLength < width ? line.visibleLength : width);
    for (int k = 0; k < line.linkCount; ++k) {
      const HelpLink link = HelpLinkRecord(line, k);
      // Links are clipped to the text area: with width 40, one at column 36 of length 10 is
      // painted for 4 cells, and one starting at column 40 is left out.
      if (link.column >= width) continue;
      int span = link.length;
      if (link.column + span > width) span = width - link.column;
      // A line knows the number of its first link only; with firstLink 5, its second link (k = 1)
      // is link 6 of the topic.
      const bool chosen = v.focused && line.firstLink + k == v.selected;
      ScrSetElement(chosen ? kElSelected : kElLink);
      ScrMoveTo(v.left + link.column, row);
      ScrWriteN(reinterpret_cast<const char*>(line.visible + link.column), span);
    }
  }
  ScrPointerShow();
}

void DrawLines(const Viewer& v, const Text& t) {
  for (int n = v.first; n <= LastShown(v); ++n) DrawLine(v, t, n);
}

void DrawBar(Viewer& v) {
  if (v.drawn) ScrollBarDraw(&v.bar, v.lines, v.first);
}

void DrawAll(Viewer& v) {
  if (!v.drawn) return;
  const Text t(v);
  DrawLines(v, t);
  DrawBar(v);
}

void DrawLinkLine(const Viewer& v, const Text& t, int link) {
  if (link >= 0) DrawLine(v, t, t.LineOf(link));
}

// ---- selection -----------------------------------------------------------------

int FirstOnScreen(const Viewer& v, const Text& t) {
  // Both limits are needed, as a short topic ends before the window does. The answer is -1 when no
  // shown line has a link.
  for (int n = v.first; n <= LastShown(v) && n < v.lines; ++n) {
    HelpLine line;
    if (t.Line(n, &line) && line.linkCount > 0) return line.firstLink;
  }
  return -1;
}

int LastOnScreen(const Viewer& v, const Text& t) {
  // The smaller of the window's last line and the topic's last line. An empty topic gives -1, so
  // the loop does not run.
  const int last = LastShown(v) < v.lines - 1 ? LastShown(v) : v.lines - 1;
  for (int n = last; n >= v.first; --n) {
    HelpLine line;
    if (t.Line(n, &line) && line.linkCount > 0) return line.firstLink + line.linkCount - 1;
  }
  return -1;
}

bool OnScreen(const Viewer& v, const Text& t, int link) {
  const int line = link >= 0 && link < v.links ? t.LineOf(link) : -1;
  return line >= v.first && line <= LastShown(v);
}

// The new selection is stored before either line is drawn, because DrawLine takes the highlight
// from v.selected: redrawing the old line then removes it there.
void Select(Viewer& v, const Text& t, int link) {
  const int old = v.selected;
  v.selected = static_cast<int16_t>(link);
  DrawLinkLine(v, t, old);
  DrawLinkLine(v, t, link);
}

// Moves among the shown links without scrolling. When the next link is below the window or there
// is none, it wraps to the first link on screen; with nothing selected, `next` is 0.
void SelectNext(Viewer& v) {
  const Text t(v);
  const int next = v.selected + 1;
  Select(v, t, next < v.links && OnScreen(v, t, next) ? next : FirstOnScreen(v, t));
}

// The link before may lie above the shown lines once the topic has been
// scrolled; it is then scrolled to the top line, so the highlight is
// always where the user can see it.
void SelectPrevious(Viewer& v) {
  const Text t(v);
  // Both link 0 and no selection wrap to the last link on screen.
  if (v.selected <= 0) {
    Select(v, t, LastOnScreen(v, t));
    return;
  }
  const int previous = v.selected - 1;
  const int line = t.LineOf(previous);
  if (line >= v.first) {
    Select(v, t, previous);
    return;
  }
  // Position and selection change together before the redraw, so one pass over the lines paints
  // the new highlight too.
  v.first = static_cast<int16_t>(line);
  v.selected = static_cast<int16_t>(previous);
  DrawLines(v, t);
  if (v.drawn) ScrollBarUpdate(&v.bar, v.lines, v.first);
}

// After a one-line scroll the selection stays on screen.
int KeepVisible(const Viewer& v, const Text& t) {
  if (v.selected < 0) return FirstOnScreen(v, t);
  const int line = t.LineOf(v.selected);
  if (line < v.first) return FirstOnScreen(v, t);
  if (line > LastShown(v)) return LastOnScreen(v, t);
  return v.selected;
}

void ScrollLine(Viewer& v, int direction) {
  // Stops once the last line is in view: 20 lines in 10 rows scroll no further than `first` 10.
  if (direction > 0 && v.first + Rows(v) >= v.lines) return;
  if (direction < 0 && v.first == 0) return;
  const Text t(v);
  const int old = v.selected;
  v.first = static_cast<int16_t>(v.first + direction);
  if (v.drawn) {
    ScrPointerHide();
    // The rows that stay are moved on the screen and only the uncovered one is drawn. A single row
    // needs no move, since it is redrawn anyway.
    if (Rows(v) > 1) {
      if (direction > 0) {
        ScrScrollUp(v.left, v.top, v.right, v.bottom, 1);
      } else {
        ScrScrollDown(v.left, v.top, v.right, v.bottom, 1);
      }
    }
    DrawLine(v, t, direction > 0 ? LastShown(v) : v.first);
    ScrPointerShow();
  }
  // Comes after the move, so that Select redraws the old and new links at their new rows. An
  // unchanged selection has already moved with its row.
  const int now = KeepVisible(v, t);
  if (now != old) Select(v, t, now);
  if (v.drawn) ScrollBarUpdate(&v.bar, v.lines, v.first);
}

void ScrollPage(Viewer& v, int direction) {
  if (direction > 0) {
    if (v.first + Rows(v) >= v.lines) return;
    v.first = static_cast<int16_t>(v.first + Rows(v));
  } else {
    if (v.first == 0) return;
    v.first = static_cast<int16_t>(v.first > Rows(v) ? v.first - Rows(v) : 0);
  }
  const Text t(v);
  v.selected = static_cast<int16_t>(FirstOnScreen(v, t));
  DrawLines(v, t);
  if (v.drawn) ScrollBarUpdate(&v.bar, v.lines, v.first);
}

// ---- loading -----------------------------------------------------------------

struct Loaded {
  // Belongs to the caller once Load answers 0, until Install takes it over; a caller that does not
  // install it must free it.
  MemHandle text = 0;
  uint16_t length = 0;
  HelpTopicShape shape{};
  char title[kHelpTitleSize] = {};
};

// Reads and checks the topic at a file offset: 0, kHelpErrNoTopic when
// its record is damaged, kErrNoMemory (shown) when the pool has no room.
// Nothing is held unless it answers 0.
int16_t Load(const Viewer& v, uint32_t offset, Loaded* out) {
  if (v.file < 0) return kHelpErrNoTopic;
  const HelpSource src = SourceOf(v);
  if (HelpReadTopicHead(src, offset, out->title, &out->length) < 0) return kHelpErrNoTopic;
  // An empty topic gets a block of one byte, which leaves handle 0 to mean that the pool is full.
  out->text = MemAlloc(out->length > 0 ? out->length : 1);
  if (out->text == 0) {
    MsgBox(kErrNoMemory, nullptr);
    return kErrNoMemory;
  }
  bool good;
  {
    Locked<uint8_t> bytes(out->text);
    // The text follows its head in the file. A short read counts as damage, and the scan runs only
    // on a complete text. The lock ends with this scope, before the block may be freed.
    good = bytes && src.read(src.context, offset + kHelpTopicHeadSize, bytes.get(), out->length) == out->length &&
           HelpScanTopic(bytes.get(), out->length, &out->shape);
  }
  if (!good) {
    MemFree(out->text);
    out->text = 0;
  }
  return good ? 0 : kHelpErrNoTopic;
}

// Drops the topic only. The file, the history, the focus and the screen area stay, so the user can
// still go back from an empty viewer.
void Clear(Viewer& v) {
  MemFree(v.text);
  v.text = 0;
  v.length = 0;
  v.hasTopic = false;
  v.lines = v.links = 0;
  v.first = 0;
  v.selected = -1;
  v.title[0] = '\0';
}

constexpr int kFirstVisible = -2;  // Install: select the first link on screen

// Takes over l.text and frees the old text, so the load must have succeeded before. A `first`
// outside the topic becomes 0, and a `selected` outside its links becomes -1.
void Install(Viewer& v, uint32_t offset, Loaded& l, int first, int selected) {
  Clear(v);
  v.text = l.text;
  v.length = l.length;
  v.hasTopic = true;
  v.offset = offset;
  std::memcpy(v.title, l.title, sizeof v.title);
  v.lines = l.shape.lines;
  v.links = l.shape.links;
  v.first = static_cast<int16_t>(first >= 0 && first < v.lines ? first : 0);
  // Locked only now, because Text reads the handle, length and hasTopic set above, and
  // FirstOnScreen also needs `first`.
  const Text t(v);
  if (selected == kFirstVisible) {
    v.selected = static_cast<int16_t>(FirstOnScreen(v, t));
  } else {
    v.selected = static_cast<int16_t>(selected >= 0 && selected < v.links ? selected : -1);
  }
}

// Puts the shown topic on the history; false (-500 shown) when the
// history cannot grow.
bool Push(Viewer& v) {
  // No topic means nothing to come back to, so the first topic shown leaves the history empty.
  if (!v.hasTopic) return true;
  // Room for one more entry: with two held, the block grows to 3 * 8 = 24 bytes. The old handle is
  // replaced only after this has worked, so a failure keeps the history as it was.
  const uint32_t bytes = (v.historyCount + 1u) * sizeof(HistoryEntry);
  const MemHandle grown = v.history ? MemResize(v.history, bytes) : MemAlloc(bytes);
  if (grown == 0) {
    MsgBox(kErrNoMemory, nullptr);
    return false;
  }
  v.history = grown;
  Locked<HistoryEntry> entries(v.history);
  if (!entries) return false;
  entries[v.historyCount++] = HistoryEntry{v.offset, static_cast<uint16_t>(v.first), v.selected};
  return true;
}

// Shows what was loaded from its first line, the shown topic going onto
// the history; without room for the history nothing changes.
void ShowLoaded(Viewer& v, uint32_t offset, Loaded& l) {
  // Must come before Install, which overwrites the offset, line and selection that Push saves.
  if (!Push(v)) {
    MemFree(l.text);
    return;
  }
  Install(v, offset, l, 0, kFirstVisible);
}

// Enter on a link.  A link whose number or target is damaged leads to
// topic 2, and with that damaged too to an empty viewer; without room for
// the topic nothing changes.
void Follow(Viewer& v) {
  if (v.selected < 0) {
    Push(v);
    return;
  }
  HelpLink link;
  uint32_t offset;
  bool found;
  {
    // Text is held only while the link is looked up; it is unlocked before the topic it belongs to
    // can be replaced.
    const Text t(v);
    found = t.Link(v.selected, &link) && HelpLinkTarget(SourceOf(v), v.header, link.number, &offset) == 0;
  }
  Loaded l;
  int16_t r = found ? Load(v, offset, &l) : kHelpErrNoTopic;
  // Covers both a link that could not be resolved and a target that failed to load. If this lookup
  // fails too, r keeps kHelpErrNoTopic and the viewer is emptied below.
  if (r == kHelpErrNoTopic && HelpFindTopic(SourceOf(v), v.header, kHelpTopicNone, &offset) == 0)
    r = Load(v, offset, &l);
  if (r == kErrNoMemory) return;
  if (r == 0) {
    ShowLoaded(v, offset, l);
  } else if (Push(v)) {
    // The topic left behind was pushed first, so going back from the empty viewer returns to it.
    Clear(v);
  }
  DrawAll(v);
}

// ---- mouse -------------------------------------------------------------------

// Link under a cell of the text area, or -1.
int LinkAt(const Viewer& v, int col, int row) {
  if (col < v.left || col > v.right || row < v.top || row > v.bottom) return -1;
  const int n = v.first + row - v.top;
  const Text t(v);
  HelpLine line;
  if (n >= v.lines || !t.Line(n, &line)) return -1;
  const int at = col - v.left;
  for (int k = 0; k < line.linkCount; ++k) {
    const HelpLink link = HelpLinkRecord(line, k);
    // The end is exclusive: a link at column 4 of length 3 covers cells 4 to 6.
    if (at >= link.column && at < link.column + link.length) return line.firstLink + k;
  }
  return -1;
}

// The bar stands in the right border, one column past the text area.
bool OnScrollBar(const Viewer& v, int col, int row) {
  return v.drawn && col == v.right + 1 && row >= v.top && row <= v.bottom;
}

void Step(Viewer& v, int16_t direction) {
  switch (direction) {
    case kLineUp: ScrollLine(v, -1); break;
    case kLineDown: ScrollLine(v, 1); break;
    case kPageUp: ScrollPage(v, -1); break;
    case kPageDown: ScrollPage(v, 1); break;
    default: break;
  }
}

// The end rows are tested before the thumb, so they step a line even when the thumb is next to
// them. A press on the thumb is consumed but starts no repeat, since EvPress has just cleared
// lastDirection.
bool PressScrollBar(Viewer& v, int row) {
  int16_t direction;
  const int thumb = ScrollBarThumbRow(v.bar, v.lines, v.first);
  if (row == v.top) {
    direction = kLineUp;
  } else if (row == v.bottom) {
    direction = kLineDown;
  } else if (row < thumb) {
    direction = kPageUp;
  } else if (row > thumb) {
    direction = kPageDown;
  } else {
    return true;
  }
  // Arms the repeat: DragScrollBar waits the first delay from this stamp, then the next delay
  // between further steps.
  v.bar.lastDirection = direction;
  v.bar.stamp = ClockTime();
  v.bar.delay = kRepeatFirstDelay;
  Step(v, direction);
  return true;
}

// A drag while the scroll bar is held repeats its step after a pause.
bool DragScrollBar(Viewer& v) {
  // The repeat is driven by drag events, not by a timer. While the bar is held a drag is consumed
  // even if the delay has not passed yet.
  if (v.bar.lastDirection == kNoRepeat) return false;
  const uint32_t now = ClockTime();
  if (ScrollElapsed(v.bar.stamp, now) >= v.bar.delay) {
    v.bar.stamp = now;
    v.bar.delay = kRepeatNextDelay;
    Step(v, v.bar.lastDirection);
  }
  return true;
}

// ---- events ------------------------------------------------------------------

// True when the event was the viewer's (it reads the next one).
bool HandleOne(Viewer& v, UiEvent* ev) {
  switch (ev->op) {
    case EvKey:
      switch (static_cast<uint16_t>(ev->w1)) {
        case kKeyTab:
        case kKeyRight:
          SelectNext(v);
          return true;
        case kKeyShiftTab:
        case kKeyLeft:
          SelectPrevious(v);
          return true;
        case kKeyEnter:
          Follow(v);
          return true;
        case kKeyUp:
          ScrollLine(v, -1);
          return true;
        case kKeyDown:
          ScrollLine(v, 1);
          return true;
        case kKeyPgUp:
          ScrollPage(v, -1);
          return true;
        case kKeyPgDn:
          ScrollPage(v, 1);
          return true;
        default:
          return false;
      }
    case EvPress: {
      // Each press ends the repeat of an earlier one, so a later drag scrolls only if this press
      // starts on the bar.
      v.bar.lastDirection = kNoRepeat;
      if (OnScrollBar(v, ev->w1, ev->w2)) return PressScrollBar(v, ev->w2);
      const int link = LinkAt(v, ev->w1, ev->w2);
      // A press only selects the link. It is remembered because EvClick follows a link only when
      // it lands on the one pressed and that link is still selected.
      v.pressed = static_cast<int16_t>(link);
      if (link >= 0) {
        const Text t(v);
        Select(v, t, link);
      }
      // The border counts as part of the viewer, so a press on it is consumed as well.
      return v.drawn && ev->w1 >= v.left - 1 && ev->w1 <= v.right + 1 && ev->w2 >= v.top - 1 &&
             ev->w2 <= v.bottom + 1;
    }
    case EvDrag:
      return DragScrollBar(v);
    case EvClick: {
      v.bar.lastDirection = kNoRepeat;
      const int link = LinkAt(v, ev->w1, ev->w2);
      const bool follow = link >= 0 && link == v.selected && link == v.pressed;
      v.pressed = -1;
      if (follow) Follow(v);
      return follow;
    }
    case EvFocusGained:
    case EvFocusChange: {
      // Set before the redraw, because the selected link is highlighted only while focused. The
      // event is not consumed, so ViewerEvent returns with it.
      v.focused = ev->op == EvFocusGained;
      const Text t(v);
      DrawLinkLine(v, t, v.selected);
      return false;
    }
    default:
      return false;
  }
}

int16_t ViewerCreate(uint16_t id, uint16_t) {
  const MemHandle h = MemAlloc(sizeof(Viewer));
  if (h == 0) return kErrNoMemory;
  {
    Locked<Viewer> v(h);
    if (!v) {
      MemFree(h);
      return kErrLockFailed;
    }
    *v.get() = Viewer{};
    // Zero is a valid link number and would pass as an open file, so "none" has to be set as -1
    // after the block is cleared.
    v->file = -1;
    v->selected = -1;
    v->pressed = -1;
  }
  const int16_t r = CtlAttach(id, h);
  // A block that could not be attached is still owned here and would be lost otherwise.
  if (r < 0) MemFree(h);
  return r;
}

int16_t ViewerDraw(uint16_t id, int left, int top, int right, int bottom, const char*) {
  const MemHandle h = CtlInstance(id);
  if (h == 0) return kCtlErrNotRegistered;
  Locked<Viewer> v(h);
  if (!v) return kErrLockFailed;
  ScrPointerHide();
  ScrSetElement(kElBody);
  ScrFill(left, top, right, bottom, ' ');
  ScrSetElement(kElFrame);
  ScrFrame(left, top, right, bottom, kFrameSingle);
  // The frame takes one cell on each side: a control from 10,2 to 50,14 has its text from 11,3 to
  // 49,13, and the scroll bar in column 50.
  v->left = static_cast<int16_t>(left + 1);
  v->top = static_cast<int16_t>(top + 1);
  v->right = static_cast<int16_t>(right - 1);
  v->bottom = static_cast<int16_t>(bottom - 1);
  // A control too small for a single text cell counts as not drawn, which makes the drawing
  // functions skip it.
  v->drawn = v->right >= v->left && v->bottom >= v->top;
  ScrollBarInit(&v->bar, right, v->top, v->bottom);
  DrawAll(*v.get());
  ScrPointerShow();
  return 0;
}

int16_t ViewerEvent(uint16_t id, UiEvent* ev) {
  const MemHandle h = CtlInstance(id);
  if (h == 0) return 0;
  // Keeps reading events while the viewer consumes them and returns with the first one it does
  // not, left in *ev. The lock is taken anew for each event, so it is not held while DlgNextEvent
  // waits.
  for (;;) {
    bool consumed;
    {
      Locked<Viewer> v(h);
      if (!v) return 0;
      consumed = HandleOne(*v.get(), ev);
    }
    if (!consumed) return 0;
    DlgNextEvent(ev);
  }
}

int16_t ViewerDestroy(uint16_t id) {
  const MemHandle h = CtlInstance(id);
  if (h == 0) return kCtlErrNotRegistered;
  {
    Locked<Viewer> v(h);
    if (v) {
      // The file and both blocks are known only through the Viewer, so they are released before
      // its own block is.
      if (v->file >= 0) FileCloseQuiet(v->file);
      MemFree(v->text);
      MemFree(v->history);
    }
  }
  MemFree(h);
  return CtlDetach(id);
}

}  // namespace

int16_t HelpViewerRegister() {
  return CtlRegisterType(kCtlHelpViewer, ViewerCreate, ViewerDraw, ViewerEvent, ViewerDestroy);
}

int16_t HelpViewerOpen(uint16_t id, const char* path) {
  Locked<Viewer> v(CtlInstance(id));
  if (!v) return kCtlErrNotRegistered;
  if (v->file >= 0) FileCloseQuiet(v->file);
  // Opening again replaces the file, so the topic of the old one goes, even when the new file
  // cannot be opened.
  Clear(*v.get());
  v->file = FileOpenQuiet(path, kOpenReadDenyWrite);
  if (v->file < 0) {
    const int16_t code = v->file;
    v->file = -1;
    return code;
  }
  // Needed before the header is read, since SourceOf passes the size on. A header error is
  // returned with the file still open, and the caller may go on to show topics.
  v->fileSize = FileSize(v->file);
  return HelpReadHeader(SourceOf(*v.get()), &v->header);
}

int16_t HelpViewerShowTopic(uint16_t id, int16_t topic) {
  Locked<Viewer> v(CtlInstance(id));
  if (!v || v->file < 0) return kHelpErrNoTopic;
  uint32_t offset;
  if (HelpFindTopic(SourceOf(*v.get()), v->header, topic, &offset) < 0) return kHelpErrNoTopic;
  Loaded l;
  // Loads beside the shown topic, which therefore stays as it is when this fails.
  const int16_t r = Load(*v.get(), offset, &l);
  if (r < 0) return r;
  ShowLoaded(*v.get(), offset, l);
  DrawAll(*v.get());
  return 0;
}

void HelpViewerBack(uint16_t id) {
  Locked<Viewer> v(CtlInstance(id));
  if (!v || v->historyCount == 0) return;
  HistoryEntry entry;
  {
    Locked<HistoryEntry> entries(v->history);
    if (!entries) return;
    // Only copied here; the entry is taken off after the load, once the pool is known to have
    // room.
    entry = entries[v->historyCount - 1];
  }
  // Without room for the topic the entry stays, to be tried again.
  Loaded l;
  const int16_t r = Load(*v.get(), entry.offset, &l);
  if (r == kErrNoMemory) return;
  // An entry whose topic is damaged is dropped too, leaving an empty viewer, so the next call
  // moves on to the entry before it.
  if (--v->historyCount == 0) {
    MemFree(v->history);
    v->history = 0;
  } else {
    v->history = MemResize(v->history, v->historyCount * sizeof(HistoryEntry));
  }
  if (r == 0) {
    // Install rather than ShowLoaded: going back must not push the topic being left, or two topics
    // would alternate forever.
    Install(*v.get(), entry.offset, l, entry.first, entry.selected);
  } else {
    Clear(*v.get());
  }
  DrawAll(*v.get());
}

bool HelpViewerQuery(uint16_t id, HelpViewerState* state) {
  Locked<Viewer> v(CtlInstance(id));
  if (!v) return false;
  state->hasTopic = v->hasTopic;
  // Clear leaves the offset alone, so it describes the shown topic only when hasTopic is true.
  state->topicOffset = v->offset;
  std::memcpy(state->title, v->title, sizeof state->title);
  state->lines = v->lines;
  state->links = v->links;
  state->firstLine = v->first;
  state->selected = v->selected;
  state->historyDepth = v->historyCount;
  return true;
}
