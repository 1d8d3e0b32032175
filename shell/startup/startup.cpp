#include "shell/startup/startup.h"
#include "shell/core/text.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "addressing/names_tables.h"
#include "delivery/binding.h"
#include "delivery/tune.h"
#include "ui/msgbox/delivery_log.h"
#include "editor/editor.h"
#include "platform/sys/env.h"
#include "platform/term/console.h"
#include "shell/arrival/arrival.h"
#include "shell/compose/compose.h"
#include "shell/startup/cmdline.h"
#include "shell/startup/identity.h"
#include "shell/login/login_table.h"
#include "shell/names/names_screens.h"
#include "shell/screens.h"
#include "shell/startup/hooks.h"
#include "shell/core/settings.h"
#include "shell/core/state.h"
#include "shell/core/version.h"
#include "store/mailbox.h"
#include "ui/controls/controls.h"
#include "ui/dialog/dialog.h"
#include "ui/files/files.h"
#include "ui/input/input.h"
#include "ui/mem/mem.h"
#include "ui/msgbox/msgbox.h"
#include "ui/screen/screen.h"
#include "ui/table/table.h"

namespace {

constexpr uint32_t kDefaultPool = 204800;
constexpr uint32_t kSmallestPool = 25600;
constexpr const char kProductLine[] = "Malvorn Orvel for OS/2 ";

// Teletype output before the full screen opens, so the lines stay in the
// user's scrollback.
void Tty(const char* text) { plat::TermWriteTty(text); }

std::string CurrentDriveAndDir() {
  char drive[kPathDriveSize] = "";
  char dir[kPathSize] = "";
  DriveCurrent(drive);
  DirCurrentQuiet(dir);
  std::string s = UpperCase(std::string(drive) + dir);
  if (s.empty() || s.back() != '\\') s += '\\';
  return s;
}

// The control-type table, the menu bar, the other control types; the
// first failure stops the chain.
int16_t RegisterToolkit() {
  DialogTableInstall();
  int16_t r = static_cast<int16_t>(ScreensRegister());
  if (r >= 0) r = ControlsRegister();
  if (r >= 0) r = EditorRegister();
  if (r >= 0) r = DeliveryLogCreate();
  return r < 0 ? r : 0;
}

void ReturnToStartDir() {
  if (gStartDir.empty()) return;
  DriveSelectQuiet(gStartDir.c_str());
  DirChangeQuiet(gStartDir.c_str());
}

// Exit step 6: everything start-up took.
void FreeEverything() {
  MailboxCloseAll();
  ErrHookPop();
  SettingsReset();
  LoginTableClear();
  NamesUnloadAll();
  SearchClose();
  MsgRelease();
  MemDone();
  DispatcherStop();
}

// A hang-up or termination: the message being written is kept as a
// draft, then the exit's own steps, without questions or compaction.
void OnHangup(int) {
  ComposeKeepAsDraft();
  TuneShutdown();
  ScrRestoreUserScreen();
  plat::TermClose();
  ReturnToStartDir();
  FreeEverything();
}

constexpr int kMonochromeScheme = 2;

// NO_COLOR (any non-empty value) and terminals without colours draw in the
// monochrome scheme, whatever COLOR says; the setting itself is kept.
bool MonochromeWanted() {
  const char* noColor = plat::EnvLookup("NO_COLOR");
  return (noColor && *noColor) || !plat::TermHasColours();
}

// The host path as the user wrote it, ending in "/" like the box's "\".
std::string TypedDir(const std::string& typed) {
  if (typed.empty()) return typed;
  const char last = typed.back();
  return last == '/' || last == '\\' ? typed : typed + (typed.find('\\') == std::string::npos ? "/" : "\\");
}

// Which ORVELSYS.INI the settings came from, or where none was found.
std::string SystemIniClause() {
  if (!gSystemIniHost.empty()) return "ORVELSYS.INI: " + gSystemIniHost;
  std::string places;
  for (const std::string& dir : gSystemIniLookedIn) places += (places.empty() ? "" : ", ") + dir;
  return "no ORVELSYS.INI in " + places;
}

// The box is gone with the screen: the same failure once more on standard
// error, in one line, with the setting or path it concerns and the
// settings file in force, host paths as they were written.
void ReportStartupFailure(int16_t failure) {
  // A failure that showed no box (MAIL.INI there but unreadable) must not
  // give an earlier warning of the settings reader as its cause.
  const int16_t shown = MsgLastShownCode();
  const bool warning = shown == kMsgTextBuffer || shown == kMsgFileNotFound;
  std::string line = warning ? "" : MsgLastShown();
  static const std::string kNoNames = "File NAMES.DAT not found in ";
  if (line.compare(0, kNoNames.size(), kNoNames) == 0)
    line = kNoNames + (gSettings.dataTyped.empty() ? std::string("\\ (DATA is not set)")
                                                   : TypedDir(MailroomHostPath(gSettings.dataTyped)));
  const auto typedOrNotSet = [](const std::string& typed) { return typed.empty() ? std::string("not set") : typed; };
  switch (failure) {
    case kMsgNoLibrary:
    case kMsgNotInstalled:
      line += " (OS2_DISPATCHER=" + typedOrNotSet(gSettings.os2DispatcherTyped) + ")";
      break;
    case kMsgNoMailIni: {
      const char* data = plat::EnvLookup("ORVELDATA");
      line += " (user " + gUserName + ", USERS_DIR=" + typedOrNotSet(gSettings.usersDirTyped) +
              "; no MAIL.INI in the start directory or " + (data ? data : "$ORVELDATA (not set)") + ")";
      break;
    }
    case kMsgNoLoginName:
      line += " (give a name on the command line or set ORVELUSER)";
      break;
    default:
      break;
  }
  if (line.empty() && failure == kMsgQuietFailure) line = "cannot read the settings file " + gSettingsPath;
  if (line.empty()) line = "start-up failed (code " + std::to_string(failure) + ")";
  line += " [" + SystemIniClause() + "]";
  std::fprintf(stderr, "orvelvio: %s\n", line.c_str());
}

}  // namespace

