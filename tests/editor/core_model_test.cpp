// Thousands of random edits and cursor moves against a plain string and
// an independent word wrap: the text, the cursor, the window and every
// display line must agree after each step.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "editor/core.h"
#include "tests/editor/core_fixture.h"
#include "tests/editor/reference_wrap.h"

using namespace editor;
using editor_test::CoreFixture;
using editor_test::RefLine;
using editor_test::RefLineOf;
using editor_test::RefWrap;

// The default run is short; the stress build raises both.
#ifndef EDITOR_MODEL_SEEDS
#define EDITOR_MODEL_SEEDS 10
#endif
#ifndef EDITOR_MODEL_RUN
#define EDITOR_MODEL_RUN Seeds
#endif
#ifndef EDITOR_MODEL_STEPS
// Steps run for each seed; the defaults give 10 x 4000 = 40,000 steps, with a check after each.
#define EDITOR_MODEL_STEPS 4000
#endif

namespace {

// Window size as Make takes it: text columns, then rows.
struct Shape {
  int width;
  int rows;
};

// The editor in e_ and the pair model_ / cur_ get the same operation at each step. The pair is
// worked out with plain string code, so a wrong edit or cursor move in the editor shows as a
// difference.
class CoreModelTest : public CoreFixture, public ::testing::WithParamInterface<int> {
 protected:
  // The text with plain spaces and CR LF pairs. Soft breaks have no place in it, as Text() gives
  // them back as spaces.
  std::string model_;
  // Byte offset into model_, from 0 to its size; it must not rest between a CR and its LF.
  int cur_ = 0;
  // Seeded from the test parameter alone, so a failing seed replays the same steps.
  std::mt19937 rng_;
  int width_ = 0;
  int rows_ = 0;

