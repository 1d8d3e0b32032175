// The gap buffer, word wrap and cursor rules of the editor, without a
// screen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor/core.h"
#include "editor/gap_text.h"
#include "editor/wrap.h"
#include "tests/editor/core_fixture.h"
#include "tests/editor/reference_wrap.h"
#include "ui/mem/mem.h"

using namespace editor;
using editor_test::CoreFixture;

namespace {

// The raw block with marks and gap, which Text() does not show. The bytes are copied before the
// unlock, because the pointer is only good while the block is locked.
std::string BlockBytes(const GapText& g) {
  const auto* base = static_cast<const char*>(MemLock(g.block));
  std::string out(base, MemSize(g.block));
  MemUnlock(g.block);
  return out;
}

std::string Lf(int n) { return std::string(static_cast<size_t>(n), '\n'); }

}  // namespace

// ---- the text block ---------------------------------------------------------

class GapTextTest : public CoreFixture {};

// Fixes the layout byte by byte: 3 LF, text before the cursor, the gap, text after it, then CR and
// 51 LF. The bytes inside the gap are not checked.
TEST_F(GapTextTest, NewBlockHoldsMarksGapAndText) {
  GapText g{};
  const std::string text = "ab\r\ncd";
  ASSERT_EQ(GapCreate(&g, reinterpret_cast<const uint8_t*>(text.data()), 6), 0);
  // A new block is the text plus 256 bytes.
  ASSERT_EQ(MemSize(g.block), 6u + 256u);
  const std::string bytes = BlockBytes(g);
  // Cursor at the start: marks, gap, text, CR and 51 LF.
  EXPECT_EQ(bytes.substr(0, 3), Lf(3));
  // 262 - 52 - 6 = 204: with the cursor at 0 the whole text lies behind the gap, against the
  // closing 52 bytes.
  EXPECT_EQ(bytes.substr(262 - 52 - 6, 6), text);
  EXPECT_EQ(bytes.substr(262 - 52), "\r" + Lf(51));
  EXPECT_EQ(GapLength(g), 6);
  // The marks take 3 + 52 = 55 of the 256 extra bytes, which leaves 201 for typing.
  EXPECT_EQ(GapRoom(g), 256 - 55);

  // Moving the gap carries "ab" to the front; the other 4 bytes stay where they were, at 262 - 52
  // - 4 = 206.
  GapMoveTo(&g, 2);
  const std::string moved = BlockBytes(g);
  EXPECT_EQ(moved.substr(0, 5), Lf(3) + "ab");
  EXPECT_EQ(moved.substr(262 - 52 - 4, 4 + 52), "\r\ncd\r" + Lf(51));
  GapDestroy(&g);
}

TEST_F(GapTextTest, GrowsInStepsOf256AndStopsAtTheLimit) {
  GapText g{};
  ASSERT_EQ(GapCreate(&g, nullptr, 0), 0);
  EXPECT_EQ(g.blockSize, 256);
  // Exactly the room of an empty block, 256 - 55, so the block must not grow yet.
  std::string fill(201, 'x');
  ASSERT_EQ(GapInsert(&g, reinterpret_cast<const uint8_t*>(fill.data()), 201), 0);
  EXPECT_EQ(GapRoom(g), 0);
  const uint8_t y = 'y';
  ASSERT_EQ(GapInsert(&g, &y, 1), 0);
  EXPECT_EQ(g.blockSize, 512);
  EXPECT_EQ(MemSize(g.block), 512u);
  // A paste of 300 bytes into 255 free needs 45 more: one step of 256.
  std::string paste(300, 'p');
  ASSERT_EQ(GapInsert(&g, reinterpret_cast<const uint8_t*>(paste.data()), 300), 0);
  EXPECT_EQ(g.blockSize, 768);
  const std::string bytes = BlockBytes(g);
  // 201 + 1 + 300 = 502 bytes in one piece after the 3 marks: growing twice has neither lost nor
  // moved any text.
  EXPECT_EQ(bytes.substr(3, 502), fill + "y" + paste);
  EXPECT_EQ(bytes.substr(768 - 52), "\r" + Lf(51));
  GapDestroy(&g);
}

