// Printing: plain text straight to the printer device named by
// MSDOSPRINTER, one device opening per printed part, each part ending
// with a form feed; "Printer not ready, retry?" when the device refuses.
#pragma once
#include <cstdint>

// Print mode bits, printed in this order within each copy.
constexpr uint16_t kPrintMarked = 0x01;         // marked mailbox items
constexpr uint16_t kPrintViewed = 0x02;         // the message being viewed
constexpr uint16_t kPrintMailboxList = 0x04;
constexpr uint16_t kPrintAutoLogin = 0x08;
constexpr uint16_t kPrintPersonalBook = 0x10;
constexpr uint16_t kPrintPublicBook = 0x20;
constexpr uint16_t kPrintPersonalLists = 0x40;
constexpr uint16_t kPrintPublicLists = 0x80;

constexpr int16_t kPrintErrOpen = -1100;     // the device cannot be opened
constexpr int16_t kPrintErrRefused = -1110;  // refused, and the user gave up

// Where a part's bytes go.  The file layer's quiet forms; tests put in a
// device that fails when they want it to.
struct PrintDevice {
  int16_t (*open)(const char* name);  // a handle, or negative
  int32_t (*write)(int16_t handle, const void* bytes, uint32_t count);
  int16_t (*close)(int16_t handle);   // negative when the device refused what it got
};
extern PrintDevice gPrintDevice;
PrintDevice FilePrintDevice();

// The device the next part opens (the print run sets it from MSDOSPRINTER).
void PrintSetDeviceName(const char* name);

// ---- parts -------------------------------------------------------------------
// One part is open at a time.  The handle names it; a part whose device
// could not be opened answers -1100 and asks at its first write.
int16_t PrintOpenPart();
// 0, or -1110 once the user has given the part up.
int16_t PrintWriteLine(int16_t handle, const char* text);
int16_t PrintWriteBytes(int16_t handle, const char* bytes, uint32_t count);
// Lines of at most margin - indent characters after indent blanks, broken
// at the last blank that fits; CR LF and LF end a line.
int16_t PrintWriteWrapped(int16_t handle, const char* text, int indent, int margin);
// Form feed, then the device is closed.  A device that refuses at this
// point (a print command failing) is asked about like a refused write.
void PrintEndPart(int16_t handle);
// True once the user answered no for the current part.
bool PrintPartAbandoned();

// ---- the run -------------------------------------------------------------------
// Prints `copies` copies of every part whose bit is set in `mode`, with
// "Printing..." on the status line.
void PrintParts(uint16_t mode, int copies);
// The Print dialog on the menu bar `bar`, then PrintParts.
void PrintRun(uint16_t mode, uint16_t bar);
