// Random keys of the whole key table, selections and the clipboard
// included, on an editor drawn on the memory console, against a plain
// string model: the text, the cursor, the selection and the clipboard
// after every key, and every row on the screen once the idle passes ran.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "editor/core.h"
#include "editor/gap_text.h"
#include "editor/keys.h"
#include "editor/screen_painter.h"
#include "platform/term/console.h"
#include "tests/editor/reference_wrap.h"
#include "ui/controls/controls.h"
#include "ui/input/input.h"
#include "ui/mem/mem.h"
#include "ui/screen/screen.h"

// The default run is short; the stress build raises both.
#ifndef EDITOR_MODEL_SEEDS
#define EDITOR_MODEL_SEEDS 6
#endif
#ifndef EDITOR_MODEL_RUN
#define EDITOR_MODEL_RUN Seeds
#endif
#ifndef EDITOR_MODEL_STEPS
// Steps for each seed: the defaults send 6 x 3000 = 18,000 keys.
#define EDITOR_MODEL_STEPS 3000
#endif

namespace {

using editor_test::RefLine;
using editor_test::RefLineOf;
using editor_test::RefWrap;

// Both edges are inclusive, and the rightmost column is not used for text. {3, 10, 80, 23}
// therefore gives 80 - 3 = 77 columns and 23 - 10 + 1 = 14 rows.
struct Shape {
  int left, top, right, bottom;  // the control's rectangle
};

// Run picks a key, applies its expected effect to the model, and then sends the key through
// HandleKey. The order matters: MoveTarget reads the editor's window as it was before the key.
// CheckScreen now and then compares every cell of the text area with what the model and RefWrap
// predict.
class KeysModelTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ASSERT_EQ(MemInit(512 * 1024), 0);
    plat::SetConsole(&con_);
    ScrResetColours();
    ClipSet(0);
  }
  // The text block and the clipboard handle live in the pool, so both are let go before MemDone.
  void TearDown() override {
    if (e_.text.block) editor::GapDestroy(&e_.text);
    ClipSet(0);
    plat::SetConsole(nullptr);
    MemDone();
  }

  int Rand(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

  std::string Text() const {
    const int len = editor::Length(e_);
    std::string out(static_cast<size_t>(len) + 1, '\0');
    editor::CopyText(e_, 0, len, out.data());
    out.resize(static_cast<size_t>(len));
    return out;
  }
  // An empty clipboard reads as "", which matches clip_ before the first copy.
  static std::string Clip() {
    const MemHandle h = ClipGet();
    if (h == 0) return "";
    std::string s(static_cast<const char*>(MemLock(h)));
    MemUnlock(h);
    return s;
  }

  // An anchor of -1 means no selection. An anchor equal to the cursor is set but covers nothing,
  // and cut and copy then leave the clipboard alone.
  bool ModelHasSelection() const { return anchor_ >= 0 && anchor_ != cur_; }
  // Needs a selection, as an anchor of -1 would give a wrong range. The cursor ends at the lower
  // end whichever way the selection was made.
  void ModelCut() {
    const int from = std::min(anchor_, cur_), to = std::max(anchor_, cur_);
    clip_ = model_.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
    model_.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
    cur_ = from;
    anchor_ = -1;
  }
  void ModelInsert(const std::string& s) {
    model_.insert(static_cast<size_t>(cur_), s);
    cur_ += static_cast<int>(s.size());
  }

  // Where a move key puts the cursor, from the reference wrap.
  int MoveTarget(KeyCode key) {
    const int len = static_cast<int>(model_.size());
    const auto ref = RefWrap(model_, width_);
    const int li = RefLineOf(ref, cur_);
    const int col = cur_ - ref[li].start;
    // Only the window's position comes from the editor; the lines are wrapped afresh from the
    // model.
    const int top = RefLineOf(ref, e_.lines[1]);
    const int last = static_cast<int>(ref.size()) - 1;
    // Keeps the column or stops at the end of a shorter line. The line index must exist, which the
    // callers ensure by their limits.
    auto at = [&](int line) { return std::min(ref[line].start + col, ref[line].end); };
    switch (key) {
      case kKeyLeft: {
        int p = cur_;
        if (p > 0) {
          --p;
          while (p > 0 && model_[p] == '\n') --p;
        }
        return p;
      }
      case kKeyRight: {
        int p = cur_;
        if (p < len) {
          ++p;
          while (p < len && model_[p] == '\n') ++p;
        }
        return p;
      }
      case kKeyUp: return li > 0 ? at(li - 1) : cur_;
      case kKeyDown: return li < last ? at(li + 1) : cur_;
      case kKeyHome: return ref[li].start;
      case kKeyEnd: return ref[li].end;
      case kKeyPgUp: {
        const int steps = std::min(rows_ - 1, top);
        return steps > 0 ? at(li - steps) : cur_;
      }
      case kKeyPgDn: {
        // With 10 lines, 3 rows and top 6 the sum is 9 - 3 - 6 + 1 = 1, so the last page moves one
        // line only. It is negative when the text is shorter than the window, and the clamp makes
        // that 0.
        const int steps = std::clamp(last - rows_ - top + 1, 0, rows_ - 1);
        return steps > 0 ? at(li + steps) : cur_;
      }
      case kKeyCtrlHome: return 0;
      case kKeyCtrlEnd: return len;
      default: return cur_;
    }
  }

  void CheckScreen(int step) {
    SCOPED_TRACE(testing::Message() << "screen at step " << step);
    // Starts a full pass, then runs it to its end with the real painter. The count only stops a
    // pass that would not finish.
    editor::RestartBackground(&e_);
    for (int i = 0; i < 100000 && editor::BackgroundStep(&e_, editor::Screen()); ++i) {
    }
    const auto ref = RefWrap(model_, width_);
    const int top = RefLineOf(ref, e_.lines[1]);
    // Without an anchor both ends are 0, an empty range, so no cell is expected to be marked.
    const int from = anchor_ >= 0 ? std::min(anchor_, cur_) : 0;
    const int to = anchor_ >= 0 ? std::max(anchor_, cur_) : 0;
    const uint8_t plain = ScrPairAttr(ScrElementPair(ScrPaletteRow(), kElBody));
    const uint8_t marked = ScrPairAttr(ScrElementPair(ScrPaletteRow(), kElFieldFocused));
    for (int k = 1; k <= rows_; ++k) {
      const int idx = top + k - 1;
      std::string expect;
      int start = 0;
      if (idx < static_cast<int>(ref.size())) {
        const RefLine& l = ref[idx];
        start = l.start;
        expect = model_.substr(static_cast<size_t>(l.start), static_cast<size_t>(l.end - l.start));
        if (l.end == l.next - 1 && model_[l.end] != ' ') expect += model_[l.end];
      }
      ASSERT_LE(static_cast<int>(expect.size()), width_);
      const int screenRow = e_.textTop + k - 1;
      // Goes over the full width, not just the text, so that letters left over from a longer line
      // are noticed.
      for (int c = 0; c < width_; ++c) {
        // The editor counts screen rows and columns from 1, the console from 0.
        const plat::Cell cell = con_.At(screenRow - 1, e_.textLeft + c - 1);
        const bool inText = c < static_cast<int>(expect.size());
        ASSERT_EQ(cell.ch, inText ? static_cast<uint8_t>(expect[c]) : ' ')
            << "row " << k << " column " << c + 1;
        // The selection includes from and excludes to. Blank cells after a row's text stay plain
        // even where the selection runs on over the line end.
        const bool selected = inText && start + c >= from && start + c < to;
        ASSERT_EQ(cell.attr, selected ? marked : plain) << "row " << k << " column " << c + 1;
      }
    }
  }

  void Run(int seed, int steps) {
    rng_.seed(static_cast<unsigned>(seed));
    static const Shape kShapes[] = {{3, 10, 80, 23}, {3, 10, 23, 15}, {5, 4, 17, 6}};
    // Seeds 100 to 105 use each shape twice, starting with the second since 100 % 3 = 1.
    const Shape s = kShapes[seed % 3];
    ASSERT_EQ(editor::GapCreate(&e_.text, nullptr, 0), 0);
    editor::ResetView(&e_);
    editor::SetWindow(&e_, s.left, s.top, s.right, s.bottom);
    editor::DrawControl(&e_);
    // Taken from the editor after SetWindow has worked them out from the rectangle, so the model
    // wraps at the same width.
    width_ = e_.width;
    rows_ = e_.rows;
    static const KeyCode kMoves[] = {kKeyLeft, kKeyRight, kKeyUp,   kKeyDown,     kKeyHome,
                                     kKeyEnd,  kKeyPgUp,  kKeyPgDn, kKeyCtrlHome, kKeyCtrlEnd};
    for (int step = 0; step < steps; ++step) {
      // Out of 100 keys, about 40 type a character and 35 move. The rest are shared by Enter,
      // deletion and the clipboard.
      const int op = Rand(100);
      KeyCode key;
      const int len = static_cast<int>(model_.size());
      if (op < 40) {
        static const char kChars[] = "abcdefgh     ";
        key = static_cast<KeyCode>(kChars[Rand(sizeof kChars - 1)]);
        if (Rand(4) == 0) key |= kKeyShift;  // Shift with a letter is still a letter
        if (anchor_ >= 0) {
          if (ModelHasSelection()) {
            const int from = std::min(anchor_, cur_), to = std::max(anchor_, cur_);
            // Typing replaces the selection without putting it on the clipboard, so ModelCut would
            // be wrong here.
            model_.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
            cur_ = from;
          }
          anchor_ = -1;
        }
        // The low byte is the character, so a Shift flag on the key does not change what is
        // inserted.
        ModelInsert(std::string(1, static_cast<char>(key & 0xFF)));
      } else if (op < 45) {
        key = kKeyEnter;
        // Enter only drops the selection. The selected text stays, and the line end goes in at the
        // cursor.
        anchor_ = -1;
        ModelInsert("\r\n");
      } else if (op < 51) {
        key = Rand(2) ? kKeyBackspace : kKeyShiftBackspace;
        // Backspace also ignores the selected text: it drops the selection and deletes the one
        // character before the cursor.
        anchor_ = -1;
        if (cur_ > 0) {
          // The cursor goes where Left would put it, and the loop then takes in the LF of a line
          // end, so CR LF goes as a pair.
          cur_ = MoveTarget(kKeyLeft);
          int to = cur_ + 1;
          while (to < len && model_[to] == '\n') ++to;
          model_.erase(static_cast<size_t>(cur_), static_cast<size_t>(to - cur_));
        }
      } else if (op < 56) {
        key = kKeyDel;
        if (ModelHasSelection()) {
          // Del with a selection is a cut and changes the clipboard; without one it removes a
          // single character and does not.
          ModelCut();
        } else {
          anchor_ = -1;
          if (cur_ < len) {
            int to = cur_ + 1;
            while (to < len && model_[to] == '\n') ++to;
            model_.erase(static_cast<size_t>(cur_), static_cast<size_t>(to - cur_));
          }
        }
      } else if (op < 59) {
        key = kKeyPadMinus;
        if (ModelHasSelection()) ModelCut(); else anchor_ = -1;
      } else if (op < 62) {
        key = Rand(2) ? kKeyPadPlus : kKeyShiftIns;
        if (ModelHasSelection()) {
          const int from = std::min(anchor_, cur_), to = std::max(anchor_, cur_);
          // An empty selection does not get here, so the clipboard keeps its earlier text.
          clip_ = model_.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
        }
        anchor_ = -1;
      } else if (op < 65) {
        key = kKeyIns;
        anchor_ = -1;
        // A paste that would pass the limit inserts nothing, but the selection is dropped all the
        // same.
        if (static_cast<int>(model_.size() + clip_.size()) <= editor::kMaxTextBytes)
          ModelInsert(clip_);
      } else {
        const KeyCode move = kMoves[Rand(10)];
        const bool shift = Rand(3) == 0;
        key = shift ? static_cast<KeyCode>(move | kKeyShift) : move;
        if (shift) {
          // The anchor is set at the cursor before the move, and only by the first shifted key, so
          // further ones extend the same selection.
          if (anchor_ < 0) anchor_ = cur_;
        } else {
          anchor_ = -1;
        }
        cur_ = MoveTarget(move);
      }
      // The key must count as handled even when it changes nothing, such as Left at the start of
      // the text.
      ASSERT_TRUE(editor::HandleKey(&e_, key, editor::Screen())) << std::hex << key;
      editor::Settle(&e_, editor::Screen());
      // Draws the cursor's row at once; the other rows may wait for the background passes in
      // CheckScreen.
      editor::Screen().DrawRow(e_, e_.curRow);
      {
        SCOPED_TRACE(testing::Message() << "step " << step << " key " << std::hex << key);
        ASSERT_EQ(Text(), model_);
        ASSERT_EQ(editor::Cursor(e_), cur_);
        ASSERT_EQ(e_.anchor, anchor_);
        ASSERT_EQ(Clip(), clip_);
        if (cur_ > 0 && cur_ < static_cast<int>(model_.size())) {
          ASSERT_FALSE(model_[cur_ - 1] == '\r' && model_[cur_] == '\n');
        }
      }
      // Done at intervals, because each check finishes the background work and so removes the
      // half-updated states that the keys should meet.
      if (step % 61 == 0) {
        CheckScreen(step);
        if (HasFatalFailure()) return;
      }
    }
    CheckScreen(steps);
  }

  plat::MemoryConsole con_;
  editor::Instance e_{};
  std::mt19937 rng_;
  std::string model_, clip_;
  // Matches a new editor: cursor at the start and no selection.
  int cur_ = 0, anchor_ = -1;
  int width_ = 0, rows_ = 0;
};

TEST_P(KeysModelTest, RandomKeysAgreeWithAStringModel) { Run(GetParam(), EDITOR_MODEL_STEPS); }

INSTANTIATE_TEST_SUITE_P(EDITOR_MODEL_RUN, KeysModelTest, ::testing::Range(100, 100 + EDITOR_MODEL_SEEDS));

}  // namespace
