#include "shell/mailbox/mailbox_screen_line.h"

#include <cstdio>
#include <cstring>

#include "store/render.h"

namespace {

constexpr int kMarksColumn = 0;
constexpr int kFromColumn = 7;
constexpr int kFromWidth = 23;
constexpr int kSubjectColumn = 25;
constexpr int kSubjectWidth = 29;
constexpr int kDateColumn = 57;
constexpr int kTimeColumn = 66;

constexpr uint16_t kViaMask = kHandlingViaCc | kHandlingViaBcc;

// Copies the text's characters (up to its NUL or `width`), leaving the
// rest of the line as it was.
void Put(char* line, int column, const char* text, int width) {
  for (int i = 0; i < width && text[i]; ++i) line[column + i] = text[i];
}

}  // namespace

void BuildListLine(const IndexSummary& s, int32_t index, char out[kListLineSize]) {
  std::memset(out, ' ', kListLineIndexColumn);
  if (s.flags & kSummaryDraft) {
    Put(out, kMarksColumn, "DRAFT", 5);
  } else {
    out[0] = (s.handling & kHandlingPriority) ? '!' : static_cast<char>('1' + (s.handling & kHandlingClassMask));
    out[1] = (s.flags & kSummaryHasEnclosures) ? 'A' : '-';
    const uint16_t via = s.handling & kViaMask;
    out[2] = via == kHandlingViaCc ? 'C' : via == kHandlingViaBcc ? 'B' : '-';
    out[3] = s.isNew ? 'N' : '-';
  }
  Put(out, kFromColumn, s.fromName, kFromWidth);
  Put(out, kSubjectColumn, s.subject, kSubjectWidth);
  char date[kFormatDateSize];
  char time[kFormatTimeSize];
  FormatDate(s.date, date);
  FormatTime(s.time, time);
  Put(out, kDateColumn, date, kFormatDateSize - 1);
  Put(out, kTimeColumn, time, kFormatTimeSize - 1);
  std::snprintf(out + kListLineIndexColumn, kListLineSize - kListLineIndexColumn, "%ld",
                static_cast<long>(index));
}

int32_t ListLineIndex(const char* line) {
  if (!line || std::strlen(line) <= static_cast<size_t>(kListLineIndexColumn)) return -1;
  long value = 0;
  const char* p = line + kListLineIndexColumn;
  if (*p < '0' || *p > '9') return -1;
  for (; *p >= '0' && *p <= '9'; ++p) value = value * 10 + (*p - '0');
  return static_cast<int32_t>(value);
}
