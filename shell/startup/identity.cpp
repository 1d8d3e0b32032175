#include "shell/startup/identity.h"
#include "shell/core/text.h"

#include <cstdio>
#include <cstring>

#include "delivery/binding.h"
#include "delivery/receive.h"
#include "platform/fs/access_cause.h"
#include "platform/fs/dosfs.h"
#include "platform/sys/env.h"
#include "shell/startup/install_dirs.h"
#include "shell/login/login.h"
#include "shell/login/login_table.h"
#include "shell/core/settings.h"
#include "shell/core/state.h"
#include "shell/core/text_lines.h"
#include "shell/core/user_dirs.h"
#include "ui/files/files.h"
#include "ui/msgbox/codes.h"
#include "ui/msgbox/internal.h"
#include "ui/msgbox/msgbox.h"

std::string gStartDir;
std::string gUserName;
std::string gUserPassword;
std::string gCurrentMailboxName;
bool gMainScreenActive = false;
std::string gSystemIniHost;
std::vector<std::string> gSystemIniLookedIn;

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
std::string HostDirOf(const std::string& dos) {
  std::string host;
  if (plat::ResolvePath(dos, host) != 0) return dos;
  if (host.empty() || host.back() != '/') host += '/';
  return host;
}

// ORVELSYS.INI: the start directory, $ORVELSYS, the program's directory,
// then the installation's configuration directories (etc/orvel beside the
// program's tree, the configured one, /etc/orvel).  Records where it
// looked and what it found; true and `name` the file's path when found.
bool SearchSystemIni(char (&name)[kPathSize]) {
  gSystemIniHost.clear();
  gSystemIniLookedIn.clear();
  gSystemIniLookedIn.push_back(HostDirOf(gStartDir));
  const char* env = plat::EnvLookup("ORVELSYS");
  // The variable as the user typed it.
  gSystemIniLookedIn.push_back(env ? std::string(env) : std::string("$ORVELSYS (not set)"));
  gSystemIniLookedIn.push_back(plat::ProgramDirHost() + "/");
  for (const std::string& host : OrvelDirCandidates(OrvelDir::kConfig)) gSystemIniLookedIn.push_back(host + "/");

  std::snprintf(name, sizeof name, "ORVELSYS.INI");
  bool found = SearchFile(gStartDir.c_str(), name, "ORVELSYS") == 0;
  if (!found) {
    const std::string dos = FindOrvelFile(OrvelDir::kConfig, "ORVELSYS.INI");
    found = !dos.empty() && dos.size() < sizeof name;
    if (found) std::snprintf(name, sizeof name, "%s", dos.c_str());
  }
  if (found && plat::ResolvePath(name, gSystemIniHost) != 0) gSystemIniHost = name;
  return found;
}

// A mailroom this user may not enter or read would be reported by the
// dispatcher as one without NAMES.DAT: name the refusal and its group.
int16_t RefuseUnreachableMailroom() {
  const std::string host = MailroomHostPath(gSettings.dataTyped);
  const plat::AccessRefusal refusal = plat::FindAccessRefusal(host, "NAMES.DAT");
  if (!refusal.refused) return 0;
  // The box cuts its lines at about 50 columns: the path on a line of its own.
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", refusal.mode);
  const std::string text = refusal.inGroup ? "Permission denied (group " + refusal.group + ", mode " + mode + ")"
                                           : "Permission denied: not in the group " + refusal.group;
  MsgShow(kMsgOk | kMsgExtraLine, "SORRY!", text.c_str(), refusal.path.c_str(), kFileErrAccess);
  return kFileErrAccess;
}

}  // namespace

std::string MailroomHostPath(const std::string& data) {
  std::string path = data;
  // Option groups ("[N]") come before the path.
  while (!path.empty() && path[0] == '[') {
    const std::size_t close = path.find(']');
    if (close == std::string::npos) return {};
    path.erase(0, close + 1);
    while (!path.empty() && path[0] == ' ') path.erase(0, 1);
  }
  if (path.empty()) return {};
  // As far as the names resolve; the rest as written (a directory that
  // cannot be read cannot be searched for its names' case).
  std::string host;
  std::size_t resolvedTo = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i != path.size() && path[i] != '\\' && path[i] != '/') continue;
    if (i == 0) continue;
    std::string h;
    if (plat::ResolvePath(path.substr(0, i), h) != 0) break;
    host = h;
    resolvedTo = i;
  }
  if (host.empty()) return path[0] == '/' ? path : std::string();
  std::string rest = path.substr(resolvedTo);
  for (char& c : rest)
    if (c == '\\') c = '/';
  if (!rest.empty() && rest[0] != '/' && host.back() != '/') host += '/';
  return host + rest;
}

std::string UserDirCandidate(const std::string& upperName) { return UserDirCandidates(upperName).front(); }

std::string FindUserSettings(const std::string& usersDir, const std::string& upperName) {
  for (const std::string& candidate : UserDirCandidates(upperName))
    if (UserDirMatches(usersDir + candidate, upperName)) return usersDir + candidate + "\\mail.ini";
  return {};
}

int16_t SettingsAndIdentity(const std::string& settingsPathGiven) {
  gSettingsPath = settingsPathGiven;

  char name[kPathSize];
  if (SearchSystemIni(name)) ReadSettingsFile(name);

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

  if (const int16_t refused = RefuseUnreachableMailroom(); refused < 0) return refused;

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
    const int16_t s = SubmitLoginName(app, user, password);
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
  if (SubmitLoginName(app, user, password) == 0) {
    gUserName = user;
    if (LoginTableAdd(user) < 0) return kErrNoMemory;
    gCurrentMailboxName = gUserName;
  }
  return readResult;
}
