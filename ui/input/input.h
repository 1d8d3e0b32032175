// Keyboard and mouse input: one 16-bit KeyCode per key, the mouse as a
// cell position with the states of buttons 1 and 2, and NextEvent, the
// single source of input events (mouse, keyboard, idle hook, clock tick).
#pragma once
#include <cstdint>

// Character (or folded scan code) in bits 0-7, plus the modifier bits.
using KeyCode = std::uint16_t;

constexpr KeyCode kKeyShift = 0x0100;
constexpr KeyCode kKeyCtrl = 0x0200;
constexpr KeyCode kKeyAlt = 0x0400;
constexpr KeyCode kKeyExtended = 0x0800;  // bits 0-7 hold a scan code

constexpr KeyCode kKeyBackspace = 0x0008;
constexpr KeyCode kKeyTab = 0x0009;
constexpr KeyCode kKeyEnter = 0x000D;
constexpr KeyCode kKeyEsc = 0x001B;
constexpr KeyCode kKeySpace = 0x0020;
constexpr KeyCode kKeyShiftBackspace = 0x0108;
constexpr KeyCode kKeyShiftSpace = 0x0120;
constexpr KeyCode kKeyShiftTab = 0x090F;
constexpr KeyCode kKeyF1 = 0x083B;
constexpr KeyCode kKeyF2 = 0x083C;
constexpr KeyCode kKeyF3 = 0x083D;
constexpr KeyCode kKeyF4 = 0x083E;
constexpr KeyCode kKeyF5 = 0x083F;
constexpr KeyCode kKeyF6 = 0x0840;
constexpr KeyCode kKeyF7 = 0x0841;
constexpr KeyCode kKeyF8 = 0x0842;
constexpr KeyCode kKeyF9 = 0x0843;
constexpr KeyCode kKeyF10 = 0x0844;
constexpr KeyCode kKeyShiftF1 = 0x093B;
constexpr KeyCode kKeyShiftF10 = 0x0944;
constexpr KeyCode kKeyCtrlF10 = 0x0A44;
constexpr KeyCode kKeyHome = 0x0847;
constexpr KeyCode kKeyUp = 0x0848;
constexpr KeyCode kKeyPgUp = 0x0849;
constexpr KeyCode kKeyPadMinus = 0x084A;
constexpr KeyCode kKeyLeft = 0x084B;
constexpr KeyCode kKeyRight = 0x084D;
constexpr KeyCode kKeyPadPlus = 0x084E;
constexpr KeyCode kKeyEnd = 0x084F;
constexpr KeyCode kKeyDown = 0x0850;
constexpr KeyCode kKeyPgDn = 0x0851;
constexpr KeyCode kKeyIns = 0x0852;
constexpr KeyCode kKeyDel = 0x0853;
constexpr KeyCode kKeyShiftIns = 0x0952;
constexpr KeyCode kKeyShiftDel = 0x0953;
constexpr KeyCode kKeyShiftUp = 0x0948;
constexpr KeyCode kKeyShiftDown = 0x0950;
constexpr KeyCode kKeyShiftLeft = 0x094B;
constexpr KeyCode kKeyShiftRight = 0x094D;
constexpr KeyCode kKeyCtrlLeft = 0x0A4B;
constexpr KeyCode kKeyCtrlRight = 0x0A4D;
constexpr KeyCode kKeyCtrlHome = 0x0A47;
constexpr KeyCode kKeyCtrlEnd = 0x0A4F;
constexpr KeyCode kKeyCtrlPgUp = 0x0A49;
constexpr KeyCode kKeyCtrlPgDn = 0x0A51;

