// The "Attachment Type" dialog: the types listed in the ATTACHMENT_TYPES
// file, one chosen or none.
#pragma once
#include <cstdint>

#include "ui/dialog/dialog.h"

constexpr int kAttachmentTypeSize = 11;  // ten characters and the NUL

// Runs the dialog over the types file.  1 with the chosen type in `out`;
// 0 for no type (Esc, or the file could not be opened, which the error
// hook has reported).
int16_t ChooseAttachmentType(const char* typesFile, char* out);

int16_t AttachmentTypeHandler(UiEvent* ev);
