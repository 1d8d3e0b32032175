// The dialogs the compose screens open: Handling (5), Choose From (33),
// Encryption Password (36), Message sent (32) and Delivery Status (34).
#include <cstring>
#include <string>

#include "ui/msgbox/delivery_log.h"
#include "shell/compose/compose.h"
#include "shell/compose/compose_dialogs.h"
#include "shell/compose/compose_rules.h"
#include "shell/core/compose_state.h"
#include "shell/help/help_context.h"
#include "shell/login/login.h"
#include "shell/menu/menu_dispatch.h"
#include "shell/core/settings.h"
#include "store/record.h"
#include "ui/controls/controls.h"
#include "ui/table/dialog_ids.h"
#include "ui/table/table.h"

namespace {

// Encryption Password.
constexpr int kPasswordLimit = 15;
// Delivery Status.
constexpr int kMostDetail = 10;

// Indexed by messageClass: 0 is first class, 1 second, 2 third. ShowHandling and TakeHandling both
// rely on this order.
const uint16_t kClassOptions[] = {handling::kFirstClass, handling::kSecondClass, handling::kThirdClass};

// Handlers receive only the event, so answers and settings that outlive one event are kept here.
struct DialogState {
  std::string chosenFrom;       // Choose From's answer
  char* passwordOut = nullptr;  // where Encryption Password puts its answer
  int shownLevel = 0;           // the detail Delivery Status shows
};
DialogState gDialogs;

// Closing answers go through here so that the help context taken by HelpContextTrack is given
// back.
int16_t Leave() { return HelpContextLeave(1); }

// Fallback for events a dialog does not answer itself: menu commands are dispatched, and the 0
// keeps the dialog open.
int16_t PassMenu(UiEvent* ev) {
  if (ev->op == EvMenuCommand) MenuDispatch(ev);
  return 0;
}

// A dialog ended by its OK button (or Enter on one control) or by Cancel.
struct OkCancel {
  uint16_t enterOn;  // 0: Enter is not an answer
  uint16_t ok;
  uint16_t cancel;
};
enum class Answer { kNone, kOk, kCancel };

// Enter arrives as EvChoose with the control's id in w1, buttons as EvCommand. With enterOn 0, as
// in Handling, EvChoose is never an answer.
Answer Answered(const UiEvent* ev, const OkCancel& d) {
  if (ev->op == EvChoose && d.enterOn != 0 && ev->w1 == d.enterOn) return Answer::kOk;
  if (ev->op != EvCommand) return Answer::kNone;
  if (ev->w1 == d.ok) return Answer::kOk;
  if (ev->w1 == d.cancel) return Answer::kCancel;
  return Answer::kNone;
}

// Unpacks the stored handling word into the controls; TakeHandling does the reverse on OK.
void ShowHandling() {
  const HandlingChoice c = HandlingChoiceOf(gCompose.handling, gCompose.keepCopy);
  CheckSet(handling::kPriority, c.priority);
  CheckSet(handling::kKeepCopy, c.keepCopy);
  CheckSet(handling::kBulkMail, c.bulk);
  CheckSet(handling::kCertified, c.certified);
  CheckSet(handling::kEncrypt, c.encrypt);
  OptionSelect(kClassOptions[c.messageClass]);
}

// Called for OK only, so Cancel leaves gCompose as it was. If no class option is selected,
// messageClass keeps its default.
void TakeHandling() {
  HandlingChoice c;
  for (int i = 0; i < 3; ++i)
    if (OptionIsSelected(kClassOptions[i]) > 0) c.messageClass = i;
  c.priority = CheckGet(handling::kPriority) > 0;
  c.keepCopy = CheckGet(handling::kKeepCopy) > 0;
  c.bulk = CheckGet(handling::kBulkMail) > 0;
  c.certified = CheckGet(handling::kCertified) > 0;
  c.encrypt = CheckGet(handling::kEncrypt) > 0;
  // The copy and encryption choices are also stored outside the handling word, because the form
  // code copies those fields into the record separately. All three must be updated together.
  gCompose.handling = HandlingWordOf(c);
  gCompose.keepCopy = c.keepCopy ? 1 : 0;
  gCompose.encryptMode = c.encrypt ? 1 : 0;
}

// Rebuilds the whole list for the current level, with redrawing off until the last line is in.
// Lines longer than kListMaxText are cut to fit.
void FillStatus() {
  ListSetRedraw(delivery_status::kList, 0);
  ListClear(delivery_status::kList);
  for (std::string line : DeliveryLogTexts(static_cast<int16_t>(gDialogs.shownLevel))) {
    if (line.size() > static_cast<std::size_t>(kListMaxText)) line.resize(kListMaxText);
    ListInsert(delivery_status::kList, -1, line.c_str());
  }
  ListSetRedraw(delivery_status::kList, 1);
}

}  // namespace

