// What the Names dialogs share: reading fields and lists, remembering
// which item had the focus before a button acted, and saving or
// reloading the personal tables.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ui/dialog/dialog.h"

constexpr const char kMultipleSelect[] = "MULTIPLE SELECT";

std::string NamesFieldText(uint16_t id);
std::string NamesListText(uint16_t listId, int index);
// Texts of the marked lines, or of the current line when none is marked.
std::vector<std::string> NamesSelectedLines(uint16_t listId);
// Makes the line equal to text current (when there is one).
void NamesSelectLine(uint16_t listId, const std::string& text);
// Deletes the line equal to text (when there is one).
void NamesDeleteLine(uint16_t listId, const std::string& text);

// The last field or list that had the focus: buttons and accelerators act
// on it.  Call with every EvFocusGained.
class FocusMemory {
 public:
  void Track(const UiEvent* ev, std::initializer_list<uint16_t> items);
  uint16_t last = 0;
};

// The text of a route field in canonical form; a route that does not
// parse shows its message and answers false.
bool NamesCheckRoute(const std::string& typed, std::string* canonical);

// F10-Save of table 1 or 2: only when modified; a table without a file
// gets the default file in the start directory, and MAIL.INI names it
// once it has been written.  0 or the failure (shown).
int16_t NamesSaveEdited(int t);
// Esc-Cancel: a modified table is read again from its file.
void NamesCancelEdited(int t);
// F10-Save (save) or Esc-Cancel of an editing dialog, which then closes.
int16_t NamesFinishEditing(int t, bool save);
// A list of names to choose from, from the tables in the order given;
// the list box is drawn once at the end.  0 or -500.
int16_t NamesFillReceivers(uint16_t listId, std::initializer_list<int> tables);
// Loads a table from the file its slot names; list tables are checked
// for cycles as at start-up.
void NamesReloadChecked(int t);
