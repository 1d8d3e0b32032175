/*
 * Runs a program on a pseudo-terminal and feeds what it prints into a libvterm screen, so that a
 * test can send keys and look at the result. ReadOnce takes bytes from the pty master into output_
 * and the emulator, from which the text, colour and cursor queries read; Send carries input the
 * other way. Output is taken in only while a reading, pumping or waiting call runs, so a test
 * waits before it looks. WaitUntil polls a condition and gives up early on a message box, and
 * WaitIdle reads /proc to see the program asleep with its input taken. Columns and rows are
 * 1-based in the screen queries and 0-based inside libvterm.
 */
#include "tests/harness/e2e.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <vterm.h>

namespace e2e {

// Picks the sequence length by range. U+2554 takes the three-byte branch and gives E2 95 94.
std::string Utf8(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

// Keys with a parameter carry the modifiers as 1 + mods, so the bits of mods must be those xterm
// uses: mods 4 on Up gives ESC [1;5A, mods 0 gives plain ESC [A.
std::string KeySequence(Key key, int mods) {
  const std::string m = mods ? ";" + std::to_string(1 + mods) : "";
  const std::string esc = "\x1b";
  auto csiLetter = [&](char f) { return mods ? esc + "[1" + m + f : esc + "[" + f; };
  auto tilde = [&](int n) { return esc + "[" + std::to_string(n) + m + "~"; };
  // F1 to F4 are ESC O and a letter when bare, but switch to the CSI form once there is a modifier
  // to carry.
  auto ss3 = [&](char f) { return mods ? esc + "[1" + m + f : esc + "O" + f; };
  // Single-byte keys have no place for a parameter: Alt becomes a leading Esc, and other modifiers
  // are dropped, except Shift on Tab.
  std::string prefix = (mods & kAlt) ? esc : "";
  switch (key) {
    case Key::kEnter: return prefix + "\r";
    case Key::kTab: return (mods & kShift) ? esc + "[Z" : prefix + "\t";
    case Key::kEsc: return prefix + esc;
    case Key::kBackspace: return prefix + "\x7f";
    case Key::kSpace: return prefix + " ";
    case Key::kUp: return csiLetter('A');
    case Key::kDown: return csiLetter('B');
    case Key::kRight: return csiLetter('C');
    case Key::kLeft: return csiLetter('D');
    case Key::kHome: return csiLetter('H');
    case Key::kEnd: return csiLetter('F');
    case Key::kIns: return tilde(2);
    case Key::kDel: return tilde(3);
    case Key::kPgUp: return tilde(5);
    case Key::kPgDn: return tilde(6);
    case Key::kF1: return ss3('P');
    case Key::kF2: return ss3('Q');
    case Key::kF3: return ss3('R');
    case Key::kF4: return ss3('S');
    // The numbers skip 16 and 22, so they cannot be computed from the key's number.
    case Key::kF5: return tilde(15);
    case Key::kF6: return tilde(17);
    case Key::kF7: return tilde(18);
    case Key::kF8: return tilde(19);
    case Key::kF9: return tilde(20);
    case Key::kF10: return tilde(21);
    case Key::kF11: return tilde(23);
    case Key::kF12: return tilde(24);
    // The keypad keys use their application-mode codes, which keep them apart from a typed + or -.
    // The modifier goes between the O and the letter: mods 4 gives ESC O5k.
    case Key::kPadPlus: return mods ? esc + "O" + std::to_string(1 + mods) + "k" : esc + "Ok";
    case Key::kPadMinus: return mods ? esc + "O" + std::to_string(1 + mods) + "m" : esc + "Om";
  }
  return {};
}

// Keeps the low five bits, so 'b' and 'B' both give 0x02.
std::string CtrlSequence(char letter) {
  return std::string(1, static_cast<char>(letter & 0x1F));
}

std::string AltSequence(char ch) { return std::string("\x1b") + ch; }

// SGR mouse report with 1-based coordinates. Button 2 is the right one, any other value the left;
// a drag adds 32 and a release ends in m. A left drag at column 10, row 5 is ESC [<32;10;5M.
std::string MouseSequence(int col, int row, int button, bool release, bool drag) {
  int code = button == 2 ? 2 : 0;
  if (drag) code += 32;
  return "\x1b[<" + std::to_string(code) + ";" + std::to_string(col) + ";" +
         std::to_string(row) + (release ? "m" : "M");
}

// The state the libvterm callbacks reach through their user pointer. master repeats Terminal's
// master_, and the two must change together, or the emulator's replies go to a stale descriptor.
struct Terminal::Impl {
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  int master = -1;
  bool cursorVisible = true;
  int cursorRow = 0, cursorCol = 0;  // 0-based
};

namespace {
// Passes the emulator's own replies, such as answers to terminal queries, to the program as input.
// With no program started there is no one to answer, so they are dropped.
void OutputToPty(const char* s, size_t len, void* user) {
  auto* impl = static_cast<Terminal::Impl*>(user);
  if (impl->master < 0) return;
  while (len > 0) {
    ssize_t w = ::write(impl->master, s, len);
    if (w <= 0) return;
    s += w;
    len -= static_cast<size_t>(w);
  }
}
int MoveCursor(VTermPos pos, VTermPos, int visible, void* user) {
  auto* impl = static_cast<Terminal::Impl*>(user);
  impl->cursorRow = pos.row;
  impl->cursorCol = pos.col;
  impl->cursorVisible = visible != 0;
  return 1;
}
int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
  if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<Terminal::Impl*>(user)->cursorVisible = value->boolean;
  return 1;
}
}  // namespace

// libvterm takes rows before columns, the reverse of this constructor.
Terminal::Terminal(int cols, int rows) : impl_(new Impl), cols_(cols), rows_(rows) {
  impl_->vt = vterm_new(rows, cols);
  vterm_set_utf8(impl_->vt, 1);
  impl_->screen = vterm_obtain_screen(impl_->vt);
  // Static because libvterm keeps the pointer instead of copying the table. All terminals can
  // share it, since each one's state comes through the user pointer.
  static VTermScreenCallbacks callbacks{};
  callbacks.movecursor = MoveCursor;
  callbacks.settermprop = SetTermProp;
  vterm_screen_set_callbacks(impl_->screen, &callbacks, impl_.get());
  // Without this, a program's switch to the alternate screen would have no separate buffer to go
  // to.
  vterm_screen_enable_altscreen(impl_->screen, 1);
  vterm_screen_reset(impl_->screen, 1);
  vterm_output_set_callback(impl_->vt, OutputToPty, impl_.get());
}

// The program is killed and reaped before the guard is asked, so that writes up to its last moment
// are reported. Freeing the VTerm frees its screen too.
Terminal::~Terminal() {
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    Reap(true);
  }
  FailOnRefusedWrites();
  if (master_ >= 0) close(master_);
  vterm_free(impl_->vt);
}