int16_t HandlingHandler(UiEvent* ev) {
  HelpContextTrack(ev);
  if (ev->op == EvInit) {
    ShowHandling();
    return 0;
  }
  switch (Answered(ev, {0, handling::kOk, handling::kCancel})) {
    case Answer::kOk:
      TakeHandling();
      return Leave();
    case Answer::kCancel:
      return Leave();
    default:
      return PassMenu(ev);
  }
}

int16_t ChooseFromHandler(UiEvent* ev) {
  HelpContextTrack(ev);
  if (ev->op == EvInit) {
    // Cleared at init so that a cancelled dialog, or one that closes because the names could not
    // be filled in, answers with an empty name.
    gDialogs.chosenFrom.clear();
    return FillLoggedInNames(choose_from::kNames) < 0 ? Leave() : 0;
  }
  switch (Answered(ev, {choose_from::kNames, choose_from::kOk, choose_from::kCancel})) {
    case Answer::kOk: {
      const int16_t current = ListGetCurrent(choose_from::kNames);
      char name[kNameFieldSize] = "";
      if (current >= 0 && ListGetText(choose_from::kNames, current, name, sizeof name) >= 0) gDialogs.chosenFrom = name;
      return Leave();
    }
    case Answer::kCancel:
      return Leave();
    default:
      return PassMenu(ev);
  }
}

int16_t EncryptionPasswordHandler(UiEvent* ev) {
  HelpContextTrack(ev);
  if (ev->op == EvInit) {
    // Fifteen characters plus the NUL fill the 16-byte buffer the caller supplies.
    FieldSetMax(encryption_password::kPassword, kPasswordLimit);
    FieldSetText(encryption_password::kPassword, "");
    return 0;
  }
  switch (Answered(ev, {encryption_password::kPassword, encryption_password::kOk, encryption_password::kCancel})) {
    case Answer::kOk:
      // The text must be read before the next line empties the field.
      if (gDialogs.passwordOut) FieldGetText(encryption_password::kPassword, gDialogs.passwordOut, kPasswordFieldSize);
      FieldSetText(encryption_password::kPassword, "");  // the typed text leaves the field's block at once
      return Leave();
    case Answer::kCancel:
      return Leave();
    default:
      return PassMenu(ev);
  }
}

// Both buttons close this box; the outcome they set tells the compose screen underneath whether to
// close or stay.
int16_t MessageSentHandler(UiEvent* ev) {
  HelpContextTrack(ev);
  switch (ev->op) {
    case EvCommand:
      if (ev->w1 == message_sent::kOk) {
        MenuSetOutcome(kOutcomeClose);
        return Leave();
      }
      if (ev->w1 == message_sent::kReturn) {
        MenuSetOutcome(kOutcomeStay);
        return Leave();
      }
      return 0;
    default:
      return PassMenu(ev);
  }
}

int16_t DeliveryStatusHandler(UiEvent* ev) {
  HelpContextTrack(ev);
  switch (ev->op) {
    case EvInit:
      // Opens at the configured error level. With a level of 3, the first press of More Info shows
      // level 4, and further presses stop having an effect at 10.
      gDialogs.shownLevel = gSettings.errorLevel;
      FillStatus();
      return 0;
    case EvCommand:
      switch (ev->w1) {
        case delivery_status::kOk:
          MenuSetOutcome(kOutcomeClose);
          return Leave();
        case delivery_status::kMoreInfo:
          if (gDialogs.shownLevel < kMostDetail) {
            ++gDialogs.shownLevel;
            FillStatus();
          }
          *ev = UiEvent{EvFocusRequest, kFocusBack, 0};
          return 0;
        // Leaves the outcome untouched, unlike OK, which asks the compose screen to close.
        case delivery_status::kReturn:
          return Leave();
        default:
          return 0;
      }
    default:
      return PassMenu(ev);
  }
}

// Cleared here as well as at init, so a dialog that fails to start cannot return the previous
// answer.
std::string RunChooseFrom() {
  gDialogs.chosenFrom.clear();
  MenuRunDialog(kDlgChooseFrom);
  return gDialogs.chosenFrom;
}

// The buffer is emptied first and written only on OK, so Cancel and a failed start both leave an
// empty password.
int16_t AskEncryptionPassword(char* password) {
  password[0] = '\0';
  gDialogs.passwordOut = password;
  const int16_t r = DlgRun(kDlgEncryptionPassword);
  // The pointer refers to the caller's buffer, which may be a local array, so it is dropped as
  // soon as the dialog ends.
  gDialogs.passwordOut = nullptr;
  return r < 0 ? r : 0;
}
