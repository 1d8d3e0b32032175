/*
 * Keeps the screen's cell buffer and the input queue that every back end shares, and implements
 * the console without a terminal. Drawing calls change the cells first and then tell the back end
 * through CellsChanged or CursorChanged what to show. Input runs the other way: a back end
 * enqueues keys and mouse events in arrival order, and the readers take them only from the front.
 * With the mouse open, an event of one kind therefore holds back the other until it is taken. Con
 * returns the installed console or a private fallback.
 */
#include "platform/term/console.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/term/keydecode.h"

namespace plat {

namespace {
bool OnScreen(int row, int col) {
  return row >= 0 && row < kConsoleRows && col >= 0 && col < kConsoleCols;
}
}  // namespace

Console::Console() = default;
Console::~Console() = default;

void Console::WriteCharsAttr(int row, int col, const std::uint8_t* chars,
                             int count, std::uint8_t attr) {
  if (!OnScreen(row, col) || count <= 0) return;
  int n = std::min(count, kConsoleCols - col);
  for (int i = 0; i < n; ++i) cells_[row][col + i] = Cell{chars[i], attr};
  CellsChanged(row, col, n);
}

void Console::WriteNCell(int row, int col, Cell cell, int count) {
  if (!OnScreen(row, col)) return;
  // Five cells from row 0, column 78 fill two there and three at the start of row 1. What would
  // pass the last row is dropped.
  while (count > 0 && row < kConsoleRows) {
    int n = std::min(count, kConsoleCols - col);
    for (int i = 0; i < n; ++i) cells_[row][col + i] = cell;
    CellsChanged(row, col, n);
    count -= n;
    ++row;
    col = 0;
  }
}

void Console::WriteCells(int row, int col, const std::uint8_t* cells,
                         int count) {
  if (!OnScreen(row, col) || count <= 0) return;
  int n = std::min(count, kConsoleCols - col);
  for (int i = 0; i < n; ++i)
    cells_[row][col + i] = Cell{cells[2 * i], cells[2 * i + 1]};
  CellsChanged(row, col, n);
}

void Console::ReadCells(int row, int col, std::uint8_t* cells,
                        int count) const {
  // Unlike the writing calls this does not clip: positions past the row's end read as blanks, so
  // the caller's buffer is filled for the whole count and must hold two bytes a cell.
  for (int i = 0; i < count; ++i) {
    Cell c = At(row, col + i);
    cells[2 * i] = c.ch;
    cells[2 * i + 1] = c.attr;
  }
}

void Console::ScrollRect(int top, int left, int bottom, int right, int lines,
                         Cell fill, bool up) {
  top = std::max(top, 0);
  left = std::max(left, 0);
  bottom = std::min(bottom, kConsoleRows - 1);
  right = std::min(right, kConsoleCols - 1);
  if (top > bottom || left > right || lines <= 0) return;
  int height = bottom - top + 1;
  int width = right - left + 1;
  lines = std::min(lines, height);
  // Rows are handled from the edge the text moves towards, so each source row is read before it is
  // overwritten. Scrolling rows 5 to 9 up by 2 copies 7, 8 and 9 to 5, 6 and 7, then fills 8 and
  // 9. With lines equal to the height, every source falls outside and the whole rectangle is
  // filled.
  for (int i = 0; i < height; ++i) {
    int dst = up ? top + i : bottom - i;
    int src = up ? dst + lines : dst - lines;
    bool fromInside = up ? src <= bottom : src >= top;
    for (int c = left; c <= right; ++c)
      cells_[dst][c] = fromInside ? cells_[src][c] : fill;
    CellsChanged(dst, left, width);
  }
}

void Console::ScrollUp(int top, int left, int bottom, int right, int lines,
                       Cell fill) {
  ScrollRect(top, left, bottom, right, lines, fill, true);
}

void Console::ScrollDown(int top, int left, int bottom, int right, int lines,
                         Cell fill) {
  ScrollRect(top, left, bottom, right, lines, fill, false);
}

void Console::SetCursorPos(int row, int col) {
  // An off-screen position moves to the nearest edge instead of being ignored: (30, -1) becomes
  // (24, 0).
  curRow_ = std::clamp(row, 0, kConsoleRows - 1);
  curCol_ = std::clamp(col, 0, kConsoleCols - 1);
  CursorChanged();
}

void Console::GetCursorPos(int* row, int* col) const {
  *row = curRow_;
  *col = curCol_;
}

void Console::SetCursorShape(const CursorShape& shape) {
  cursor_ = shape;
  CursorChanged();
}

Cell Console::At(int row, int col) const {
  if (!OnScreen(row, col)) return Cell{};
  return cells_[row][col];
}

std::string Console::RowBytes(int row) const {
  std::string out(kConsoleCols, ' ');
  for (int c = 0; c < kConsoleCols; ++c) out[c] = static_cast<char>(At(row, c).ch);
  return out;
}

void Console::WriteTty(std::string_view) {}

void Console::DropMouseHeadIfClosed() {
  // Mouse events of a closed mouse must not hold back the keys behind them.
  while (!mouseOpen_ && !queue_.empty() &&
         queue_.front().kind == InputItem::kMouse)
    queue_.pop_front();
}

bool Console::PeekKey(RawKey* out) {
  PumpInput();
  DropMouseHeadIfClosed();
  // False does not mean that no key waits: with the mouse open, an event at the front hides the
  // keys behind it until ReadMouse takes it.
  if (queue_.empty() || queue_.front().kind != InputItem::kKey) return false;
  if (out) *out = queue_.front().key;
  return true;
}

bool Console::ReadKey(RawKey* out) {
  // Peeking into a local lets a caller pass null to discard a key, and its modifiers are still
  // recorded.
  RawKey key;
  if (!PeekKey(&key)) return false;
  queue_.pop_front();
  lastMods_ = key.mods;
  if (out) *out = key;
  return true;
}

bool Console::OpenMouse() { return false; }

bool Console::ReadMouse(MouseEvent* out) {
  if (!mouseOpen_) return false;
  PumpInput();
  if (queue_.empty() || queue_.front().kind != InputItem::kMouse) return false;
  MouseEvent ev = queue_.front().mouse;
  queue_.pop_front();
  // A run of pure motion with the same buttons is one move to its end.
  while (ev.motion && !queue_.empty() &&
         queue_.front().kind == InputItem::kMouse &&
         queue_.front().mouse.motion &&
         queue_.front().mouse.buttons == ev.buttons) {
    // Motions to columns 3, 4 and 5 followed by a press come back as one move to column 5; the
    // press stays queued for the next call.
    ev = queue_.front().mouse;
    queue_.pop_front();
  }
  pointerRow_ = ev.row;
  pointerCol_ = ev.col;
  lastMods_ = ev.mods;
  if (out) *out = ev;
  return true;
}

void Console::PointerPos(int* row, int* col) const {
  *row = pointerRow_;
  *col = pointerCol_;
}

// ---- memory back end ------------------------------------------------------

MemoryConsole::MemoryConsole() = default;
MemoryConsole::~MemoryConsole() {
  // The console is not owned by whoever installed it, so it uninstalls itself here; otherwise Con
  // would return a destroyed object.
  if (&Con() == this) SetConsole(nullptr);
}

void MemoryConsole::PushKey(RawKey key) {
  InputItem item;
  item.kind = InputItem::kKey;
  item.key = key;
  Enqueue(item);
}

void MemoryConsole::PushBytes(std::string_view bytes, bool linuxFlavour) {
  // The decoder lasts for one call, so an escape sequence must arrive whole; a half left at the
  // end is not joined to the next call's bytes.
  KeyDecoder decoder(linuxFlavour ? KeyDecoder::kLinux : KeyDecoder::kXterm);
  decoder.Feed(bytes);
  InputItem item;
  while (decoder.Next(&item, /*timedOut=*/true)) Enqueue(item);
  CountReplacedInput(decoder.TakeReplaced());
}

std::size_t Console::TakeReplacedInput() { return std::exchange(replacedInput_, 0); }

void MemoryConsole::PushMouse(int col, int row, std::uint8_t buttons,
                              std::uint8_t mods) {
  // The motion flag keeps its default of false, so ReadMouse never merges scripted events. They
  // are queued even while the mouse is closed, and PeekKey then drops them from the front.
  InputItem item;
  item.kind = InputItem::kMouse;
  item.mouse.col = static_cast<std::uint16_t>(col);
  item.mouse.row = static_cast<std::uint16_t>(row);
  item.mouse.buttons = buttons;
  item.mouse.mods = mods;
  Enqueue(item);
}

bool MemoryConsole::OpenMouse() {
  mouseOpen_ = mouseAvailable_;
  return mouseOpen_;
}

void MemoryConsole::Idle(unsigned ms) {
  // Returns at once without waiting; the request is only recorded.
  ++idleCalls_;
  lastIdleMs_ = ms;
}

// ---- the current console --------------------------------------------------

namespace {
Console* gCurrent = nullptr;
MemoryConsole& Fallback() {
  // Built on first use, so Con works even when called while other static objects are being
  // constructed.
  static MemoryConsole fallback;
  return fallback;
}
}  // namespace

Console& Con() { return gCurrent ? *gCurrent : Fallback(); }
void SetConsole(Console* console) { gCurrent = console; }

void TermWriteTty(std::string_view text) {
  // Tests gCurrent rather than calling Con, because the fallback would store the text in memory
  // and it would never reach standard output.
  if (gCurrent) {
    gCurrent->WriteTty(text);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace plat
