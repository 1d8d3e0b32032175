#include "shell/startup/hooks.h"

#include "delivery/receive.h"
#include "delivery/send.h"
#include "delivery/tune.h"
#include "shell/arrival/arrival.h"
#include "shell/attach/attach_popup.h"
#include "shell/compose/compose.h"
#include "shell/help/help_context.h"
#include "shell/help/help_dialog.h"
#include "shell/menu/menu_bar.h"
#include "store/notify.h"
#include "ui/dialog/dialog.h"
#include "ui/files/files.h"
#include "ui/input/input.h"
#include "ui/msgbox/msgbox.h"

namespace {

int16_t ShowStoreMessage(int16_t code, const char* extra) { return MsgBox(code, extra); }

void InputSeen() {
  StopTune();
  TellReplacedInput();
}

}  // namespace

void InstallHooks(HookStage stage) {
  switch (stage) {
    case HookStage::kStart:
      // File errors are shown in a box from the first file start-up opens
      // (popped again as the program ends).
      ErrHookPush(ReportFileError);
      return;
    case HookStage::kRegistered:
      // The dialog engine asks the menu bar which keys and presses are its own.
      DlgSetMenuQueries(MenuKeyOwner, MenuPointOwner);
      // Message boxes keep the help context and open help on F1.
      HelpContextInstallBoxHooks(HelpRun, HelpRunning);
      // The store reports its errors and warnings in the shell's boxes.
      StoreSetWarningFn(ShowWarning);
      StoreSetMessageFn(ShowStoreMessage);
      // A send reads the shown mailbox and the settings at its start.
      SendSetEnvironment(ComposeSendEnvironment);
      // An enciphered message asks the user for its password.
      StoreSetPasswordPrompt(AskEncryptionPassword);
      // gColorChangeHook stays empty: the settings reader sets the scheme itself.
      return;
    case HookStage::kMainScreen:
      // Idle time polls for waiting mail; before the dispatcher runs there is none.
      SetIdleHook(PollNewMail);
      // Keys and mouse events silence the tune where they are read: a list
      // or field that takes a key never lets the dialog's hook see it.
      // There too the user learns of typed characters that were replaced.
      SetInputSeenHook(InputSeen);
      // Waiting mail is received while the main screen is up.
      DlgSetEventHook(ArrivalEventHook);
      return;
  }
}
