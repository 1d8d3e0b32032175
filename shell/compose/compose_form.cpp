// Taking the compose form into a message record.
#include <cstdio>
#include <cstring>
#include <string>

#include "editor/editor.h"
#include "platform/sys/clock.h"
#include "shell/compose/compose.h"
#include "shell/compose/compose_rules.h"
#include "shell/core/compose_state.h"
#include "shell/login/login.h"
#include "shell/core/state.h"
#include "store/attachments.h"
#include "store/text_block.h"
#include "ui/controls/controls.h"
#include "ui/msgbox/msgbox.h"
#include "ui/table/dialog_ids.h"
#include "ui/table/table.h"

namespace {

// Negative like the error codes, so callers that test for a result below 0 stop here too.
constexpr int16_t kNoPassword = -1;

// An empty field gives no block.  False when memory ran out.
bool FieldIntoBlock(uint16_t id, MemHandle& block) {
  const std::string text = ComposeFieldText(id);
  // An empty field counts as success and leaves the block handle untouched.
  if (text.empty()) return true;
  block = TextBlockNew(text);
  return block != 0;
}

// Gives the record a block of its own, so releasing the record leaves the compose screen's
// attachment list intact. Returns 0 when the allocation fails.
MemHandle CopyBlock(MemHandle from) {
  const std::uint32_t size = MemSize(from);
  const MemHandle to = MemAlloc(size);
  if (!to) return 0;
  std::memcpy(MemLock(to), MemLock(from), size);
  MemUnlock(from);
  MemUnlock(to);
  return to;
}

int16_t BodyIntoRecord(MessageRecord& out) {
  const int32_t length = EditorGetLength(message_form::kMessage);
  // One byte more than the text for the NUL, so an empty message still gives a valid one-byte
  // buffer. The string is then cut at the first NUL.
  std::string body(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
  EditorGetText(message_form::kMessage, body.data(), static_cast<int>(body.size()));
  body.resize(std::strlen(body.c_str()));
  out.body = TextBlockNew(body);
  // Unlike the address fields, an empty body still asks for a block, so a zero handle here means
  // failure.
  if (!out.body) return kErrNoMemory;
  out.bodyLength = static_cast<int16_t>(body.size());
  return 0;
}

// A forward carries over the source's attachments and always gets a trail block. The other forms
// store a trail only when there is one and build their attachment list from the field's text.
int16_t CarriedIntoRecord(MessageRecord& out) {
  if (gCompose.kind == kDlgForwardForm) {
    // The marking is done on a copy; gCompose.trail stays unmarked, so taking the form again after
    // a failed send does not mark it twice.
    std::string trail = gCompose.trail;
    MarkForwardTrail(trail, EditorIsModified(message_form::kMessage) > 0);
    if (!(out.trailText = TextBlockNew(trail))) return kErrNoMemory;
    if (gCompose.attachments) {
      if (!(out.attachments = CopyBlock(gCompose.attachments))) return kErrNoMemory;
      out.attachmentCount = gCompose.attachmentCount;
    }
    return 0;
  }
  if (!gCompose.trail.empty() && !(out.trailText = TextBlockNew(gCompose.trail))) return kErrNoMemory;
  return AttachmentListFromText(out, ComposeFieldText(message_form::kAttachments).c_str());
}

// `unattended`: nobody can be asked (a hang-up): a From that is not
// logged in becomes the shown mailbox's name, and the attachments stay
// out, as a draft drops them anyway.
int16_t Fill(MessageRecord& out, bool unattended = false) {
  // The sender is checked before any block is allocated. Later failures return with the record
  // partly filled, and the two callers below release it.
  std::string from = ComposeFieldText(message_form::kFrom);
  if (!IsLoggedIn(from.c_str())) {
    if (!unattended) return kMsgFromNotLoggedIn;
    from = gCurrentMailboxName;
  }
  // Names and subjects too long for their fixed arrays are cut, and the result is still
  // terminated.
  std::snprintf(out.fromName, sizeof out.fromName, "%s", from.c_str());
  std::snprintf(out.subject, sizeof out.subject, "%s", ComposeFieldText(message_form::kSubject).c_str());
  out.time = ClockTime();
  out.date = ClockDate();
  out.handling = gCompose.handling;
  out.encryptMode = gCompose.encryptMode;
  out.keepCopy = gCompose.keepCopy;
  if (int16_t r = BodyIntoRecord(out); r < 0) return r;
  if (!FieldIntoBlock(message_form::kTo, out.toText) || !FieldIntoBlock(message_form::kCc, out.ccText) ||
      !FieldIntoBlock(message_form::kBcc, out.bccText))
    return kErrNoMemory;
  if (unattended) {
    if (!gCompose.trail.empty() && !(out.trailText = TextBlockNew(gCompose.trail))) return kErrNoMemory;
    return 0;
  }
  return CarriedIntoRecord(out);
}

}  // namespace

std::string ComposeFieldText(uint16_t id) {
  // For a length of 5, a 6-byte buffer takes the text and its NUL, and the string then shrinks to
  // the characters actually copied.
  const int length = FieldGetLength(id);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  FieldGetText(id, text.data(), length + 1);
  text.resize(std::strlen(text.c_str()));
  return text;
}

// Shows no message box and asks no question, so a failure is reported only through the negative
// result. The record is already released by then.
int16_t ComposeTakeFormUnattended(MessageRecord& out) {
  MessageRecordInit(out);
  const int16_t r = Fill(out, true);
  if (r < 0) MessageRecordRelease(out);
  // No password can be asked: the draft is stored plain, its handling
  // word still asking for encryption when it is sent.
  out.encryptMode = 0;
  return r;
}

int16_t ComposeTakeForm(MessageRecord& out) {
  MessageRecordInit(out);
  const int16_t r = Fill(out);
  if (r < 0) {
    // Released before the message box opens, so on every negative return the caller has nothing to
    // free.
    MessageRecordRelease(out);
    MsgBox(r, nullptr);
    return r;
  }
  if (out.encryptMode != 0) {
    char password[kPasswordFieldSize] = "";
    // The result is not needed: a dialog that could not run leaves the password empty, just as
    // Cancel does, and either way the form is not taken.
    AskEncryptionPassword(password);
    if (password[0] == '\0') {
      MessageRecordRelease(out);
      return kNoPassword;
    }
    std::memcpy(out.password, password, sizeof password);
    // Clears the local copy; the caller wipes the one in the record.
    std::memset(password, 0, sizeof password);
  }
  return 0;
}
