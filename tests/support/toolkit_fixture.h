// Shared set-up for the toolkit tests: a pool, the memory console with
// scripted input, the standard controls, an idle hook that reports the end
// of the script, a frozen clock, a recording "probe" control type, and
// screen helpers.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/sys/clock.h"
#include "platform/term/console.h"
#include "ui/controls/controls.h"
#include "ui/dialog/dialog.h"
#include "ui/input/input.h"
#include "ui/mem/mem.h"
#include "ui/screen/screen.h"

namespace toolkit_test {

// Op the idle hook answers once every scripted event has been taken.
constexpr int16_t kEvScriptEnd = 77;
// Type slot the probe takes (the help viewer's, focusable by Tab).
constexpr int kProbeType = kCtlHelpViewer;

struct Logged {
  uint16_t id;  // 0: the handler, 1: the hook
  int16_t op, w1, w2;
  bool operator==(const Logged&) const = default;
};
inline std::vector<Logged> gLog;
constexpr uint16_t kByHandler = 0;
constexpr uint16_t kByHook = 1;

inline uint32_t gFrozenTime = 0x0C000000;  // 12:00:00.00
inline plat::ClockReading FrozenClock() { return {gFrozenTime, 0x7A0C0100}; }
inline void AdvanceClock(int hundredths) {
  int h = static_cast<int>(gFrozenTime & 0xFF) + hundredths;
  int s = static_cast<int>((gFrozenTime >> 8) & 0xFF) + h / 100;
  h %= 100;
  int m = static_cast<int>((gFrozenTime >> 16) & 0xFF) + s / 60;
  s %= 60;
  gFrozenTime = (gFrozenTime & 0xFF000000u) | (static_cast<uint32_t>(m % 60) << 16) |
                (static_cast<uint32_t>(s) << 8) | static_cast<uint32_t>(h);
}

inline int gScriptEnds = 0;
inline uint16_t ScriptEndHook() {
  // A box or dialog that never ends would spin here: give it an Esc now
  // and then, and let the test fail.
  if (++gScriptEnds % 2000 == 0) {
    ADD_FAILURE() << "script used up but the dialog is still running";
    InputScriptKey(kKeyEsc);
  }
  return kEvScriptEnd;
}

// The probe records every event it gets and consumes nothing.
inline int16_t ProbeCreate(uint16_t, uint16_t) { return 0; }
inline int16_t ProbeEvent(uint16_t id, UiEvent* ev) {
  gLog.push_back({id, ev->op, ev->w1, ev->w2});
  return 0;
}

// The memory console with a hook for the moments the input layer waits
// (the mouse button held and nothing new queued).
class TestConsole : public plat::MemoryConsole {
 public:
  void Idle(unsigned ms) override {
    plat::MemoryConsole::Idle(ms);
    if (onIdle) {
      auto hook = onIdle;
      onIdle = nullptr;  // once; the hook may set it again
      hook();
    }
  }
  std::function<void()> onIdle;
};

inline plat::MemoryConsole* gConsole = nullptr;
// The whole screen now, row by row.
inline std::vector<plat::Cell> ScreenNow() {
  std::vector<plat::Cell> cells;
  for (int r = 0; r < kScreenRows; ++r)
    for (int c = 0; c < kScreenCols; ++c) cells.push_back(gConsole->At(r, c));
  return cells;
}
// Cell (1-based) of a snapshot.
inline plat::Cell CellOf(const std::vector<plat::Cell>& cells, int col, int row) {
  return cells[static_cast<size_t>((row - 1) * kScreenCols + (col - 1))];
}

// A handler that ends on the end of the script and logs the rest.
inline int16_t LoggingHandler(UiEvent* ev) {
  if (ev->op == kEvScriptEnd) return 1;
  gLog.push_back({kByHandler, ev->op, ev->w1, ev->w2});
  return 0;
}

// Called on EvInit and at the end of the script by InspectingHandler.
inline std::function<void()> gOnInit;
inline std::function<void()> gAtEnd;
inline int16_t InspectingHandler(UiEvent* ev) {
  if (ev->op == EvInit && gOnInit) gOnInit();
  if (ev->op == kEvScriptEnd) {
    if (gAtEnd) gAtEnd();
    return 1;
  }
  gLog.push_back({kByHandler, ev->op, ev->w1, ev->w2});
  return 0;
}

class ToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(MemInit(512 * 1024), 0);
    plat::SetConsole(&con_);
    gConsole = &con_;
    plat::SetClockSource(FrozenClock);
    gFrozenTime = 0x0C000000;
    InputReset();
    MouInit();
    SetIdleHook(ScriptEndHook);
    gScriptEnds = 0;
    ScrResetColours();
    ScrSetScheme(0);
    CtlTypesReset();
    CtlRegistryReset();
    ASSERT_EQ(ControlsRegister(), 0);
    ASSERT_EQ(CtlRegisterType(kProbeType, ProbeCreate, nullptr, ProbeEvent, nullptr), 0);
    for (int n = 0; n < kDialogCount; ++n) {
      DlgInstall(n, nullptr, 0);
      DlgSetHandler(n, nullptr);
    }
    DlgSetCurrent(-1);
    DlgSetEventHook(nullptr);
    DlgSetMenuQueries(nullptr, nullptr);
    ClipSet(0);
    gLog.clear();
    gOnInit = nullptr;
    gAtEnd = nullptr;
  }
  void TearDown() override {
    ClipSet(0);
    SetIdleHook(nullptr);
    InputReset();
    DlgSetEventHook(nullptr);
    DlgSetMenuQueries(nullptr, nullptr);
    DlgSetCurrent(-1);
    CtlTypesReset();
    CtlRegistryReset();
    plat::SetClockSource(nullptr);
    plat::SetConsole(nullptr);
    MemDone();
  }

  // 1-based screen access.
  std::string Text(int col, int row, int count) const {
    return con_.RowBytes(row - 1).substr(static_cast<size_t>(col - 1), static_cast<size_t>(count));
  }
  std::string Row(int row) const { return con_.RowBytes(row - 1); }
  uint8_t Ch(int col, int row) const { return con_.At(row - 1, col - 1).ch; }
  uint8_t Attr(int col, int row) const { return con_.At(row - 1, col - 1).attr; }
  // Attribute an element has in a palette row.
  static uint8_t ElementAttr(uint16_t row, int element) {
    return ScrPairAttr(ScrElementPair(row, element));
  }

  std::vector<plat::Cell> Snapshot() const { return ScreenNow(); }
  // Every cell a different character/attribute so that a misplaced restore shows.
  void FillPattern() {
    for (int r = 0; r < kScreenRows; ++r) {
      for (int c = 0; c < kScreenCols; ++c) {
        plat::Cell cell{static_cast<uint8_t>('A' + (r * 7 + c) % 26),
                        static_cast<uint8_t>((r * 3 + c) % 0x7F + 1)};
        con_.WriteNCell(r, c, cell, 1);
      }
    }
  }

  // Events the probe (or handler, hook) with that id logged, in order.
  static std::vector<Logged> LogOf(uint16_t id) {
    std::vector<Logged> out;
    for (const Logged& l : gLog)
      if (l.id == id) out.push_back(l);
    return out;
  }
  static bool Logs(uint16_t id, int16_t op, int16_t w1) {
    for (const Logged& l : gLog)
      if (l.id == id && l.op == op && l.w1 == w1) return true;
    return false;
  }

  TestConsole con_;
};

// Installs a dialog from items at a number, with a handler and palette kind.
struct TestDialog {
  std::vector<DialogItem> items;
  DialogDef def{};
  TestDialog(std::vector<DialogItem> list, uint16_t focus, uint8_t left, uint8_t top, uint8_t right,
             uint8_t bottom, uint8_t flags = 0)
      : items(std::move(list)) {
    def = DialogDef{static_cast<int8_t>(items.size()), flags, 0, focus, left, top, right, bottom,
                    kDlgReserved, items.data()};
  }
  void Install(int number, DlgHandler handler, uint8_t palette = kPalettePopup) {
    DlgInstall(number, &def, palette);
    DlgSetHandler(number, handler);
  }
};

}  // namespace toolkit_test
