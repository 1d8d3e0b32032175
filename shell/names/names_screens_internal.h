// Handlers of the Names dialogs, installed from the command table.
#pragma once
#include <cstdint>
#include <string>

#include "ui/dialog/dialog.h"

int16_t EditAddressBookHandler(UiEvent* ev);
int16_t EditMailingListHandler(UiEvent* ev);
int16_t AddUsersHandler(UiEvent* ev);
int16_t PublicListsHandler(UiEvent* ev);
int16_t AddressBooksFileHandler(UiEvent* ev);
int16_t MailingListFileHandler(UiEvent* ev);
int16_t CreateToListHandler(UiEvent* ev);
