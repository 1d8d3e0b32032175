// A record's attachment list: built from the Attachments field text and
// turned back into it, edited item by item, and its size in K.
#pragma once
#include <cstdint>

#include "store/record.h"
#include "ui/msgbox/codes.h"

// The item at `index` copied out; false outside the list.
bool AttachmentAt(const MessageRecord& record, int index, AttachmentItem& out);
// Frees the list; the record then has an empty list block (0 when memory
// ran out) and a count of 0.
void AttachmentListReset(MessageRecord& record);

// Appends an origin-0 item for `path` (a full path, ";" and a type may
// follow) with `size`: 0, -11030 when an item names the same file, -1270
// when the path does not fit an item, -500.  Nothing is shown.
std::int16_t AttachmentAppend(MessageRecord& record, const char* path, std::uint32_t size);
// Opens the file (cut at ";") read-only, others may not write; a failure
// is shown by the file layer and its code returned.  Otherwise appends as
// above, showing -11030 or -500 when the append fails.
std::int16_t AttachmentAddFile(MessageRecord& record, const char* path);
void AttachmentRemove(MessageRecord& record, int index);
// Index of the first item whose name area text equals `name`, or -1.
int AttachmentFind(const MessageRecord& record, const char* name);

// (1024 + bytes) / 1024, or 0 for no items.
std::uint32_t AttachmentSizeK(std::uint64_t totalBytes, int itemCount);
std::uint64_t AttachmentTotalBytes(const MessageRecord& record);

// The name as an item shows it: the name area up to its first NUL.
void AttachmentName(const AttachmentItem& item, char out[kAttachNameAreaSize]);

// Empties the list and builds it from the field text: elements separated
// by ",", each a path with an optional ";" and type.  A file that cannot be
// opened asks "Can't find attachment, continue ?" (yes skips it).  0, or
// -11005 after the user stopped or an element could not be added (the
// list is then empty).
std::int16_t AttachmentListFromText(MessageRecord& record, const char* text);
// The field text of the list: paths, or "(NAME)" for items carried from a
// stored message, joined by ",".  A new block, 0 when memory ran out.
MemHandle AttachmentListText(const MessageRecord& record);
