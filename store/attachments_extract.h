// Writing a received attachment back to a file, and the file name an
// attachment may be given when its own name comes from outside.
#pragma once
#include <cstdint>

#include "store/record.h"
#include "ui/msgbox/codes.h"

// What SafeAttachmentName made of a name.
enum class NameVerdict { Kept, Reduced, Refused };
constexpr int kSafeNameSize = kAttachNameAreaSize;
// A name taken from a received message, made fit to create in a chosen
// directory: the last component only, no drive, no control or reserved
// characters, no leading or trailing dots or blanks, never a device name.
// `out` (kSafeNameSize bytes) is empty when refused.
NameVerdict SafeAttachmentName(const char* name, char* out);
// The name with control characters shown as '?', for titles and notices.
void PrintableName(const char* name, char* out, int size);

// Writes the attachment into `target` (a full path).  An existing file
// asks "File exists, overwrite it ?" first.  The bytes go to a new file
// beside the target, which replaces the target only once it holds the
// whole attachment with its time stamp.  1 written; 0 when the user said
// no; a negative code otherwise (shown, except kStoreErrDamaged: the
// stored section is cut short or is not an attachment).
std::int16_t ExtractAttachment(const AttachmentItem& item, const char* target);