// The largest text is the largest block less the 55 bytes of marks, so at the limit the gap is
// empty.
TEST_F(GapTextTest, TextCanFillTheLargestBlockAndNoMore) {
  GapText g{};
  std::string big(kMaxTextBytes - 10, 'a');
  ASSERT_EQ(GapCreate(&g, reinterpret_cast<const uint8_t*>(big.data()),
                      static_cast<int>(big.size())),
            0);
  // Text plus 256 would pass the limit here, so the size is held at the largest block instead.
  EXPECT_EQ(g.blockSize, kMaxBlockBytes);
  // The gap has to be at the end for the ten bytes to be appended.
  GapMoveTo(&g, GapLength(g));
  std::string ten(10, 'b');
  ASSERT_EQ(GapInsert(&g, reinterpret_cast<const uint8_t*>(ten.data()), 10), 0);
  EXPECT_EQ(GapLength(g), kMaxTextBytes);
  const uint8_t c = 'c';
  EXPECT_EQ(GapInsert(&g, &c, 1), kEditorErrTooLong);
  EXPECT_EQ(GapLength(g), kMaxTextBytes);
  // The last 'b' stands right against the closing CR, which shows that no gap is left.
  EXPECT_EQ(BlockBytes(g).substr(kMaxBlockBytes - 53, 53), "b\r" + Lf(51));
  GapDestroy(&g);

  std::string tooBig(kMaxTextBytes + 1, 'a');
  EXPECT_EQ(GapCreate(&g, reinterpret_cast<const uint8_t*>(tooBig.data()),
                      static_cast<int>(tooBig.size())),
            kEditorErrTooLong);
  // A refused creation leaves no handle, so there is nothing to destroy.
  EXPECT_EQ(g.block, 0);
}

TEST_F(GapTextTest, GrowthThatCannotFitLeavesTheBlockAlone) {
  GapText g{};
  std::string start(32000, 'a');
  ASSERT_EQ(GapCreate(&g, reinterpret_cast<const uint8_t*>(start.data()), 32000), 0);
  const std::string before = BlockBytes(g);
  std::string paste(800, 'p');  // 32,800 + 55 would pass the limit
  EXPECT_EQ(GapInsert(&g, reinterpret_cast<const uint8_t*>(paste.data()), 800), kEditorErrTooLong);
  // The whole block is compared, gap included, so even a partly copied paste would show.
  EXPECT_EQ(BlockBytes(g), before);
  GapDestroy(&g);
}

TEST_F(GapTextTest, FullPoolRefusesGrowthWithOutOfMemory) {
  // The fixture's pool is far too large to fill here, so a small one takes its place; TearDown
  // closes it.
  MemDone();
  ASSERT_EQ(MemInit(2048), 0);
  GapText g{};
  ASSERT_EQ(GapCreate(&g, nullptr, 0), 0);
  std::string fill(201, 'x');
  ASSERT_EQ(GapInsert(&g, reinterpret_cast<const uint8_t*>(fill.data()), 201), 0);
  // At most 2048 - 256 - 1500 = 292 bytes stay free, too few for a new block of 512 beside the old
  // one.
  MemHandle hog = MemAlloc(1500);
  ASSERT_NE(hog, 0);
  const uint8_t y = 'y';
  // The text is far below its limit, so the error must name the pool and not the length.
  EXPECT_EQ(GapInsert(&g, &y, 1), kErrNoMemory);
  EXPECT_EQ(GapLength(g), 201);
  MemFree(hog);
  GapDestroy(&g);
}

// ---- word wrap ----------------------------------------------------------------

class WrapTest : public CoreFixture {};

