// The terminal back end: ncursesw draws the cell buffer, our decoder reads
// the keys and the mouse straight from the terminal.
#include <fcntl.h>
#include <langinfo.h>
#include <linux/kd.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/term/console.h"
#include "platform/term/keydecode.h"
#include "platform/term/termcolour.h"

// After our headers: ncurses defines short macros.
#define NCURSES_WIDECHAR 1
#include <ncurses.h>

namespace plat {

namespace {

// Escape time: how long a lone ESC waits for the rest of a sequence.
constexpr int kEscLatencyMs = 25;
// How long a terminal asked for 80x25 gets to change its size.
constexpr int kResizeWaitMs = 500;

// Mode 1002 reports presses, releases and motion with a button held; 1006 selects the SGR form of
// those reports.
constexpr const char kMouseOn[] = "\x1b[?1002h\x1b[?1006h";
constexpr const char kMouseOff[] = "\x1b[?1006l\x1b[?1002l";
// modifyOtherKeys level 2 and the kitty protocol's "disambiguate" flag
// tell Ctrl-I, Ctrl-M and Ctrl-H from Tab, Enter and Backspace.
constexpr const char kKeysOn[] = "\x1b[>4;2m\x1b[>1u";
// Undoes kKeysOn in reverse order: pops the kitty flags pushed there, then sets modifyOtherKeys to
// 0.
constexpr const char kKeysOff[] = "\x1b[<u\x1b[>4;0m";
// Application cursor keys and keypad, so keypad plus and minus are keys.
constexpr const char kKeypadOn[] = "\x1b[?1h\x1b=";
constexpr const char kKeypadOff[] = "\x1b[?1l\x1b>";

// Everything a signal handler needs, prepared while it is safe to.
struct RestoreState {
  // Nonzero while the terminal is in our state and a fatal signal has to undo it. TermOpen sets it
  // once the other fields are filled.
  volatile sig_atomic_t active = 0;
  termios saved{};
  bool haveSaved = false;
  char seq[512] = {0};
  std::size_t seqLen = 0;
};
RestoreState gRestore;
// A terminal without an alternate screen (the Linux console) is cleared
// on leaving instead, so no mail stays on it.
char gClearOnLeave[64] = "";

volatile sig_atomic_t gResized = 0;
// SIGHUP or SIGTERM noticed, waiting for the next input poll; and the
// program's handler for it.
volatile sig_atomic_t gHangupSignal = 0;
volatile sig_atomic_t gHangupHandled = 0;
HangupFn gHangupFn = nullptr;

// A write may take part of the data, so the loop goes on from where it stopped. An interrupted
// write is retried; another error drops the rest silently.
void WriteAll(int fd, const char* s, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, s, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    s += w;
    n -= static_cast<std::size_t>(w);
  }
}

void WriteStr(const char* s) { WriteAll(STDOUT_FILENO, s, std::strlen(s)); }

// Async-signal-safe: only write and tcsetattr.
void RestoreTerminalRaw() {
  if (!gRestore.active) return;
  // Cleared before the writes, so that a different fatal signal arriving during them does not send
  // the sequences again.
  gRestore.active = 0;
  WriteAll(STDOUT_FILENO, gRestore.seq, gRestore.seqLen);
  if (gRestore.haveSaved) tcsetattr(STDIN_FILENO, TCSANOW, &gRestore.saved);
}

const int kFatalSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                             SIGBUS,  SIGFPE, SIGILL, SIGABRT};

void OnFatalSignal(int sig) {
  RestoreTerminalRaw();
  // With the default action back, the raised signal ends the process with the status its parent
  // would expect from that signal.
  signal(sig, SIG_DFL);
  raise(sig);
}

// A hang-up or termination: the program gets to keep its work first,
// unless it is already at it or has no handler.
void OnEndSignal(int sig) {
  if (!gHangupFn || gHangupSignal || gHangupHandled) {
    OnFatalSignal(sig);
    return;
  }
  gHangupSignal = sig;
}

bool IsEndSignal(int sig) { return sig == SIGHUP || sig == SIGTERM; }

void TermCloseAfterHangup();

// At an input poll: runs the program's handler once, then ends with the
// signal.
void HandleHangup() {
  if (!gHangupSignal || gHangupHandled) return;
  const int sig = gHangupSignal;
  gHangupHandled = 1;
  gHangupFn(sig);
  TermCloseAfterHangup();
  signal(sig, SIG_DFL);
  raise(sig);
  _exit(128 + sig);
}

void OnWinch(int) { gResized = 1; }

