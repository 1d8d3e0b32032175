// Set Printer Port (dialog 27).
#include <string>

#include "shell/help/help_context.h"
#include "shell/menu/menu_dispatch.h"
#include "shell/core/settings.h"
#include "shell/setup/setup_dialogs.h"
#include "ui/controls/controls.h"
#include "ui/table/dialog_ids.h"
#include "ui/table/table.h"

namespace {

using namespace set_printer_port;
// In the order of the option ids, which count up from kLpt1: COM1 at index 3 is option kLpt1 + 3.
// Both loops in the handler rely on this.
constexpr const char* kPorts[] = {"LPT1", "LPT2", "LPT3", "COM1", "COM2"};
constexpr int kPortCount = 5;
constexpr std::size_t kPortLength = 4;

// Only the first four characters count, so "LPT1:" is taken as LPT1; a shorter setting is compared
// whole.
std::string CurrentPort() { return gSettings.msdosPrinter.substr(0, kPortLength); }

}  // namespace

int16_t SetPrinterPortHandler(UiEvent* ev) {
  HelpContextTrack(ev);
  switch (ev->op) {
    case EvInit: {
      // Exact case: "lpt1" matches nothing and the group keeps its choice.
      const std::string current = CurrentPort();
      for (int i = 0; i < kPortCount; ++i)
        if (current == kPorts[i]) OptionSelect(static_cast<uint16_t>(kLpt1 + i));
      return 0;
    }
    case EvCommand:
      if (ev->w1 == kCancel) return HelpContextLeave(1);
      if (ev->w1 != kOk) return 0;
      for (int i = 0; i < kPortCount; ++i) {
        if (OptionIsSelected(static_cast<uint16_t>(kLpt1 + i)) <= 0) continue;
        // Compared before the assignment below, which would make the two equal. With "LPT1:" set
        // and LPT1 chosen, MAIL.INI is left alone and only the setting in memory becomes "LPT1".
        if (CurrentPort() != kPorts[i]) RewriteMailIni(kKindMsdosPrinter, kPorts[i]);
        gSettings.msdosPrinter = kPorts[i];
      }
      return HelpContextLeave(1);
    case EvMenuCommand:
      MenuDispatch(ev);
      return 0;
    default:
      return 0;
  }
}

void CmdSetPrinterPort(UiEvent*) { MenuRunDialog(kDlgSetPrinterPort); }
