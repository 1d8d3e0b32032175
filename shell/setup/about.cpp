/*
 * Fills the About box when it opens and leaves it on any command or choice. The two text helpers
 * work from their arguments alone; AboutHandler feeds them the pool figures and the settings path.
 */
#include "shell/setup/about.h"

#include <cstdio>

#include "shell/help/help_context.h"
#include "shell/menu/menu_dispatch.h"
#include "shell/core/state.h"
#include "shell/core/version.h"
#include "ui/controls/controls.h"
#include "ui/mem/mem.h"
#include "ui/table/dialog_ids.h"
#include "ui/table/table.h"

namespace {
using namespace about;
constexpr std::size_t kSettingsWidth = 39;
}  // namespace

std::string AboutSettingsText(const std::string& hostPath) {
  if (hostPath.empty()) return "none found";
  // A path of 39 characters is shown whole; one of 50 becomes "..." and its last 36, which is 39
  // again.
  if (hostPath.size() <= kSettingsWidth) return hostPath;
  // The end of the path names the file; its start gives way.
  return "..." + hostPath.substr(hostPath.size() - (kSettingsWidth - 3));
}

void AboutFigures(uint32_t poolBytes, uint32_t usedBytes, char size[kAboutFigureSize],
                  char percent[kAboutFigureSize]) {
  const uint32_t poolKiB = poolBytes / 1024;
  const uint32_t usedKiB = usedBytes / 1024;
  // A pool under 1 KiB counts as 0 and gives 0 instead of a division by zero. 51 of 200 KiB gives
  // 25.
  const uint64_t share = poolKiB ? static_cast<uint64_t>(usedKiB) * 100 / poolKiB : 0;
  // The largest 32-bit byte count gives "4194303K", well within the 12 bytes.
  std::snprintf(size, kAboutFigureSize, "%luK", static_cast<unsigned long>(poolKiB));
  std::snprintf(percent, kAboutFigureSize, "%lu", static_cast<unsigned long>(share));
}

int16_t AboutHandler(UiEvent* ev) {
  HelpContextTrack(ev);
  switch (ev->op) {
    case EvInit: {
      char size[kAboutFigureSize], percent[kAboutFigureSize];
      AboutFigures(MemPoolSize(), MemUsed(), size, percent);
      OutputSetText(kVersion, kOrvelVersion);
      OutputSetText(kMemory, size);
      OutputSetText(kUsed, percent);
      OutputSetText(kSettings, AboutSettingsText(gSystemIniHost).c_str());
      return 0;
    }
    case EvCommand:
    case EvChoose:
      return HelpContextLeave(1);
    case EvMenuCommand:
      MenuDispatch(ev);
      return 0;
    default:
      return 0;
  }
}

void CmdAbout(UiEvent*) { MenuRunDialog(kDlgAbout); }
