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
#include "ui/table/table.h"

namespace {

// Handling.
constexpr uint16_t kPriority = 28, kKeepCopy = 29, kBulk = 30, kCertified = 31, kEncrypt = 32;
constexpr uint16_t kFirstClass = 33, kSecondClass = 34, kThirdClass = 35;
constexpr uint16_t kHandlingCancel = 36, kHandlingOk = 37;
// Choose From.
constexpr uint16_t kFromList = 203, kFromOk = 204, kFromCancel = 205;
// Encryption Password.
constexpr uint16_t kPassword = 210, kPasswordOk = 211, kPasswordCancel = 212;
constexpr int kPasswordLimit = 15;
// Message sent.
constexpr uint16_t kSentOk = 201, kSentReturn = 202;
// Delivery Status.
constexpr uint16_t kStatusList = 206, kStatusOk = 207, kMoreInfo = 208, kStatusReturn = 209;
constexpr int kMostDetail = 10;

const uint16_t kClassOptions[] = {kFirstClass, kSecondClass, kThirdClass};

std::string gChosenFrom;
char* gPasswordOut = nullptr;
int gShownLevel = 0;

int16_t Leave() { return HelpContextLeave(1); }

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

Answer Answered(const UiEvent* ev, const OkCancel& d) {
  if (ev->op == EvChoose && d.enterOn != 0 && ev->w1 == d.enterOn) return Answer::kOk;
  if (ev->op != EvCommand) return Answer::kNone;
  if (ev->w1 == d.ok) return Answer::kOk;
  if (ev->w1 == d.cancel) return Answer::kCancel;
  return Answer::kNone;
}

void ShowHandling() {
  const HandlingChoice c = HandlingChoiceOf(gCompose.handling, gCompose.keepCopy);
  CheckSet(kPriority, c.priority);
  CheckSet(kKeepCopy, c.keepCopy);
  CheckSet(kBulk, c.bulk);
  CheckSet(kCertified, c.certified);
  CheckSet(kEncrypt, c.encrypt);
  OptionSelect(kClassOptions[c.messageClass]);
}

void TakeHandling() {
  HandlingChoice c;
  for (int i = 0; i < 3; ++i)
    if (OptionIsSelected(kClassOptions[i]) > 0) c.messageClass = i;
  c.priority = CheckGet(kPriority) > 0;
  c.keepCopy = CheckGet(kKeepCopy) > 0;
  c.bulk = CheckGet(kBulk) > 0;
  c.certified = CheckGet(kCertified) > 0;
  c.encrypt = CheckGet(kEncrypt) > 0;
  gCompose.handling = HandlingWordOf(c);
  gCompose.keepCopy = c.keepCopy ? 1 : 0;
  gCompose.encryptMode = c.encrypt ? 1 : 0;
}

void FillStatus() {
  ListSetRedraw(kStatusList, 0);
  ListClear(kStatusList);
  for (std::string line : DeliveryLogTexts(static_cast<int16_t>(gShownLevel))) {
    if (line.size() > static_cast<std::size_t>(kListMaxText)) line.resize(kListMaxText);
    ListInsert(kStatusList, -1, line.c_str());
  }
  ListSetRedraw(kStatusList, 1);
}

}  // namespace

int16_t HandlingHandler(UiEvent* ev) {
  HelpContextTrack(ev);
  if (ev->op == EvInit) {
    ShowHandling();
    return 0;
  }
  switch (Answered(ev, {0, kHandlingOk, kHandlingCancel})) {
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
    gChosenFrom.clear();
    return FillLoggedInNames(kFromList) < 0 ? Leave() : 0;
  }
  switch (Answered(ev, {kFromList, kFromOk, kFromCancel})) {
    case Answer::kOk: {
      const int16_t current = ListGetCurrent(kFromList);
      char name[kNameFieldSize] = "";
      if (current >= 0 && ListGetText(kFromList, current, name, sizeof name) >= 0) gChosenFrom = name;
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
    FieldSetMax(kPassword, kPasswordLimit);
    FieldSetText(kPassword, "");
    return 0;
  }
  switch (Answered(ev, {kPassword, kPasswordOk, kPasswordCancel})) {
    case Answer::kOk:
      if (gPasswordOut) FieldGetText(kPassword, gPasswordOut, kPasswordFieldSize);
      FieldSetText(kPassword, "");  // the typed text leaves the field's block at once
      return Leave();
    case Answer::kCancel:
      return Leave();
    default:
      return PassMenu(ev);
  }
}

int16_t MessageSentHandler(UiEvent* ev) {
  HelpContextTrack(ev);
  switch (ev->op) {
    case EvCommand:
      if (ev->w1 == kSentOk) {
        MenuSetOutcome(kOutcomeClose);
        return Leave();
      }
      if (ev->w1 == kSentReturn) {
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
      gShownLevel = gSettings.errorLevel;
      FillStatus();
      return 0;
    case EvCommand:
      switch (ev->w1) {
        case kStatusOk:
          MenuSetOutcome(kOutcomeClose);
          return Leave();
        case kMoreInfo:
          if (gShownLevel < kMostDetail) {
            ++gShownLevel;
            FillStatus();
          }
          *ev = UiEvent{EvFocusRequest, kFocusBack, 0};
          return 0;
        case kStatusReturn:
          return Leave();
        default:
          return 0;
      }
    default:
      return PassMenu(ev);
  }
}

std::string RunChooseFrom() {
  gChosenFrom.clear();
  MenuRunDialog(kDlgChooseFrom);
  return gChosenFrom;
}

int16_t AskEncryptionPassword(char* password) {
  password[0] = '\0';
  gPasswordOut = password;
  const int16_t r = DlgRun(kDlgEncryptionPassword);
  gPasswordOut = nullptr;
  return r < 0 ? r : 0;
}
