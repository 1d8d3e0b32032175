// The chooser's share of a chooser dialog's handler: set up on EvInit,
// follow the list into the name field, and apply what the user typed.
#include <cstring>

#include "ui/chooser/chooser.h"
#include "ui/controls/controls.h"
#include "ui/files/files.h"

namespace {

void Refresh(const ChooserControls& controls) {
  ChooserFill(controls.listId);
  ChooserShowDir(controls.outputId, controls.dirWidth);
}

// Reads and applies the name field.  FileChosen leaves the full path in name.
ChooserStep ApplyField(const ChooserControls& controls, char* name) {
  char typed[kPathSize];
  FieldGetText(controls.fieldId, typed, sizeof typed);
  if (typed[0] == '\0') return ChooserStep::Handled;
  if (PathFull(typed) < 0) return ChooserStep::Handled;
  const int16_t r = ChooserApply(typed);
  if (r == 0) {
    Refresh(controls);
    return ChooserStep::Handled;
  }
  if (r != kFileErrNoPath) return ChooserStep::Handled;  // shown already (a drive that cannot be read)
  std::strncpy(name, typed, kPathSize - 1);
  name[kPathSize - 1] = '\0';
  return ChooserStep::FileChosen;
}

}  // namespace

ChooserStep ChooserHandle(const ChooserControls& controls, UiEvent* ev, char* name) {
  switch (ev->op) {
    case EvInit:
      FieldSetMax(controls.fieldId, kChooserNameMax);
      // The host keeps the case of names: big.bin stays big.bin.
      FieldKeepCase(controls.fieldId);
      if (controls.startDir && *controls.startDir) ChooserSetDir(controls.startDir);
      if (controls.pattern) ChooserSetPattern(controls.pattern);
      Refresh(controls);
      ListShowMarks(controls.listId, 0);
      return ChooserStep::Handled;
    case EvFocusGained:
      if (ev->w2 == controls.listId) {
        ListShowMarks(controls.listId, 1);
        ChooserEntryToName(controls.listId, controls.fieldId);
        return ChooserStep::Handled;
      }
      if (ev->w1 == controls.listId) {
        ListShowMarks(controls.listId, 0);
        return ChooserStep::Handled;
      }
      return ChooserStep::NotMine;
    case EvCommand:
      if (ev->w1 == controls.listId) {
        ChooserEntryToName(controls.listId, controls.fieldId);
        return ChooserStep::Handled;
      }
      if (controls.okId != 0 && ev->w1 == controls.okId) return ApplyField(controls, name);
      return ChooserStep::NotMine;
    case EvChoose:
      if (ev->w1 == controls.fieldId) return ApplyField(controls, name);
      if (ev->w1 == controls.listId) {
        ChooserEntryToName(controls.listId, controls.fieldId);
        return ApplyField(controls, name);
      }
      return ChooserStep::NotMine;
    default:
      return ChooserStep::NotMine;
  }
}