// F1..F10 (n = 1..10).
constexpr KeyCode KeyF(int n) { return static_cast<KeyCode>(kKeyF1 + n - 1); }
// Alt with a letter or digit (either case): 0x0C00 + upper-case character.
constexpr KeyCode KeyAlt(char c) {
  return static_cast<KeyCode>(
      0x0C00 + ((c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c));
}
// Ctrl with a letter (either case): 0x0200 + control character.
constexpr KeyCode KeyCtrl(char c) {
  return static_cast<KeyCode>(0x0200 + ((c & 0x1F)));
}

// The key translation: keypad table, scan folding and modifier bits.
// shiftState uses the KeyCode bits 0x100 Shift, 0x200 Ctrl, 0x400 Alt.
KeyCode KeyTranslate(std::uint8_t ch, std::uint8_t scan,
                     std::uint16_t shiftState);
// Replacement of a scan code by the folding table (the scan itself when the
// table has no entry).
std::uint8_t KeyFoldScan(std::uint8_t scan);
// Whether (character, scan) is one of the 22 keypad pairs.
bool KeyIsKeypadPair(std::uint8_t ch, std::uint8_t scan);

// ---- keyboard --------------------------------------------------------------

// Binary mode: Ctrl-C, Ctrl-S and the like arrive as keys.  The first
// read does it too.
void KbdInit();
// The KeyCode of a waiting key, consuming it; 0 when none waits.
KeyCode KbdPoll();
// Modifiers now, in KeyCode positions (0x100 Shift, 0x200 Ctrl, 0x400 Alt).
// A terminal reports them only with keys and mouse events, so this is the
// state of the last one taken.
std::uint16_t KbdShiftState();

// ---- mouse -----------------------------------------------------------------

constexpr int16_t kErrNoMouse = -718;

// Opens the mouse; 0, or -718 when there is none (then every mouse
// operation does nothing).
int16_t MouInit();
bool MouIsOpen();
// Closes the mouse again (tests, and the N switch after MouInit).
void MouClose();

// Mouse button state values.
constexpr std::uint8_t kMouNone = 0;
constexpr std::uint8_t kMouButton1 = 1;
constexpr std::uint8_t kMouButton2 = 2;

struct MouseState {
  std::uint16_t col = 0;  // 1-based
  std::uint16_t row = 0;  // 1-based
  std::uint8_t button = kMouNone;
};
// Position and button state, without waiting.
MouseState MouPoll();

// ---- events ----------------------------------------------------------------

// The raw event record NextEvent fills: the same three words as the dialog
// engine's event (op, first word, second word).
struct InputEvent {
  std::uint16_t op = 0;
  std::uint16_t first = 0;
  std::uint16_t second = 0;
};

// Ops NextEvent produces (the idle hook may answer any other op).
constexpr std::uint16_t kInDrag = 0;         // column, row; also "nothing"
constexpr std::uint16_t kInClick = 1;        // column, row (button 1 released)
constexpr std::uint16_t kInPress = 2;        // column, row
constexpr std::uint16_t kInDoubleClick = 3;  // column, row
constexpr std::uint16_t kInKey = 4;          // KeyCode
constexpr std::uint16_t kInTick = 16;        // once a second
constexpr std::uint16_t kInMailWaiting = 32; // what the arrival hook answers

// Fills the record: 0 when it holds an event, 1 when there was none (op 0;
// the caller asks again).  Before answering "none" it waits on the terminal
// until input arrives or the next moment something can be due: the clock
// tick, the idle hook's next poll, or at once when the caller has work.
int NextEvent(InputEvent* ev);

// The idle hook: asked on every pass that finds no input; a non-zero answer
// is the op.
using IdleHook = std::uint16_t (*)();
void SetIdleHook(IdleHook hook);  // null removes it
// Told of every key and mouse event NextEvent hands out, also those that a
// control reading its own events keeps from the rest of the dialog.
using InputSeenHook = void (*)();
void SetInputSeenHook(InputSeenHook hook);  // null removes it
// How many key and mouse events NextEvent has handed out: a caller tells
// from it whether something it called took input of its own (a box).
std::uint32_t InputSeenCount();
// Called by the idle hook while it runs: ask it again within ms.  A hook
// that says nothing is asked again at the next input or clock tick.
void IdleHookAskAgainIn(unsigned ms);
// The caller has work for its next empty pass (background drawing), so that
// pass returns "none" without waiting.  Holds for one pass.
void InputPollAgainAtOnce();
// How long an empty pass waits at most: the clock tick is never more than a
// second away.
constexpr unsigned kIdleWaitMaxMs = 1000;

// Sets the clock's stored second to the current one (start-up does it when
// it saves the screen; the first NextEvent does it if nobody did).
void InputResetClock();
// Forgets the mouse and click state, the stored second and the idle hook
// (tests).
void InputReset();

// ---- scripted input (tests against the memory console) --------------------

// Queues on the memory console a key that KbdPoll reads back as code.
void InputScriptKey(KeyCode code);
// Queues button 1 going down, and up, at a 1-based cell.
void InputScriptPress(int col, int row);
void InputScriptRelease(int col, int row);
// A press and a release at one cell.
void InputScriptClick(int col, int row);
// The pointer moving with button 1 held.
void InputScriptDrag(int col, int row);