// Draws on the emulated screen only; the text is not added to output_.
void Terminal::Print(std::string_view text) { Feed(text.data(), text.size()); }

void Terminal::Feed(const char* data, std::size_t n) {
  vterm_input_write(impl_->vt, data, n);
}

// Returns false for an empty argv or a failed fork. A program that cannot be executed still gives
// true, and shows up later as exit code 127, or 126 when the working directory cannot be entered.
// The screen and output_ of an earlier program are kept.
bool Terminal::Start(const std::vector<std::string>& argv,
                     const std::vector<std::string>& env,
                     const std::string& workDir) {
  if (argv.empty()) return false;
  // A second program on the same terminal: the first one's end must not
  // count as this one's.
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    Reap(true);
  }
  FailOnRefusedWrites();
  if (master_ >= 0) close(master_);
  // Cleared before the fork, so that a failed start does not leave a closed descriptor behind in
  // either copy.
  master_ = impl_->master = -1;
  pid_ = -1;
  exited_ = false;
  exitCode_ = 0;
  sentLoneEsc_ = false;
  stuckBox_.clear();
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(cols_);
  ws.ws_row = static_cast<unsigned short>(rows_);
  std::vector<std::string> full = {"TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8",
                                   "ORVEL_NO_BUILTIN_DIRS=1"};
  full.insert(full.end(), env.begin(), env.end());
  // Added last, and later entries overwrite earlier ones in the child: the guard's values win over
  // the caller's, and the caller's over the defaults above.
  const std::vector<std::string> guarded = guard_.Environment(argv, env, workDir);
  full.insert(full.end(), guarded.begin(), guarded.end());
  int master = -1;
  // The child gets the pty as its controlling terminal and standard streams, with the window size
  // already set when it first asks.
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) return false;
  if (pid == 0) {
    for (const std::string& e : full) {
      // Split at the first '=', so A=b=c sets A to b=c. An entry without one is skipped.
      auto eq = e.find('=');
      if (eq != std::string::npos) setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    // _exit, because exit would run the test process's exit handlers and flush its copied stdio
    // buffers in the child.
    if (!workDir.empty() && chdir(workDir.c_str()) != 0) _exit(126);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  master_ = master;
  impl_->master = master;
  pid_ = pid;
  // Kept for InputPending. The name is copied at once because ptsname returns a static buffer.
  if (const char* slave = ptsname(master)) slavePath_ = slave;
  int fl = fcntl(master_, F_GETFL);
  // Send relies on this: with a blocking master, a full input queue would stop the test inside
  // write.
  fcntl(master_, F_SETFL, fl | O_NONBLOCK);
  return true;
}

// A non-fatal failure, so the destructor can report too and a running test goes on.
void Terminal::FailOnRefusedWrites() {
  for (const std::string& refused : guard_.TakeRefused())
    ADD_FAILURE() << "the program wrote outside the test's directories: " << refused;
}

// New input may close the box that stopped the last wait, so that box is forgotten. An empty send
// leaves the lone-Esc mark as it was.
void Terminal::Send(std::string_view bytes) {
  if (master_ < 0) return;
  stuckBox_.clear();
  if (!bytes.empty()) sentLoneEsc_ = bytes.back() == '\x1b';
  const char* p = bytes.data();
  std::size_t n = bytes.size();
  while (n > 0) {
    ssize_t w = ::write(master_, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        // The queue is full. Reading output here avoids a deadlock in which the program waits for
        // room to print and therefore never reads its keys.
        Pump(5);
        continue;
      }
      return;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

void Terminal::MouseDown(int col, int row, int button) {
  Send(MouseSequence(col, row, button, false));
}
void Terminal::MouseUp(int col, int row, int button) {
  Send(MouseSequence(col, row, button, true));
}
void Terminal::MouseDrag(int col, int row, int button) {
  Send(MouseSequence(col, row, button, false, true));
}
void Terminal::Click(int col, int row, int button) {
  MouseDown(col, row, button);
  MouseUp(col, row, button);
}

// Both sides must learn the size: the emulator directly, the program through the ioctl, for which
// the kernel raises SIGWINCH.
void Terminal::Resize(int cols, int rows) {
  cols_ = cols;
  rows_ = rows;
  vterm_set_size(impl_->vt, rows, cols);
  if (master_ >= 0) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &ws);
  }
}

// One read of at most 8192 bytes. True means bytes arrived; false covers a timeout, no program and
// a closed pty alike, so callers ask Reap which it was and loop with timeout 0 to drain.
bool Terminal::ReadOnce(int timeoutMs) {
  if (master_ < 0) return false;
  pollfd pfd{master_, POLLIN, 0};
  if (poll(&pfd, 1, timeoutMs) <= 0) return false;
  char buf[8192];
  ssize_t n = ::read(master_, buf, sizeof buf);
  if (n <= 0) return false;  // EIO once the program and its pty are gone
  output_.append(buf, static_cast<std::size_t>(n));
  Feed(buf, static_cast<std::size_t>(n));
  if (acceptResize_) HonourResizeRequests();
  return true;
}

// CSI 8 ; rows ; cols t, as a terminal that lets programs size it does.
void Terminal::HonourResizeRequests() {
  for (;;) {
    const std::size_t at = output_.find("\x1b[8;", resizeScan_);
    if (at == std::string::npos) {
      // A request may be split between two reads, so the last 16 bytes are searched again. The max
      // keeps the scan from going back over a request already handled: with 100 bytes and a
      // request that ended at 95, it stays at 95, not 84.
      if (output_.size() > 16) resizeScan_ = std::max(resizeScan_, output_.size() - 16);
      return;
    }
    const std::size_t end = output_.find('t', at);
    if (end == std::string::npos) {
      // The final t has not arrived yet; the next read resumes at the start of this request.
      resizeScan_ = at;
      return;
    }
    resizeScan_ = end + 1;
    int rows = 0, cols = 0;
    // Rows come first in the sequence: ESC [8;30;100t becomes Resize(100, 30).
    if (std::sscanf(output_.c_str() + at, "\x1b[8;%d;%dt", &rows, &cols) == 2 && rows > 0 && cols > 0)
      Resize(cols, rows);
  }
}

// Takes in output for the whole time given, and stops sooner only when the program has ended and
// its last output is read.
void Terminal::Pump(int ms) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    const auto left = end - Clock::now();
    if (left <= Clock::duration::zero()) break;
    // Rounded up: poll() counts whole milliseconds, and a part of one cut
    // to 0 returns at once.
    const int leftMs = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
    if (master_ < 0) {
      poll(nullptr, 0, leftMs);
      continue;
    }
    if (!ReadOnce(leftMs)) {
      // A false read may be a timeout or the end of the program; only reaping tells them apart.
      Reap(false);
      if (exited_) {
        while (ReadOnce(0)) {}
        break;
      }
    }
  }
  while (ReadOnce(0)) {}
}

