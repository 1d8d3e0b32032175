// The toolkit's screen: drawing primitives on the 80x25 console, colour
// pairs, palette rows per window kind and colour scheme, screen elements,
// labels with hot letters, windows with frame and shadow, the status line
// and off-screen cell buffers.
//
// Coordinates are 1-based: column 1..80 (x), row 1..25 (y).  The write
// position and the current attribute are global; every drawing step sets
// what it needs.
#pragma once
#include <cstdint>

#include "ui/mem/mem.h"

constexpr int kScreenCols = 80;
constexpr int kScreenRows = 25;

// ---- colours ---------------------------------------------------------------

// Mode, blue, green, red.  A non-zero gun byte is on; mode 2 bright,
// mode 4 blinking (foreground only).
struct ColourDesc {
  std::uint8_t mode;
  std::uint8_t blue;
  std::uint8_t green;
  std::uint8_t red;
};

struct ColourPair {
  ColourDesc fg;
  ColourDesc bg;
};

constexpr int kColourPairCount = 33;
constexpr int kPaletteRowCount = 12;
constexpr int kElementCount = 26;
constexpr int kSchemeCount = 4;  // 0-2 offered in Set Colors, 3 by setting

// Screen elements: what a drawing step is for; a palette row maps each to
// a colour pair.
enum ScreenElement : int {
  kElBody = 0,            // window body, plain text, unfocused fields
  kElHotLetter = 1,       // the letter after "&" in a label
  kElFrame = 2,           // window frame and separator lines
  kElShadow = 3,          // window shadow
  kElLabel = 4,           // label text (buttons copy 5 or 6 here)
  kElButton = 5,          // button label
  kElButtonPressed = 6,   // button label while the mouse holds it
  kElMenuItem = 7,        // menu item, normal
  kElMenuSelected = 8,    // selected menu item
  kElMenuDisabled = 9,    // dimmed menu items and separators
  kElMenuFrame = 10,      // pull-down frame
  kElMenuShadow = 11,     // pull-down shadow
  kElMenuMarker = 12,     // 0x10 marker of the selected pull-down item
  kElListFrame = 13,      // list box frame
  kElListBody = 14,       // list box body and plain entries
  kElListMarked = 15,     // marked list entry
  kElFocusMarker = 16,    // focus marker 0x10, scroll bar thumb
  kElScrollTrack = 17,    // scroll bar track
  kElScrollArrows = 18,   // scroll bar arrows
  kElFieldFocused = 19,   // focused text field, highlighted text
  kElMsgTitle = 20,       // message box title
  kElMsgText = 21,        // message box text, buttons line and inside
  kElMsgFrame = 22,       // message box frame
  kElMsgShadow = 23,      // message box shadow
  kElStatus = 24,         // status line (row 25)
  kElUnused = 25,
};

// Palette row kinds within a scheme: row = kind + 3 * scheme.
constexpr std::uint16_t kRowMain = 0;    // the mailbox screen
constexpr std::uint16_t kRowPopup = 1;   // pop-up dialogs
constexpr std::uint16_t kRowForm = 2;    // full-screen forms

// Attribute byte of a foreground/background pair.
std::uint8_t ScrComposeAttr(const ColourDesc& fg, const ColourDesc& bg);
// Entry of the colour pair table (index 0..32).
const ColourPair& ScrPair(int pair);
// Attribute byte of a colour pair.
std::uint8_t ScrPairAttr(int pair);
// Pair index a palette row gives an element.
std::uint8_t ScrElementPair(std::uint16_t row, int element);
// Changes one palette entry (buttons copy 5 or 6 into element 4).
void ScrSetElementPair(std::uint16_t row, int element, std::uint8_t pair);
// Puts the colour pair table and palette rows back as built in (tests).
void ScrResetColours();

// Current colours from a colour pair.
void ScrSetPair(int pair);
// ScrSetPair with the pair the current window's palette row gives.
void ScrSetElement(int element);
// ScrSetPair with the pair another palette row gives (the menus use the
// pop-up row).
void ScrSetElementOf(std::uint16_t row, int element);
// Current colours directly.
void ScrSetColours(const ColourDesc& fg, const ColourDesc& bg);
// The current attribute byte.
std::uint8_t ScrAttr();

// The current window's palette row (the dialog engine sets it).
void ScrSetPaletteRow(std::uint16_t row);
std::uint16_t ScrPaletteRow();

// Colour scheme: the current one (default 0).
int ScrScheme();
// Makes scheme the current one and answers what to add to every dialog's
// palette row: (new - old) * 3.  Out-of-range schemes change nothing (0).
int ScrSetScheme(int scheme);
// A palette row moved from one scheme to another, keeping its kind.
std::uint16_t ScrRowForScheme(std::uint16_t row, int fromScheme, int toScheme);

