// Settings and identity at start-up: the settings files, the dispatcher,
// the user name and the per-user settings directory.
#pragma once
#include <cstdint>
#include <string>

// 0, or a negative code that ends the program (its message already shown).
// `settingsPathGiven` is the path of the /I switch ("" when none).
int16_t SettingsAndIdentity(const std::string& settingsPathGiven);

// Directory names tried under USERS_DIR for a user name, in order.
std::string UserDirCandidate(const std::string& upperName);
// Looks for the user's directory under USERS_DIR; the settings path of the
// first match, or "".
std::string FindUserSettings(const std::string& usersDir, const std::string& upperName);

// The host path of a DATA value as typed (option groups left out), as far
// as its names resolve and the rest as written; "" when there is none.
std::string MailroomHostPath(const std::string& data);
