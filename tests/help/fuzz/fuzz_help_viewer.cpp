// The help viewer control on a damaged file: the input is the file, and
// its last bytes are the keys and clicks the user gives, so drawing, link
// selection, scrolling, following links and going back all run over
// whatever the file holds.  The memory console stands in for the screen.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/sys/clock.h"
#include "platform/term/console.h"
#include "helpfile/help_file.h"
#include "shell/help/help_viewer.h"
#include "ui/dialog/dialog.h"
#include "ui/input/input.h"
#include "ui/mem/mem.h"
#include "ui/screen/screen.h"
#include "ui/table/dialog_ids.h"

namespace {

constexpr uint16_t kViewer = help::kViewer;
constexpr int16_t kEvScriptEnd = 77;
constexpr size_t kScriptBytes = 24;
std::string gPath;
int16_t gTopic = 0;

plat::ClockReading Frozen() { return {0x0C000000, 0x7A0C0100}; }
uint16_t ScriptEnd() { return kEvScriptEnd; }

// F1 and F10 stand for the dialog's Topics and Previous buttons.
int16_t Hook(UiEvent* ev) {
  if (ev->op == kEvScriptEnd) return 1;
  if (ev->op == EvKey && ev->w1 == static_cast<int16_t>(kKeyF1)) {
    HelpViewerShowTopic(kViewer, kHelpTopicList);
    *ev = UiEvent{EvRefresh, 0, 0};
  } else if (ev->op == EvKey && ev->w1 == static_cast<int16_t>(kKeyF10)) {
    HelpViewerBack(kViewer);
    *ev = UiEvent{EvRefresh, 0, 0};
  }
  return 0;
}

int16_t Handler(UiEvent* ev) {
  if (ev->op == EvInit) {
    HelpViewerOpen(kViewer, gPath.c_str());
    if (HelpViewerShowTopic(kViewer, gTopic) < 0) HelpViewerShowTopic(kViewer, kHelpTopicNone);
  }
  return 0;
}

DialogItem gItems[] = {{kCtlHelpViewer, 0, kViewer, 3, 3, 52, 14, nullptr}};
DialogDef gDef{1, 0, 0, kViewer, 2, 1, 55, 19, kDlgReserved, gItems};

void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  static plat::MemoryConsole console;
  plat::SetConsole(&console);
  plat::SetClockSource(Frozen);
  // A pool that holds the largest topic and a long history.
  if (MemInit(1024 * 1024) != 0) abort();
  if (HelpViewerRegister() != 0) abort();
  DlgInstall(39, &gDef, kPalettePopup);
  DlgSetHandler(39, Handler);
  DlgSetEventHook(Hook);
  SetIdleHook(ScriptEnd);
  MouInit();
  const char* base = getenv("ORVEL_FUZZ_DIR");
  gPath = std::string(base ? base : "/tmp") + "/fuzz-help-" + std::to_string(getpid()) + ".hlp";
}

void Script(const uint8_t* keys, size_t n) {
  static const KeyCode kKeys[] = {kKeyTab, kKeyShiftTab, kKeyLeft, kKeyRight, kKeyUp, kKeyDown,
                                  kKeyPgUp, kKeyPgDn, kKeyEnter, kKeyF1, kKeyF10};
  for (size_t i = 0; i < n; ++i) {
    const uint8_t b = keys[i];
    if (b < 0xC0) {
      InputScriptKey(kKeys[b % (sizeof kKeys / sizeof kKeys[0])]);
    } else {
      // A click somewhere on the viewer, its frame and scroll bar included.
      const int col = 4 + (b & 0x07) * 7;
      const int row = 3 + ((b >> 3) & 0x07) + (i % 4);
      InputScriptPress(col, row);
      InputScriptRelease(col + (i & 1), row);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  const size_t script = size > kScriptBytes ? kScriptBytes : size / 2;
  FILE* f = std::fopen(gPath.c_str(), "wb");
  if (!f) abort();
  std::fwrite(data, 1, size - script, f);
  std::fclose(f);
  gTopic = script >= 2 ? static_cast<int16_t>(data[size - 1] | (data[size - 2] << 8)) : kHelpTopicList;
  InputReset();
  SetIdleHook(ScriptEnd);
  Script(data + size - script, script);
  const uint32_t before = MemUsed();
  DlgSetCurrent(-1);
  if (DlgRun(39) != 0) abort();
  // Everything the viewer took is given back when it is destroyed.
  if (MemUsed() != before) abort();
  unlink(gPath.c_str());
  return 0;
}
