// Logging names in and out with the dispatcher, and the login dialogs:
// Login (1), Select Names to Logout (2), Set Login/Password (25) and
// Change Password (35).
#pragma once
#include <cstdint>

#include "ui/dialog/dialog.h"

// _NetSubmitName for the client.  A name bound to another Unix account
// (platform/sys/bindings.h) never reaches the dispatcher, and one the
// dispatcher chose itself ("*") is logged out again; both answer
// kMsgPermissionDenied.  No name logs in while a binding file cannot be
// trusted.
int16_t SubmitLoginName(char* app, char* user, char* password);

// 1 logged in (or already), 0 not; a negative code when the table cannot
// grow (after message -500).  At most three submissions, at most two
// Login dialogs.
int16_t LogIn(const char* name, const char* password);
// Removes the name from the table and the dispatcher; the shown mailbox
// switches when it was this name's.
void LogOut(const char* name);
bool IsLoggedIn(const char* name);
// 0, or -500 (shown) when an entry cannot be added.
int16_t FillLoggedInNames(uint16_t listId);
// Logs in every auto-login entry in order; stops at a negative result.
int16_t LogInAutoList();
// Marks the Login dialog's Username field as not editable (a name given
// on the command line), or editable again.
void LoginLockName(bool locked);

// Dialog handlers.
int16_t LoginDialogHandler(UiEvent* ev);
int16_t LogoutNamesHandler(UiEvent* ev);
int16_t SetLoginHandler(UiEvent* ev);
int16_t ChangePasswordHandler(UiEvent* ev);

// Command rows: Login, Logout, Login options.
void CmdLogin(UiEvent* ev);
void CmdLogout(UiEvent* ev);
void CmdLoginOptions(UiEvent* ev);
