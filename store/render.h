// A message as printable text (view, print, save to file, read receipts),
// and the short time and date texts of the mailbox list.
#pragma once
#include <cstdint>

#include "store/record.h"

constexpr int kFormatTimeSize = 7;   // " 1:30p" and its NUL
constexpr int kFormatDateSize = 9;   // "02-01-01" and its NUL

// A new block with the text, or 0 when memory ran out.  The record's
// blocks are only read.
MemHandle RenderMessageText(const MessageRecord& record);
void FormatTime(std::uint32_t packedTime, char out[kFormatTimeSize]);
void FormatDate(std::uint32_t packedDate, char out[kFormatDateSize]);
