// Set Colors (dialog 24).
#include <string>

#include "shell/help/help_context.h"
#include "shell/menu/menu_dispatch.h"
#include "shell/core/settings.h"
#include "shell/setup/setup_dialogs.h"
#include "ui/controls/controls.h"
#include "ui/screen/screen.h"
#include "ui/table/dialog_ids.h"
#include "ui/table/table.h"

namespace {

using namespace set_colors;

uint16_t ChosenScheme() {
  if (OptionIsSelected(kScheme1) > 0) return 0;
  if (OptionIsSelected(kScheme2) > 0) return 1;
  return 2;
}

void ChangeScheme(uint16_t scheme) {
  const std::string digit(1, static_cast<char>('0' + scheme));
  // Through the settings reader, so whatever else follows COLOR follows
  // this change too.
  ApplySettingsLine("COLOR=" + digit, 0);
  RewriteMailIni(kKindColor, digit.c_str());
  DlgRedraw();
  StatusLine(nullptr, kStatusShow);
}

}  // namespace

int16_t SetColorsHandler(UiEvent* ev) {
  HelpContextTrack(ev);
  switch (ev->op) {
    case EvInit:
      OptionSelect(static_cast<uint16_t>(kScheme1 + gSettings.color));
      return 0;
    case EvCommand: {
      if (ev->w1 == kCancel) return HelpContextLeave(1);
      if (ev->w1 != kOk) return 0;
      const uint16_t scheme = ChosenScheme();
      if (scheme != gSettings.color) ChangeScheme(scheme);
      return HelpContextLeave(1);
    }
    case EvMenuCommand:
      MenuDispatch(ev);
      return 0;
    default:
      return 0;
  }
}

void CmdSetColors(UiEvent*) {
  MenuRunDialog(kDlgSetColors);
  // Again in the colours of the screen underneath, which the closing
  // dialog has just redrawn.
  StatusLine(nullptr, kStatusShow);
}