// The one place that marks the program as ended. Once waitpid has collected it, its pid may be
// reused, which is why signals are sent only while exited_ is false. Death by a signal gives the
// negative number, so SIGKILL is -9.
void Terminal::Reap(bool block) {
  if (pid_ <= 0 || exited_) return;
  int status = 0;
  pid_t r = waitpid(pid_, &status, block ? 0 : WNOHANG);
  if (r == pid_) {
    exited_ = true;
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status)
                                  : WIFSIGNALED(status) ? -WTERMSIG(status) : -1;
  }
}

bool Terminal::Running() {
  Reap(false);
  return pid_ > 0 && !exited_;
}

bool Terminal::WaitForExit(int timeoutMs, int* exitCode) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!exited_) {
    // Reading goes on during the wait, because a program blocked on a full pty could not reach its
    // exit. On a timeout *exitCode is left untouched.
    ReadOnce(10);
    Reap(false);
    if (std::chrono::steady_clock::now() > end) break;
  }
  while (ReadOnce(0)) {}
  if (exited_ && exitCode) *exitCode = exitCode_;
  return exited_;
}

void Terminal::Signal(int sig) {
  if (pid_ > 0 && !exited_) kill(pid_, sig);
}

bool Terminal::WaitForText(std::string_view text, int timeoutMs) {
  // Rows are joined with newlines and keep their padding, so the text has to lie within one row to
  // be found.
  return WaitUntil([&] { return ScreenText().find(text) != std::string::npos; }, timeoutMs,
                   "\"" + std::string(text) + "\"");
}

