// Set Login/Password (dialog 25) and Change Password (dialog 35).
#include <cstdio>
#include <string>

#include "delivery/binding.h"
#include "shell/help/help_context.h"
#include "shell/login/login.h"
#include "shell/login/login_table.h"
#include "shell/menu/menu_dispatch.h"
#include "shell/login/names_slot0.h"
#include "shell/core/settings.h"
#include "shell/core/state.h"
#include "ui/controls/controls.h"
#include "ui/msgbox/msgbox.h"
#include "ui/table/table.h"

namespace {

constexpr const char kDefaultListFile[] = "default.nmy";

// Set Login/Password.
constexpr uint16_t kSetName = 164, kSetPassword = 165, kChangeBox = 166, kAutoLoginBox = 167,
                   kAutoPasswordBox = 168, kSetOk = 169, kSetCancel = 170;
// Change Password.
constexpr uint16_t kNewPassword = 171, kVerify = 172, kChangeOk = 173, kChangeCancel = 174;
constexpr int kNameLimit = 23, kPasswordLimit = 15;

// Name and old password for Change Password, and the new one it set.
std::string gChangeName, gChangeOld, gChangedTo;
bool gChanged = false;

std::string Field(uint16_t id) {
  char buf[kLoginEntrySize] = "";
  FieldGetText(id, buf, sizeof buf);
  return buf;
}

struct Buffer {
  char text[kLoginEntrySize];
  explicit Buffer(const std::string& s) { std::snprintf(text, sizeof text, "%s", s.c_str()); }
};

int16_t ChangePassword(const std::string& name, const std::string& old, const std::string& now) {
  Buffer app(kAppName), user(name), oldPw(old), newPw(now);
  return NetChangePassword(app.text, user.text, oldPw.text, newPw.text);
}

// The typed name and password are right when the dispatcher accepts them
// as a change to themselves.
bool CredentialsHold(const std::string& name, const std::string& password) {
  return ChangePassword(name, password, password) >= 0;
}

// The dialog stays, with the focus back on `field`.
int16_t RefuseCredentials(UiEvent* ev, int16_t field) {
  MsgBox(kMsgIncorrectLogin, nullptr);
  *ev = UiEvent{EvFocusRequest, field, 0};
  return 0;
}

bool IsCheckBox(int16_t id) { return id == kChangeBox || id == kAutoLoginBox || id == kAutoPasswordBox; }

void ShowListEntryOf(const std::string& name) {
  AutoLoginEntry entry{};
  if (!AutoLogin().find(name.c_str(), &entry)) return;
  CheckSet(kAutoLoginBox, 1);
  if (entry.password[0]) CheckSet(kAutoPasswordBox, 1);
}

void StoreEntry() {
  const std::string name = Field(kSetName);
  const AutoLoginOps& list = AutoLogin();
  if (name.empty()) return;
  if (CheckGet(kAutoLoginBox) == 1) {
    AutoLoginEntry entry{};
    std::snprintf(entry.name, sizeof entry.name, "%s", name.c_str());
    if (CheckGet(kAutoPasswordBox) == 1)
      std::snprintf(entry.password, sizeof entry.password, "%s", Field(kSetPassword).c_str());
    if (list.put(entry) < 0) MsgBox(kErrNoMemory, nullptr);
  } else {
    list.remove(name.c_str());
  }
  if (!list.modified()) return;
  if (list.hasFile()) {
    list.save();
    return;
  }
  // The file is written before MAIL.INI names it, so the setting never
  // points at a file that is not there.
  const std::string path = gStartDir + kDefaultListFile;
  list.setFile(path.c_str());
  if (list.save() == 0) {
    RewriteMailIni(kKindYours, path.c_str());
  } else {
    list.setFile("");
  }
}

}  // namespace

int16_t SetLoginHandler(UiEvent* ev) {
  HelpContextTrack(ev);
  switch (ev->op) {
    case EvInit:
      FieldSetMax(kSetName, kNameLimit);
      FieldSetMax(kSetPassword, kPasswordLimit);
      return 0;
    case EvFocusGained: {
      const int16_t from = ev->w1;
      if ((from == kSetName || from == kSetPassword) && IsCheckBox(ev->w2)) {
        const std::string name = Field(kSetName);
        if (!CredentialsHold(name, Field(kSetPassword))) return RefuseCredentials(ev, from);
        ShowListEntryOf(name);
      }
      return 0;
    }
    case EvChoose:
      if (ev->w1 == kSetName || ev->w1 == kSetPassword) *ev = UiEvent{EvFocusRequest, kFocusNext, 0};
      return 0;
    case EvCommand:
      switch (ev->w1) {
        case kChangeBox:
          gChangeName = Field(kSetName);
          gChangeOld = Field(kSetPassword);
          gChanged = false;
          MenuRunDialog(kDlgChangePassword);
          if (gChanged) FieldSetText(kSetPassword, gChangedTo.c_str());
          CheckSet(kChangeBox, 0);
          // The closed dialog took the cursor with it; focusing the box
          // again puts it back on the mark.
          *ev = UiEvent{EvFocusRequest, static_cast<int16_t>(kChangeBox), 0};
          return 0;
        case kAutoLoginBox:
          if (CheckGet(kAutoLoginBox) == 0) CheckSet(kAutoPasswordBox, 0);
          return 0;
        case kAutoPasswordBox:
          if (CheckGet(kAutoPasswordBox) == 1) CheckSet(kAutoLoginBox, 1);
          return 0;
        case kSetOk:
          // A password is stored only once the dispatcher has accepted it:
          // a click can tick a box before the check above has run.
          if (CheckGet(kAutoPasswordBox) == 1 && !CredentialsHold(Field(kSetName), Field(kSetPassword)))
            return RefuseCredentials(ev, static_cast<int16_t>(kSetPassword));
          StoreEntry();
          return HelpContextLeave(1);
        case kSetCancel:
          return HelpContextLeave(1);
        default:
          return 0;
      }
    case EvMenuCommand:
      MenuDispatch(ev);
      return 0;
    default:
      return 0;
  }
}

int16_t ChangePasswordHandler(UiEvent* ev) {
  HelpContextTrack(ev);
  switch (ev->op) {
    case EvInit:
      FieldSetMax(kNewPassword, kPasswordLimit);
      FieldSetMax(kVerify, kPasswordLimit);
      return 0;
    case EvChoose:
      if (ev->w1 == kNewPassword) {
        *ev = UiEvent{EvFocusRequest, static_cast<int16_t>(kVerify), 0};
        return 0;
      }
      if (ev->w1 != kVerify) return 0;
      [[fallthrough]];
    case EvCommand: {
      if (ev->op == EvCommand && ev->w1 == kChangeCancel) return HelpContextLeave(1);
      if (ev->op == EvCommand && ev->w1 != kChangeOk) return 0;
      const std::string typed = Field(kNewPassword);
      if (typed != Field(kVerify)) {
        MsgBox(kMsgPasswordsDiffer, nullptr);
        FieldSetText(kNewPassword, "");
        FieldSetText(kVerify, "");
        *ev = UiEvent{EvFocusRequest, static_cast<int16_t>(kNewPassword), 0};
        return 0;
      }
      if (ChangePassword(gChangeName, gChangeOld, typed) < 0) {
        MsgBox(kMsgCannotChange, nullptr);
        return 0;
      }
      gChangedTo = typed;
      gChanged = true;
      return HelpContextLeave(1);
    }
    case EvMenuCommand:
      MenuDispatch(ev);
      return 0;
    default:
      return 0;
  }
}
