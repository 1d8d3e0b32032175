// Set Login/Password (dialog 25) and Change Password (dialog 35).
#include <cstdio>
#include <string>

#include "delivery/binding.h"
#include "platform/sys/bindings.h"
#include "shell/help/help_context.h"
#include "shell/login/login.h"
#include "shell/login/login_table.h"
#include "shell/menu/menu_dispatch.h"
#include "shell/login/names_slot0.h"
#include "shell/core/settings.h"
#include "shell/core/state.h"
#include "ui/controls/controls.h"
#include "ui/msgbox/msgbox.h"
#include "ui/table/dialog_ids.h"
#include "ui/table/table.h"

namespace {

constexpr const char kDefaultListFile[] = "default.nmy";

constexpr int kNameLimit = 23, kPasswordLimit = 15;

// Name and old password for Change Password, and the new one it set.
struct PasswordChange {
  std::string name, old, changedTo;
  bool changed = false;
};
PasswordChange gChange;

std::string Field(uint16_t id) {
  char buf[kLoginEntrySize] = "";
  FieldGetText(id, buf, sizeof buf);
  return buf;
}

struct Buffer {
  char text[kLoginEntrySize];
  explicit Buffer(const std::string& s) { std::snprintf(text, sizeof text, "%s", s.c_str()); }
};

// A name bound to another Unix account is not this user's to change, as
// it is not theirs to log in.
int16_t ChangePassword(const std::string& name, const std::string& old, const std::string& now) {
  if (plat::MayLogIn(name) != plat::LoginVerdict::kAllowed) return kMsgPermissionDenied;
  Buffer app(kAppName), user(name), oldPw(old), newPw(now);
  return NetChangePassword(app.text, user.text, oldPw.text, newPw.text);
}

// The typed name and password are right when the dispatcher accepts them
// as a change to themselves: 0, or what refused them.
int16_t CheckCredentials(const std::string& name, const std::string& password) {
  const int16_t r = ChangePassword(name, password, password);
  return r == kMsgPermissionDenied ? r : r < 0 ? kMsgIncorrectLogin : 0;
}

// The dialog stays, with the focus back on `field`.
int16_t RefuseCredentials(UiEvent* ev, int16_t field, int16_t why) {
  MsgBox(why, nullptr);
  *ev = UiEvent{EvFocusRequest, field, 0};
  return 0;
}

bool IsCheckBox(int16_t id) {
  return id == set_login::kChangePassword || id == set_login::kAutoLogin || id == set_login::kAutoPassword;
}

void ShowListEntryOf(const std::string& name) {
  AutoLoginEntry entry{};
  if (!AutoLogin().find(name.c_str(), &entry)) return;
  CheckSet(set_login::kAutoLogin, 1);
  if (entry.password[0]) CheckSet(set_login::kAutoPassword, 1);
}

void StoreEntry() {
  const std::string name = Field(set_login::kUsername);
  const AutoLoginOps& list = AutoLogin();
  if (name.empty()) return;
  if (CheckGet(set_login::kAutoLogin) == 1) {
    AutoLoginEntry entry{};
    std::snprintf(entry.name, sizeof entry.name, "%s", name.c_str());
    if (CheckGet(set_login::kAutoPassword) == 1)
      std::snprintf(entry.password, sizeof entry.password, "%s", Field(set_login::kPassword).c_str());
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
      FieldSetMax(set_login::kUsername, kNameLimit);
      FieldSetMax(set_login::kPassword, kPasswordLimit);
      return 0;
    case EvFocusGained: {
      const int16_t from = ev->w1;
      if ((from == set_login::kUsername || from == set_login::kPassword) && IsCheckBox(ev->w2)) {
        const std::string name = Field(set_login::kUsername);
        if (const int16_t why = CheckCredentials(name, Field(set_login::kPassword)))
          return RefuseCredentials(ev, from, why);
        ShowListEntryOf(name);
      }
      return 0;
    }
    case EvChoose:
      if (ev->w1 == set_login::kUsername || ev->w1 == set_login::kPassword)
        *ev = UiEvent{EvFocusRequest, kFocusNext, 0};
      return 0;
    case EvCommand:
      switch (ev->w1) {
        case set_login::kChangePassword:
          gChange.name = Field(set_login::kUsername);
          gChange.old = Field(set_login::kPassword);
          gChange.changed = false;
          MenuRunDialog(kDlgChangePassword);
          if (gChange.changed) FieldSetText(set_login::kPassword, gChange.changedTo.c_str());
          CheckSet(set_login::kChangePassword, 0);
          // The closed dialog took the cursor with it; focusing the box
          // again puts it back on the mark.
          *ev = UiEvent{EvFocusRequest, static_cast<int16_t>(set_login::kChangePassword), 0};
          return 0;
        case set_login::kAutoLogin:
          if (CheckGet(set_login::kAutoLogin) == 0) CheckSet(set_login::kAutoPassword, 0);
          return 0;
        case set_login::kAutoPassword:
          if (CheckGet(set_login::kAutoPassword) == 1) CheckSet(set_login::kAutoLogin, 1);
          return 0;
        case set_login::kOk:
          // A password is stored only once the dispatcher has accepted it:
          // a click can tick a box before the check above has run.
          if (CheckGet(set_login::kAutoPassword) == 1)
            if (const int16_t why = CheckCredentials(Field(set_login::kUsername), Field(set_login::kPassword)))
              return RefuseCredentials(ev, static_cast<int16_t>(set_login::kPassword), why);
          StoreEntry();
          return HelpContextLeave(1);
        case set_login::kCancel:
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
      FieldSetMax(change_password::kPassword, kPasswordLimit);
      FieldSetMax(change_password::kVerify, kPasswordLimit);
      return 0;
    case EvChoose:
      if (ev->w1 == change_password::kPassword) {
        *ev = UiEvent{EvFocusRequest, static_cast<int16_t>(change_password::kVerify), 0};
        return 0;
      }
      if (ev->w1 != change_password::kVerify) return 0;
      [[fallthrough]];
    case EvCommand: {
      if (ev->op == EvCommand && ev->w1 == change_password::kCancel) return HelpContextLeave(1);
      if (ev->op == EvCommand && ev->w1 != change_password::kOk) return 0;
      const std::string typed = Field(change_password::kPassword);
      if (typed != Field(change_password::kVerify)) {
        MsgBox(kMsgPasswordsDiffer, nullptr);
        FieldSetText(change_password::kPassword, "");
        FieldSetText(change_password::kVerify, "");
        *ev = UiEvent{EvFocusRequest, static_cast<int16_t>(change_password::kPassword), 0};
        return 0;
      }
      if (const int16_t r = ChangePassword(gChange.name, gChange.old, typed); r < 0) {
        MsgBox(r == kMsgPermissionDenied ? r : kMsgCannotChange, nullptr);
        return 0;
      }
      gChange.changedTo = typed;
      gChange.changed = true;
      return HelpContextLeave(1);
    }
    case EvMenuCommand:
      MenuDispatch(ev);
      return 0;
    default:
      return 0;
  }
}
