/*
 * Opens the Names dialogs, one command each, through MenuRunDialog, and at start-up loads the
 * names tables from their configured paths.
 */
#include "shell/names/names_screens.h"

#include <string>

#include "addressing/names_file.h"
#include "addressing/names_tables.h"
#include "shell/menu/menu_dispatch.h"
#include "shell/core/settings.h"
#include "ui/table/table.h"

void CmdAddresses(UiEvent*) { MenuRunDialog(kDlgEditAddressBook); }
void CmdMailingLists(UiEvent*) { MenuRunDialog(kDlgEditMailingList); }
void CmdPublicLists(UiEvent*) { MenuRunDialog(kDlgPublicLists); }
void CmdAddressBooks(UiEvent*) { MenuRunDialog(kDlgAddressBooks); }
void CmdMailingListFile(UiEvent*) { MenuRunDialog(kDlgMailingListFile); }

void NamesLoadAtStartup() {
  std::string paths[kNamesTableCount];
  for (int t = 0; t < kNamesTableCount; ++t) paths[t] = NamesFilePath(t);
  // Set before NamesLoadAll so that the charset is in force when the files are read.
  NamesSetFileCharset(TextFilesCharset());
  NamesLoadAll(paths, gSettings.usePublic);
}
