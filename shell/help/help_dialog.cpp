#include "shell/help/help_dialog.h"

#include <cstdio>

#include "shell/help/help_context.h"
#include "helpfile/help_file.h"
#include "shell/help/help_viewer.h"
#include "shell/startup/install_dirs.h"
#include "shell/core/mailbox_screen_state.h"
#include "shell/menu/menu_bar.h"
#include "shell/menu/menu_dispatch.h"
#include "shell/core/settings.h"
#include "shell/core/state.h"
#include "ui/files/files.h"
#include "ui/msgbox/msgbox.h"
#include "ui/table/dialog_ids.h"
#include "ui/table/table.h"

namespace {

using namespace help;

struct HelpDialog {
  bool running = false;
  bool menuKeysBefore = true;  // given back when the dialog closes
};
HelpDialog gHelp;

// Not found, or found but not readable: either way there is no help.
int16_t NoHelpFile() {
  MsgBox(kMsgNoHelpFile, nullptr);
  return HelpContextLeave(1);
}

}  // namespace

int16_t HelpFindFile(char* path) {
  std::snprintf(path, kPathSize, "%s", kHelpFileName);
  if (SearchFile(gStartDir.c_str(), path, "ORVELDATA") == 0) return 0;
  const std::string installed = FindOrvelFile(OrvelDir::kData, kHelpFileName);
  if (installed.empty() || installed.size() >= static_cast<std::size_t>(kPathSize)) return -1;
  std::snprintf(path, kPathSize, "%s", installed.c_str());
  return 0;
}

int16_t HelpDialogHandler(UiEvent* ev) {
  if (ev->op == EvInit) {
    // The topic is what the user was doing: read before this dialog takes its entry.
    const int16_t topic = HelpContextTop();
    HelpContextTrack(ev);
    char path[kPathSize];
    if (HelpFindFile(path) < 0) return NoHelpFile();
    // A header of another format is read on all the same: its topics may still be found.
    if (HelpViewerOpen(kViewer, path) < kHelpErrFormat) return NoHelpFile();
    if (HelpViewerShowTopic(kViewer, topic) == kHelpErrNoTopic) HelpViewerShowTopic(kViewer, kHelpTopicNone);
    gHelp.menuKeysBefore = MenuKeysEnabled();
    MenuSetKeysEnabled(false);
    return 0;
  }
  HelpContextTrack(ev);
  if (ev->op != EvCommand) return 0;
  switch (ev->w1) {
    case kTopics:
      HelpViewerShowTopic(kViewer, kHelpTopicList);
      *ev = UiEvent{EvFocusRequest, kFocusBack, 0};
      return 0;
    case kPrevious:
      HelpViewerBack(kViewer);
      *ev = UiEvent{EvFocusRequest, kFocusBack, 0};
      return 0;
    case kDone:
      MenuSetKeysEnabled(gHelp.menuKeysBefore);
      return HelpContextLeave(1);
    default:
      return 0;
  }
}

void HelpRun() {
  if (gHelp.running) return;
  gHelp.running = true;
  ++gScreen.viewDepth;
  MenuRunDialog(kDlgHelp);
  --gScreen.viewDepth;
  gHelp.running = false;
}

bool HelpRunning() { return gHelp.running; }

void CmdHelp(UiEvent*) { HelpRun(); }
