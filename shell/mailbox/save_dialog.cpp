/*
 * Writes the marked messages, the viewed message or the body being composed into a text file.
 * RunSaveMessage records the source and the marked positions in gSave and then opens the popup,
 * whose handler gives Save to TextFileStep as the action for the chosen path. Save may open a
 * second popup for an existing file, and its answer comes back through gSave as well, since a
 * handler receives nothing but the event. gSave therefore holds one run at a time and has to be
 * filled before the popup starts.
 */
#include "shell/mailbox/save_dialog.h"

#include <cstring>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "platform/term/console.h"
#include "shell/attach/attach_popup.h"
#include "shell/mailbox/mailbox_screen.h"
#include "shell/core/mailbox_screen_state.h"
#include "shell/menu/menu_dispatch.h"
#include "shell/core/settings.h"
#include "shell/core/state.h"
#include "shell/core/text.h"
#include "store/mailbox.h"
#include "store/message.h"
#include "store/render.h"
#include "store/save_file.h"
#include "ui/chooser/chooser.h"
#include "ui/controls/controls.h"
#include "ui/files/files.h"
#include "ui/msgbox/msgbox.h"
#include "ui/screen/screen.h"
#include "ui/table/dialog_ids.h"
#include "ui/table/table.h"

namespace {

constexpr int kDirWidth = 24;

// One Save Message and its File Already Exists question.
struct SaveRun {
  SaveSource source = SaveSource::MarkedMessages;
  uint16_t bar = kBarFromMain;
  std::vector<int> positions;  // marked list lines, in list order
  bool append = false;
  bool goOn = false;
  std::size_t replaced = 0;  // characters the text files' charset could not hold
};
SaveRun gSave;

// A return of 1 ends the question and 0 keeps it open. Cancel leaves goOn as AskExisting set it,
// so the answer reads as a stop.
int16_t FileExistsDialog(UiEvent* ev) {
  if (ev->op != EvCommand) return 0;
  if (ev->w1 == file_exists::kSave) {
    gSave.append = OptionIsSelected(file_exists::kAppend) != 0;
    gSave.goOn = true;
    return 1;
  }
  return ev->w1 == file_exists::kCancel ? 1 : 0;
}

// Append (true) or overwrite (false) an existing target; false in `goOn`
// when the user stopped.
bool AskExisting(bool& append) {
  // The handler can only turn this on, so it is cleared before each question; otherwise a yes from
  // an earlier save would count again.
  gSave.goOn = false;
  RunPopup(kDlgFileExists, gSave.bar);
  append = gSave.append;
  return gSave.goOn;
}

// The editor's whole text.
std::string EditorText(uint16_t id) {
  // The buffer has one byte more than the length for the terminator, and the string is then cut at
  // the first zero byte. A length of 5 gives a buffer of 6 and a string of at most 5 characters. A
  // negative code yields an empty string.
  const int32_t length = EditorGetLength(id);
  if (length < 0) return {};
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  if (EditorGetText(id, text.data(), length + 1) < 0) return {};
  text.resize(std::strlen(text.c_str()));
  return text;
}

// Writes the messages in list order and stops at the first failure with a negative code; what was
// written before stays in the file.
int16_t WriteMarked(int16_t handle, bool wrap) {
  int shift = 0;  // lines gone from a new-only list once they were read
  for (int position : gSave.positions) {
    position -= shift;
    const int32_t index = MailboxIndexAt(position);
    if (!MailboxReadCurrent(index)) return -1;
    const MemHandle text = RenderMessageText(gCurrentMessage);
    if (!text) {
      MessageRecordRelease(gCurrentMessage);
      MsgBox(kErrNoMemory, nullptr);
      return kErrNoMemory;
    }
    // Read only once its text is had.
    const int before = ListGetCount(mailbox::kList);
    MailboxMarkAsRead(position, index);
    shift += before - ListGetCount(mailbox::kList);
    // The rendered text has its own block, so the record can go before the text is written.
    MessageRecordRelease(gCurrentMessage);
    const int16_t rc = SaveText(handle, static_cast<const char*>(MemLock(text)), wrap, TextFilesCharset(),
                                &gSave.replaced);
    MemUnlock(text);
    MemFree(text);
    if (rc < 0) return rc;
  }
  return 0;
}

// False when the user stopped at File Already Exists (the dialog stays).
bool Save(const char* path) {
  const bool wrap = CheckGet(save_message::kWordWrap) == 1;
  bool append = false;
  // For a new file the question is skipped and append stays false.
  if (FileExists(path) && !AskExisting(append)) return false;
  const int16_t handle = SaveOpenTarget(path, append);
  // True although nothing was written: false is kept for a stop at the question.
  if (handle < 0) return true;
  StatusLine("Saving", kStatusPush);
  plat::Con().Idle(0);  // the terminal shows it only when asked
  if (gSave.source == SaveSource::MarkedMessages) {
    WriteMarked(handle, wrap);
    MailboxEndMarks();
  } else {
    const uint16_t editor =
        gSave.source == SaveSource::Viewer ? uint16_t{view_form::kMessage} : uint16_t{message_form::kMessage};
    SaveText(handle, EditorText(editor).c_str(), wrap, TextFilesCharset(), &gSave.replaced);
  }
  FileClose(handle);
  StatusLine(nullptr, kStatusPop);
  // The count runs over all messages of the save, so the note appears once, after the file is
  // closed.
  if (gSave.replaced > 0) NoteReplacedCharacters();
  return true;
}

int16_t SaveMessage(UiEvent* ev) {
  const ChooserControls controls{save_message::kName, save_message::kDir, save_message::kFiles, save_message::kSave,
                                 kDirWidth, gStartDir.c_str(), "*.TXT"};
  return TextFileStep(controls, save_message::kCancel, ev, Save);
}

}  // namespace

void RunSaveMessage(SaveSource source, uint16_t bar) {
  gSave.source = source;
  gSave.bar = bar;
  gSave.replaced = 0;
  gSave.positions.clear();
  if (source == SaveSource::MarkedMessages) {
    // At least one element, so that an empty list still gives a usable buffer.
    // MenuSelectedPositions cannot count more entries than the list has, which keeps n within the
    // vector.
    std::vector<int> positions(static_cast<std::size_t>(std::max<int32_t>(ListGetCount(mailbox::kList), 1)));
    const int n = MenuSelectedPositions(mailbox::kList, positions.data(), static_cast<int>(positions.size()));
    gSave.positions.assign(positions.begin(), positions.begin() + n);
  }
  RunPopup(kDlgSaveMessage, bar);
}

int16_t SaveMessageHandler(UiEvent* ev) { return TrackedHandler(ev, SaveMessage); }
int16_t FileExistsHandler(UiEvent* ev) { return TrackedHandler(ev, FileExistsDialog); }
