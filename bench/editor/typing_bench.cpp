// Typing into the message editor: 30,000 characters, one key at a time,
// into a 78x14 editor (the Create form's) on the memory console, through
// the dialog engine and the editor's own event loop.  The counter
// "per_key" is the time one key costs.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "editor/core.h"
#include "editor/editor.h"
#include "editor/gap_text.h"
#include "editor/keys.h"
#include "editor/screen_painter.h"
#include "platform/term/console.h"
#include "ui/controls/controls.h"
#include "ui/dialog/dialog.h"
#include "ui/input/input.h"
#include "ui/mem/mem.h"
#include "ui/screen/screen.h"
#include "ui/table/dialog_ids.h"

namespace {

constexpr int kKeys = 30000;
constexpr int16_t kEvDone = 77;
constexpr uint16_t kEditorId = create_form::kMessage;

// Words of 1 to 9 letters and a space, so that lines wrap all the time.
std::string Words(int n) {
  std::mt19937 rng(7);
  std::string s;
  while (static_cast<int>(s.size()) < n) {
    const int len = 1 + static_cast<int>(rng() % 9);
    for (int i = 0; i < len; ++i) s += static_cast<char>('a' + rng() % 26);
    s += ' ';
  }
  s.resize(static_cast<size_t>(n));
  return s;
}

uint16_t DoneWhenIdle() { return kEvDone; }
int gTyped = 0;
int16_t Handler(UiEvent* ev) {
  if (ev->op == kEvDone) {
    gTyped = EditorGetLength(kEditorId);
    return 1;
  }
  return 0;
}

struct Setup {
  plat::MemoryConsole con;
  std::vector<DialogItem> items;
  DialogDef def{};
  Setup() {
    MemInit(512 * 1024);
    plat::SetConsole(&con);
    InputReset();
    SetIdleHook(DoneWhenIdle);
    CtlTypesReset();
    CtlRegistryReset();
    ControlsRegister();
    EditorRegister();
    items = {{kCtlEditor, 0, kEditorId, 3, 9, 80, 22, nullptr}};
    def = DialogDef{1, kDlgNoShadow | kDlgNoSave, 0, kEditorId, 1, 2, 80, 24, kDlgReserved,
                    items.data()};
    DlgInstall(4, &def, kPaletteForm);
    DlgSetHandler(4, Handler);
    DlgSetCurrent(-1);
  }
  ~Setup() {
    SetIdleHook(nullptr);
    InputReset();
    CtlTypesReset();
    CtlRegistryReset();
    plat::SetConsole(nullptr);
    MemDone();
  }
};

// The whole path: scripted keys, NextEvent, the engine, the editor.
void TypeThroughTheDialog(benchmark::State& state) {
  Setup setup;
  const std::string text = Words(kKeys);
  for (auto _ : state) {
    state.PauseTiming();
    for (char c : text) InputScriptKey(static_cast<KeyCode>(static_cast<uint8_t>(c)));
    state.ResumeTiming();
    DlgRun(4);
    if (gTyped != kKeys) state.SkipWithError("not every key reached the text");
  }
  state.counters["per_key"] = benchmark::Counter(
      kKeys, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(TypeThroughTheDialog)->Unit(benchmark::kMillisecond);

// The editor's share alone: the key table, the gap buffer, the cursor
// row's re-wrap and its drawing, without input or engine.
void TypeIntoTheEditor(benchmark::State& state) {
  Setup setup;
  const std::string text = Words(kKeys);
  for (auto _ : state) {
    editor::Instance e{};
    editor::GapCreate(&e.text, nullptr, 0);
    editor::ResetView(&e);
    editor::SetWindow(&e, 3, 10, 80, 23);
    for (char c : text) {
      editor::HandleKey(&e, static_cast<uint8_t>(c), editor::Screen());
      editor::Settle(&e, editor::Screen());
      editor::Screen().DrawRow(e, e.curRow);
      editor::RestartBackground(&e);
    }
    if (editor::Length(e) != kKeys) state.SkipWithError("text lost keys");
    editor::GapDestroy(&e.text);
  }
  state.counters["per_key"] = benchmark::Counter(
      kKeys, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(TypeIntoTheEditor)->Unit(benchmark::kMillisecond);

}  // namespace
