// The settings the mailbox screen reads.  Kept apart because the settings
// header and the store's record header both name the handling bits.
#pragma once
#include <string>

std::string ScreenMailboxPath();  // MAILBOXPATH, with its trailing backslash
bool ScreenWarnDelete();          // WARN_DELETE
bool ScreenProtected();           // PROTECTED
