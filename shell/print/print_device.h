// The printer device under the printed parts: plain text straight to the
// device named by MSDOSPRINTER, one opening per part, each part ending
// with a form feed; "Printer not ready, retry?" when the device refuses.
#pragma once
#include <cstdint>

#include "platform/text/charset.h"

constexpr int16_t kPrintErrOpen = -1100;     // the device cannot be opened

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
// The charset the device is sent (the print run sets it from
// PRINTER_CHARSET); code page 437 bytes as they are until set.
void PrintSetCharset(const plat::HostCharset& charset);
// Characters the charset could not hold since the last call (sent as '?').
std::size_t PrintTakeReplaced();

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
