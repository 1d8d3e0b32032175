// The client's error hook for the file layer.
#include "ui/files/files.h"
#include "ui/msgbox/msgbox.h"

int16_t ReportFileError(int16_t code, int16_t handle) {
  if (code == kMsgPrinterNotReady) {
    return MsgBox(kMsgPrinterNotReady, nullptr) == kMsgYes ? 0 : kMsgPrinterNotReady;
  }
  char name[kPathSize];
  FileNameFor(handle, name, sizeof name);
  MsgBox(code, name);
  return code;
}
