// The rules of the compose screens that need no screen: the reply
// subject, the history trail and the handling word the form edits.
#pragma once
#include <cstdint>
#include <string>

#include "store/record.h"

// "Re: " and the source subject cut to 29 characters, unless the source
// already begins with "Re:" (letter case counts).
void ReplySubject(const char* source, char out[kSubjectFieldSize]);

// Trail lines: label at 0, user at 15, date at 37, time at 46, blanks
// to column 67, CR LF.
constexpr int kTrailLineLength = 70;
constexpr const char kLabelOriginated[] = "Originated by :";
constexpr const char kLabelReplied[] = "Replied by    :";
constexpr const char kLabelForwarded[] = "Forwarded by  :";
// A stored trail is cut to this many bytes (whole lines, oldest dropped
// first) before it grows, so a hostile message cannot blow up a reply.
constexpr std::size_t kTrailMaxBytes = 40 * kTrailLineLength;

std::string TrailLine(const char* label, const char* user, std::uint32_t date, std::uint32_t time);

struct TrailSource {
  const char* fromName;   // the source message's sender
  std::uint32_t date;     // and its date and time
  std::uint32_t time;
  std::string trail;      // its trail, empty when it has none
};
// The trail a reply or forward carries: the source's trail (or an
// "Originated by :" line) and one line for `actor` now.
std::string BuildTrail(const TrailSource& source, const char* label, const char* actor,
                       std::uint32_t nowDate, std::uint32_t nowTime);
// Writes "(CHANGED)" or "(UNCHANGED)" into the last line, 17 characters
// before the trail's end.  False when the trail is too short to hold it.
bool MarkForwardTrail(std::string& trail, bool changed);

// What the Handling dialog shows and sets.
struct HandlingChoice {
  int messageClass = 0;  // 0 1st, 1 2nd, 2 3rd
  bool priority = false;
  bool keepCopy = false;
  bool bulk = false;
  bool certified = false;
  bool encrypt = false;
};
HandlingChoice HandlingChoiceOf(std::uint16_t handling, std::int16_t keepCopy);
// Every bit the dialog does not show is cleared.
std::uint16_t HandlingWordOf(const HandlingChoice& choice);

// A new message's handling, encrypt mode and keep copy from the
// settings' default handling word and AUTO_SELF.
void ApplyDefaultHandling(MessageRecord& record, std::uint16_t defaultHandling, bool autoSelf);
