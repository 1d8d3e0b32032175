/*
 * Offers the lines of a text file as attachment types and hands back the one picked. File-level
 * variables carry the file name, the output buffer and the result between the caller and the
 * dialog handler, so they are set before the dialog runs. The handler is installed on each call,
 * just ahead of the run.
 */
#include "shell/attachment_type.h"

#include <cstdio>
#include <string>

#include "shell/text_lines.h"
#include "ui/controls/controls.h"
#include "ui/dialog/dialog.h"
#include "ui/files/files.h"
#include "ui/msgbox/msgbox.h"
#include "ui/table/dialog_ids.h"
#include "ui/table/table.h"

namespace {

using namespace attachment_type;
constexpr int kTypeKept = 10;

const char* gTypesFile = nullptr;
char* gChosen = nullptr;
bool gTaken = false;

void TakeCurrent() {
  const int16_t index = ListGetCurrent(kTypes);
  // The flag is set only when the text was copied, so an empty list or a failed copy counts as no
  // choice.
  if (index >= 0 && ListGetText(kTypes, index, gChosen, kAttachmentTypeSize) == 0) gTaken = true;
}

int16_t AttachmentTypeHandler(UiEvent* ev) {
  switch (ev->op) {
    case EvInit: {
      const int16_t fh = FileOpen(gTypesFile, kOpenReadDenyWrite);
      if (fh < 0) return 1;
      int16_t failed = 0;
      ReadTextLines(fh, kTypeKept, [&](const std::string& line) {
        // After one failed insert the remaining lines are still read but skipped; the failure is
        // reported once the file is closed.
        if (failed || line.empty()) return;
        if (ListInsert(kTypes, -1, line.c_str()) < 0) failed = -500;
      });
      FileClose(fh);
      if (failed) {
        MsgBox(-500, nullptr);
        return 1;
      }
      return 0;
    }
    case EvChoose:
      if (ev->w1 == kTypes) {
        TakeCurrent();
        return 1;
      }
      return 0;
    case EvCommand:
      if (ev->w1 == kOk) {
        TakeCurrent();
        return 1;
      }
      return ev->w1 == kCancel ? 1 : 0;
    default:
      return 0;
  }
}

}  // namespace

int16_t ChooseAttachmentType(const char* typesFile, char* out) {
  out[0] = '\0';
  gTypesFile = typesFile;
  gChosen = out;
  gTaken = false;
  DlgSetHandler(kDlgAttachmentType, AttachmentTypeHandler);
  DlgRun(kDlgAttachmentType);
  // Drops whatever a failed copy may have left in the buffer, so a result of 0 comes with an empty
  // string.
  if (!gTaken) out[0] = '\0';
  return gTaken ? 1 : 0;
}