void AppendSeq(const char* s) {
  // tigetstr gives null for an absent capability and -1 for a name that is not a string
  // capability.
  if (!s || s == reinterpret_cast<char*>(-1)) return;
  std::size_t n = std::strlen(s);
  // A sequence that does not fit is left out whole, since half an escape sequence would garble the
  // terminal.
  if (gRestore.seqLen + n >= sizeof gRestore.seq) return;
  std::memcpy(gRestore.seq + gRestore.seqLen, s, n);
  gRestore.seqLen += n;
}

// On failure the outputs keep their old values. Zero columns means the terminal does not know its
// size.
bool TerminalSize(int* cols, int* rows) {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0) return false;
  *cols = ws.ws_col;
  *rows = ws.ws_row;
  return true;
}

// Has to run before newterm, because ncursesw takes its character encoding from the locale.
void EnsureUtf8Locale() {
  std::setlocale(LC_ALL, "");
  const char* cs = nl_langinfo(CODESET);
  if (cs && std::strcmp(cs, "UTF-8") == 0) return;
  // Frame characters need a UTF-8 terminal locale; most systems have one.
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "en_US.UTF-8");
}

// Output goes in two stages: CellsChanged draws into stdscr and sets dirty_, and Idle sends the
// result to the terminal. Input takes the other way: PumpInput reads bytes, feeds decoder_ and
// enqueues the finished items. Start needs a screen already made current, and Stop must run before
// deletion because there is no destructor to undo the modes.
class TerminalConsole : public Console {
 public:
  TerminalConsole(const TermOptions& options, bool linuxConsole)
      : options_(options),
        decoder_(linuxConsole ? KeyDecoder::kLinux : KeyDecoder::kXterm) {}

  bool Start(SCREEN* screen);
  void Stop();

  void PumpInput() override;
  void Idle(unsigned ms) override;
  void Repaint() override;
  bool OpenMouse() override;
  void WriteTty(std::string_view) override {}

 protected:
  void CellsChanged(int row, int col, int count) override;
  void CursorChanged() override { dirty_ = true; }

 private:
  void ReadAvailable();
  void DecodeQueued();
  void CheckResize();
  void ShowSizeNotice(int cols, int rows);
  void DrawCell(int row, int col, Cell cell);
  void PlaceCursor();

  TermOptions options_;
  KeyDecoder decoder_;
  // Owned from Start on; Stop frees it.
  SCREEN* screen_ = nullptr;
  TermColours colours_;
  // While set, cell changes are not drawn and input is discarded; the notice owns the screen until
  // CheckResize finds enough room.
  bool tooSmall_ = false;
  bool dirty_ = true;  // something to show since the last refresh
  // Time of the last read that brought bytes; DecodeQueued measures the escape wait from it.
  std::chrono::steady_clock::time_point lastByte_{};
};

bool TerminalConsole::Start(SCREEN* screen) {
  screen_ = screen;
  // Ctrl-C, Ctrl-Z and Ctrl-S arrive as bytes for the decoder instead of raising signals or
  // stopping output.
  raw();
  noecho();
  // Keeps Enter as a carriage return, distinct from the line feed of Ctrl-J.
  nonl();
  intrflush(stdscr, FALSE);
  // ncurses must not handle keys itself: the decoder reads the same descriptor, and the keypad
  // mode is switched by kKeypadOn below.
  keypad(stdscr, FALSE);
  set_escdelay(kEscLatencyMs);
  mouseinterval(0);
  leaveok(stdscr, FALSE);
  int colours = 0, pairs = 0;
  // COLORS and COLOR_PAIRS are valid only after start_color. If it fails, both counts stay 0 and
  // the mode becomes kMono.
  if (has_colors() && start_color() == OK) {
    colours = COLORS;
    pairs = COLOR_PAIRS;
  }
  colours_ = TermColours::For(colours, pairs);
  if (colours_.mode != TermColours::kMono) {
    colours_.InitPairs([](int pair, int fg, int bg) {
      init_pair(static_cast<short>(pair), static_cast<short>(fg),
                static_cast<short>(bg));
    });
  }
  SetBinaryInput(true);
  int fl = fcntl(STDIN_FILENO, F_GETFL);
  // ReadAvailable reads until nothing is left; without this flag its last read would block.
  if (fl >= 0) fcntl(STDIN_FILENO, F_SETFL, fl | O_NONBLOCK);
  WriteStr(kKeypadOn);
  if (options_.keyProtocols) WriteStr(kKeysOn);
  Repaint();
  return true;
}

