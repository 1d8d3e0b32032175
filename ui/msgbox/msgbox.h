// Message boxes by code: the fixed message table, the box itself (which
// waits for its own keys and clicks, outside the dialog engine, and never
// allocates while it shows), the client's file error hook and the
// reporting of dispatcher failures.
#pragma once
#include <cstdint>

#include "ui/msgbox/codes.h"

// ---- the message table --------------------------------------------------------
constexpr uint8_t kMsgOk = 0x00;         // one button "F10-Ok"
constexpr uint8_t kMsgYesNo = 0x01;      // "F10-Ok  Esc-No"
constexpr uint8_t kMsgExtraLine = 0x02;  // the caller's extra text as a third line

struct MsgEntry {
  int16_t code;
  uint8_t kind;       // kMsgOk or kMsgYesNo, plus kMsgExtraLine
  const char* title;  // "SORRY!" or "WARNING"
  const char* text;   // null: the message text buffer
};
// Entry for a code, or null when the code has no message.
const MsgEntry* MsgLookup(int16_t code);
int MsgTableSize();
const MsgEntry* MsgTableAt(int index);  // 0..MsgTableSize()-1

// Answers of yes/no boxes.
constexpr int16_t kMsgYes = 1;
constexpr int16_t kMsgNo = 2;

// Shows the box for a negative code.  Yes/no boxes answer 1 or 2; OK boxes
// the code (the route codes answer -10204); a code without a message is
// returned unchanged and nothing is shown.  extra may be null.
int16_t MsgBox(int16_t code, const char* extra);

// The text (and extra text) of the last box shown as one line, and its
// code; "" and 0 when none was shown since MsgForgetLastShown.
const char* MsgLastShown();
int16_t MsgLastShownCode();
void MsgForgetLastShown();

// ---- the shared message text buffer ---------------------------------------
// Holds the text of the codes whose table text is the buffer (-10106,
// -11010) and the dispatcher's error texts.
constexpr int kMsgTextSize = 512;
extern char gMsgText[kMsgTextSize];
// Copies text into the buffer, cut to fit.
void MsgSetText(const char* text);

// ---- the reserve -----------------------------------------------------------------
// A box saves what it covers into a block reserved at start-up, so even
// "Not enough memory" can be shown when the pool is exhausted.
constexpr int kMsgReserveSize = 1000;
int16_t MsgReserve();  // 0, or -500
void MsgRelease();     // frees the reserve (exit, tests)

// ---- geometry (exposed for callers that must know what a box covers) ---
struct MsgGeometry {
  int lines;           // 2 or 3 text lines (title and text, plus the extra line)
  int frameLeft, frameTop, frameRight, frameBottom;
  int savedRows;       // rows 7 .. bottom + 1
  int cutLength;       // 500 / savedRows - 6
  int longest;         // longest cut line
  int savedColumns;    // longest + 6
};
MsgGeometry MsgBoxGeometry(bool extraLine, int longestLine);

// ---- help from a box -------------------------------------------------------------
// The help viewer's issue fills these in.  Without them the box pushes and
// pops nothing and F1 does nothing.
struct MsgHelpHooks {
  void (*pushContext)(int16_t context);  // help context stack
  void (*popContext)();
  void (*runHelp)();                     // runs the help viewer dialog
  bool (*helpRunning)();                 // the help viewer is already up
};
void MsgSetHelpHooks(const MsgHelpHooks& hooks);

// ---- error reporting ---------------------------------------------------------
// The client's error hook (install with ErrHookPush): -1110 asks "retry?"
// (yes answers 0, the caller repeats); otherwise shows the code with the
// file's name and answers the code.
int16_t ReportFileError(int16_t code, int16_t handle);
