// The one registry of the shell: every menu command beside the label of
// its menu item, and every dialog's handler beside the dialog's name.
#pragma once
#include <span>

#include "shell/menu/menu_dispatch.h"
#include "ui/table/table.h"

struct CommandRow {
  MenuCommand id;
  const char* label;  // the menu table's label, the same constant
  MenuCommandFn fn;
};

struct DialogRow {
  DialogNumber dialog;
  const char* name;
  DlgHandler fn;
};

std::span<const CommandRow> CommandRows();
std::span<const DialogRow> DialogRows();

// Fills the dispatcher's rows and the dialog engine's handlers; the
// dialog table must be installed first.
void InstallCommands();