void TerminalConsole::Stop() {
  // The modes ncurses knows nothing of are switched off here; endwin resets only its own.
  if (options_.keyProtocols) WriteStr(kKeysOff);
  if (mouseOpen_) WriteStr(kMouseOff);
  WriteStr(kKeypadOff);
  int fl = fcntl(STDIN_FILENO, F_GETFL);
  // The flag belongs to the open terminal, which the shell may share, so leaving it set could
  // upset later readers.
  if (fl >= 0) fcntl(STDIN_FILENO, F_SETFL, fl & ~O_NONBLOCK);
  curs_set(1);
  // endwin still needs the screen, so it comes before delscreen.
  endwin();
  delscreen(screen_);
  screen_ = nullptr;
}

bool TerminalConsole::OpenMouse() {
  if (!options_.mouse) return false;
  if (!mouseOpen_) {
    // WriteStr bypasses stdio, so buffered output goes first to keep the byte order.
    fflush(stdout);
    WriteStr(kMouseOn);
  }
  mouseOpen_ = true;
  return true;
}

void TerminalConsole::DrawCell(int row, int col, Cell cell) {
  TermColours::Look look = colours_.LookOf(cell.attr);
  // setcchar takes a zero-terminated wide string, hence the second element.
  wchar_t wc[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), 0};
  if (look.hideGlyph) wc[0] = L' ';
  attr_t a = A_NORMAL;
  if (look.bold) a |= A_BOLD;
  if (look.blink) a |= A_BLINK;
  if (look.reverse) a |= A_REVERSE;
  cchar_t cc;
  setcchar(&cc, wc, a, static_cast<short>(look.pair), nullptr);
  mvwadd_wch(stdscr, row, col, &cc);
}

void TerminalConsole::CellsChanged(int row, int col, int count) {
  dirty_ = true;
  // Nothing is lost by returning: the cells stay in the buffer and Repaint draws them all once the
  // window is large enough.
  if (tooSmall_) return;
  const Cell* cells = RowCells(row);
  for (int i = 0; i < count; ++i) DrawCell(row, col + i, cells[col + i]);
}

void TerminalConsole::Repaint() {
  if (tooSmall_) return;
  werase(stdscr);
  for (int r = 0; r < kConsoleRows; ++r) CellsChanged(r, 0, kConsoleCols);
  // Makes the next refresh clear the terminal and send everything, instead of just the differences
  // from what ncurses believes is there.
  clearok(stdscr, TRUE);
  dirty_ = true;
}

void TerminalConsole::PlaceCursor() {
  CursorShape shape = GetCursorShape();
  if (tooSmall_ || shape.hidden) {
    curs_set(0);
    return;
  }
  int row, col;
  GetCursorPos(&row, &col);
  // Drawing cells also moves the window's cursor, so the position is set last, right before the
  // refresh.
  wmove(stdscr, row, col);
  curs_set(1);
}

void TerminalConsole::ShowSizeNotice(int cols, int rows) {
  werase(stdscr);
  const std::vector<std::string> lines = WrapToWidth(TermSizeNotice(cols, rows), cols);
  for (int i = 0; i < rows && i < static_cast<int>(lines.size()); ++i)
    mvwaddnstr(stdscr, i, 0, lines[i].c_str(), cols);
  curs_set(0);
  wnoutrefresh(stdscr);
  // Shown at once, because Idle does not refresh while tooSmall_ is set.
  doupdate();
}

void TerminalConsole::CheckResize() {
  if (!gResized) return;
  // Cleared before the size is read: a resize arriving after this sets it again and is handled on
  // the next call.
  gResized = 0;
  int cols, rows;
  if (!TerminalSize(&cols, &rows)) return;
  resizeterm(rows, cols);
  bool small = cols < kConsoleCols || rows < kConsoleRows;
  if (small) {
    tooSmall_ = true;
    ShowSizeNotice(cols, rows);
    return;
  }
  // Must precede Repaint, which returns early while the flag is set.
  if (tooSmall_) tooSmall_ = false;
  Repaint();
}

void TerminalConsole::ReadAvailable() {
  char buf[512];
  for (;;) {
    ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n > 0) {
      decoder_.Feed(std::string_view(buf, static_cast<std::size_t>(n)));
      lastByte_ = std::chrono::steady_clock::now();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // The terminal is gone (its last writer closed it) though no SIGHUP
    // came: the same as one.
    if ((n == 0 || errno == EIO) && gHangupFn && !gHangupSignal) gHangupSignal = SIGHUP;
    break;
  }
}

