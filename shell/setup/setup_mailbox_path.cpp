// Set Mailbox path (dialog 26): MAILBOXPATH for the rest of the run.
#include <string>

#include "shell/help/help_context.h"
#include "shell/menu/menu_dispatch.h"
#include "shell/core/settings.h"
#include "shell/setup/setup_dialogs.h"
#include "shell/core/state.h"
#include "ui/chooser/chooser.h"
#include "ui/controls/controls.h"
#include "ui/files/files.h"
#include "ui/table/dialog_ids.h"
#include "ui/table/table.h"

namespace {

using namespace set_mailbox_path;
constexpr int kPathLimit = 71;

// Reaches the directory with the reporting forms, so a failure is shown
// with its name; the current directory is the start directory again
// afterwards.  True when the directory is there.
bool Reachable(const char* full) {
  char drive[kPathDriveSize], dir[kPathDirSize], name[kPathNameSize];
  PathSplit(full, drive, dir, name);
  char joined[kPathSize];
  PathJoin(joined, "", dir, name);
  std::string target = joined;
  if (target != "\\" && target.size() > 1 && target.back() == '\\') target.pop_back();
  const bool reached = DriveSelect(drive) >= 0 && DirChange(target.c_str()) >= 0;
  ChooserSetDir(gStartDir.c_str());
  return reached;
}

// True when the typed directory became MAILBOXPATH.
bool TakePath() {
  char path[kPathSize] = "";
  FieldGetText(kMailbox, path, sizeof path);
  if (PathFull(path) < 0) {
    // Only a drive that is not there makes a directory incomplete; say so
    // rather than take a path no mailbox can be read from.
    DriveSelect(path);
    ChooserSetDir(gStartDir.c_str());
    return false;
  }
  if (!Reachable(path)) return false;
  std::string chosen = path;
  if (chosen.empty() || chosen.back() != '\\') chosen += '\\';
  gSettings.mailboxPath = chosen;
  return true;
}

}  // namespace

int16_t SetMailboxPathHandler(UiEvent* ev) {
  HelpContextTrack(ev);
  switch (ev->op) {
    case EvInit:
      FieldSetMax(kMailbox, kPathLimit);
      FieldSetText(kMailbox, gSettings.mailboxPath.c_str());
      return 0;
    case EvChoose:
      if (ev->w1 != kMailbox) return 0;
      return TakePath() ? HelpContextLeave(1) : 0;
    case EvCommand:
      if (ev->w1 == kCancel) return HelpContextLeave(1);
      if (ev->w1 != kSet) return 0;
      return TakePath() ? HelpContextLeave(1) : 0;
    case EvMenuCommand:
      MenuDispatch(ev);
      return 0;
    default:
      return 0;
  }
}

void CmdSetMailboxPath(UiEvent*) { MenuRunDialog(kDlgSetMailboxPath); }
