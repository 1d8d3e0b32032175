/*
 * Converts between the Attachments field text and a record's attachment list. Building always
 * empties the old list, then accepts only blank text; other text is refused with a message. The
 * way back reads the items in the record's block and joins them into a new text block.
 */
#include "store/attachment_list.h"

#include <string>

#include "store/bytes.h"
#include "store/notify.h"
#include "store/text_block.h"
#include "ui/msgbox/msgbox.h"

namespace {

constexpr std::int16_t kMsgWarningText = -11010;  // a warning whose text is the message buffer
constexpr std::int16_t kStopped = -11005;

bool Blank(const char* text) {
  if (!text) return true;
  for (; *text; ++text)
    if (*text != ' ') return false;
  return true;
}

void DropList(MessageRecord& record) {
  MemFree(record.attachments);
  record.attachments = 0;
  record.attachmentCount = 0;
}

}  // namespace

// The old list goes before the text is looked at, so a refusal also leaves the record without
// attachments.
std::int16_t BuildAttachmentList(const char* fieldText, MessageRecord& record) {
  DropList(record);
  if (Blank(fieldText)) return 0;
  // Files cannot be attached by this build: refuse rather than send the
  // message without what the user listed.
  MsgSetText("Files cannot be attached yet; empty the Attachments field.");
  StoreShowMessage(kMsgWarningText);
  return kStopped;
}

MemHandle AttachmentFieldText(const MessageRecord& record) {
  std::string text;
  const auto* items = static_cast<const AttachmentItem*>(MemLock(record.attachments));
  // The count is not relied on alone: the loop also stops at the number of whole items the block
  // holds, and does not start when the lock gives null.
  const int held = static_cast<int>(MemSize(record.attachments) / kAttachmentItemSize);
  for (int i = 0; items && i < record.attachmentCount && i < held; ++i) {
    const AttachmentItem& item = items[i];
    if (!text.empty()) text += ',';
    if (item.origin == kAttachFromMessage) {
      text += '(';
      text.append(item.nameArea, store_bytes::BoundedLength(item.nameArea, kAttachNameAreaSize));
      text += ')';
    } else {
      // The length is bounded by the field size, so a path that fills the field needs no closing
      // NUL.
      text.append(item.path, store_bytes::BoundedLength(item.path, kAttachPathSize));
    }
  }
  MemUnlock(record.attachments);
  return TextBlockNew(text);
}
