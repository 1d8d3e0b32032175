/*
 * Builds sample messages and stores them in a user's mailbox through the mail store. DemoMessages
 * composes a list of SeedMessage values, and SeedMailbox opens the mailbox and stores them in list
 * order. For each message the code fills a MessageRecord, writes it to a newly added slot and then
 * writes the matching index summary. Text and attachment lists live in pool blocks referred to by
 * handles, so the memory pool must be running before SeedMailbox is called. A negative code from
 * one of these steps ends the run and goes back to the caller.
 */
#include "tools/demoseed/seed.h"

#include <cstdio>
#include <cstring>

#include "platform/sys/clock.h"
#include "store/mailbox.h"
#include "store/message.h"
#include "store/render.h"
#include "ui/files/files.h"
#include "ui/mem/mem.h"

namespace {

// Copies the text with its closing zero into a new pool block. Empty text still gets a one-byte
// block, so a 0 handle means that the allocation failed, not that the text was empty.
MemHandle TextBlock(const std::string& text) {
  const MemHandle h = MemAlloc(static_cast<uint32_t>(text.size() + 1));
  if (!h) return 0;
  std::memcpy(MemLock(h), text.c_str(), text.size() + 1);
  MemUnlock(h);
  return h;
}

// N is deduced from the array itself, so the limit follows the field's declared size. Longer text
// is cut to N - 1 characters and the field still ends in a zero.
template <std::size_t N>
void Copy(char (&field)[N], const std::string& text) {
  std::snprintf(field, N, "%s", text.c_str());
}

// The enclosure's name area: the file name and ";" and its type.
std::string NameArea(const std::string& path) {
  // Both separators count, as the path may be a DOS or a host one: "C:\DOCS/FIGURES.TXT" gives
  // "FIGURES.TXT;TEXT".
  const std::size_t cut = path.find_last_of("\\/");
  return (cut == std::string::npos ? path : path.substr(cut + 1)) + ";TEXT";
}

// Returns 0, or -500 when a pool block cannot be had. The record may then be half filled; cleanup
// is left to AddOne, which calls MessageRecordRelease after a failure too.
int16_t FillRecord(const SeedMessage& m, int ordinal, MessageRecord& r) {
  Copy(r.fromName, m.from);
  Copy(r.toName, m.to);
  Copy(r.subject, m.subject);
  r.handling = m.handling;
  r.draftFlags = m.draft ? kDraftFlag : 0;
  // The default time keeps messages in order by stepping one minute each and carrying into the
  // hour: ordinal 75 gives 9 + 1 and 15, so 10:15.
  r.time = m.time ? m.time : plat::PackTime(9 + ordinal / 60, ordinal % 60, 0, 0);
  r.date = m.date ? m.date : plat::PackDate(2024, 3, 1);
  r.body = TextBlock(m.body);
  if (!r.body) return -500;
  // The length leaves out the closing zero that TextBlock added.
  r.bodyLength = static_cast<int16_t>(m.body.size());
  if (!m.cc.empty() && !(r.ccText = TextBlock(m.cc))) return -500;
  if (!m.trail.empty() && !(r.trailText = TextBlock(m.trail))) return -500;
  // moreAttachments counts only beside a first attachment; without one it is ignored.
  if (m.attachment.empty()) return 0;
  std::vector<std::string> files = {m.attachment};
  files.insert(files.end(), m.moreAttachments.begin(), m.moreAttachments.end());
  r.attachments = MemAlloc(static_cast<uint32_t>(kAttachmentItemSize * files.size()));
  if (!r.attachments) return -500;
  auto* items = static_cast<AttachmentItem*>(MemLock(r.attachments));
  for (std::size_t i = 0; i < files.size(); ++i) {
    // Clears the whole item first, so fields not set below hold zero rather than what the block
    // held before.
    std::memset(&items[i], 0, sizeof items[i]);
    items[i].origin = kAttachFromFile;
    Copy(items[i].nameArea, NameArea(files[i]));
    Copy(items[i].path, files[i] + ";TEXT");
  }
  MemUnlock(r.attachments);
  r.attachmentCount = static_cast<int16_t>(files.size());
  return 0;
}

int16_t AddOne(MailboxSlot* box, const SeedMessage& m, int ordinal) {
  MessageRecord r;
  MessageRecordInit(r);
  int16_t rc = FillRecord(m, ordinal, r);
  // The slot is added only once the record is complete, so running out of memory leaves no slot
  // behind.
  const int32_t index = rc < 0 ? rc : AddMessageSlot(box);
  if (index < 0) {
    MessageRecordRelease(r);
    return static_cast<int16_t>(index);
  }
  rc = WriteMessage(MailboxStream(box), r);
  // Closed before rc is looked at, so a failed write does not leave the message file open.
  CloseMessageFile(box);
  IndexSummary summary;
  // The summary is drawn from the record, so this must come before the release below.
  SummaryFromRecord(r, summary);
  summary.isNew = m.isNew ? 1 : 0;
  MessageRecordRelease(r);
  if (rc < 0) return rc;
  // WriteSummary is given no index, so the new slot is made the current one first.
  box->currentIndex = index;
  return WriteSummary(box, summary);
}

}  // namespace

