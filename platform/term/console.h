// The console: an 80x25 buffer of cells (code page 437 character and
// attribute byte) with the video, keyboard and mouse services the toolkit
// needs.  Reads of the screen always come from the buffer.  Two back ends:
// MemoryConsole (no terminal; scripted input, for tests) and the terminal
// (ncursesw output, our own input decoder).
//
// Coordinates at this level are 0-based: row 0..24, column 0..79.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>
#include <string_view>

namespace plat {

constexpr int kConsoleCols = 80;
constexpr int kConsoleRows = 25;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

// Screen mode as the video service reports it.
struct ScreenMode {
  std::uint16_t cols = kConsoleCols;
  std::uint16_t rows = kConsoleRows;
  std::uint16_t vres = 400;  // pixels: the cell height is vres / rows
};

// Cursor shape in scan lines of a cell; hidden overrides the lines.
struct CursorShape {
  std::uint16_t start = 14;
  std::uint16_t end = 16;
  std::uint16_t width = 1;
  bool hidden = true;
  bool operator==(const CursorShape&) const = default;
};

// Modifier bits of raw keys and mouse events.
constexpr std::uint8_t kModShift = 0x01;
constexpr std::uint8_t kModCtrl = 0x02;
constexpr std::uint8_t kModAlt = 0x04;

// One key as a PC keyboard delivers it: character, scan code, modifiers.
struct RawKey {
  std::uint8_t ch = 0;
  std::uint8_t scan = 0;
  std::uint8_t mods = 0;
  bool operator==(const RawKey&) const = default;
};

// Mouse button bits.
constexpr std::uint8_t kMouseButton1 = 0x01;  // left
constexpr std::uint8_t kMouseButton2 = 0x02;  // right

// One mouse queue event: cell position and the buttons held after it.
struct MouseEvent {
  std::uint16_t col = 0;
  std::uint16_t row = 0;
  std::uint8_t buttons = 0;
  std::uint8_t mods = 0;
  bool motion = false;  // pointer moved with the buttons unchanged
  bool operator==(const MouseEvent&) const = default;
};

// An item of the input queue: a key or a mouse event, in arrival order.
struct InputItem {
  enum Kind : std::uint8_t { kKey, kMouse } kind = kKey;
  RawKey key;
  MouseEvent mouse;
};

class Console {
 public:
  Console();
  virtual ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // ---- video ----
  ScreenMode Mode() const { return mode_; }
  // Characters of one attribute from a cell, clipped at the row's end.
  void WriteCharsAttr(int row, int col, const std::uint8_t* chars, int count,
                      std::uint8_t attr);
  // One cell repeated count times, continuing onto later rows.
  void WriteNCell(int row, int col, Cell cell, int count);
  // A run of cells (character, attribute byte pairs) from a cell.
  void WriteCells(int row, int col, const std::uint8_t* cells, int count);
  // Reads count cells from a cell into character, attribute byte pairs.
  void ReadCells(int row, int col, std::uint8_t* cells, int count) const;
  // Scrolls the rectangle (inclusive) up or down by lines; the freed rows
  // take the fill cell.  Lines beyond the height clear the rectangle.
  void ScrollUp(int top, int left, int bottom, int right, int lines, Cell fill);
  void ScrollDown(int top, int left, int bottom, int right, int lines, Cell fill);
  void SetCursorPos(int row, int col);
  void GetCursorPos(int* row, int* col) const;
  void SetCursorShape(const CursorShape& shape);
  CursorShape GetCursorShape() const { return cursor_; }
  Cell At(int row, int col) const;  // a blank for positions off the screen
  // Text of a row as code page 437 bytes (80 characters).
  std::string RowBytes(int row) const;
  // Start-up banner, written as plain lines before the full screen opens.
  virtual void WriteTty(std::string_view text);

  // ---- input ----
  // Keys are read in binary mode: Ctrl-C, Ctrl-S and the like are keys.
  virtual void SetBinaryInput(bool on) { binary_ = on; }
  bool BinaryInput() const { return binary_; }
  // Fetches what the back end has ready (never blocks).
  virtual void PumpInput() {}
  // The waiting key, if the next input item is one.
  bool PeekKey(RawKey* out);
  bool ReadKey(RawKey* out);
  // Mouse: open fails (false) where no mouse exists.
  virtual bool OpenMouse();
  bool MouseOpen() const { return mouseOpen_; }
  bool ReadMouse(MouseEvent* out);
  // Last pointer position seen (0-based).
  void PointerPos(int* row, int* col) const;
  // Modifiers of the last key or mouse event taken.
  std::uint8_t LastMods() const { return lastMods_; }
  // Typed characters given as a transliteration or the substitute (code
  // page 437 has no place for them) since the last call.
  std::size_t TakeReplacedInput();
  // Nothing waits: show what was drawn, then wait up to ms for input, or
  // until the wake descriptor (when set; it must not block) turns
  // readable; what it holds is read away so the next wait waits again.
  virtual void Idle(unsigned ms) = 0;
  void SetWakeFd(int fd) { wakeFd_ = fd; }
  int WakeFd() const { return wakeFd_; }
  // Draws everything again from the buffer (after a resize).
  virtual void Repaint() {}

