// Presses, drags and clicks on the editor, and the auto-repeat of a
// button held still above or below the text or on the scroll bar.
#pragma once
#include <cstdint>

#include "editor/core.h"
#include "ui/dialog/dialog.h"

namespace editor {

enum class MouseOutcome {
  kUsed,     // acted on it
  kDropped,  // taken without effect (a drag with nothing to do)
  kReturned  // not the editor's: back to the engine
};

MouseOutcome HandleMouse(Instance* e, const UiEvent& ev, Painter& p);

}  // namespace editor
