/*
 * Fills a list from a text file of types and copies the picked one into the caller's buffer. The
 * handler receives just the event, so ChooseAttachmentType places the file name and the buffer in
 * shared state before it runs the dialog. The handler loads the list at init and sets the taken
 * flag once a pick is copied, and that flag decides the result.
 */
#include "shell/attach/attachment_type.h"

#include <cstdio>
#include <string>

#include "platform/text/charset.h"
#include "shell/core/settings.h"
#include "shell/core/text_lines.h"
#include "ui/controls/controls.h"
#include "ui/dialog/dialog.h"
#include "ui/files/files.h"
#include "ui/msgbox/msgbox.h"
#include "ui/table/dialog_ids.h"
#include "ui/table/table.h"

namespace {

using namespace attachment_type;
constexpr int kTypeKept = 10;

struct TypeChoice {
  const char* typesFile = nullptr;
  char* chosen = nullptr;
  bool taken = false;
};
TypeChoice gChoice;

void TakeCurrent() {
  const int16_t index = ListGetCurrent(kTypes);
  if (index >= 0 && ListGetText(kTypes, index, gChoice.chosen, kAttachmentTypeSize) == 0) gChoice.taken = true;
}

}  // namespace

int16_t AttachmentTypeHandler(UiEvent* ev) {
  switch (ev->op) {
    case EvInit: {
      const int16_t fh = FileOpen(gChoice.typesFile, kOpenReadDenyWrite);
      if (fh < 0) return 1;
      int16_t failed = 0;
      // Cut by characters once converted: a UTF-8 line holds more bytes.
      ReadTextLines(fh, kTypeKept * 4, [&](const std::string& line) {
        // CP437 uses one byte per character, so the cut at 10 counts characters. The 40 bytes
        // asked for leave room for ten UTF-8 characters of up to four bytes each.
        std::string type = plat::HostToCp437(line, TextFilesCharset()).text;
        if (type.size() > kTypeKept) type.resize(kTypeKept);
        if (failed || type.empty()) return;
        if (ListInsert(kTypes, -1, type.c_str()) < 0) failed = kErrNoMemory;
      });
      FileClose(fh);
      if (failed) {
        MsgBox(kErrNoMemory, nullptr);
        return 1;
      }
      return 0;
    }
    case EvChoose:
      if (ev->w1 == kTypes) {
        // The dialog closes even when no entry is current; taken then stays false and the caller
        // gets 0.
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

int16_t ChooseAttachmentType(const char* typesFile, char* out) {
  out[0] = '\0';
  gChoice.typesFile = typesFile;
  gChoice.chosen = out;
  gChoice.taken = false;
  DlgRun(kDlgAttachmentType);
  if (!gChoice.taken) out[0] = '\0';
  return gChoice.taken ? 1 : 0;
}
