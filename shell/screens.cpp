/*
 * Registers the control types first; if either fails it returns kErrNoMemory before any command or
 * hook is installed.
 */
#include "shell/screens.h"

#include "shell/help/help_viewer.h"
#include "shell/menu/menu_bar.h"
#include "shell/startup/command_table.h"
#include "shell/startup/hooks.h"
#include "ui/mem/mem.h"

int ScreensRegister() {
  if (MenuBarRegister() < 0) return kErrNoMemory;
  if (HelpViewerRegister() < 0) return kErrNoMemory;
  InstallCommands();
  InstallHooks(HookStage::kRegistered);
  return 0;
}
