// The client's error hook for the file layer.
#include "ui/files/files.h"
#include "ui/msgbox/msgbox.h"

namespace {
constexpr int16_t kPrinterNotReady = -1110;
}

int16_t ReportFileError(int16_t code, int16_t handle) {
  if (code == kPrinterNotReady) {
    return MsgBox(kPrinterNotReady, nullptr) == kMsgYes ? 0 : kPrinterNotReady;
  }
  char name[kPathSize];
  FileNameFor(handle, name, sizeof name);
  MsgBox(code, name);
  return code;
}
