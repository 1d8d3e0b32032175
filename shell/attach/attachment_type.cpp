#include "shell/attach/attachment_type.h"

#include <cstdio>
#include <string>

#include "shell/core/text_lines.h"
#include "ui/controls/controls.h"
#include "ui/dialog/dialog.h"
#include "ui/files/files.h"
#include "ui/msgbox/msgbox.h"
#include "ui/table/table.h"

namespace {

constexpr uint16_t kTypeList = 234;
constexpr uint16_t kOkButton = 235;
constexpr uint16_t kCancelButton = 236;
constexpr int kTypeKept = 10;

const char* gTypesFile = nullptr;
char* gChosen = nullptr;
bool gTaken = false;

void TakeCurrent() {
  const int16_t index = ListGetCurrent(kTypeList);
  if (index >= 0 && ListGetText(kTypeList, index, gChosen, kAttachmentTypeSize) == 0) gTaken = true;
}

}  // namespace

int16_t AttachmentTypeHandler(UiEvent* ev) {
  switch (ev->op) {
    case EvInit: {
      const int16_t fh = FileOpen(gTypesFile, kOpenReadDenyWrite);
      if (fh < 0) return 1;
      int16_t failed = 0;
      ReadTextLines(fh, kTypeKept, [&](const std::string& line) {
        if (failed || line.empty()) return;
        if (ListInsert(kTypeList, -1, line.c_str()) < 0) failed = kErrNoMemory;
      });
      FileClose(fh);
      if (failed) {
        MsgBox(kErrNoMemory, nullptr);
        return 1;
      }
      return 0;
    }
    case EvChoose:
      if (ev->w1 == kTypeList) {
        TakeCurrent();
        return 1;
      }
      return 0;
    case EvCommand:
      if (ev->w1 == kOkButton) {
        TakeCurrent();
        return 1;
      }
      return ev->w1 == kCancelButton ? 1 : 0;
    default:
      return 0;
  }
}

int16_t ChooseAttachmentType(const char* typesFile, char* out) {
  out[0] = '\0';
  gTypesFile = typesFile;
  gChosen = out;
  gTaken = false;
  DlgRun(kDlgAttachmentType);
  if (!gTaken) out[0] = '\0';
  return gTaken ? 1 : 0;
}
