// The file chooser: a name field, a "Dir:" output field and a sorted list
// of "[..]", the drives as [-X-], the subdirectories as [NAME] and the
// files matching the current pattern.  The operations below and the
// reusable handler protocol serve every chooser dialog.
#pragma once
#include <cstdint>

#include "ui/dialog/dialog.h"

constexpr int kChooserPatternSize = 14;  // up to 13 characters
constexpr int kChooserNameMax = 71;      // the name field's maximum length

// Current file pattern ("*.*" until set).
const char* ChooserPattern();
void ChooserSetPattern(const char* pattern);

// Rebuilds the list from the current directory (drawing suspended meanwhile).
int16_t ChooserFill(uint16_t listId);
// Current drive, directory and pattern, shortened to width.
int16_t ChooserShowDir(uint16_t outputId, int width);
// Current list entry into the name field: [-X-] -> X:, [..] -> .., [NAME] -> NAME.
int16_t ChooserEntryToName(uint16_t listId, uint16_t fieldId);
// 0 when name named a directory, a drive or a pattern (current directory or
// pattern changed); -1270 otherwise (a file: the caller goes on with it).
int16_t ChooserApply(const char* name);
// Changes to the path's drive and directory; 0, or -1 after restoring.
int16_t ChooserSetDir(const char* path);

// ---- the chooser dialog protocol ------------------------------------------
struct ChooserControls {
  uint16_t fieldId;      // name field
  uint16_t outputId;     // "Dir:" output field
  uint16_t listId;       // the sorted list
  uint16_t okId;         // OK button (0: none)
  int dirWidth;          // width of the "Dir:" field
  const char* startDir;  // directory to start in (null or "": stay)
  const char* pattern;   // file pattern to start with (null: keep)
};
// What ChooserHandle made of an event.
enum class ChooserStep {
  NotMine,   // the event is the handler's own business
  Handled,   // consumed (the dialog stays)
  FileChosen // the name field names a file: it is in `name` (full path)
};
// Runs the chooser's part of a dialog handler.  On FileChosen `name`
// (of kPathSize bytes) holds the full path of the chosen file.
ChooserStep ChooserHandle(const ChooserControls& controls, UiEvent* ev, char* name);