bool Terminal::WaitForRow(int row, std::string_view text, int timeoutMs) {
  return WaitUntil([&] { return RowText(row).find(text) != std::string::npos; }, timeoutMs,
                   "\"" + std::string(text) + "\" in row " + std::to_string(row));
}

bool Terminal::WaitUntil(const std::function<bool()>& done, int timeoutMs, std::string_view what) {
  using Clock = std::chrono::steady_clock;
  // How long a box and the screen around it stand still before the wait
  // takes the program for stopped on it.
  const auto kStill = std::chrono::milliseconds(300);
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // A box already on screen may be about to close from keys just sent, so it does not stop the
  // wait by itself.
  const std::string boxAtStart = MessageBoxText();
  bool boxMoved = false;  // the box of the start has gone or changed since
  std::string still;      // the screen while it stands still
  Clock::time_point stillSince{};
  for (;;) {
    if (done()) return true;
    const auto now = Clock::now();
    if (now > end) return false;
    if (!ReadOnce(20)) {
      Reap(false);
      // The program has ended: once its remaining output is read, the condition gets its last
      // chance.
      if (exited_ && !ReadOnce(0)) return done();
    }
    const std::string box = MessageBoxText();
    boxMoved = boxMoved || box != boxAtStart;
    // A box counts if it appeared or changed during this wait, or if it stopped the previous wait
    // and nothing was sent since.
    if (box.empty() || (!boxMoved && box != stuckBox_)) {
      still.clear();
      continue;
    }
    std::string screen = ScreenText();
    if (screen != still) {
      // Any change on the screen, even outside the box, starts the still period anew.
      still = std::move(screen);
      stillSince = Clock::now();
      continue;
    }
    if (Clock::now() - stillSince < kStill || done()) continue;
    // Only a program seen asleep with every key taken is stopped on the
    // box; one not yet past a key that closes it is not.
    if (!ProbeProgram().ok || !WaitIdle(1000)) continue;
    // WaitIdle took in more output, so the condition, the box and the screen are all checked
    // again.
    if (done() || MessageBoxText() != box || ScreenText() != still) continue;
    // Lets the next wait, if no input comes between, stop on this box after the still period
    // instead of running to its timeout.
    stuckBox_ = box;
    std::fprintf(stderr, "e2e: stopped waiting for %.*s: the program shows a message box\n%s\nThe screen:\n%s",
                 static_cast<int>(what.size()), what.data(), box.c_str(), still.c_str());
    return false;
  }
}