TEST_F(WrapTest, HundredLettersWithoutSpaceAreCutAtTheWidth) {
  Make("", 77);
  // Type sends one byte at a time, so the line is wrapped again while it grows past the margin.
  Type(std::string(100, 'x'));
  Idle();
  EXPECT_EQ(Row(1), std::string(77, 'x'));
  EXPECT_EQ(Row(2), std::string(23, 'x'));
  EXPECT_EQ(Row(3), "");
  EXPECT_EQ(Text(), std::string(100, 'x'));
  GapView v(e_.text);
  // A cut leaves no mark in the text: each stored byte is still the letter.
  for (int p = 0; p < 100; ++p) ASSERT_EQ(v.at(p), 'x') << p;
}

TEST_F(WrapTest, SoftBreakReplacesTheSpaceAndReadsBackAsSpace) {
  Make("aaa bbb ccc", 8);
  Idle();
  EXPECT_EQ(Row(1), "aaa bbb");
  EXPECT_EQ(Row(2), "ccc");
  GapView v(e_.text);
  // The line breaks at offset 7, where the view shows a soft break in place of the space. The
  // space at 3 lies inside a row and stays, and Text() turns the break back into a space.
  EXPECT_EQ(v.at(7), kSoftBreak);
  EXPECT_EQ(v.at(3), ' ');
  EXPECT_EQ(Text(), "aaa bbb ccc");
}

// The expected rows start at row 1; an empty string at the end checks that nothing follows.
struct WrapCase {
  const char* text;
  int width;
  std::vector<std::string> rows;
};

// Lets GoogleTest print a failing case readably instead of as raw bytes. It must be in the
// namespace of WrapCase to be found.
void PrintTo(const WrapCase& c, std::ostream* os) { *os << "width " << c.width << ": \"" << c.text << "\""; }
class WrapTable : public CoreFixture, public ::testing::WithParamInterface<WrapCase> {};

// The window has 6 rows, so a case may list 6 at most; rows beyond its list are not compared.
TEST_P(WrapTable, Rows) {
  const WrapCase& c = GetParam();
  Make(c.text, c.width, 6);
  Idle();
  for (size_t i = 0; i < c.rows.size(); ++i)
    EXPECT_EQ(Row(static_cast<int>(i) + 1), c.rows[i]) << "row " << i + 1;
}

// In "a    b" at width 3 the break takes the space at offset 2. Row 1 keeps the one at 1, and row
// 2 starts at 3 with the two that are left: only one space is lost to a break.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrapTable,
    ::testing::Values(
        // A full line followed by its line end stays one line.
        WrapCase{"abcde\r\nf", 5, {"abcde", "f", ""}},
        // A space right after a full line is not the break; the last one
        // inside is.
        WrapCase{"ab cd efgh", 5, {"ab", "cd", "efgh"}},
        WrapCase{"ab cdefghij", 5, {"ab", "cdefg", "hij"}},
        WrapCase{"\r\n\r\nx", 5, {"", "", "x", ""}},
        WrapCase{"a    b", 3, {"a ", "  b", ""}},
        WrapCase{"", 5, {"", ""}},
        WrapCase{"abc\r\n", 5, {"abc", "", ""}}));

