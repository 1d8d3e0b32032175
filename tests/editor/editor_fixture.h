// The editor in a running dialog on the memory console: a form like the
// Create form (a text field, the editor as control 25 in the rows and
// columns the form gives it), scripted keys and mouse, a clock that only
// moves when the test moves it, and a console whose idle calls can run a
// script of their own (to hold the mouse still for a while).
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "platform/sys/clock.h"
#include "platform/term/console.h"
#include "tests/support/toolkit_fixture.h"
#include "ui/controls/controls.h"
#include "ui/dialog/dialog.h"
#include "ui/input/input.h"
#include "ui/mem/mem.h"
#include "ui/screen/screen.h"
#include "ui/table/dialog_ids.h"

namespace editor_test {

using toolkit_test::kEvScriptEnd;
using toolkit_test::TestDialog;

class ScriptedConsole : public plat::MemoryConsole {
 public:
  std::function<void(unsigned)> onIdle;
  void Idle(unsigned ms) override {
    MemoryConsole::Idle(ms);
    if (onIdle) onIdle(IdleCalls());
  }
};

constexpr int kDlg = 4;
constexpr uint16_t kEditorId = create_form::kMessage;
constexpr uint16_t kFieldId = create_form::kTo;
// Where the form puts the editor: columns 3-80, rows 10-23.
constexpr int kLeft = 3, kTop = 10, kRight = 80, kBottom = 23;
constexpr int kWidth = 77, kRows = 14;
constexpr int kBarCol = 80;

// What the handler saw when the script ended.
struct EndState {
  std::string text;
  int length = -1;
  int modified = -1;
  std::vector<plat::Cell> screen;
  int cursorRow = 0, cursorCol = 0;  // 1-based
  uint16_t focus = 0;
  std::vector<UiEvent> handled;  // events that reached the handler
};
inline EndState gEnd;
// Runs in the handler at the end (with the editor still alive).
inline std::function<void()> gAtEnd;
// Runs in the handler on EvInit, after the text is set.
inline std::function<void()> gAtInit;
// Set once a held-button script has let the button go.
inline bool gHoldDone = false;
// Text set on EvInit.
inline std::string gInitText;
inline bool gSetInitText = false;

inline void CaptureEnd() {
  const int len = EditorGetLength(kEditorId);
  gEnd.length = len;
  std::string buf(static_cast<size_t>(len > 0 ? len : 0) + 1, '\0');
  EditorGetText(kEditorId, buf.data(), static_cast<int>(buf.size()));
  buf.resize(static_cast<size_t>(len > 0 ? len : 0));
  gEnd.text = buf;
  gEnd.modified = EditorIsModified(kEditorId);
  gEnd.screen = toolkit_test::ScreenNow();
  int r, c;
  plat::Con().GetCursorPos(&r, &c);
  gEnd.cursorRow = r + 1;
  gEnd.cursorCol = c + 1;
  gEnd.focus = DlgFocusedId();
  if (gAtEnd) gAtEnd();
}

inline int16_t FormHandler(UiEvent* ev) {
  if (ev->op == EvInit) {
    if (gSetInitText) {
      EXPECT_EQ(EditorSetText(kEditorId, gInitText.c_str()), 0);
    }
    if (gAtInit) gAtInit();
    gEnd.screen = toolkit_test::ScreenNow();  // as first shown
    return 0;
  }
  if (ev->op == kEvScriptEnd) {
    CaptureEnd();
    return 1;
  }
  gEnd.handled.push_back(*ev);
  return 0;
}

class EditorDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(MemInit(512 * 1024), 0);
    plat::SetConsole(&con_);
    toolkit_test::gConsole = &con_;
    toolkit_test::gFrozenTime = 0x0C000000;
    plat::SetClockSource(toolkit_test::FrozenClock);
    InputReset();
    MouInit();
    SetIdleHook(toolkit_test::ScriptEndHook);
    toolkit_test::gScriptEnds = 0;
    ScrResetColours();
    ScrSetScheme(0);
    CtlTypesReset();
    CtlRegistryReset();
    ASSERT_EQ(ControlsRegister(), 0);
    ASSERT_EQ(EditorRegister(), 0);
    for (int n = 0; n < kDialogCount; ++n) {
      DlgInstall(n, nullptr, 0);
      DlgSetHandler(n, nullptr);
    }
    DlgSetCurrent(-1);
    DlgSetEventHook(nullptr);
    DlgSetMenuQueries(nullptr, nullptr);
    ClipSet(0);
    gEnd = EndState{};
    gAtEnd = nullptr;
    gAtInit = nullptr;
    gSetInitText = false;
    gInitText.clear();
    gHoldDone = false;
  }
  void TearDown() override {
    ClipSet(0);
    SetIdleHook(nullptr);
    InputReset();
    DlgSetCurrent(-1);
    CtlTypesReset();
    CtlRegistryReset();
    plat::SetClockSource(nullptr);
    plat::SetConsole(nullptr);
    gAtEnd = nullptr;
    gAtInit = nullptr;
    MemDone();
  }

  // Runs the form with the editor in a style; the script must be queued.
  void RunForm(uint16_t style = 0, const char* text = nullptr) {
    if (text) {
      gSetInitText = true;
      gInitText = text;
    }
    items_ = {
        {kCtlTextField, 0, kFieldId, 16, 2, 78, 2, nullptr},
        {kCtlEditor, style, kEditorId, 3, 9, 80, 22, nullptr},
        {kCtlAccelerator, 99, kKeyF10, 0, 0, 0, 0, nullptr},
    };
    dialog_ = std::make_unique<TestDialog>(items_, kEditorId, 1, 2, 80, 24,
                                           kDlgNoShadow | kDlgNoSave);
    dialog_->Install(kDlg, FormHandler, kPaletteForm);
    ASSERT_EQ(DlgRun(kDlg), 0);
  }

  void Key(KeyCode k, int times = 1) {
    for (int i = 0; i < times; ++i) InputScriptKey(k);
  }
  void Type(const std::string& s) {
    for (char c : s) InputScriptKey(static_cast<KeyCode>(static_cast<uint8_t>(c)));
  }

  // Row text of the editor's text area (77 columns) at the end.
  static std::string EndRow(int row) {
    std::string s;
    for (int c = kLeft; c < kLeft + kWidth; ++c)
      s += static_cast<char>(toolkit_test::CellOf(gEnd.screen, c, kTop + row - 1).ch);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  static plat::Cell EndCell(int col, int row) { return toolkit_test::CellOf(gEnd.screen, col, row); }
  static uint8_t FormAttr(int element) {
    return ScrPairAttr(ScrElementPair(kPaletteForm + 3 * ScrScheme(), element));
  }
  static std::string ClipText() {
    const MemHandle h = ClipGet();
    if (h == 0) return "<empty>";
    const char* p = static_cast<const char*>(MemLock(h));
    std::string s(p);
    MemUnlock(h);
    return s;
  }

  ScriptedConsole con_;
  std::vector<DialogItem> items_;
  std::unique_ptr<TestDialog> dialog_;
};

}  // namespace editor_test