int OrvelMain(int argc, char** argv) {
  const CommandLine cl = ParseCommandLine(JoinArguments(argc, argv));
  switch (cl.action) {
    case CommandLine::kHelp:
      std::fputs(UsageText().c_str(), stdout);
      return 0;
    case CommandLine::kVersion:
      std::fputs(VersionText().c_str(), stdout);
      return 0;
    case CommandLine::kUnknownSwitch:
      std::fprintf(stderr, "orvelvio: unknown switch %s\n", cl.unknownSwitch.c_str());
      std::fputs(UsageText().c_str(), stderr);
      return 2;
    case CommandLine::kRun:
      break;
  }

  uint32_t poolSize = cl.memorySize ? cl.memorySize : kDefaultPool;
  if (poolSize < kSmallestPool) {
    Tty("Malvorn Orvel for OS/2 needs at least 25K of memory.\n\r");
    return 1;
  }
  if (MemInit(poolSize) != 0 || MsgReserve() != 0) {
    Tty("Your system does not have enough free memory.\n\r");
    MemDone();
    return 1;
  }

  // The version follows the product line on the same line.
  Tty(kProductLine);
  Tty(kOrvelVersionLine);
  Tty("\n\r");
  Tty("\n\rInitializing.\n\r");

  InstallHooks(HookStage::kStart);
  const int16_t registered = RegisterToolkit();
  if (registered < 0) {
    Tty("Your system does not have enough free memory.\n\r");
    FreeEverything();
    return 1;
  }

  gStartDir = CurrentDriveAndDir();

  // Saving the user's screen is entering the terminal's alternate screen.
  plat::TermOptions options;
  options.mouse = !cl.noMouse;
  const plat::TermOpenResult opened = plat::TermOpen(options);
  if (opened != plat::TermOpenResult::kOk) {
    if (opened != plat::TermOpenResult::kTooSmall)
      std::fprintf(stderr, "orvelvio: %s\n", plat::TermOpenFailureText(opened).c_str());
    FreeEverything();
    return 1;
  }
  plat::TermSetHangupHandler(OnHangup);
  ScrInit();
  if (ScrSaveUserScreen() < 0) {
    plat::TermClose();
    Tty("Your system does not have enough free memory.\n\r");
    FreeEverything();
    return 1;
  }
  KbdInit();
  if (!cl.noMouse) MouInit();  // without a mouse the program runs on

  gUserName = cl.userName;
  MsgForgetLastShown();
  if (const int16_t failure = SettingsAndIdentity(cl.settingsPath); failure < 0) {
    ScrRestoreUserScreen();
    plat::TermClose();
    ReportStartupFailure(failure);
    ReturnToStartDir();
    FreeEverything();
    return 1;
  }
  if (MonochromeWanted()) ScrSetScheme(kMonochromeScheme);

  NamesLoadAtStartup();

  MailboxRootSet(gSettings.mailboxPath.c_str());
  InstallHooks(HookStage::kMainScreen);
  DlgSetCurrent(-1);
  if (DlgRun(0) < 0) MsgBox(kErrNoMemory, nullptr);

  TuneShutdown();
  ScrRestoreUserScreen();
  plat::TermClose();
  ReturnToStartDir();
  FreeEverything();
  return 0;
}
