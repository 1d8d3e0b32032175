// The command rows and dialog handlers of printing and the setup dialogs.
#include "shell/menu/menu_dispatch.h"
#include "shell/print/print_dialogs.h"
#include "shell/setup/setup_dialogs.h"
#include "ui/table/table.h"

// InstallCommands sets these same pairs from its own tables, so a function changed here has to be
// changed there too.
void SetupCommandsRegister() {
  struct Row {
    uint16_t id;
    MenuCommandFn fn;
  };
  static const Row kRows[] = {
      {kCmdPrintItem, CmdPrintItem},           {kCmdPrintList, CmdPrintList},
      {kCmdPrintView, CmdPrintView},           {kCmdPrintLists, CmdPrintNamesLists},
      {kCmdSetColors, CmdSetColors},           {kCmdSetPrinterPort, CmdSetPrinterPort},
      {kCmdSetMailboxPath, CmdSetMailboxPath},
  };
  for (const Row& row : kRows) MenuSetCommand(row.id, row.fn);
  // The command only opens its dialog; the events go to the handler set here, so a new dialog
  // command needs both a row above and a line below.
  DlgSetHandler(kDlgPrint, PrintDialogHandler);
  DlgSetHandler(kDlgPrintNamesLists, PrintNamesListsHandler);
  DlgSetHandler(kDlgSetPrinterPort, SetPrinterPortHandler);
  DlgSetHandler(kDlgSetColors, SetColorsHandler);
  DlgSetHandler(kDlgSetMailboxPath, SetMailboxPathHandler);
}
