#include "shell/arrival/mail_alert.h"

#include "shell/arrival/arrival.h"
#include "shell/help/help_context.h"
#include "shell/menu/menu_dispatch.h"
#include "shell/core/settings.h"
#include "ui/controls/controls.h"
#include "ui/table/dialog_ids.h"
#include "ui/table/table.h"

namespace {

using namespace mail_alert;

bool Selected(uint16_t id) { return OptionIsSelected(id) > 0; }

void Save() {
  uint8_t action = 0;
  if (!Selected(kNoBeep)) action |= kIncomingBeep;
  if (CheckGet(kPopup) > 0) action |= kIncomingPopup;
  if (action != gSettings.incomingAction) {
    gSettings.incomingAction = action;
    RewriteMailIni(kKindIncomingAction, IncomingActionText(action).c_str());
  }
  const uint16_t tune = Selected(kBeep1) ? 0 : Selected(kBeep2) ? 1 : 2;
  if (tune != gSettings.incomingBeep) {
    gSettings.incomingBeep = tune;
    RewriteMailIni(kKindIncomingBeep, std::to_string(tune).c_str());
  }
  if (action & kIncomingBeep) PlayAlertTune(1);
}

}  // namespace

std::string IncomingActionText(uint8_t action) {
  const bool beep = action & kIncomingBeep;
  const bool popup = action & kIncomingPopup;
  if (beep && popup) return "BEEP,POPUP";
  if (beep) return "BEEP";
  if (popup) return "POPUP";
  return "";
}

int16_t MailAlertHandler(UiEvent* ev) {
  HelpContextTrack(ev);
  switch (ev->op) {
    case EvInit:
      OptionSelect(gSettings.incomingAction & kIncomingBeep
                       ? static_cast<uint16_t>(kBeep1 + (gSettings.incomingBeep > 2 ? 2 : gSettings.incomingBeep))
                       : static_cast<uint16_t>(kNoBeep));
      CheckSet(kPopup, (gSettings.incomingAction & kIncomingPopup) ? 1 : 0);
      return 0;
    case EvCommand:
      if (ev->w1 == kOk) {
        Save();
        return HelpContextLeave(1);
      }
      return ev->w1 == kCancel ? HelpContextLeave(1) : 0;
    case EvMenuCommand:
      MenuDispatch(ev);
      return 0;
    default:
      return 0;
  }
}

void CmdSetMailAlert(UiEvent*) { MenuRunDialog(kDlgMailAlert); }
