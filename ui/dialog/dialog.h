// The dialog engine: table-driven dialogs, the control type table, the
// control registry and the event loop every screen of the client runs in.
#pragma once
#include <cstdint>

#include "ui/input/input.h"
#include "ui/mem/mem.h"

// ---- events ------------------------------------------------------------------
// Three 16-bit words.  Words are signed so that focus requests can carry
// -1/-2/-3; key codes and ids all fit below 0x8000.
struct UiEvent {
  int16_t op;
  int16_t w1;  // first word
  int16_t w2;  // second word
};

// The ops input produces keep input's values (ui/input/input.h).
constexpr int16_t EvDrag = kInDrag;  // column, row: moved/held with button 1 down
constexpr int16_t EvClick = kInClick;  // column, row: button 1 released
constexpr int16_t EvPress = kInPress;  // column, row
constexpr int16_t EvDoubleClick = kInDoubleClick;  // column, row
constexpr int16_t EvKey = kInKey;  // KeyCode
constexpr int16_t EvActivate = 5;       // accelerator or hot letter moved the focus
constexpr int16_t EvArm = 6;            // a press on a button-like item moved the focus
constexpr int16_t EvFocusRequest = 7;   // target id, or kFocusNext/kFocusPrevious/kFocusBack
constexpr int16_t EvFocusGained = 8;    // previous id, new id
constexpr int16_t EvFocusChange = 9;    // id that has the focus (filled by the engine)
constexpr int16_t EvCommand = 10;       // id of the control that acted
constexpr int16_t EvChoose = 11;        // id of the control
constexpr int16_t EvInit = 12;          // once, to the handler only
constexpr int16_t EvMenuCommand = 13;   // menu item id
constexpr int16_t EvMenuHighlight = 14; // menu item id
constexpr int16_t EvRefresh = 15;       // keyboard navigation moved the focus
constexpr int16_t EvTick = kInTick;  // once per second
constexpr int16_t EvMailWaiting = kInMailWaiting;  // idle hook: the dispatcher reports mail

// First word of EvFocusRequest.
constexpr int16_t kFocusNext = -1;
constexpr int16_t kFocusPrevious = -2;
constexpr int16_t kFocusBack = -3;

// ---- dialog definitions -----------------------------------------------------
// Control types (the index into the control type table).
constexpr uint8_t kCtlListBox = 1;
constexpr uint8_t kCtlEditor = 2;
constexpr uint8_t kCtlTextField = 3;
constexpr uint8_t kCtlCheckBox = 4;
constexpr uint8_t kCtlOption = 5;
constexpr uint8_t kCtlHelpViewer = 6;
constexpr uint8_t kCtlButton = 7;
constexpr uint8_t kCtlOutput = 8;
constexpr uint8_t kCtlLabel = 9;
constexpr uint8_t kCtlLine = 10;
constexpr uint8_t kCtlAccelerator = 11;
constexpr uint8_t kCtlMenuBar = 12;
constexpr int kCtlTypeCount = 13;  // rows 0..12, row 0 stays empty

// Item id of labels and lines that nobody addresses.
constexpr uint16_t kIdNone = 255;

// One item.  The parameter word changes at run time for check boxes and
// option buttons (their state) and menu bars get their id rewritten, so
// item arrays are mutable data.  Coordinates are relative: (1,1) is the
// window's top-left frame cell; an all-zero rectangle is not drawn.
struct DialogItem {
  uint8_t type;
  uint16_t param;
  uint16_t id;  // for accelerators the KeyCode
  uint8_t left;
  uint8_t top;
  uint8_t right;
  uint8_t bottom;
  const char* label;  // NUL-terminated, "&" before the hot letter; or null
};

// Header flags.
constexpr uint8_t kDlgNoShadow = 0x02;
constexpr uint8_t kDlgNoSave = 0x04;       // nothing saved: the dialog underneath redraws afterwards
constexpr uint8_t kDlgRedrawParent = 0x08; // redraw the dialog underneath when done

constexpr uint32_t kDlgReserved = 0x0000FFFF;

// Header; `items` points at `count` items.  The window rectangle is in
// 1-based screen coordinates.
struct DialogDef {
  int8_t count;
  uint8_t flags;
  uint8_t spare;
  uint16_t firstFocus;
  uint8_t left;
  uint8_t top;
  uint8_t right;
  uint8_t bottom;
  uint32_t reserved;  // kDlgReserved
  DialogItem* items;
};

