#include "tools/demoseed/seed.h"

#include <cstdio>
#include <cstring>

#include "platform/sys/clock.h"
#include "store/mailbox.h"
#include "store/message.h"
#include "ui/files/files.h"
#include "ui/mem/mem.h"

namespace {

MemHandle TextBlock(const std::string& text) {
  const MemHandle h = MemAlloc(static_cast<uint32_t>(text.size() + 1));
  if (!h) return 0;
  std::memcpy(MemLock(h), text.c_str(), text.size() + 1);
  MemUnlock(h);
  return h;
}

template <std::size_t N>
void Copy(char (&field)[N], const std::string& text) {
  std::snprintf(field, N, "%s", text.c_str());
}

// The enclosure's name area: the file name and ";" and its type.
std::string NameArea(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\/");
  return (cut == std::string::npos ? path : path.substr(cut + 1)) + ";TEXT";
}

int16_t FillRecord(const SeedMessage& m, int ordinal, MessageRecord& r) {
  Copy(r.fromName, m.from);
  Copy(r.toName, m.to);
  Copy(r.subject, m.subject);
  r.handling = m.handling;
  r.draftFlags = m.draft ? kDraftFlag : 0;
  r.time = m.time ? m.time : plat::PackTime(9 + ordinal / 60, ordinal % 60, 0, 0);
  r.date = m.date ? m.date : plat::PackDate(2024, 3, 1);
  r.body = TextBlock(m.body);
  if (!r.body) return -500;
  r.bodyLength = static_cast<int16_t>(m.body.size());
  if (m.attachment.empty()) return 0;
  r.attachments = MemAlloc(kAttachmentItemSize);
  if (!r.attachments) return -500;
  auto* item = static_cast<AttachmentItem*>(MemLock(r.attachments));
  std::memset(item, 0, sizeof *item);
  item->origin = kAttachFromFile;
  Copy(item->nameArea, NameArea(m.attachment));
  Copy(item->path, m.attachment + ";TEXT");
  MemUnlock(r.attachments);
  r.attachmentCount = 1;
  return 0;
}

int16_t AddOne(MailboxSlot* box, const SeedMessage& m, int ordinal) {
  MessageRecord r;
  MessageRecordInit(r);
  int16_t rc = FillRecord(m, ordinal, r);
  const int32_t index = rc < 0 ? rc : AddMessageSlot(box);
  if (index < 0) {
    MessageRecordRelease(r);
    return static_cast<int16_t>(index);
  }
  rc = WriteMessage(MailboxStream(box), r);
  CloseMessageFile(box);
  IndexSummary summary;
  SummaryFromRecord(r, summary);
  summary.isNew = m.isNew ? 1 : 0;
  MessageRecordRelease(r);
  if (rc < 0) return rc;
  box->currentIndex = index;
  return WriteSummary(box, summary);
}

}  // namespace

int16_t SeedMailbox(const std::string& root, const std::string& user,
                    const std::vector<SeedMessage>& messages) {
  std::string base = root;
  if (!base.empty() && base.back() != '\\' && base.back() != '/') base += '\\';
  MailboxSlot* box = OpenMailbox(user.c_str(), base.c_str());
  if (!box) return MailboxLastError() < 0 ? MailboxLastError() : -1;
  int16_t rc = 0;
  for (std::size_t i = 0; i < messages.size() && rc >= 0; ++i)
    rc = AddOne(box, messages[i], static_cast<int>(i));
  MailboxClose(box, false);
  return rc;
}

std::vector<SeedMessage> DemoMessages(const std::string& user, const std::string& attachmentPath) {
  std::vector<SeedMessage> m(5);
  m[0] = {"CAROL", user, "Welcome to Orvel",
          "Hello,\r\n\r\nThis is your mailbox. Move with the arrow keys, press Enter to read a\r\n"
          "message and Esc to come back. F3 opens the Mailbox menu.\r\n\r\nCarol\r\n",
          0, false, false, "", 0, 0};
  m[1] = {"BOB", user, "Quarterly figures",
          "The figures are in the enclosed file.\r\n\r\nBob\r\n", 1, false, false, attachmentPath, 0, 0};
  m[2] = {"DAVID", user, "Please confirm the meeting",
          "Can you confirm Thursday at ten? This message asks for a receipt.\r\n",
          static_cast<uint16_t>(kHandlingCertified | kHandlingPriority), false, false, "", 0, 0};
  m[3] = {user, "BOB", "Notes for Bob (unfinished)", "Bob,\r\n\r\nabout the figures: ", 0, false, true,
          "", 0, 0};
  m[4] = {"CAROL", user, "Lunch on Friday?", "Shall we have lunch on Friday?\r\n", 0, true, false, "",
          0, 0};
  return m;
}