int16_t SeedMailbox(const std::string& root, const std::string& user,
                    const std::vector<SeedMessage>& messages) {
  std::string base = root;
  if (!base.empty() && base.back() != '\\' && base.back() != '/') base += '\\';
  MailboxSlot* box = OpenMailbox(user.c_str(), base.c_str());
  // Makes sure the caller sees a negative code even if the store recorded none.
  if (!box) return MailboxLastError() < 0 ? MailboxLastError() : -1;
  int16_t rc = 0;
  for (std::size_t i = 0; i < messages.size() && rc >= 0; ++i)
    rc = AddOne(box, messages[i], static_cast<int>(i));
  // Reached after a failed message as well, so the mailbox is closed either way.
  MailboxClose(box, false);
  return rc;
}

std::string TrailLine(const std::string& label, const std::string& user, uint32_t date, uint32_t time) {
  char d[kFormatDateSize], t[kFormatTimeSize];
  FormatDate(date, d);
  FormatTime(time, t);
  char line[80];
  // Width and precision are equal in each column, so short text is padded and long text cut; the
  // date starts at column 37 (15 + 22) whatever the name's length.
  std::snprintf(line, sizeof line, "%-15.15s%-22.22s%-9.9s%-21.21s\r\n", label.c_str(), user.c_str(), d, t);
  return line;
}

namespace {

// "ALICE" -> "Alice", for the signatures.
std::string Signature(const std::string& name) {
  // The first character is kept and only A to Z change after it, so "MARY-ANN" becomes "Mary-ann".
  std::string out = name;
  for (std::size_t i = 1; i < out.size(); ++i)
    if (out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] - 'A' + 'a');
  return out;
}

}  // namespace

std::vector<SeedMessage> DemoMessages(const std::string& user, const std::vector<std::string>& users,
                                      const std::string& attachmentPath, const std::string& secondAttachmentPath) {
  // The others of the demo: every message comes from one of them, so a
  // reply, a receipt or the draft always reaches someone.
  std::vector<std::string> others;
  for (const std::string& u : users)
    if (u != user) others.push_back(u);
  // Keeps others[0] valid when the user is alone in the list; the messages then come from the
  // user.
  if (others.empty()) others.push_back(user);
  const std::string first = others[0];
  // With the default names, ALICE gets BOB and CAROL; with only one other user, both roles fall to
  // that one.
  const std::string second = others.size() > 1 ? others[1] : others[0];
  const std::string me = Signature(user), one = Signature(first), two = Signature(second);

  auto make = [&](const std::string& from, const std::string& to, const std::string& subject, const std::string& body,
                  uint16_t handling, bool isNew) {
    SeedMessage m;
    m.from = from;
    m.to = to;
    m.subject = subject;
    m.body = body;
    m.handling = handling;
    m.isNew = isNew;
    return m;
  };
  std::vector<SeedMessage> m;
  m.push_back(make(second, user, "Welcome to Orvel",
                   "Hello " + me + ",\r\n\r\nThis is your mailbox. Move with the arrow keys, press Enter to read a\r\n"
                   "message and Esc to come back. F3 opens the Mailbox menu; Ctrl-R answers me.\r\n\r\n" + two + "\r\n",
                   0, false));
  m.push_back(make(first, user, "Quarterly figures",
                   me + ",\r\n\r\nthe figures are in the enclosed file.\r\n\r\n" + one + "\r\n", 1, false));
  m.back().attachment = attachmentPath;
  // A reply to the user's own question, with the trail of both steps.
  SeedMessage reply = make(first, user, "Re: The new printer",
                           "It is on the second floor, next to the kitchen.\r\n\r\n" + one + "\r\n", 0, false);
  // Both steps are dated before the reply, which as the third message is stamped 9:02 on 1 March
  // by default.
  reply.trail = TrailLine("Originated by :", user, plat::PackDate(2024, 2, 28), plat::PackTime(16, 5, 0, 0)) +
                TrailLine("Replied by    :", first, plat::PackDate(2024, 3, 1), plat::PackTime(8, 40, 0, 0));
  m.push_back(reply);
  m.push_back(make(second, user, "Team meeting notes",
                   "Notes of Monday's meeting, for the three of us.\r\n\r\n" + two + "\r\n", kHandlingViaCc, false));
  m.back().cc = first;
  m.push_back(make(first, user, "Parking during the works",
                   "The car park is closed next week. A third-class notice.\r\n\r\n" + one + "\r\n", 2, false));
  m.push_back(make(second, user, "Please confirm the meeting",
                   "Can you confirm Thursday at ten? This message asks for a receipt.\r\n\r\n" + two + "\r\n",
                   static_cast<uint16_t>(kHandlingCertified | kHandlingPriority), false));
  // The user's own draft, to someone who can receive it.
  m.push_back(make(user, first, "Notes for " + one + " (unfinished)",
                   one + ",\r\n\r\nabout the figures: ", 0, false));
  m.back().draft = true;
  m.push_back(make(second, user, "Lunch on Friday?", "Shall we have lunch on Friday?\r\n\r\n" + two + "\r\n", 0, true));
  // Without a second path the list ends at eight messages instead of nine.
  if (!secondAttachmentPath.empty()) {
    SeedMessage files = make(first, user, "Two files for the report",
                             "Both files are enclosed; extract them with F3, then Extract.\r\n\r\n" + one + "\r\n", 0,
                             true);
    files.attachment = attachmentPath;
    files.moreAttachments = {secondAttachmentPath};
    m.push_back(files);
  }
  return m;
}
