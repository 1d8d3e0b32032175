#include "shell/login/login.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "delivery/binding.h"
#include "platform/sys/bindings.h"
#include "shell/arrival/arrival.h"
#include "shell/help/help_context.h"
#include "shell/login/login_table.h"
#include "shell/core/mailbox_screen_state.h"
#include "shell/menu/menu_dispatch.h"
#include "shell/login/names_slot0.h"
#include "shell/screens.h"
#include "shell/core/state.h"
#include "ui/controls/controls.h"
#include "ui/msgbox/msgbox.h"
#include "ui/screen/screen.h"
#include "ui/table/dialog_ids.h"
#include "ui/table/table.h"

namespace {

constexpr int kMaxSubmissions = 3;

// Login dialog.
constexpr int kNameLimit = 23, kPasswordLimit = 15;

struct Buffer {
  char text[kLoginEntrySize];
  explicit Buffer(const std::string& s) { std::snprintf(text, sizeof text, "%s", s.c_str()); }
};

int16_t Submit(const std::string& name, const std::string& password) {
  Buffer app(kAppName), user(name), pass(password);
  return SubmitLoginName(app.text, user.text, pass.text);
}

bool NameOfThisAccount(const char* name) { return plat::MayLogIn(name) == plat::LoginVerdict::kAllowed; }

void SetLoginFirstFocus(uint16_t id) {
  if (DialogDef* def = DialogTableDef(kDlgLogin)) def->firstFocus = id;
}

DialogItem* LoginNameItem() {
  DialogDef* def = DialogTableDef(kDlgLogin);
  if (!def) return nullptr;
  for (int i = 0; i < def->count; ++i)
    if (def->items[i].type == kCtlTextField && def->items[i].id == login::kUsername) return &def->items[i];
  return nullptr;
}

std::string FieldText(uint16_t id, int size = kLoginEntrySize) {
  char buf[kLoginEntrySize * 2] = "";
  FieldGetText(id, buf, size < static_cast<int>(sizeof buf) ? size : static_cast<int>(sizeof buf));
  return buf;
}

}  // namespace

int16_t SubmitLoginName(char* app, char* user, char* password) {
  const bool chosenByDispatcher = user[0] == '*';
  if (!chosenByDispatcher && !NameOfThisAccount(user)) return kMsgPermissionDenied;
  const int16_t r = NetSubmitName(app, user, password);
  if (r == 0 && chosenByDispatcher && !NameOfThisAccount(user)) {
    NetRemoveName(app, user);
    return kMsgPermissionDenied;
  }
  return r;
}

int16_t LogIn(const char* name, const char* password) {
  gUserName = name ? name : "";
  gUserPassword = password ? password : "";
  for (int attempts = 0;;) {
    const int16_t submitted = gUserName.empty() ? -1 : Submit(gUserName, gUserPassword);
    if (submitted == 0) {
      if (LoginTableHas(gUserName.c_str())) return 1;
      return LoginTableAdd(gUserName.c_str());  // 1, or -500 after its message
    }
    if (submitted == kMsgPermissionDenied) {
      // Typing the password again cannot help: ask for another name.
      MsgBox(kMsgPermissionDenied, nullptr);
      gUserName.clear();
      LoginLockName(false);
    } else if (attempts > 0) {
      MsgBox(kMsgIncorrectLogin, nullptr);
    }
    if (++attempts == kMaxSubmissions) return 0;
    SetLoginFirstFocus(gUserName.empty() ? login::kUsername : login::kPassword);
    if (DlgRun(kDlgLogin) < 0) {
      MsgBox(kErrNoMemory, nullptr);
      return 0;
    }
    if (gUserName.empty()) return 0;
  }
}

bool IsLoggedIn(const char* name) { return LoginTableHas(name); }

void LogOut(const char* name) {
  const std::string who = name;
  if (!LoginTableHas(who.c_str())) return;
  if (gCurrentMailboxName == who) {
    gCurrentMailboxName.clear();
    MailboxRequestReload();
  }
  LoginTableRemove(who.c_str());
  Buffer app(kAppName), user(who);
  NetRemoveName(app.text, user.text);
}