  // Gives 0 to n - 1; n must be above zero. A plain remainder keeps the sequence the same with any
  // standard library, which a std distribution would not promise.
  int Rand(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

  // Index of the reference line shown in the window's first row.
  int TopIndex(const std::vector<RefLine>& ref) const {
    return RefLineOf(ref, e_.lines[1]);
  }

  // Checks only what must hold straight after an edit or move, before background work has
  // finished: the text, the cursor, its row and the next, and the top of the window. A failed
  // ASSERT leaves this method only, so Run has to look for it.
  void CheckStep(const char* what, int step) {
    SCOPED_TRACE(testing::Message() << "step " << step << " after " << what);
    ASSERT_EQ(Text(), model_);
    ASSERT_EQ(Cur(), cur_);
    const int len = static_cast<int>(model_.size());
    if (cur_ > 0 && cur_ < len) {
      ASSERT_FALSE(model_[cur_ - 1] == '\r' && model_[cur_] == '\n') << "cursor inside CR LF";
    }
    const auto ref = RefWrap(model_, width_);
    const int li = RefLineOf(ref, cur_);
    // The window holds the cursor; its row and the next are right now.
    ASSERT_GE(e_.curRow, 1);
    ASSERT_LE(e_.curRow, rows_);
    // lines[] holds the byte offset where each row starts. Rows further down may still be out of
    // date at this point; CheckWindow compares those after Idle.
    ASSERT_EQ(e_.lines[e_.curRow], ref[li].start);
    ASSERT_EQ(e_.lines[e_.curRow + 1], ref[li].next);
    // Columns count from 1: a cursor on the first byte of its line is in column 1.
    ASSERT_EQ(e_.curCol, cur_ - ref[li].start + 1);
    // The first row shows a real line, and the line above it is its
    // predecessor.
    const int top = TopIndex(ref);
    ASSERT_EQ(e_.lines[1], ref[top].start);
    // Slot 0 is the line just above the window, or -1 when the window starts at the first line.
    ASSERT_EQ(e_.lines[0], top > 0 ? ref[top - 1].start : -1);
    // With the window's top at line index 4 and the cursor in row 3, the cursor's line must be
    // index 6.
    ASSERT_EQ(top + e_.curRow - 1, li);
  }

  // After the background work: every row as the reference shows it.
  void CheckWindow(int step) {
    SCOPED_TRACE(testing::Message() << "window at step " << step);
    Idle();
    const auto ref = RefWrap(model_, width_);
    const int top = TopIndex(ref);
    const int len = static_cast<int>(model_.size());
    // One slot more than there are rows is compared, since the slot below the window bounds the
    // last row.
    for (int k = 1; k <= rows_ + 1; ++k) {
      const int idx = top + k - 1;
      // Rows past the text still get rising offsets, starting at len + 2. With 5 bytes in one line
      // and the window at the top, slot 2 holds 7 and slot 3 holds 8.
      const int expectStart = idx < static_cast<int>(ref.size())
                                  ? ref[idx].start
                                  : len + 2 + (idx - static_cast<int>(ref.size()));
      ASSERT_EQ(e_.lines[k], expectStart) << "slot " << k;
      if (k > rows_) break;
      const std::string row = Row(k);
      ASSERT_LE(static_cast<int>(row.size()), width_);
      std::string expect;
      if (idx < static_cast<int>(ref.size())) {
        expect = model_.substr(ref[idx].start, ref[idx].end - ref[idx].start);
        // A cut line shows its last byte too; a wrapped one drops its space.
        if (ref[idx].end == ref[idx].next - 1 && model_[ref[idx].end] != ' ')
          expect += model_[ref[idx].end];
      }
      ASSERT_EQ(row, expect) << "row " << k;
    }
    // The line total and the first shown line, counted from 1, are compared only after Idle,
    // because CheckStep makes no demand on them.
    ASSERT_EQ(e_.totalLines, static_cast<int>(ref.size()));
    ASSERT_EQ(e_.firstShown, top + 1);
  }

  // Draws an operation by weight from 0 to 99, applies it to the editor and to the model, and
  // compares the two. The model starts empty, as does the text given to Make.
  void Run(int seed, int steps) {
    rng_.seed(static_cast<unsigned>(seed));
    static const Shape kShapes[] = {{77, 14}, {10, 3}, {20, 5}, {7, 1}, {33, 8}};
    // Seeds 1 to 10 use each shape twice; seed 5 gives 77 x 14 and seed 8 the single-row window.
    const Shape shape = kShapes[seed % 5];
    width_ = shape.width;
    rows_ = shape.rows;
    Make("", width_, rows_);
    for (int step = 0; step < steps; ++step) {
      const int len = static_cast<int>(model_.size());
      const int op = Rand(100);
      const char* what = "";
      if (op < 38) {
        what = "char";
        static const char kChars[] = "abcdefghij      xyz";
        // The run of spaces makes word breaks frequent. The -1 keeps the string's closing zero
        // byte out of the draw.
        const uint8_t c = static_cast<uint8_t>(kChars[Rand(sizeof kChars - 1)]);
        const bool fits = len + 1 <= kMaxTextBytes;
        // A refused insert leaves the model as it was, so CheckStep also proves that the editor
        // changed nothing.
        ASSERT_EQ(InsertBytes(&e_, &c, 1, NoPainter()), fits ? 0 : kEditorErrTooLong);
        if (fits) {
          model_.insert(model_.begin() + cur_, static_cast<char>(c));
          ++cur_;
        }
      } else if (op < 41) {
        what = "long word";
        // From 1 to twice the width, so some words must be cut in the middle.
        std::string word(static_cast<size_t>(Rand(width_ * 2) + 1), 'w');
        const bool fits = len + static_cast<int>(word.size()) <= kMaxTextBytes;
        ASSERT_EQ(InsertBytes(&e_, reinterpret_cast<const uint8_t*>(word.data()),
                              static_cast<int>(word.size()), NoPainter()),
                  fits ? 0 : kEditorErrTooLong);
        if (fits) {
          model_.insert(static_cast<size_t>(cur_), word);
          cur_ += static_cast<int>(word.size());
        }
      } else if (op < 46) {
        what = "enter";
        // A line end takes two bytes; with one byte free the whole insert must be refused.
        const bool fits = len + 2 <= kMaxTextBytes;
        ASSERT_EQ(InsertNewline(&e_, NoPainter()), fits ? 0 : kEditorErrTooLong);
        if (fits) {
          model_.insert(static_cast<size_t>(cur_), "\r\n");
          cur_ += 2;
        }
      } else if (op < 53) {
        what = "backspace";
        DeleteBackward(&e_, NoPainter());
        if (cur_ > 0) {
          // Walks back from the LF to its CR, then on over the LF. In "ab\r\ncd" with the cursor
          // at 4, from goes 3 to 2 and to goes 3 to 4, so both bytes go and the cursor lands on 2.
          int from = cur_ - 1;
          while (from > 0 && model_[from] == '\n') --from;
          int to = from + 1;
          while (to < len && model_[to] == '\n') ++to;
          model_.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
          cur_ = from;
        }
      } else if (op < 58) {
        what = "del";
        DeleteForward(&e_, NoPainter());
        if (cur_ < len) {
          // On a CR this takes its LF as well, so no lone LF is left behind.
          int to = cur_ + 1;
          while (to < len && model_[to] == '\n') ++to;
          model_.erase(static_cast<size_t>(cur_), static_cast<size_t>(to - cur_));
        }
      } else if (op < 64) {
        what = "left";
        MoveLeft(&e_, NoPainter());
        if (cur_ > 0) {
          --cur_;
          while (cur_ > 0 && model_[cur_] == '\n') --cur_;
        }
      } else if (op < 70) {
        what = "right";
        MoveRight(&e_, NoPainter());
        if (cur_ < len) {
          ++cur_;
          while (cur_ < len && model_[cur_] == '\n') ++cur_;
        }
      } else if (op < 80) {
        const bool up = op < 75;
        what = up ? "up" : "down";
        const auto ref = RefWrap(model_, width_);
        const int li = RefLineOf(ref, cur_);
        const int col = cur_ - ref[li].start;
        // Above the first line or below the last there is no target, and cur_ stays. Otherwise the
        // column is kept, or cut back to the end of a shorter line.
        const int target = up ? li - 1 : li + 1;
        if (up) MoveUp(&e_, NoPainter()); else MoveDown(&e_, NoPainter());
        if (target >= 0 && target < static_cast<int>(ref.size()))
          cur_ = std::min(ref[target].start + col, ref[target].end);
      } else if (op < 84) {
        const bool home = op < 82;
        what = home ? "home" : "end";
        const auto ref = RefWrap(model_, width_);
        const int li = RefLineOf(ref, cur_);
        if (home) MoveHome(&e_, NoPainter()); else MoveEnd(&e_, NoPainter());
        cur_ = home ? ref[li].start : ref[li].end;
      } else if (op < 90) {
        const bool up = op < 87;
        what = up ? "pgup" : "pgdn";
        const auto ref = RefWrap(model_, width_);
        const int li = RefLineOf(ref, cur_);
        const int col = cur_ - ref[li].start;
        const int top = TopIndex(ref);
        const int last = static_cast<int>(ref.size()) - 1;
        // A page is one row less than the window. Up is limited by the lines above the window,
        // down by the lines below it: with 30 lines, 5 rows and top index 25, 29 - 5 - 25 + 1 = 0.
        // Text shorter than the window gives a negative number, which the clamp turns into 0.
        const int steps = up ? std::min(rows_ - 1, top)
                             : std::clamp(last - rows_ - top + 1, 0, rows_ - 1);
        if (up) PageUp(&e_, NoPainter()); else PageDown(&e_, NoPainter());
        if (steps > 0) {
          // The cursor moves by as many lines as the window does, so it keeps its row.
          const int target = up ? li - steps : li + steps;
          cur_ = std::min(ref[target].start + col, ref[target].end);
        }
      } else if (op < 92) {
        what = "text start or end";
        const bool start = Rand(2) == 0;
        MoveTo(&e_, start ? 0 : len, NoPainter());
        cur_ = start ? 0 : len;
      } else if (op < 96) {
        what = "select and delete";
        StartSelectionIfNone(&e_);
        const int anchor = cur_;
        // Zero moves, or moves against an end of the text, leave an empty selection, and deleting
        // that must change nothing.
        const int moves = Rand(30);
        const bool left = Rand(2) == 0;
        for (int i = 0; i < moves; ++i) {
          if (left) MoveLeft(&e_, NoPainter()); else MoveRight(&e_, NoPainter());
        }
        // Taken from the editor, since single moves are checked by the left and right operations;
        // what is tested here is the deletion between anchor and cursor.
        cur_ = Cur();
        DeleteSelection(&e_, NoPainter());
        const int from = std::min(anchor, cur_), to = std::max(anchor, cur_);
        model_.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
        cur_ = from;
      } else {
        what = "idle";
        // Stops the background work at a random point, so later edits also meet a half-updated
        // window.
        for (int i = Rand(rows_ * 3); i > 0; --i) BackgroundStep(&e_, NoPainter());
      }
      if (op < 96) RestartBackground(&e_);  // as after every handled event
      CheckStep(what, step);
      if (HasFatalFailure()) return;
      // Done rarely on purpose: finishing the background work at each step would hide faults that
      // need stale rows.
      if (step % 97 == 0) {
        CheckWindow(step);
        if (HasFatalFailure()) return;
      }
    }
    CheckWindow(steps);
  }
};

TEST_P(CoreModelTest, RandomEditsAgreeWithAStringModel) { Run(GetParam(), EDITOR_MODEL_STEPS); }

// Range leaves out its upper bound, hence the 1 +: seeds run from 1 to EDITOR_MODEL_SEEDS.
INSTANTIATE_TEST_SUITE_P(EDITOR_MODEL_RUN, CoreModelTest, ::testing::Range(1, 1 + EDITOR_MODEL_SEEDS));

}  // namespace
