// The standard controls (list box, text field, check box, option button,
// button, output field, label, line) and the operations handlers call on
// them by id.  Every operation that changes what is shown redraws at once.
#pragma once
#include <cstdint>

#include "ui/dialog/dialog.h"
#include "ui/mem/mem.h"

// ---- result codes ---------------------------------------------------------------
// kCtlErrNotRegistered (-126) comes from dialog.h, kErrNoMemory (-500) and
// kErrLockFailed (-502) from mem.h.
constexpr int16_t kFieldErrTooLong = -650;
constexpr int16_t kListErrMultiple = -700;  // current asked in multiple-selection mode
constexpr int16_t kListErrIndex = -701;
constexpr int16_t kListErrDuplicate = -702;
constexpr int16_t kListErrEmpty = -703;
constexpr int16_t kListErrNotFound = -704;

// ---- styles (the item's parameter word) -------------------------------------
constexpr uint16_t kFieldPassword = 0x01;
constexpr uint16_t kFieldUpper = 0x02;
constexpr uint16_t kFieldReadOnly = 0x04;

constexpr uint16_t kListSorted = 0x01;
constexpr uint16_t kListMarkMany = 0x02;
constexpr uint16_t kListNoFrame = 0x04;
// Mark byte of a list entry.
constexpr uint8_t kListMarked = 0x01;
constexpr uint8_t kListCurrentMark = 0x02;
// Longest list entry text (its length + 1 is stored in 8 bits).
constexpr int kListMaxText = 254;
// Most entries a list holds; positions and counts are 32-bit.
constexpr int32_t kListMaxEntries = 0x7FFFFFF0;

constexpr uint16_t kOutputCentred = 0x02;
constexpr uint16_t kOptionSelected = 0x100;

// Registers every control type of this library (1, 3, 4, 5, 7, 8, 9, 10; 11
// has no entry points).  0 or -500.
int16_t ControlsRegister();

// ---- text field (type 3) ----------------------------------------------------------
constexpr int kFieldDefaultMax = 30000;
int16_t FieldSetText(uint16_t id, const char* text);          // 0, -650, -500, -126
// Copies the text without leading and trailing blanks, cut to size - 1.
int16_t FieldGetText(uint16_t id, char* buffer, int size);    // 0, -126
int16_t FieldGetLength(uint16_t id);                          // length without outer blanks
int16_t FieldSetMax(uint16_t id, int n);                      // 0, -500, -126
int16_t FieldSetCursor(uint16_t id, int position);            // 0, -126
// Typed and set text keeps its case from now on (a file name on a host
// that keeps case).
int16_t FieldKeepCase(uint16_t id);                           // 0, -126
// The text now shown is a preset: a printable key typed before any other
// key or click replaces it.
int16_t FieldReplaceOnType(uint16_t id);                      // 0, -126

// ---- list box (type 1) --------------------------------------------------------------
int32_t ListInsert(uint16_t id, int position, const char* text);  // index, -702, -500
int16_t ListDelete(uint16_t id, int index);                       // 0, -701
int16_t ListClear(uint16_t id);
int32_t ListGetCount(uint16_t id);
int16_t ListGetText(uint16_t id, int index, char* buffer, int size);  // 0, -701
int16_t ListGetLength(uint16_t id, int index);                       // length, -701
int32_t ListGetCurrent(uint16_t id);                                 // index, -703, -700
int16_t ListSetCurrent(uint16_t id, int index);                      // 0, -701
// The first entry shown; setting it keeps the current entry shown (the
// view moves no further than that allows).
int32_t ListGetTop(uint16_t id);                                     // index, -126
int16_t ListSetTop(uint16_t id, int index);                          // 0, -126
int16_t ListSetMark(uint16_t id, int index, int flag);               // 0, -701
int16_t ListGetMark(uint16_t id, int index);                         // mark byte, -701
int32_t ListFind(uint16_t id, const char* text);                     // index, -704
int16_t ListSetRedraw(uint16_t id, int flag);
int16_t ListSetMultiple(uint16_t id, int flag);
int16_t ListShowMarks(uint16_t id, int flag);

// ---- check box (type 4) and option button (type 5): current dialog --------
int16_t CheckGet(uint16_t id);            // 0 or 1, -126
int16_t CheckSet(uint16_t id, int flag);  // 0, -126
int16_t OptionIsSelected(uint16_t id);    // 0x100 when selected, 0, -126
int16_t OptionSelect(uint16_t id);        // 0, -126

// ---- output field (type 8) ----------------------------------------------------------
int16_t OutputSetText(uint16_t id, const char* text);           // 0, -126, -502
int16_t OutputGetText(uint16_t id, char* buffer, int size);     // 0, -126

// ---- clipboard (shared with the message editor) ------------------------------
void ClipSet(MemHandle handle);  // frees the previous block, keeps this one (0 empties)
MemHandle ClipGet();             // the handle or 0
// Copies text (length bytes, NUL added) into a new clipboard block.  0 or -500.
int16_t ClipSetText(const char* text, int length);