// ---- drawing ---------------------------------------------------------------

// Frame sets: bottom-left, bottom line, bottom-right, side, top-left,
// top line, top-right.
extern const std::uint8_t kFrameSingle[7];
extern const std::uint8_t kFrameDouble[7];

constexpr std::uint8_t kCharShadow = 0xB1;   // shaded block
constexpr std::uint8_t kCharMarker = 0x10;   // right-pointing triangle

// Reads the screen mode (lazily done by the first drawing call too).
void ScrInit();
// Columns, rows and cell height of the screen mode.
int ScrCols();
int ScrRows();
int ScrCellHeight();

// Sets the write position.
void ScrMoveTo(int col, int row);
// Write position now.
int ScrCol();
int ScrRow();
// Writes text at the write position in the current attribute; the column
// advances by its length.
void ScrWrite(const char* text);
// Writes count characters likewise (NULs included, shown as blanks).
void ScrWriteN(const char* text, int count);
// Fills the rectangle (inclusive) with character in the current attribute.
void ScrFill(int left, int top, int right, int bottom, std::uint8_t ch);
// Draws a frame on the rectangle in the current attribute.
void ScrFrame(int left, int top, int right, int bottom,
              const std::uint8_t* frameSet);
// Reads cells of the rectangle row by row into buffer: (right - left + 1)
// * 2 bytes per row, character then attribute.
void ScrSave(int left, int top, int right, int bottom, std::uint8_t* buffer);
// Writes cells saved by ScrSave back in the same order.
void ScrRestore(int left, int top, int right, int bottom,
                const std::uint8_t* buffer);
// Scroll the rectangle by lines; freed rows are blanks in the attribute of
// the rectangle's top-left cell before scrolling.
void ScrScrollUp(int left, int top, int right, int bottom, int lines);
void ScrScrollDown(int left, int top, int right, int bottom, int lines);
// Writes a label at the write position: "&" hidden, the letter after it in
// element 1 unless pressed, the rest in element 4.
void ScrLabel(const char* text, bool pressed);

// ---- cursor and pointer ----------------------------------------------------

// Shows (a line of cell height - 2 to cell height) or hides the cursor.
void ScrCursor(bool show);
// Places the text cursor at a cell.
void ScrCursorTo(int col, int row);
// Removes and draws again the mouse pointer (the terminal draws its own,
// so these keep only the nesting).
void ScrPointerHide();
void ScrPointerShow();

// ---- windows ---------------------------------------------------------------

// Window drawing: blank inside in element 0, single frame in element 2,
// and with shadow the 0xB1 shadow in element 3 to the lower left.
void ScrDrawWindow(int left, int top, int right, int bottom, bool shadow);
// Bytes the save under a window takes.
std::uint32_t ScrSaveUnderSize(int left, int top, int right, int bottom,
                               bool shadow);
// Saves the screen under a window (and its shadow) into a new pool block;
// 0 when the pool has no room.
MemHandle ScrSaveUnder(int left, int top, int right, int bottom, bool shadow);
// Writes a save-under block back and frees it (handle 0 does nothing).
void ScrRestoreUnder(MemHandle saved, int left, int top, int right,
                     int bottom, bool shadow);

// Whole-screen save at start-up: cells into a 4,000-byte block, cursor
// position kept, cursor hidden.  0, or -500 when the pool has no room.
int16_t ScrSaveUserScreen();
// Writes the saved cells back, shows the cursor where it was, frees the
// block.
void ScrRestoreUserScreen();

// ---- status line -----------------------------------------------------------

constexpr int kStatusDepth = 5;        // texts on the stack
constexpr int kStatusTextMax = 49;     // characters kept per text

enum StatusMode : int {
  kStatusPush = 0,
  kStatusPop = 1,
  kStatusReplace = 2,
  kStatusShow = 3,
  kStatusBlink = 4,  // added to one of the above: shown blinking
};

// Shows a text on row 25 and keeps the status stack (text may be null for
// pop and show).
void StatusLine(const char* text, int mode);
// Stack depth and the text of a slot (1..5), for tests and redraws.
int StatusDepth();
const char* StatusText(int slot);
// Empties the stack (tests).
void StatusReset();

// ---- off-screen cell buffers ----------------------------------------------

// Fills a width x height buffer of cells with a frame in the current
// attribute.
void BufFrame(std::uint8_t* cells, int width, int height,
              const std::uint8_t* frameSet);
// Writes text into the buffer from (col, row), 1-based, in the current
// attribute, stopping at the text's end or the buffer's right edge.
void BufText(std::uint8_t* cells, int width, int height, int col, int row,
             const char* text);
