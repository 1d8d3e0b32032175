// A message as printable text (view, print, save to file, read receipts),
// and the short time and date texts of the mailbox list.
#pragma once
#include <cstdint>
#include <string>

#include "store/record.h"

constexpr int kFormatTimeSize = 7;   // " 1:30p" and its NUL
constexpr int kFormatDateSize = 9;   // "02-01-01" and its NUL

// A new block with the text, or 0 when memory ran out.  The record's
// blocks are only read.
MemHandle RenderMessageText(const MessageRecord& record);
// The same text, outside the pool, cut to at most `limit` bytes; a text
// that had to be cut ends in `cutNote` (within the limit) so that its
// reader knows.
std::string RenderMessageTextUpTo(const MessageRecord& record, std::size_t limit, const char* cutNote);
void FormatTime(std::uint32_t packedTime, char out[kFormatTimeSize]);
void FormatDate(std::uint32_t packedDate, char out[kFormatDateSize]);