 protected:
  // Back ends learn of changed cells and cursor here.
  virtual void CellsChanged(int /*row*/, int /*col*/, int /*count*/) {}
  virtual void CursorChanged() {}
  void Enqueue(const InputItem& item) { queue_.push_back(item); }
  void CountReplacedInput(std::size_t n) { replacedInput_ += n; }
  bool QueueEmpty() const { return queue_.empty(); }
  const Cell* RowCells(int row) const { return cells_[row]; }

  ScreenMode mode_;
  bool mouseOpen_ = false;
  int wakeFd_ = -1;

 private:
  void ScrollRect(int top, int left, int bottom, int right, int lines,
                  Cell fill, bool up);
  void DropMouseHeadIfClosed();

  Cell cells_[kConsoleRows][kConsoleCols];
  int curRow_ = 0;
  int curCol_ = 0;
  CursorShape cursor_;
  bool binary_ = false;
  std::deque<InputItem> queue_;
  int pointerRow_ = 0;
  int pointerCol_ = 0;
  std::uint8_t lastMods_ = 0;
  std::size_t replacedInput_ = 0;
};

// The console with no terminal behind it: tests script its input and read
// its cells.
class MemoryConsole : public Console {
 public:
  MemoryConsole();
  ~MemoryConsole() override;

  void PushKey(RawKey key);
  // Bytes as a terminal would send them, decoded like the terminal's input
  // (xterm flavour; linuxFlavour for the Linux console's sequences).  A
  // lone ESC at the end counts as the Esc key, as after the latency.
  void PushBytes(std::string_view bytes, bool linuxFlavour = false);
  // A mouse event at a 0-based cell with the buttons held after it.
  void PushMouse(int col, int row, std::uint8_t buttons, std::uint8_t mods = 0);
  // Whether OpenMouse succeeds (default true).
  void SetMouseAvailable(bool available) { mouseAvailable_ = available; }
  bool OpenMouse() override;

  void Idle(unsigned ms) override;
  // How often and how long Idle was asked to wait.
  unsigned IdleCalls() const { return idleCalls_; }
  unsigned LastIdleMs() const { return lastIdleMs_; }
  std::string TtyText() const { return tty_; }
  void WriteTty(std::string_view text) override { tty_.append(text); }

 private:
  bool mouseAvailable_ = true;
  unsigned idleCalls_ = 0;
  unsigned lastIdleMs_ = 0;
  std::string tty_;
};

// Where the toolkit draws and reads.  Until one is installed, a private
// MemoryConsole serves, so nothing ever draws into the void.
Console& Con();
// Installs a console (not owned); null returns to the private one.
void SetConsole(Console* console);
// Start-up banner lines: to standard output while no console is installed
// (before the full screen opens), otherwise to the console's WriteTty.
void TermWriteTty(std::string_view text);

// ---- the terminal back end ----

// What opening the terminal found.
enum class TermOpenResult {
  kOk, kNotATerminal, kTooSmall, kFailed,
  kNoTermType,       // TERM unset or empty
  kUnknownTermType,  // no terminfo entry for TERM
  kNoCursorMoves,    // the terminal cannot address the cursor (TERM=dumb)
};

struct TermOptions {
  bool mouse = true;        // SGR mouse reporting
  bool keyProtocols = true; // modifyOtherKeys and the kitty keyboard protocol
};

// Opens the user's terminal full screen (alternate screen, raw input) and
// installs it as Con().  On kTooSmall the message has been written to
// standard error and nothing changed.  The terminal is restored by
// TermClose, at exit, and on SIGTERM, SIGHUP and fatal signals.
TermOpenResult TermOpen(const TermOptions& options = {});
void TermClose();
bool TermIsOpen();
// Called instead of dying at once on SIGHUP or SIGTERM (and when the
// terminal goes away under the program), at the next input poll, with the
// signal: the program saves what it must and cleans up.  Afterwards the
// terminal is closed and the signal ends the process.  A second such
// signal while it runs ends the process at once.  Null: die at once.
using HangupFn = void (*)(int sig);
void TermSetHangupHandler(HangupFn fn);
// True once a hang-up is being handled: nobody is left to answer.
bool TermHangingUp();
// The message shown when the terminal is smaller than 80x25.
std::string TermSizeMessage(int cols, int rows);
// The refusal at start, with what to do about it; and the notice shown
// while a running program's terminal is too small.
std::string TermSizeRefusal(int cols, int rows);
std::string TermSizeNotice(int cols, int rows);
// A start-up failure other than kOk and kTooSmall in one line, naming the
// cause (TERM's value where it is the cause).
std::string TermOpenFailureText(TermOpenResult result);
// Text broken into lines of at most width columns at blanks (a word
// longer than a line is cut).
std::vector<std::string> WrapToWidth(const std::string& text, int width);
// kOk when TERM names a terminfo entry that can address the cursor.
TermOpenResult CheckTermType();
// Whether the open terminal shows colours.
bool TermHasColours();

}  // namespace plat
