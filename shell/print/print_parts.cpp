#include "shell/print/print_parts.h"

#include <string>
#include <vector>

#include "addressing/names_print.h"
#include "shell/mailbox/mailbox_screen.h"
#include "shell/mailbox/mailbox_screen_line.h"
#include "shell/core/mailbox_screen_state.h"
#include "shell/menu/menu_dispatch.h"
#include "shell/print/print_device.h"
#include "shell/core/state.h"
#include "store/render.h"
#include "ui/controls/controls.h"
#include "ui/mem/mem.h"
#include "ui/msgbox/msgbox.h"
#include "ui/table/dialog_ids.h"

namespace {

constexpr int kMessageIndent = 2;
constexpr int kMessageMargin = 79;
constexpr std::size_t kListLineCut = 78;

// The record as wrapped text; false when it could not be rendered.
// The names lists' lines into the current part.
class PrinterSink : public PrintPartSink {
 public:
  // A device that cannot be opened is asked about at the first line.
  int16_t OpenPart() override {
    part_ = PrintOpenPart();
    return 0;
  }
  int16_t WriteLine(const char* text) override { return PrintWriteLine(part_, text); }
  int16_t EndPart() override {
    PrintEndPart(part_);
    return 0;
  }

 private:
  int16_t part_ = 0;
};

// The message as text, or 0 after message -500.
MemHandle Rendered(const MessageRecord& message) {
  const MemHandle text = RenderMessageText(message);
  if (!text) MsgBox(kErrNoMemory, nullptr);
  return text;
}

// Writes and frees the rendered text.
bool WriteRendered(int16_t part, MemHandle text) {
  const std::string copy(static_cast<const char*>(MemLock(text)));
  MemUnlock(text);
  MemFree(text);
  return PrintWriteWrapped(part, copy.c_str(), kMessageIndent, kMessageMargin) == 0;
}

bool WriteMessage(int16_t part, const MessageRecord& message) {
  const MemHandle text = Rendered(message);
  return text && WriteRendered(part, text);
}

}  // namespace

void PrintMarkedItems() {
  const int count = ListGetCount(mailbox::kList);
  if (count <= 0) return;
  std::vector<int> positions(static_cast<std::size_t>(count));
  const int marked = MenuSelectedPositions(mailbox::kList, positions.data(), count);
  positions.resize(static_cast<std::size_t>(marked > 0 ? marked : 0));
  if (positions.empty()) return;
  const int16_t part = PrintOpenPart();
  for (std::size_t i = 0; i < positions.size() && !PrintPartAbandoned(); ++i) {
    const int position = positions[i];
    const int32_t index = MailboxIndexAt(position);
    if (!MailboxReadCurrent(index)) continue;
    // Read only once it is on its way to the printer.
    const MemHandle text = Rendered(gCurrentMessage);
    if (!text) {
      MessageRecordRelease(gCurrentMessage);
      continue;
    }
    const int before = ListGetCount(mailbox::kList);
    MailboxMarkAsRead(position, index);
    // A list of new messages only loses the line it has just read.
    if (ListGetCount(mailbox::kList) < before)
      for (std::size_t j = i + 1; j < positions.size(); ++j) --positions[j];
    const bool written = WriteRendered(part, text);
    MessageRecordRelease(gCurrentMessage);
    if (written && i + 1 < positions.size()) PrintWriteBytes(part, "\f", 1);
  }
  PrintEndPart(part);
}

void PrintViewedMessage() {
  const int16_t part = PrintOpenPart();
  WriteMessage(part, gCurrentMessage);
  PrintEndPart(part);
}

void PrintMailboxList() {
  const int16_t part = PrintOpenPart();
  const std::string heading = "Mailbox list for " + gCurrentMailboxName + "\r\n";
  PrintWriteLine(part, heading.c_str());
  const int count = ListGetCount(mailbox::kList);
  for (int i = 0; i < count; ++i) {
    char line[kListLineSize + 1];
    if (ListGetText(mailbox::kList, i, line, sizeof line) < 0) continue;
    std::string shown(line);
    if (shown.size() > kListLineCut) shown.resize(kListLineCut);
    if (PrintWriteLine(part, shown.c_str()) < 0) break;
  }
  PrintEndPart(part);
}

void PrintNamesTable(int t) {
  PrinterSink sink;
  if (PrintNamesList(t, sink) == kErrNoMemory) MsgBox(kErrNoMemory, nullptr);
}