int16_t FillLoggedInNames(uint16_t listId) {
  for (int i = 0; i < LoginCount(); ++i) {
    char name[kLoginEntrySize];
    LoginTableAt(i, name);
    const int16_t r = ListInsert(listId, -1, name);
    if (r < 0 && r != kListErrDuplicate) {
      MsgBox(kErrNoMemory, nullptr);
      return kErrNoMemory;
    }
  }
  return 0;
}

int16_t LogInAutoList() {
  const AutoLoginOps& list = AutoLogin();
  const int n = list.count();
  for (int i = 0; i < n; ++i) {
    AutoLoginEntry entry{};
    if (!list.at(i, &entry)) break;
    const int16_t r = LogIn(entry.name, entry.password);
    if (r < 0) return r;
    if (r > 0) ReceiveAll();
  }
  return 0;
}

void LoginLockName(bool locked) {
  if (DialogItem* item = LoginNameItem()) {
    if (locked) {
      item->param |= kFieldReadOnly;
    } else {
      item->param &= static_cast<uint16_t>(~kFieldReadOnly);
    }
  }
}

// ---- Login ------------------------------------------------------------------

int16_t LoginDialogHandler(UiEvent* ev) {
  HelpContextTrack(ev);
  switch (ev->op) {
    case EvInit:
      FieldSetMax(login::kUsername, kNameLimit);
      FieldSetMax(login::kPassword, kPasswordLimit);
      FieldSetText(login::kUsername, gUserName.c_str());
      gUserName.clear();
      StatusLine("Login", kStatusPush);
      return 0;
    case EvChoose:
      if (ev->w1 == login::kUsername) {
        *ev = UiEvent{EvFocusRequest, static_cast<int16_t>(login::kPassword), 0};
        return 0;
      }
      if (ev->w1 != login::kPassword) return 0;
      [[fallthrough]];
    case EvCommand:
      if (ev->op == EvCommand && ev->w1 == login::kCancel) {
        StatusLine(nullptr, kStatusPop);
        return HelpContextLeave(1);
      }
      if (ev->op == EvCommand && ev->w1 != login::kLogin) return 0;
      gUserName = FieldText(login::kUsername);
      gUserPassword = FieldText(login::kPassword);
      StatusLine(nullptr, kStatusPop);
      return HelpContextLeave(1);
    case EvMenuCommand:
      MenuDispatch(ev);
      return 0;
    default:
      return 0;
  }
}

// ---- Select Names to Logout --------------------------------------------------

int16_t LogoutNamesHandler(UiEvent* ev) {
  HelpContextTrack(ev);
  switch (ev->op) {
    case EvInit:
      if (FillLoggedInNames(logout_names::kUsers) < 0) return HelpContextLeave(1);
      return 0;
    case EvChoose:
      if (ev->w1 != logout_names::kUsers) return 0;
      [[fallthrough]];
    case EvCommand: {
      if (ev->op == EvCommand && ev->w1 == logout_names::kCancel) return HelpContextLeave(1);
      if (ev->op == EvCommand && ev->w1 != logout_names::kLogout) return 0;
      // Names first: logging out changes nothing in the list, but the
      // table the list came from shrinks.
      const int count = ListGetCount(logout_names::kUsers);
      std::vector<std::string> names;
      for (int i = 0; i < count; ++i) {
        if (ListGetMark(logout_names::kUsers, i) <= 0) continue;
        char name[kLoginEntrySize];
        ListGetText(logout_names::kUsers, i, name, sizeof name);
        names.push_back(name);
      }
      for (const std::string& name : names) LogOut(name.c_str());
      return HelpContextLeave(1);
    }
    case EvMenuCommand:
      MenuDispatch(ev);
      return 0;
    default:
      return 0;
  }
}

// ---- commands ----------------------------------------------------------------

void CmdLogin(UiEvent*) {
  const int depth = gScreen.receiveDepth;
  gScreen.receiveDepth = -1;
  const int16_t r = LogIn("", "");
  gScreen.receiveDepth = depth;
  if (r <= 0) return;
  ReceiveAll();
  if (gUserName != gCurrentMailboxName) {
    gCurrentMailboxName = gUserName;
    MailboxRequestReload();
  }
}

void CmdLogout(UiEvent*) {
  MenuRunDialog(kDlgLogoutNames);
  if (LoginCount() == 0) MenuSetOutcome(kOutcomeClose);
}

void CmdLoginOptions(UiEvent*) { MenuRunDialog(kDlgSetLogin); }
