#include "shell/names/names_screens.h"

#include <string>

#include "addressing/names_file.h"
#include "addressing/names_tables.h"
#include "shell/menu/menu_dispatch.h"
#include "shell/names/names_screens_internal.h"
#include "shell/core/settings.h"
#include "ui/table/table.h"

namespace {

constexpr uint16_t kCmdAddresses = 277, kCmdMailingLists = 278, kCmdPublicLists = 279,
                   kCmdAddressBooks = 280, kCmdMailingListFile = 281;

void CmdAddresses(UiEvent*) { MenuRunDialog(kDlgEditAddressBook); }
void CmdMailingLists(UiEvent*) { MenuRunDialog(kDlgEditMailingList); }
void CmdPublicLists(UiEvent*) { MenuRunDialog(kDlgPublicLists); }
void CmdAddressBooks(UiEvent*) { MenuRunDialog(kDlgAddressBooks); }
void CmdMailingListFile(UiEvent*) { MenuRunDialog(kDlgMailingListFile); }

}  // namespace

int NamesScreensRegister() {
  MenuSetCommand(kCmdAddresses, CmdAddresses);
  MenuSetCommand(kCmdMailingLists, CmdMailingLists);
  MenuSetCommand(kCmdPublicLists, CmdPublicLists);
  MenuSetCommand(kCmdAddressBooks, CmdAddressBooks);
  MenuSetCommand(kCmdMailingListFile, CmdMailingListFile);
  DlgSetHandler(kDlgEditAddressBook, EditAddressBookHandler);
  DlgSetHandler(kDlgEditMailingList, EditMailingListHandler);
  DlgSetHandler(kDlgAddToMailingList, AddUsersHandler);
  DlgSetHandler(kDlgPublicLists, PublicListsHandler);
  DlgSetHandler(kDlgAddressBooks, AddressBooksFileHandler);
  DlgSetHandler(kDlgMailingListFile, MailingListFileHandler);
  DlgSetHandler(kDlgRecipientList, CreateToListHandler);
  return 0;
}

void NamesLoadAtStartup() {
  std::string paths[kNamesTableCount];
  for (int t = 0; t < kNamesTableCount; ++t) paths[t] = NamesFilePath(t);
  NamesLoadAll(paths, gSettings.usePublic);
}
