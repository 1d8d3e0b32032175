#include "shell/startup/identity.h"
#include "shell/core/text.h"

#include <cstdio>
#include <cstring>

#include "delivery/binding.h"
#include "delivery/receive.h"
#include "platform/sys/env.h"
#include "shell/startup/install_dirs.h"
#include "shell/login/login_table.h"
#include "shell/core/settings.h"
#include "shell/core/state.h"
#include "shell/core/text_lines.h"
#include "ui/files/files.h"
#include "ui/msgbox/codes.h"

std::string gStartDir;
std::string gUserName;
std::string gUserPassword;
std::string gCurrentMailboxName;
bool gMainScreenActive = false;

namespace {
constexpr int16_t kNetBadPassword = -102;
constexpr int kNameTxtLine = 70;

// True when dir exists and the first line of its NAME.TXT is the name.
bool UserDirMatches(const std::string& dir, const std::string& upperName) {
  const std::string nameTxt = dir + "\\NAME.TXT";
  const int16_t fh = FileOpenQuiet(nameTxt.c_str(), kOpenReadDenyWrite);
  if (fh < 0) return false;
  // The user writes this file: a bare line feed ends its line too.
  bool first = true;
  std::string line;
  const int16_t got = ReadTextLines(fh, kNameTxtLine, [&](const std::string& l) {
    if (first) line = l;
    first = false;
  });
  FileCloseQuiet(fh);
  return got >= 0 && !first && upperName == line;
}
}  // namespace

std::string UserDirCandidate(const std::string& upperName) {
  std::string name = upperName.substr(0, 8);
  for (char& c : name) {
    const bool keep = c == '-' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
    if (!keep) c = '_';
  }
  return name;
}

std::string FindUserSettings(const std::string& usersDir, const std::string& upperName) {
  const std::string first = UserDirCandidate(upperName);
  if (UserDirMatches(usersDir + first, upperName)) return usersDir + first + "\\mail.ini";
  const std::string stem = first.substr(0, 7);
  static const char kSuffixes[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (const char* s = kSuffixes; *s; ++s) {
    const std::string candidate = stem + *s;
    if (UserDirMatches(usersDir + candidate, upperName)) return usersDir + candidate + "\\mail.ini";
  }
  return {};
}

int16_t SettingsAndIdentity(const std::string& settingsPathGiven) {
  gSettingsPath = settingsPathGiven;

  char name[kPathSize];
  std::snprintf(name, sizeof name, "ORVELSYS.INI");
  if (SearchFile(gStartDir.c_str(), name, "ORVELSYS") == 0) ReadSettingsFile(name);

  if (gSettingsPath.empty()) {
    std::snprintf(name, sizeof name, "MAIL.INI");
    if (SearchFile(gStartDir.c_str(), name, "ORVELDATA") == 0) gSettingsPath = name;
  }
  bool mailIniRead = false;
  int16_t readResult = 0;
  if (!gSettingsPath.empty()) {
    readResult = ReadSettingsFile(gSettingsPath.c_str());
    if (readResult < 0) return readResult;
    mailIniRead = true;
  }

  // Without a setting, the library installed next to the program.
  const std::string dispatcher = gSettings.os2Dispatcher.empty()
                                     ? FindOrvelFile(OrvelDir::kLibrary, "quaynet.so")
                                     : gSettings.os2Dispatcher;
  int16_t r = DispatcherStart(dispatcher.c_str(), gSettings.var[0], gSettings.var[1],
                              gSettings.var[2], gSettings.var[3], gSettings.data.c_str());
  if (r < 0) return r;
  WatchForMail(gSettings.data.c_str());

  if (gUserName.empty()) {
    if (const char* env = plat::EnvLookup("ORVELUSER")) gUserName = std::string(env).substr(0, kUserNameMax);
  }
  if (gUserName.empty()) {
    char user[kLoginEntrySize] = "*";
    char app[kLoginEntrySize];
    char password[kLoginEntrySize] = "";
    std::snprintf(app, sizeof app, "%s", kAppName);
    const int16_t s = NetSubmitName(app, user, password);
    gUserName = (s < 0 && s != kNetBadPassword) ? std::string() : std::string(user);
  }

  if (gSettingsPath.empty() && !gSettings.usersDir.empty() && !gUserName.empty()) {
    gUserName = UpperCase(gUserName);
    gSettingsPath = FindUserSettings(gSettings.usersDir, gUserName);
  }
  if (gSettingsPath.empty()) {
    const int16_t code = gUserName.empty() ? kMsgNoLoginName : kMsgNoMailIni;
    gSettingsMessage(code, nullptr);
    return code;
  }
  if (!mailIniRead) readResult = ReadSettingsFile(gSettingsPath.c_str());
  // No MAILBOXPATH, or an empty one read before MAIL.INI was known: the
  // mailboxes go beside MAIL.INI, never at the root of a drive.
  if (gSettings.mailboxPath.empty()) {
    gSettings.mailboxPath = SettingsDir();
    // "/IMAIL.INI": the start directory holds it.
    if (gSettings.mailboxPath.empty() && !gStartDir.empty())
      gSettings.mailboxPath = gStartDir.back() == '\\' ? gStartDir : gStartDir + '\\';
  }

  char app[kLoginEntrySize];
  char user[kLoginEntrySize];
  char password[kLoginEntrySize];
  std::snprintf(app, sizeof app, "%s", kAppName);
  std::snprintf(user, sizeof user, "%s", gUserName.c_str());
  std::snprintf(password, sizeof password, "%s", gUserPassword.c_str());
  if (NetSubmitName(app, user, password) == 0) {
    gUserName = user;
    if (LoginTableAdd(user) < 0) return kErrNoMemory;
    gCurrentMailboxName = gUserName;
  }
  return readResult;
}