TEST_F(WrapTest, TypingPastTheMarginWrapsTheWordAndDeletingBringsItBack) {
  Make("", 10);
  Type("hello big world");
  Idle();
  EXPECT_EQ(Row(1), "hello big");
  EXPECT_EQ(Row(2), "world");
  EXPECT_EQ(e_.curRow, 2);
  // "world" starts at offset 10 and the cursor is at 15, so its column is 15 - 10 + 1 = 6.
  EXPECT_EQ(e_.curCol, 6);
  // Shorten the text before the wrapped word until "world" fits again.
  MoveTo(&e_, 9, NoPainter());
  // From offset 9, after "big", the two deletions take the 'g' and the 'i'.
  DeleteBackward(&e_, NoPainter());
  DeleteBackward(&e_, NoPainter());
  Idle();
  EXPECT_EQ(Row(1), "hello b");  // "hello b world": 13 bytes
  // These take the 'b' and the space before it, and leave the cursor right after "hello".
  DeleteBackward(&e_, NoPainter());
  DeleteBackward(&e_, NoPainter());
  Idle();  // "hello world": 11 bytes
  EXPECT_EQ(Row(1), "hello");
  EXPECT_EQ(Row(2), "world");
  DeleteBackward(&e_, NoPainter());  // the 'o': 10 bytes fit again
  Idle();
  EXPECT_EQ(Text(), "hell world");
  EXPECT_EQ(Row(1), "hell world");
  EXPECT_EQ(Row(2), "");
}

TEST_F(WrapTest, CursorRowIsRecomputedAtOnceWithoutIdle) {
  Make("", 10, 5);
  Type("aaaa bbbb cc");
  // No idle: the cursor's row and the next are right anyway.
  EXPECT_EQ(e_.curRow, 2);
  // The break takes the space at offset 9, so "cc" starts at 10.
  EXPECT_EQ(e_.lines[2], 10);
  EXPECT_EQ(Row(2), "cc");
}

// At width 4 the lines start at 0, 4, 8, 12 and 17. PrevLineStart goes from one start to the one
// before, over a soft break or a CR LF, and gives -1 at the first line.
TEST_F(WrapTest, PrevLineStartFindsTheWrappedLineBefore) {
  Make("aaa bbb ccc ddd\r\neee", 4);
  GapView v(e_.text);
  EXPECT_EQ(PrevLineStart(v, 17, 4), 12);
  EXPECT_EQ(PrevLineStart(v, 12, 4), 8);
  EXPECT_EQ(PrevLineStart(v, 4, 4), 0);
  EXPECT_EQ(PrevLineStart(v, 0, 4), -1);
  EXPECT_EQ(LineContaining(v, 14, 4), 12);
  // Offset 15 is the CR, which belongs to the line it ends.
  EXPECT_EQ(LineContaining(v, 15, 4), 12);
  EXPECT_EQ(LineContaining(v, 17, 4), 17);
}

// ---- cursor and deletion rules ---------------------------------------------

class CursorTest : public CoreFixture {};

// Offset 2 is before the CR and 4 after the LF; 3 must not be reached from either side. At both
// ends of the text the cursor stays.
TEST_F(CursorTest, LeftAndRightStepOverALineEndAsOne) {
  Make("ab\r\ncd");
  MoveTo(&e_, 2, NoPainter());
  MoveRight(&e_, NoPainter());
  EXPECT_EQ(Cur(), 4);
  MoveLeft(&e_, NoPainter());
  EXPECT_EQ(Cur(), 2);
  MoveTo(&e_, 0, NoPainter());
  MoveLeft(&e_, NoPainter());
  EXPECT_EQ(Cur(), 0);
  MoveTo(&e_, 6, NoPainter());
  MoveRight(&e_, NoPainter());
  EXPECT_EQ(Cur(), 6);
}

TEST_F(CursorTest, DelBeforeALineEndJoinsTheLines) {
  Make("ab\r\ncd");
  MoveTo(&e_, 2, NoPainter());
  DeleteForward(&e_, NoPainter());
  EXPECT_EQ(Text(), "abcd");
  EXPECT_EQ(Cur(), 2);
  // A deletion marks the text as modified.
  EXPECT_EQ(e_.modified, 1);
  MoveTo(&e_, 4, NoPainter());
  DeleteForward(&e_, NoPainter());  // at the end: nothing
  EXPECT_EQ(Text(), "abcd");
}