void TerminalConsole::DecodeQueued() {
  InputItem item;
  // While the notice hides the screen, keys and clicks would act on what
  // the user cannot see: they are read and dropped.
  while (decoder_.Next(&item, false))
    if (!tooSmall_) Enqueue(item);
  if (decoder_.HasPartial()) {
    auto waited = std::chrono::steady_clock::now() - lastByte_;
    if (waited >= std::chrono::milliseconds(kEscLatencyMs))
      while (decoder_.Next(&item, true))
        if (!tooSmall_) Enqueue(item);
  }
  CountReplacedInput(decoder_.TakeReplaced());
}

void TerminalConsole::PumpInput() {
  HandleHangup();
  CheckResize();
  ReadAvailable();
  DecodeQueued();
  HandleHangup();
}

void TerminalConsole::Idle(unsigned ms) {
  HandleHangup();
  CheckResize();
  // An idle client must not write to its terminal at every wake.
  if (!tooSmall_ && dirty_) {
    PlaceCursor();
    wnoutrefresh(stdscr);
    doupdate();
    dirty_ = false;
  }
  int timeout = static_cast<int>(ms);
  if (decoder_.HasPartial()) timeout = std::min(timeout, kEscLatencyMs);
  pollfd pfd[2] = {{STDIN_FILENO, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
  poll(pfd, wakeFd_ >= 0 ? 2 : 1, timeout);
  HandleHangup();
  if (wakeFd_ >= 0 && (pfd[1].revents & POLLIN)) {
    char drained[4096];
    while (read(wakeFd_, drained, sizeof drained) > 0) {
    }
  }
}

TerminalConsole* gTerminal = nullptr;

// Harmless after an explicit close, since TermClose returns when no terminal is open.
void CloseAtExit() { TermClose(); }

}  // namespace

std::string TermSizeMessage(int cols, int rows) {
  return "Orvel needs a terminal of at least 80 columns by 25 rows; this one "
         "has " + std::to_string(cols) + " columns by " + std::to_string(rows) +
         " rows.";
}

std::string TermSizeRefusal(int cols, int rows) {
  return TermSizeMessage(cols, rows) +
         " Make the window at least 80x25 (drag its edge, or set the size in the"
         " terminal's profile) and start again.";
}

std::string TermSizeNotice(int cols, int rows) {
  return TermSizeMessage(cols, rows) + " Enlarge the window to go on.";
}

std::string TermOpenFailureText(TermOpenResult result) {
  const char* term = std::getenv("TERM");
  const std::string name = term ? term : "";
  switch (result) {
    case TermOpenResult::kNoTermType:
      return "TERM is not set; set it to your terminal's type (for example TERM=xterm-256color).";
    case TermOpenResult::kUnknownTermType:
      return "unknown terminal type TERM=" + name +
             " (no terminfo entry); install ncurses-term or set TERM to a known type.";
    case TermOpenResult::kNoCursorMoves:
      return "the terminal TERM=" + name +
             " cannot move the cursor; Orvel needs a full-screen terminal such as xterm.";
    case TermOpenResult::kNotATerminal:
      return "standard input and output must be a terminal.";
    case TermOpenResult::kTooSmall:
      return "the terminal is smaller than 80x25.";
    default:
      return "the terminal could not be opened.";
  }
}

// Greedy filling, with width counted in bytes. At width 5, "aaa bb cccccc" gives "aaa", "bb",
// "ccccc" and "c": a word that is too long is cut, and its tail starts the next line. A width of 0
// or less gives no lines.
std::vector<std::string> WrapToWidth(const std::string& text, int width) {
  std::vector<std::string> lines;
  if (width <= 0) return lines;
  const std::size_t w = static_cast<std::size_t>(width);
  std::string line;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    std::size_t end = text.find(' ', i);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(i, end - i);
    i = end;
    // Reached when only trailing blanks were left.
    if (word.empty()) break;
    if (!line.empty() && line.size() + 1 + word.size() > w) {
      lines.push_back(line);
      line.clear();
    }
    while (word.size() > w) {  // only when a line holds nothing else
      lines.push_back(word.substr(0, w));
      word.erase(0, w);
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

bool TermHasColours() { return gTerminal && has_colors(); }

namespace {

// Asks the terminal for 80x25 (the xterm window operation, which many
// terminals honour) and waits briefly for the new size.
bool RequestSize(int* cols, int* rows) {
  char request[32];
  // Asks for the larger of present and needed size, so neither side shrinks: 100 columns by 20
  // rows asks for 100 by 25.
  std::snprintf(request, sizeof request, "\x1b[8;%d;%dt", std::max(*rows, kConsoleRows),
                std::max(*cols, kConsoleCols));
  WriteStr(request);
  for (int waited = 0; waited < kResizeWaitMs; waited += 20) {
    pollfd none{-1, 0, 0};
    // Serves as a 20 ms sleep, up to 25 times. The size is polled because the SIGWINCH handler is
    // not installed yet. On failure the caller's variables hold the last size read.
    poll(&none, 0, 20);
    if (TerminalSize(cols, rows) && *cols >= kConsoleCols && *rows >= kConsoleRows) return true;
  }
  return false;
}

// The Linux console itself, not a terminal that calls itself "linux":
// only a virtual console answers the keyboard-type request.
bool IsLinuxConsole() {
  char type = 0;
  return ioctl(STDIN_FILENO, KDGKBTYPE, &type) == 0;
}

}  // namespace

TermOpenResult TermOpen(const TermOptions& options) {
  if (gTerminal) return TermOpenResult::kOk;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    return TermOpenResult::kNotATerminal;
  if (const TermOpenResult t = CheckTermType(); t != TermOpenResult::kOk) return t;
  int cols = 0, rows = 0;
  if (!TerminalSize(&cols, &rows)) return TermOpenResult::kNotATerminal;
  if ((cols < kConsoleCols || rows < kConsoleRows) && !RequestSize(&cols, &rows)) {
    std::string msg = TermSizeRefusal(cols, rows) + "\n";
    WriteAll(STDERR_FILENO, msg.data(), msg.size());
    return TermOpenResult::kTooSmall;
  }
  EnsureUtf8Locale();
  fflush(stdout);
  if (tcgetattr(STDIN_FILENO, &gRestore.saved) == 0) gRestore.haveSaved = true;
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (!screen) return TermOpenResult::kFailed;
  set_term(screen);

  auto* console = new TerminalConsole(options, IsLinuxConsole());

  // What leaving needs, in the order it must happen.
  gRestore.seqLen = 0;
  if (options.keyProtocols) AppendSeq(kKeysOff);
  AppendSeq(kMouseOff);
  AppendSeq(kKeypadOff);
  AppendSeq(tigetstr(const_cast<char*>("sgr0")));
  AppendSeq(tigetstr(const_cast<char*>("cnorm")));
  AppendSeq(tigetstr(const_cast<char*>("rmcup")));
  gClearOnLeave[0] = '\0';
  const char* smcup = tigetstr(const_cast<char*>("smcup"));
  if (!smcup || smcup == reinterpret_cast<char*>(-1) || !*smcup) {
    const char* clear = tigetstr(const_cast<char*>("clear"));
    if (!clear || clear == reinterpret_cast<char*>(-1) || std::strlen(clear) >= sizeof gClearOnLeave)
      clear = "\x1b[H\x1b[2J";
    std::strcpy(gClearOnLeave, clear);
    AppendSeq(gClearOnLeave);
  }

  console->Start(screen);
  gTerminal = console;
  SetConsole(console);
  gRestore.active = 1;

  struct sigaction sa {};
  sa.sa_handler = OnFatalSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND;
  for (int sig : kFatalSignals) sigaction(sig, &sa, nullptr);
  struct sigaction ea {};
  ea.sa_handler = OnEndSignal;
  sigemptyset(&ea.sa_mask);
  for (int sig : kFatalSignals)
    if (IsEndSignal(sig)) sigaction(sig, &ea, nullptr);
  struct sigaction wa {};
  wa.sa_handler = OnWinch;
  sigemptyset(&wa.sa_mask);
  sigaction(SIGWINCH, &wa, nullptr);
  static bool atExitSet = false;
  if (!atExitSet) {
    std::atexit(CloseAtExit);
    atExitSet = true;
  }
  return TermOpenResult::kOk;
}

void TermClose() {
  if (!gTerminal) return;
  gRestore.active = 0;
  gTerminal->Stop();
  WriteStr(gClearOnLeave);
  if (gRestore.haveSaved) tcsetattr(STDIN_FILENO, TCSANOW, &gRestore.saved);
  for (int sig : kFatalSignals) signal(sig, SIG_DFL);
  signal(SIGWINCH, SIG_DFL);
  if (&Con() == gTerminal) SetConsole(nullptr);
  delete gTerminal;
  gTerminal = nullptr;
}

bool TermIsOpen() { return gTerminal != nullptr; }

void TermSetHangupHandler(HangupFn fn) { gHangupFn = fn; }
bool TermHangingUp() { return gHangupHandled != 0; }

namespace {
void TermCloseAfterHangup() {
  // The handler may have closed it already; if not, at least the
  // terminal's modes come back.
  if (gTerminal) TermClose();
  RestoreTerminalRaw();
}
}  // namespace

}  // namespace plat
