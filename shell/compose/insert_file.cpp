/*
 * Puts a chosen text file into the body editor in two stages that share gText and gReport.
 * RunInsertFile clears both and runs the dialog, whose handler reads the file into gText through
 * Read. The insertion, the messages about it and the release of the text follow once the dialog
 * has returned.
 */
#include "shell/compose/insert_file.h"

#include <cstring>

#include "editor/editor.h"
#include "shell/attach/attach_popup.h"
#include "shell/menu/menu_dispatch.h"
#include "shell/core/compose_state.h"
#include "shell/core/settings.h"
#include "shell/core/state.h"
#include "shell/core/text.h"
#include "store/save_file.h"
#include "ui/chooser/chooser.h"
#include "ui/controls/controls.h"
#include "ui/files/files.h"
#include "ui/msgbox/msgbox.h"
#include "ui/table/dialog_ids.h"
#include "ui/table/table.h"

namespace {

using namespace insert_file;
constexpr int kDirWidth = 21;

MemHandle gText = 0;
InsertReport gReport;

bool Read(const char* path) {
  ReadInsertFile(path, gText, TextFilesCharset(), &gReport);
  return true;  // a failure was shown; the dialog closes either way
}

int16_t InsertFile(UiEvent* ev) {
  const ChooserControls controls{kName, kDir, kFiles, kInsert, kDirWidth, gStartDir.c_str(), "*.TXT"};
  return TextFileStep(controls, kCancel, ev, Read);
}

}  // namespace

void RunInsertFile(uint16_t bar) {
  gText = 0;
  gReport = InsertReport{};
  RunPopup(kDlgInsertFile, bar);
  // Still 0 when the dialog ended without a text being read, so there is nothing to insert or
  // free.
  if (!gText) return;
  const int16_t rc = EditorInsertText(message_form::kMessage, static_cast<const char*>(MemLock(gText)));
  MemUnlock(gText);
  // Lost characters are mentioned only after a successful insert, since a refused text never
  // reached the body.
  if (rc >= 0 && gReport.Lossy()) NoteReplacedCharacters(&gCompose.replacedNoted);
  // Refused whole, not cut: the user is told, the text stays as it was.
  if (rc == kEditorErrTooLong) MsgBox(kMsgInsertNoRoom, nullptr);
  MemFree(gText);
  gText = 0;
}

int16_t InsertFileHandler(UiEvent* ev) { return TrackedHandler(ev, InsertFile); }
