// What the attachment, save and search pop-ups share: the help-context
// bookkeeping around a handler, the menu bar a pop-up shows (it depends on
// the screen that opened it), and a warning in words of our own.
#pragma once
#include <cstdint>

#include "ui/chooser/chooser.h"
#include "ui/dialog/dialog.h"

// Bar ids of the pop-ups opened from each screen.
constexpr uint16_t kBarFromMain = 2;
constexpr uint16_t kBarFromCompose = 4;
constexpr uint16_t kBarFromView = 6;

// Runs `inner` with the help context tracked and menu commands sent to the
// dispatcher; a closing answer gives the dialog's entry back.
int16_t TrackedHandler(UiEvent* ev, DlgHandler inner);
// Rewrites the menu-bar item of a dialog's definition.
void SetPopupBar(int dialog, uint16_t bar);
// Runs the dialog with that bar (-500 shown on failure, as every command
// does).
int16_t RunPopup(int dialog, uint16_t bar);
// "WARNING" box with the text.
void ShowWarning(const char* text);
// True when a chooser's name field still holds its list's current entry
// (a name picked from the list, which keeps its extension as it is).
bool ChooserNameIsEntry(uint16_t fieldId, uint16_t listId);
// The handler step of a text-file dialog (Save, Insert): a typed name
// without an extension gets ".TXT", a name picked from the list stays as
// it is; `chosen` acts on the file and answers whether the dialog closes.
int16_t TextFileStep(const ChooserControls& controls, uint16_t cancelId, UiEvent* ev,
                     bool (*chosen)(const char* path));
