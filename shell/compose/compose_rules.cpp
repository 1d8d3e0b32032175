/*
 * Derives a reply's subject, the fixed-width history trail and the handling bits from plain values
 * and records, without using the screen or shared state. BuildTrail bounds the stored trail,
 * starts a new one when nothing is left, and appends a line laid out by TrailLine.
 * MarkForwardTrail then overwrites part of that last line in place, so the two depend on the same
 * column layout. HandlingChoiceOf and HandlingWordOf convert in opposite directions, except that
 * keepCopy is held outside the word.
 */
#include "shell/compose/compose_rules.h"

#include <cstring>

#include "store/bytes.h"
#include "store/render.h"

namespace {

constexpr int kUserColumn = 15;
constexpr int kDateColumn = 37;
constexpr int kTimeColumn = 46;
// Counted back from the end, CR LF included: 70 - 17 puts the mark at column 53, after the time,
// and the 11 characters of "(UNCHANGED)" end at column 63, clear of the line break.
constexpr int kMarkFromEnd = 17;

// Removes as many characters as it inserts, so the columns to the right stay where they are and a
// short text keeps the blanks behind it.
void Put(std::string& line, int column, const char* text, std::size_t width) {
  const std::size_t n = store_bytes::BoundedLength(text, width);
  line.replace(static_cast<std::size_t>(column), n, text, n);
}

// The newest whole lines of a stored trail that leave room for one more.
std::string Bounded(const std::string& trail) {
  const std::size_t room = kTrailMaxBytes - kTrailLineLength;
  if (trail.size() <= room) return trail;
  // The search starts one byte before the cut, so a line that begins exactly there is kept. With
  // 2800 bytes of whole lines and room for 2730 it starts at 69, finds the first line's '\n' there
  // and drops just that line.
  const std::size_t from = trail.find('\n', trail.size() - room - 1);
  return from == std::string::npos ? std::string() : trail.substr(from + 1);
}

}  // namespace

void ReplySubject(const char* source, char out[kSubjectFieldSize]) {
  const std::size_t n = store_bytes::BoundedLength(source, kSubjectFieldSize - 1);
  std::string subject(source, n);
  if (subject.compare(0, 3, "Re:") != 0) subject = "Re: " + subject;
  // The prefix can add four characters to a source that was already full length, so the subject is
  // cut again to leave space for the terminator copied below.
  subject.resize(std::min<std::size_t>(subject.size(), kSubjectFieldSize - 1));
  std::memcpy(out, subject.c_str(), subject.size() + 1);
}

std::string TrailLine(const char* label, const char* user, std::uint32_t date, std::uint32_t time) {
  std::string line(kTrailLineLength - 2, ' ');
  char dateText[kFormatDateSize];
  char timeText[kFormatTimeSize];
  FormatDate(date, dateText);
  FormatTime(time, timeText);
  Put(line, 0, label, kUserColumn);
  Put(line, kUserColumn, user, kNameFieldSize - 1);
  Put(line, kDateColumn, dateText, kFormatDateSize - 1);
  Put(line, kTimeColumn, timeText, kFormatTimeSize - 1);
  return line + "\r\n";
}

std::string BuildTrail(const TrailSource& source, const char* label, const char* actor,
                       std::uint32_t nowDate, std::uint32_t nowTime) {
  std::string trail = Bounded(source.trail);
  // Also taken when Bounded found no line break to cut at and returned nothing.
  if (trail.empty()) trail = TrailLine(kLabelOriginated, source.fromName, source.date, source.time);
  return trail + TrailLine(label, actor, nowDate, nowTime);
}

bool MarkForwardTrail(std::string& trail, bool changed) {
  if (trail.size() < kMarkFromEnd) return false;
  const char* mark = changed ? "(CHANGED)" : "(UNCHANGED)";
  trail.replace(trail.size() - kMarkFromEnd, std::strlen(mark), mark);
  return true;
}

HandlingChoice HandlingChoiceOf(std::uint16_t handling, std::int16_t keepCopy) {
  HandlingChoice c;
  c.messageClass = handling & kHandlingClassMask;
  // A masked value above 2 counts as third class, so writing the choice back stores 2.
  if (c.messageClass > 2) c.messageClass = 2;
  c.priority = handling & kHandlingPriority;
  c.bulk = handling & kHandlingBulk;
  c.certified = handling & kHandlingCertified;
  c.encrypt = handling & kHandlingEncrypt;
  c.keepCopy = keepCopy != 0;
  return c;
}

std::uint16_t HandlingWordOf(const HandlingChoice& c) {
  std::uint16_t word = static_cast<std::uint16_t>(c.messageClass & kHandlingClassMask);
  if (c.priority) word |= kHandlingPriority;
  if (c.bulk) word |= kHandlingBulk;
  if (c.certified) word |= kHandlingCertified;
  if (c.encrypt) word |= kHandlingEncrypt;
  return word;
}

void ApplyDefaultHandling(MessageRecord& record, std::uint16_t defaultHandling, bool autoSelf) {
  record.handling = defaultHandling;
  record.encryptMode = (defaultHandling & kHandlingEncrypt) ? 1 : 0;
  record.keepCopy = autoSelf ? 1 : 0;
}
