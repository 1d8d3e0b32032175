/*
 * Answers the mailbox screen's questions from gSettings at each call, keeping no copy.
 */
#include "shell/mailbox_screen_settings.h"

#include "shell/settings.h"

std::string ScreenMailboxPath() { return gSettings.mailboxPath; }
bool ScreenWarnDelete() { return gSettings.warnDelete; }
bool ScreenProtected() { return gSettings.protectedMode; }
