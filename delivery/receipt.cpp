/*
 * Builds a receipt for a certified message and mails it to a single name. SendReceipt settles the
 * address first, then renders the original into the body, fills a fresh record in the name of the
 * current mailbox and hands it to SendMessage. The receipt takes over the original's password and
 * encryption mode.
 */
#include "delivery/receipt.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "addressing/route.h"
#include "ui/msgbox/delivery_log.h"
#include "delivery/send.h"
#include "platform/sys/clock.h"
#include "store/message.h"
#include "store/render.h"
#include "store/text_block.h"
#include "ui/msgbox/msgbox.h"

namespace {

constexpr char kReadText[] = "The following message has been read:\r\n\r\n";
constexpr char kDeletedText[] = "The following message has been deleted without being read:\r\n\r\n";
constexpr char kSubjectPrefix[] = "Rcpt: ";
// Body length is a signed 16-bit count.
constexpr std::size_t kBodyMax = 32766;

// The one name a receipt goes to.  The sender text of a stored message is
// outside input: only its first name counts, so a crafted text cannot
// make the reader's client mail a list or several people.
std::string ReceiptAddress(const MessageRecord& m) {
  char name[kNameFieldSize] = "";
  if (m.senderText) {
    const std::string sender = TextBlockRead(m.senderText, 4 * kNameFieldSize);
    RouteFirstElement(sender.c_str(), static_cast<std::uint32_t>(sender.size()), name);
  }
  // Without a first element the fixed name field stands in; the buffer starts zeroed, so copying
  // at most kNameFieldSize - 1 bytes leaves a terminator.
  if (name[0] == '\0') std::memcpy(name, m.fromName, strnlen(m.fromName, kNameFieldSize - 1));
  std::string address;
  // Stops at the first character not allowed in a name, so nothing after it reaches the address.
  for (const char* p = name; *p && IsNameChar(static_cast<unsigned char>(*p)); ++p) address += *p;
  while (!address.empty() && address.back() == ' ') address.pop_back();
  return address;
}

}  // namespace

void SendReceipt(const MessageRecord& message, ReceiptKind kind) {
  if (!(message.handling & kHandlingCertified)) return;
  const std::string address = ReceiptAddress(message);
  if (address.empty()) return;

  const MemHandle rendered = RenderMessageText(message);
  if (!rendered) {
    MsgBox(kErrNoMemory, nullptr);
    return;
  }
  std::string body = kind == kReceiptRead ? kReadText : kDeletedText;
  body += TextBlockRead(rendered);
  MemFree(rendered);
  // Cut before the cast to bodyLength: a 40000-byte body becomes 32766, which still fits the
  // signed count.
  if (body.size() > kBodyMax) body.resize(kBodyMax);

  MessageRecord r;
  MessageRecordInit(r);
  const SendEnvironment env = SendCurrentEnvironment();
  std::snprintf(r.fromName, sizeof r.fromName, "%s", env.currentMailbox.c_str());
  const std::string subject = kSubjectPrefix + std::string(message.subject, strnlen(message.subject, kSubjectFieldSize - 1));
  std::snprintf(r.subject, sizeof r.subject, "%s", subject.c_str());
  std::memcpy(r.password, message.password, sizeof r.password);
  r.encryptMode = message.encryptMode;
  // Of the original's handling word, the encrypt bit alone is carried over.
  r.handling = static_cast<std::uint16_t>(1 | (message.handling & kHandlingEncrypt));
  r.time = ClockTime();
  r.date = ClockDate();
  r.toText = TextBlockNew(address);
  r.body = TextBlockNew(body);
  r.bodyLength = static_cast<std::int16_t>(body.size());
  if (r.toText && r.body) {
    SendMessage(r);
  } else {
    MsgBox(kErrNoMemory, nullptr);
  }
  // SendMessage adds its lines to the shared log; this drops them, along with any that were there
  // before.
  DeliveryLogClear();
  MessageRecordRelease(r);
  std::memset(r.password, 0, sizeof r.password);
}
