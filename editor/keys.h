// The editor's key table.
#pragma once
#include <cstdint>

#include "editor/core.h"

namespace editor {

// Acts on a key; false for a key the table does not name (it goes back to
// the dialog engine).  The view-only editor takes edit keys and ignores
// them.
bool HandleKey(Instance* e, uint16_t key, Painter& p);
// Takes back the "text is full" notice of a refused key, if one shows.
void ForgetFull(Instance* e);

}  // namespace editor
