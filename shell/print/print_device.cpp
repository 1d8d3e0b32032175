#include "shell/print/print_device.h"

#include <cstring>
#include <string>
#include <utility>

#include "ui/files/files.h"
#include "ui/msgbox/codes.h"

namespace {

constexpr int16_t kPartHandle = 1;
constexpr char kFormFeed = '\f';

int16_t OpenDevice(const char* name) { return FileOpenQuiet(name, kOpenWriteDenyWrite); }

struct Part {
  std::string device = "prn";
  plat::HostCharset charset{plat::HostCharset::kCp437, {}};
  std::size_t replaced = 0;
  int16_t file = 0;   // the device's handle while it is open
  bool abandoned = false;
  std::string sent;   // everything this opening was given, to send again
};
Part gPart;

void DropDevice() {
  if (gPart.file > 0) gPrintDevice.close(gPart.file);
  gPart.file = 0;
}

// False when the device was not open or refused what it was given.
bool CloseDevice() {
  const int16_t h = gPart.file;
  gPart.file = 0;
  return h > 0 && gPrintDevice.close(h) >= 0;
}

bool WriteAll(const char* bytes, uint32_t count) {
  return count == 0 || gPrintDevice.write(gPart.file, bytes, count) == static_cast<int32_t>(count);
}

// A fresh opening that has been sent the part so far: what the device
// took before it failed may be lost (a print command that died), so a
// retry starts the part again.
bool Reopen() {
  DropDevice();
  const int16_t h = gPrintDevice.open(gPart.device.c_str());
  if (h <= 0) return false;
  gPart.file = h;
  if (WriteAll(gPart.sent.data(), static_cast<uint32_t>(gPart.sent.size()))) return true;
  DropDevice();
  return false;
}

// The retry question; true for yes.
bool AskRetry() {
  if (ErrHookCall(kMsgPrinterNotReady, kMsgPrinterNotReady) == 0) return true;
  gPart.abandoned = true;
  return false;
}

}  // namespace

PrintDevice FilePrintDevice() { return PrintDevice{OpenDevice, FileWriteQuiet, FileCloseQuiet}; }
PrintDevice gPrintDevice = FilePrintDevice();

void PrintSetDeviceName(const char* name) { gPart.device = name ? name : ""; }

void PrintSetCharset(const plat::HostCharset& charset) { gPart.charset = charset; }

std::size_t PrintTakeReplaced() { return std::exchange(gPart.replaced, 0); }

int16_t PrintOpenPart() {
  DropDevice();
  gPart.abandoned = false;
  gPart.sent.clear();
  const int16_t h = gPrintDevice.open(gPart.device.c_str());
  if (h <= 0) return kPrintErrOpen;
  gPart.file = h;
  return kPartHandle;
}

int16_t PrintWriteBytes(int16_t, const char* text, uint32_t length) {
  if (gPart.abandoned) return kMsgPrinterNotReady;
  // Converted here, below the wrapping: line widths count characters.
  const plat::TextConversion converted = plat::Cp437ToHost(std::string_view(text, length), gPart.charset);
  gPart.replaced += converted.replaced;
  const std::string& host = converted.text;
  const char* bytes = host.data();
  const auto count = static_cast<uint32_t>(host.size());
  for (;;) {
    if (gPart.file > 0 && WriteAll(bytes, count)) {
      gPart.sent.append(bytes, count);
      return 0;
    }
    if (!AskRetry()) return kMsgPrinterNotReady;
    Reopen();  // when that fails too, the question comes again
  }
}

int16_t PrintWriteLine(int16_t handle, const char* text) {
  std::string line = text;
  line += "\r\n";
  return PrintWriteBytes(handle, line.data(), static_cast<uint32_t>(line.size()));
}

int16_t PrintWriteWrapped(int16_t handle, const char* text, int indent, int margin) {
  // At least one character a line, or the text would never run out.
  const int width = margin - indent > 0 ? margin - indent : 1;
  const std::string blanks(indent > 0 ? indent : 0, ' ');
  const std::size_t length = std::strlen(text);
  // Length of the line end at p: LF, or the CR LF that messages carry.
  const auto lineEnd = [&](std::size_t p) -> std::size_t {
    if (p < length && text[p] == '\n') return 1;
    return p + 1 < length && text[p] == '\r' && text[p + 1] == '\n' ? 2 : 0;
  };
  std::size_t pos = 0;
  while (pos < length) {
    int n = 0;
    std::size_t lastBlank = std::string::npos;
    while (n < width && pos + n < length && !lineEnd(pos + n)) {
      if (text[pos + n] == ' ') lastBlank = pos + n;
      ++n;
    }
    std::string line = blanks;
    if (n < width || lastBlank == std::string::npos) {
      line.append(text + pos, static_cast<std::size_t>(n));
      pos += static_cast<std::size_t>(n);
      pos += lineEnd(pos);
    } else {
      line.append(text + pos, lastBlank - pos);
      pos = lastBlank + 1;
    }
    if (int16_t r = PrintWriteLine(handle, line.c_str())) return r;
  }
  return 0;
}

void PrintEndPart(int16_t) {
  gPart.sent += kFormFeed;
  // The form feed goes out whatever became of the part.
  bool taken = gPart.file > 0 && WriteAll(&kFormFeed, 1);
  taken = CloseDevice() && taken;
  // A print command that failed (lp with no such queue) printed nothing.
  while (!taken && !gPart.abandoned && AskRetry()) taken = Reopen() && CloseDevice();
  DropDevice();
}

bool PrintPartAbandoned() { return gPart.abandoned; }
