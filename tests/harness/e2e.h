// End-to-end harness: runs a program in a pseudo-terminal, feeds what it
// prints to a terminal emulator (libvterm), and lets a test type keys as a
// terminal sends them, click with SGR mouse reports, and read the screen.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/harness/write_guard.h"

namespace e2e {

// Named keys, sent as xterm sends them.
enum class Key {
  kEnter, kTab, kEsc, kBackspace, kSpace,
  kUp, kDown, kLeft, kRight, kHome, kEnd, kPgUp, kPgDn, kIns, kDel,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kPadPlus, kPadMinus,
};

// Modifier bits for Press.
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;

// The bytes an xterm sends for a key with modifiers.
std::string KeySequence(Key key, int mods = 0);
// Ctrl or Alt with a letter (or digit, for Alt).
std::string CtrlSequence(char letter);
std::string AltSequence(char ch);
// SGR mouse reports for a 1-based cell; button 1 is the left, 2 the right.
std::string MouseSequence(int col, int row, int button, bool release,
                          bool drag = false);

struct CellColours {
  int fg = -1;  // palette index, -1 for the terminal's default
  int bg = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
};

class Terminal {
 public:
  explicit Terminal(int cols = 80, int rows = 25);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Text shown before the program starts, as the user's own screen.
  void Print(std::string_view text);
  // Starts argv[0] with TERM=xterm-256color, a UTF-8 locale and the extra
  // NAME=value environment entries, in workDir when one is given (the
  // program's start directory; a directory that cannot be entered ends
  // the child with code 126). The program looks in no install prefix
  // (ORVEL_NO_BUILTIN_DIRS) and runs under the write guard (WriteGuard):
  // a write it was refused fails the test when the terminal is done with
  // the program.
  bool Start(const std::vector<std::string>& argv,
             const std::vector<std::string>& env = {},
             const std::string& workDir = "");

  // ---- input ----
  void Send(std::string_view bytes);
  void Type(std::string_view text) { Send(text); }
  void Press(Key key, int mods = 0) { Send(KeySequence(key, mods)); }
  void Ctrl(char letter) { Send(CtrlSequence(letter)); }
  void Alt(char ch) { Send(AltSequence(ch)); }
  void MouseDown(int col, int row, int button = 1);
  void MouseUp(int col, int row, int button = 1);
  void MouseDrag(int col, int row, int button = 1);
  void Click(int col, int row, int button = 1);
  // Changes the terminal's size; the program gets SIGWINCH.
  void Resize(int cols, int rows);
  // Whether the terminal obeys the program's requests for a size (the
  // xterm window operation CSI 8;rows;cols t); off by default.
  void AcceptResizeRequests(bool accept) { acceptResize_ = accept; }

  // ---- output ----
  // Reads what the program printed for ms milliseconds, or until it ends.
  void Pump(int ms);
  // Waits until text shows anywhere on the screen (true), or the time
  // limit passes or the program ends without it (false).
  //
  // A wait also gives up early (false, with the box and the screen on
  // stderr) when a message box it did not start with stands unchanged
  // while the program sleeps with every key read: the program does
  // nothing more until a key closes the box.
  bool WaitForText(std::string_view text, int timeoutMs = 5000);
  // Waits until a row's text contains text.
  bool WaitForRow(int row, std::string_view text, int timeoutMs = 5000);
  // Waits until done() holds, reading the output meanwhile; what names
  // the wait in the report of a box that stopped it.
  bool WaitUntil(const std::function<bool()>& done, int timeoutMs, std::string_view what);
  // The title and text lines of the message box on the screen, one line
  // each, or "" when none shows.
  std::string MessageBoxText() const;
  // The box that made a wait give up since the last key sent, or "".
  const std::string& StoppedOnBox() const { return stuckBox_; }
  // Waits until the program has taken every key sent to it and sleeps
  // waiting for more, and reads all it drew before: the screen then holds
  // a whole frame, not one torn while it was being written. True at once
  // where the program's state cannot be read, false if the time passes
  // first. Needs a program that waits for input in poll().
  bool WaitIdle(int timeoutMs = 10000);
  // 1-based row as UTF-8, every column (blanks kept).
  std::string RowText(int row) const;
  std::string ScreenText() const;
  char32_t CellChar(int col, int row) const;
  CellColours Colours(int col, int row) const;
  // The terminal's cursor: shown or hidden, and its 1-based cell.
  bool CursorVisible() const;
  int CursorCol() const;
  int CursorRow() const;
  int Cols() const { return cols_; }
  int Rows() const { return rows_; }

  // ---- the program ----
  bool Running();
  // Waits for the program to end: its exit code, or -signal; false when
  // it is still running after the time limit.
  bool WaitForExit(int timeoutMs, int* exitCode);
  void Signal(int sig);
  pid_t Pid() const { return pid_; }
  // Everything the program printed, raw.
  const std::string& Output() const { return output_; }
  // The writes outside the test's directories refused so far; taken, they
  // no longer fail the test.
  std::vector<std::string> TakeRefusedWrites() { return guard_.TakeRefused(); }

  struct Impl;  // the emulator; public so its callbacks can reach it

 private:
  void Feed(const char* data, std::size_t n);
  bool ReadOnce(int timeoutMs);
  void Reap(bool block);
  bool InputPending() const;

  struct Probe {
    bool ok = false;       // the program's state could be read
    bool inPoll = false;   // asleep in poll()
    long switches = 0;     // times it has gone to sleep
  };
  Probe ProbeProgram() const;
  void HonourResizeRequests();

  std::unique_ptr<Impl> impl_;
  int cols_, rows_;
  int master_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
  int exitCode_ = 0;
  std::string slavePath_;
  bool sentLoneEsc_ = false;  // the program may hold it back as a key's start
  std::string output_;
  bool acceptResize_ = false;
  std::size_t resizeScan_ = 0;
  WriteGuard guard_;
  void FailOnRefusedWrites();
  // The box that made a wait give up; a later wait with no key sent
  // since gives up on it too.
  std::string stuckBox_;
};

// Encodes a code point as UTF-8.
std::string Utf8(char32_t cp);

}  // namespace e2e