TEST_F(CursorTest, BackspaceAtTheStartDoesNothingAndAtALineStartJoins) {
  Make("ab\r\ncd");
  DeleteBackward(&e_, NoPainter());
  EXPECT_EQ(Text(), "ab\r\ncd");
  // A key that deletes nothing must not mark the text as modified.
  EXPECT_EQ(e_.modified, 0);
  MoveTo(&e_, 4, NoPainter());
  DeleteBackward(&e_, NoPainter());
  EXPECT_EQ(Text(), "abcd");
  EXPECT_EQ(Cur(), 2);
}

// The lines start at 0, 8 and 14. End stops on the offset of the soft break, 7 or 13, which still
// counts as part of its line.
TEST_F(CursorTest, HomeAndEndOnSoftWrappedLines) {
  Make("one two three four", 9);
  Idle();
  ASSERT_EQ(Row(1), "one two");
  ASSERT_EQ(Row(2), "three");
  MoveTo(&e_, 10, NoPainter());  // inside "three"
  MoveHome(&e_, NoPainter());
  EXPECT_EQ(Cur(), 8);
  MoveEnd(&e_, NoPainter());
  EXPECT_EQ(Cur(), 13);  // before the soft break
  EXPECT_EQ(e_.curRow, 2);
  MoveTo(&e_, 2, NoPainter());
  MoveEnd(&e_, NoPainter());
  EXPECT_EQ(Cur(), 7);
  MoveTo(&e_, 16, NoPainter());
  MoveEnd(&e_, NoPainter());
  EXPECT_EQ(Cur(), 18);  // the end of the text
}

TEST_F(CursorTest, EndOfACutLineStaysOnItsRow) {
  Make(std::string(12, 'x'), 5);
  MoveTo(&e_, 6, NoPainter());
  MoveEnd(&e_, NoPainter());
  // The rows hold 0-4, 5-9 and 10-11. A cut has no break byte to stop on, and offset 10 already
  // belongs to row 3, so End stops at 9, before the last letter.
  EXPECT_EQ(Cur(), 9);
  EXPECT_EQ(e_.curRow, 2);
}

// The lines start at 0, 10 and 14. Down from column offset 6 gives 10 + 2 = 12, and the shorter
// column is then kept: 14 + 2 = 16, not 20.
TEST_F(CursorTest, UpAndDownKeepTheColumnOrTakeTheEndOfAShorterLine) {
  Make("abcdefgh\r\nab\r\nabcdefgh");
  MoveTo(&e_, 6, NoPainter());
  MoveDown(&e_, NoPainter());
  EXPECT_EQ(Cur(), 12);  // end of "ab"
  MoveDown(&e_, NoPainter());
  EXPECT_EQ(Cur(), 16);  // column 3 now
  MoveUp(&e_, NoPainter());
  MoveUp(&e_, NoPainter());
  EXPECT_EQ(Cur(), 2);
  MoveUp(&e_, NoPainter());
  EXPECT_EQ(Cur(), 2);  // first line: stays
  MoveTo(&e_, 20, NoPainter());
  MoveDown(&e_, NoPainter());
  EXPECT_EQ(Cur(), 20);  // last line: stays
}

// No line end follows the last line, so the text has exactly n lines and no empty one after them.
std::string Numbered(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) {
    s += "line " + std::to_string(i);
    if (i < n) s += "\r\n";
  }
  return s;
}

