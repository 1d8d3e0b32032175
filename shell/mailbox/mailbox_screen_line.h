// One line of the mailbox list: status marks, From, Subject, date and time
// in fixed columns, then the message's index after column 85.
#pragma once
#include <cstdint>

#include "store/record.h"

constexpr int kListLineIndexColumn = 85;
constexpr int kListLineSize = kListLineIndexColumn + 12;  // index digits and the NUL

// Builds the line for a summary and its index in the mailbox.
void BuildListLine(const IndexSummary& summary, int32_t index, char out[kListLineSize]);
// The index a line carries, or -1 when it has none.
int32_t ListLineIndex(const char* line);