// Returns 0 to go on, non-zero to end the dialog.  May rewrite the event.
using DlgHandler = int16_t (*)(UiEvent* ev);

// Palette kinds; the palette row drawn with is kind + 3 x colour scheme.
constexpr uint8_t kPaletteMain = 0;
constexpr uint8_t kPalettePopup = 1;
constexpr uint8_t kPaletteForm = 2;

// One dialog table entry.
struct DialogEntry {
  DialogDef* def;      // null: empty entry
  DlgHandler handler;  // null: a handler that ends on nothing (runs until a control ends it)
  uint8_t paletteKind;
};

constexpr int kDialogCount = 43;  // numbers 0..42; 40 and 42 stay empty

// The table the engine runs from.  The dialog table module installs the
// definitions; each screen installs its handler.
DialogEntry* DlgEntry(int number);  // null outside 0..42
void DlgInstall(int number, DialogDef* def, uint8_t paletteKind);
void DlgSetHandler(int number, DlgHandler handler);

// ---- running dialogs --------------------------------------------------------
// 0 when the dialog ended normally, or the last negative code of a
// failure (create, draw, save, destroy).
int16_t DlgRun(int number);
// Draws the current dialog's window and items again (no save).
int16_t DlgRedraw();

int DlgCurrent();                    // current dialog number, -1 when none
void DlgSetCurrent(int number);      // start-up sets -1 before dialog 0
const DialogDef* DlgCurrentDef();    // null when none
uint16_t DlgPaletteRow();            // palette row of the current dialog (0 when none)
// Item of the current dialog with that id, or null.
DialogItem* DlgFindItem(uint16_t id);
// Id that has the focus in the innermost running dialog (0 when none).
uint16_t DlgFocusedId();

// Waits for the next input event (NextEvent, repeated while it has none)
// and puts it into the record.  Controls that loop on their own events
// read them with this.
void DlgNextEvent(UiEvent* ev);

// DlgRun's answer for a number with no definition.
constexpr int16_t kDlgErrNoDialog = -1;

// Absolute screen rectangle of an item of the current dialog.
struct DlgRect {
  int left, top, right, bottom;
};
DlgRect DlgItemRect(const DialogDef* def, const DialogItem* item);

// ---- control types ----------------------------------------------------------
using CtlCreateFn = int16_t (*)(uint16_t id, uint16_t param);
using CtlDrawFn = int16_t (*)(uint16_t id, int left, int top, int right, int bottom,
                              const char* label);
using CtlEventFn = int16_t (*)(uint16_t id, UiEvent* ev);  // non-zero ends the dialog
using CtlDestroyFn = int16_t (*)(uint16_t id);

// Any entry may be null.  0, or -500 when the table cannot grow.
int16_t CtlRegisterType(int type, CtlCreateFn create, CtlDrawFn draw, CtlEventFn event,
                        CtlDestroyFn destroy);
struct CtlTypeRow {
  CtlCreateFn create;
  CtlDrawFn draw;
  CtlEventFn event;
  CtlDestroyFn destroy;
};
// Row of a registered type (all null when absent).
CtlTypeRow CtlTypeOf(int type);
void CtlTypesReset();  // frees the table (exit, tests)

// ---- control registry -------------------------------------------------------
constexpr int kCtlRegistrySlots = 50;
constexpr int16_t kCtlErrNotRegistered = -126;
constexpr int16_t kCtlErrRegistryFull = -127;

int16_t CtlAttach(uint16_t id, MemHandle instance);  // 0, or -127 when full
MemHandle CtlInstance(uint16_t id);                  // handle, or 0
int16_t CtlDetach(uint16_t id);                      // 0, or -126
void CtlRegistryReset();                             // empties every slot (tests)

// ---- hooks --------------------------------------------------------------------
// Application-wide event hook, asked after the focused control and before
// the handler.  Non-zero ends the dialog.
using DlgEventHook = int16_t (*)(UiEvent* ev);
void DlgSetEventHook(DlgEventHook hook);  // null removes it

// The two menu-bar questions of the default rules.  Each answers the id of
// the menu-bar control that takes the key or press, or 0 for no.  The menu
// bar installs them; without them both answer no.
using MenuKeyQuery = uint16_t (*)(uint16_t key);
using MenuPointQuery = uint16_t (*)(int column, int row);
void DlgSetMenuQueries(MenuKeyQuery keyQuery, MenuPointQuery pointQuery);