TEST_F(CursorTest, PageUpAndPageDownAtTheEnds) {
  Make(Numbered(30), 20, 5);
  // At the start: PgUp leaves the cursor where it is.
  MoveTo(&e_, 2, NoPainter());
  PageUp(&e_, NoPainter());
  EXPECT_EQ(Cur(), 2);
  PageDown(&e_, NoPainter());
  EXPECT_EQ(e_.curRow, 1);
  EXPECT_EQ(Row(1), "line 5");
  EXPECT_EQ(e_.curCol, 3);
  // More pages than the text has: the top goes 5, 9, 13, 17, 21, 25 and then only one more, to 26.
  for (int i = 0; i < 10; ++i) PageDown(&e_, NoPainter());
  // The window stops with the last line in its bottom row.
  Idle();
  EXPECT_EQ(Row(5), "line 30");
  EXPECT_EQ(Row(1), "line 26");
  const int atEnd = Cur();
  PageDown(&e_, NoPainter());
  // With no lines left below the window the cursor does not move either, even though it is not on
  // the last line.
  EXPECT_EQ(Cur(), atEnd);
  Idle();
  EXPECT_EQ(Row(1), "line 26");
  PageUp(&e_, NoPainter());
  Idle();
  EXPECT_EQ(Row(1), "line 22");
  EXPECT_EQ(e_.curRow, 1);
}

TEST_F(CursorTest, DownOnTheBottomRowScrollsOneLine) {
  Make(Numbered(10), 20, 3);
  MoveTo(&e_, 0, NoPainter());
  MoveDown(&e_, NoPainter());
  MoveDown(&e_, NoPainter());
  EXPECT_EQ(e_.curRow, 3);
  MoveDown(&e_, NoPainter());
  EXPECT_EQ(e_.curRow, 3);
  Idle();
  EXPECT_EQ(Row(1), "line 2");
  EXPECT_EQ(Row(3), "line 4");
  MoveUp(&e_, NoPainter());
  MoveUp(&e_, NoPainter());
  MoveUp(&e_, NoPainter());
  EXPECT_EQ(e_.curRow, 1);
  Idle();
  EXPECT_EQ(Row(1), "line 1");
}

TEST_F(CursorTest, EnterThatCannotFitItsLineFeedLeavesNoCarriageReturn) {
  // One byte is free: enough for the CR but not for its LF.
  std::string big(kMaxTextBytes - 1, 'a');
  Make(big, 77, 14);
  MoveTo(&e_, 100, NoPainter());
  // Cleared so that the check below sees whether the refused Enter sets it.
  e_.modified = 0;
  EXPECT_EQ(InsertNewline(&e_, NoPainter()), kEditorErrTooLong);
  EXPECT_EQ(Length(e_), kMaxTextBytes - 1);
  EXPECT_EQ(Text(), big);
  EXPECT_EQ(Cur(), 100);
  EXPECT_EQ(e_.modified, 0);
  const uint8_t c = 'z';
  // The single free byte is still there after the refusal: one letter fits and the second does
  // not.
  EXPECT_EQ(InsertBytes(&e_, &c, 1, NoPainter()), 0);
  EXPECT_EQ(InsertBytes(&e_, &c, 1, NoPainter()), kEditorErrTooLong);
  EXPECT_EQ(Length(e_), kMaxTextBytes);
}

TEST_F(CursorTest, ThumbFollowsTheFormula) {
  Make(Numbered(100), 20, 10);
  Idle();
  EXPECT_EQ(e_.totalLines, 100);
  EXPECT_EQ(e_.firstShown, 1);
  EXPECT_EQ(e_.thumbRow, e_.barTop + 1);
  MoveTo(&e_, Length(e_), NoPainter());
  // The line count and the thumb come from background work, so it is started again after the move,
  // before Idle runs it to its end.
  RestartBackground(&e_);
  Idle();
  // First shown 91 of 100 in 10 rows: top + 1 + (7 * 90) / 90.
  EXPECT_EQ(e_.firstShown, 91);
  EXPECT_EQ(e_.thumbRow, e_.barTop + 1 + 7);
  EXPECT_LE(e_.thumbRow, e_.barBottom - 1);
  PageUp(&e_, NoPainter());
  RestartBackground(&e_);
  Idle();
  // Ten rows page by 9 lines: 91 - 9 = 82. The division below drops the rest: 567 / 90 gives 6.
  EXPECT_EQ(e_.firstShown, 82);
  EXPECT_EQ(e_.thumbRow, e_.barTop + 1 + (7 * 81) / 90);
}