namespace {
constexpr char32_t kBoxTopLeft = U'\u2554', kBoxTopRight = U'\u2557';
constexpr char32_t kBoxBottomLeft = U'\u255A', kBoxBottomRight = U'\u255D';
constexpr char32_t kBoxSide = U'\u2551', kBoxLine = U'\u2550';

std::string Trimmed(const std::string& s) {
  const std::size_t from = s.find_first_not_of(' ');
  if (from == std::string::npos) return "";
  return s.substr(from, s.find_last_not_of(' ') + 1 - from);
}
}  // namespace

// The client's box: a double frame with the title on its first line, the
// text below, and the buttons on its last line.
std::string Terminal::MessageBoxText() const {
  auto inner = [&](int left, int right, int row) {
    std::string out;
    for (int c = left + 1; c < right; ++c) out += Utf8(CellChar(c, row));
    return Trimmed(out);
  };
  for (int top = 1; top + 3 <= rows_; ++top) {
    for (int left = 1; left < cols_; ++left) {
      if (CellChar(left, top) != kBoxTopLeft) continue;
      // Follows the top edge to its right corner; a break in the line rules this corner out.
      int right = left + 1;
      while (right <= cols_ && CellChar(right, top) == kBoxLine) ++right;
      if (right > cols_ || CellChar(right, top) != kBoxTopRight) continue;
      int bottom = top + 1;
      while (bottom <= rows_ && CellChar(left, bottom) == kBoxSide && CellChar(right, bottom) == kBoxSide) ++bottom;
      // At least three inner rows are required, for title, text and buttons: with the top at row
      // 5, the bottom must be row 9 or below.
      if (bottom > rows_ || bottom < top + 4 || CellChar(left, bottom) != kBoxBottomLeft ||
          CellChar(right, bottom) != kBoxBottomRight)
        continue;
      const std::string title = inner(left, right, top + 1);
      // Other framed windows are passed over: the title must match exactly and the last inner row
      // must offer F10-Ok.
      if (title != "SORRY!" && title != "WARNING") continue;
      if (inner(left, right, bottom - 1).find("F10-Ok") == std::string::npos) continue;
      std::string out = title;
      for (int row = top + 2; row < bottom - 1; ++row) {
        const std::string line = inner(left, right, row);
        if (!line.empty()) out += "\n" + line;
      }
      return out;
    }
  }
  return "";
}

// Polling our own handle on the program's side of the pty hands over any
// bytes the kernel still holds between the two sides.
bool Terminal::InputPending() const {
  if (slavePath_.empty()) return false;
  // O_NOCTTY keeps the test process from taking the program's pty as its own controlling terminal.
  int fd = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  pollfd pfd{fd, POLLIN, 0};
  bool pending = poll(&pfd, 1, 0) > 0 && (pfd.revents & POLLIN);
  close(fd);
  return pending;
}

Terminal::Probe Terminal::ProbeProgram() const {
  Probe out;
  const std::string proc = "/proc/" + std::to_string(pid_);
  std::ifstream sys(proc + "/syscall");
  std::string first;
  if (!(sys >> first)) return out;
  std::ifstream stat(proc + "/stat");
  std::string line;
  std::getline(stat, line);
  // The command name in parentheses may itself hold spaces or a ')', so the last one counts. In
  // "42 (demo) S 1" it is at index 8 and the state at 10.
  auto close = line.rfind(')');
  if (close == std::string::npos || close + 2 >= line.size()) return out;
  const char state = line[close + 2];
  std::ifstream status(proc + "/status");
  bool counted = false;
  while (std::getline(status, line)) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
      // This count rises each time the program goes to sleep of its own accord, so an equal count
      // in two probes means the same sleep.
      out.switches = std::strtol(line.c_str() + std::strlen("voluntary_ctxt_switches:"), nullptr, 10);
      counted = true;
    }
  }
  if (!counted) return out;
  out.ok = true;
  // The file holds the word "running" instead of a call number while the program is not blocked.
  long number = first == "running" ? -1 : std::strtol(first.c_str(), nullptr, 10);
#ifdef SYS_poll
  if (number == SYS_poll) out.inPoll = true;
#endif
  if (number == SYS_ppoll) out.inPoll = true;
  // The files are read one after another, so the call number alone is not enough: the state must
  // also say asleep.
  out.inPoll = out.inPoll && state == 'S';
  return out;
}

