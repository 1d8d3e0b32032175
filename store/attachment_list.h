// The compose form's Attachments field and the record's attachment list.
#pragma once
#include <cstdint>

#include "store/record.h"

// Empties the record's list and builds it from the field text (elements
// separated by ","; a path, optionally ";" and a type).  0, or -11005
// after the user was told why the list was refused.  An empty or blank
// field gives no attachments.
std::int16_t BuildAttachmentList(const char* fieldText, MessageRecord& record);

// The field text of a list: a file's path, or "(" name ")" for an
// attachment carried from a stored message, joined with ",".  A new
// block, or 0 when memory ran out; an empty list gives an empty text.
MemHandle AttachmentFieldText(const MessageRecord& record);