bool Terminal::WaitIdle(int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // A lone Esc stays undecided in the program until its latency passes;
  // the frame is whole only after a poll begun once that latency is over.
  const auto kEscWait = std::chrono::milliseconds(60);
  // After a lone Esc, a sleeping program may only be waiting to see whether more of a key follows,
  // so being in poll does not yet count as idle.
  bool escPending = sentLoneEsc_;
  bool haveEscMark = false, haveNewPoll = false, haveSleeper = false;
  Clock::time_point inputTakenAt{}, sleeperSince{};
  long escMark = 0, newPoll = 0, sleeper = 0;
  for (;;) {
    // Drained first, since a program stuck on a full pty would never get back to its poll.
    while (ReadOnce(0)) {}
    Reap(false);
    if (exited_) return true;
    const auto now = Clock::now();
    if (!InputPending()) {
      const Probe p = ProbeProgram();
      // Without /proc nothing can be observed, so this counts as idle rather than using up the
      // timeout.
      if (!p.ok) return true;
      if (inputTakenAt == Clock::time_point{}) inputTakenAt = now;
      if (p.inPoll && !escPending) {
        // Picks up what was printed just before the program went to sleep, so that the caller sees
        // the whole frame.
        while (ReadOnce(0)) {}
        sentLoneEsc_ = false;
        return true;
      }
      if (escPending && p.inPoll) {
        // One sleep longer than any wait for the rest of a key...
        if (haveSleeper && p.switches == sleeper && now - sleeperSince >= kEscWait) escPending = false;
        if (!haveSleeper || p.switches != sleeper) {
          // A new count is a new sleep, and its 60 ms start again.
          haveSleeper = true;
          sleeper = p.switches;
          sleeperSince = now;
        }
      }
      if (escPending && now - inputTakenAt >= kEscWait) {
        // ...or a second fresh poll: it follows a whole pass that read the
        // keys after the latency was over.
        if (!haveEscMark) {
          haveEscMark = true;
          escMark = p.switches;
        } else if (p.inPoll && haveNewPoll && p.switches > newPoll) {
          // Traced: with the mark at 40, a poll seen at 41 becomes newPoll, and one seen at 42 or
          // later settles the Esc.
          escPending = false;
        } else if (p.inPoll && !haveNewPoll && p.switches > escMark) {
          haveNewPoll = true;
          newPoll = p.switches;
        }
      }
      // Goes round at once for a fresh probe, since the wait for the Esc is over and only a poll
      // is still needed.
      if (!escPending) continue;
    }
    if (Clock::now() > end) return false;
    ReadOnce(2);
  }
}
bool Terminal::CursorVisible() const { return impl_->cursorVisible; }
int Terminal::CursorCol() const { return impl_->cursorCol + 1; }
int Terminal::CursorRow() const { return impl_->cursorRow + 1; }

// A position off the screen and a cell never written both read as a space, so callers may look
// past an edge. Only the cell's first code point is returned, without combining marks.
char32_t Terminal::CellChar(int col, int row) const {
  VTermScreenCell cell{};
  VTermPos pos{row - 1, col - 1};
  if (!vterm_screen_get_cell(impl_->screen, pos, &cell)) return U' ';
  return cell.chars[0] ? cell.chars[0] : U' ';
}

// Only palette colours are reported. A default or direct RGB colour leaves the field at its
// initial value.
CellColours Terminal::Colours(int col, int row) const {
  CellColours out;
  VTermScreenCell cell{};
  VTermPos pos{row - 1, col - 1};
  if (!vterm_screen_get_cell(impl_->screen, pos, &cell)) return out;
  if (VTERM_COLOR_IS_INDEXED(&cell.fg) && !VTERM_COLOR_IS_DEFAULT_FG(&cell.fg))
    out.fg = cell.fg.indexed.idx;
  if (VTERM_COLOR_IS_INDEXED(&cell.bg) && !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg))
    out.bg = cell.bg.indexed.idx;
  out.bold = cell.attrs.bold;
  out.blink = cell.attrs.blink;
  out.reverse = cell.attrs.reverse;
  return out;
}

// One character per column, but not one byte: a double frame line takes three, so byte offsets are
// not columns in such a row.
std::string Terminal::RowText(int row) const {
  std::string out;
  for (int c = 1; c <= cols_; ++c) out += Utf8(CellChar(c, row));
  return out;
}

std::string Terminal::ScreenText() const {
  std::string out;
  for (int r = 1; r <= rows_; ++r) out += RowText(r) + "\n";
  return out;
}

}  // namespace e2e
