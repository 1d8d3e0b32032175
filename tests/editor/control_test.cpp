// The editor as control type 2 in a running form, driven by scripted keys
// and mouse on the memory console.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/editor/editor_fixture.h"

namespace editor_test {
namespace {

constexpr KeyCode kShiftEnd = kKeyEnd | kKeyShift;
constexpr KeyCode kShiftHome = kKeyHome | kKeyShift;

std::string Lines(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) {
    s += "line " + std::to_string(i);
    if (i < n) s += "\r\n";
  }
  return s;
}

// ---- typing and the edge cases of wrapping -------------------------------------

TEST_F(EditorDialogTest, HundredLettersWithoutSpaceShowAs77And23) {
  Type(std::string(100, 'q'));
  RunForm();
  EXPECT_EQ(gEnd.text, std::string(100, 'q'));
  EXPECT_EQ(EndRow(1), std::string(77, 'q'));
  EXPECT_EQ(EndRow(2), std::string(23, 'q'));
  EXPECT_EQ(EndRow(3), "");
  EXPECT_EQ(gEnd.modified, 1);
  // The cursor after the 23rd letter of the second row.
  EXPECT_EQ(gEnd.cursorRow, kTop + 1);
  EXPECT_EQ(gEnd.cursorCol, kLeft + 23);
}

TEST_F(EditorDialogTest, WordPastTheMarginWrapsAndComesBackWhenItFits) {
  // 70 letters, a space and "wrapped": 78 > 77.
  const std::string first(70, 'a');
  Type(first + " wrapped");
  RunForm();
  EXPECT_EQ(EndRow(1), first);
  EXPECT_EQ(EndRow(2), "wrapped");
  EXPECT_EQ(gEnd.text, first + " wrapped");

  gEnd = EndState{};
  Type(first + " wrapped");
  Key(kKeyHome);  // start of the second display line
  Key(kKeyUp);
  Key(kKeyDel);   // one letter less before the word: it fits again
  RunForm();
  EXPECT_EQ(EndRow(1), first.substr(1) + " wrapped");
  EXPECT_EQ(EndRow(2), "");
  EXPECT_EQ(gEnd.text, first.substr(1) + " wrapped");
}

TEST_F(EditorDialogTest, DelBeforeALineEndJoinsTheLines) {
  Key(kKeyEnd);
  Key(kKeyDel);
  RunForm(0, "first\r\nsecond");
  EXPECT_EQ(gEnd.text, "firstsecond");
  EXPECT_EQ(EndRow(1), "firstsecond");
  EXPECT_EQ(EndRow(2), "");
}

TEST_F(EditorDialogTest, BackspaceAtTheStartDoesNothing) {
  Key(kKeyBackspace, 3);
  RunForm(0, "abc");
  EXPECT_EQ(gEnd.text, "abc");
  EXPECT_EQ(gEnd.modified, 0);
}

TEST_F(EditorDialogTest, EnterSplitsTheLineWithCrLf) {
  Key(kKeyRight, 2);
  Key(kKeyEnter);
  RunForm(0, "abcd");
  EXPECT_EQ(gEnd.text, "ab\r\ncd");
  EXPECT_EQ(EndRow(1), "ab");
  EXPECT_EQ(EndRow(2), "cd");
  EXPECT_EQ(gEnd.cursorRow, kTop + 1);
  EXPECT_EQ(gEnd.cursorCol, kLeft);
}

TEST_F(EditorDialogTest, TabsAndOtherControlBytesAreRemovedOnLoad) {
  RunForm(0, "a\tb\x01" "c\r\nd\ne\x1f" "f");
  EXPECT_EQ(gEnd.text, "abc\r\nd\r\nef");
  EXPECT_EQ(EndRow(1), "abc");
  EXPECT_EQ(EndRow(2), "d");
  EXPECT_EQ(EndRow(3), "ef");
  EXPECT_EQ(gEnd.modified, 0);
}

TEST_F(EditorDialogTest, KeysTheTableDoesNotNameGoToTheHandler) {
  Key(kKeyTab);  // moves the focus to the field
  RunForm(0, "x");
  EXPECT_EQ(gEnd.focus, kFieldId);
  gEnd = EndState{};
  Key(kKeyEsc);
  Key(kKeyF9);
  Key(KeyCtrl('S'));
  Key(kKeyCtrlLeft);
  RunForm(0, "x");
  std::vector<int16_t> keys;
  for (const UiEvent& ev : gEnd.handled)
    if (ev.op == EvKey) keys.push_back(ev.w1);
  EXPECT_EQ(keys, (std::vector<int16_t>{kKeyEsc, static_cast<int16_t>(kKeyF9),
                                        static_cast<int16_t>(KeyCtrl('S')),
                                        static_cast<int16_t>(kKeyCtrlLeft)}));
  EXPECT_EQ(gEnd.text, "x");
}

// ---- view-only ----------------------------------------------------------------------

TEST_F(EditorDialogTest, ViewOnlyIgnoresEditKeysButCopies) {
  Type("zz");
  Key(kKeyEnter);
  Key(kKeyDel);
  Key(kKeyBackspace);
  Key(kKeyIns);
  Key(kKeyPadMinus);
  Key(kKeyShiftRight, 3);
  Key(kKeyPadPlus);
  RunForm(kEditorViewOnly, "viewed text");
  EXPECT_EQ(gEnd.text, "viewed text");
  EXPECT_EQ(gEnd.modified, 0);
  EXPECT_EQ(ClipText(), "vie");
}

// ---- the size limit -------------------------------------------------------------

TEST_F(EditorDialogTest, TypingStopsWhenTheBlockWouldPassTheLimit) {
  const std::string big(kEditorMaxText - 3, 'b');
  Key(kKeyCtrlEnd);
  Type("12345");
  Key(kKeyEnter);
  RunForm(0, big.c_str());
  EXPECT_EQ(gEnd.length, kEditorMaxText);
  EXPECT_EQ(gEnd.text, big + "123");
}

TEST_F(EditorDialogTest, SetTextRefusesATextThatCannotFitAndKeepsTheOld) {
  gAtEnd = [] {
    const std::string tooLong(kEditorMaxText + 1, 't');
    EXPECT_EQ(EditorSetText(kEditorId, tooLong.c_str()), kEditorErrTooLong);
    EXPECT_EQ(EditorGetLength(kEditorId), 4);
    // Line ends are counted as they will be stored.
    std::string bare(kEditorMaxText - 1, 'u');
    bare += "\n";
    EXPECT_EQ(EditorSetText(kEditorId, bare.c_str()), kEditorErrTooLong);
    const std::string exact(kEditorMaxText, 'e');
    EXPECT_EQ(EditorSetText(kEditorId, exact.c_str()), 0);
    EXPECT_EQ(EditorGetLength(kEditorId), kEditorMaxText);
  };
  RunForm(0, "keep");
}

TEST_F(EditorDialogTest, OperationsOnAnUnknownIdAnswerNotRegistered) {
  char buf[4];
  EXPECT_EQ(EditorSetText(77, "x"), kCtlErrNotRegistered);
  EXPECT_EQ(EditorGetText(77, buf, 4), kCtlErrNotRegistered);
  EXPECT_EQ(EditorGetLength(77), kCtlErrNotRegistered);
  EXPECT_EQ(EditorInsertText(77, "x"), kCtlErrNotRegistered);
  EXPECT_EQ(EditorIsModified(77), kCtlErrNotRegistered);
}

TEST_F(EditorDialogTest, GetTextNeverWritesPastTheBuffer) {
  gAtEnd = [] {
    char buf[8];
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(EditorGetText(kEditorId, buf, 5), 0);
    EXPECT_EQ(std::string(buf, 5), std::string("abcd\0", 5));
    EXPECT_EQ(buf[5], '#');
  };
  RunForm(0, "abcdefgh");
}

TEST_F(EditorDialogTest, InsertTextGoesAtTheCursorCleanedAndMarksModified) {
  Key(kKeyRight, 2);
  gAtEnd = [] {
    EXPECT_EQ(EditorIsModified(kEditorId), 0);
    EXPECT_EQ(EditorInsertText(kEditorId, "X\tY\nZ"), 0);
    EXPECT_EQ(EditorIsModified(kEditorId), 1);
    const int len = EditorGetLength(kEditorId);
    std::string buf(static_cast<size_t>(len) + 1, '\0');
    EditorGetText(kEditorId, buf.data(), len + 1);
    EXPECT_EQ(buf.substr(0, static_cast<size_t>(len)), "abXY\r\nZcd");
    const std::string big(kEditorMaxText, 'w');
    EXPECT_EQ(EditorInsertText(kEditorId, big.c_str()), kEditorErrTooLong);
    EXPECT_EQ(EditorGetLength(kEditorId), len);
  };
  RunForm(0, "abcd");
}

// ---- selection and the clipboard ----------------------------------------------

TEST_F(EditorDialogTest, ShiftSelectionShowsInElement19AndDelCutsIt) {
  Key(kKeyRight);
  Key(kKeyShiftRight, 3);
  gAtEnd = [] {
    // Before the cut: cells 2-4 of the row highlighted.
    const auto screen = toolkit_test::ScreenNow();
    for (int c = 0; c < 6; ++c) {
      const uint8_t attr = toolkit_test::CellOf(screen, kLeft + c, kTop).attr;
      EXPECT_EQ(attr, FormAttr(c >= 1 && c <= 3 ? kElFieldFocused : kElBody)) << c;
    }
  };
  RunForm(0, "abcdef");
  EXPECT_EQ(ClipText(), "<empty>");

  gEnd = EndState{};
  gAtEnd = nullptr;
  Key(kKeyRight);
  Key(kKeyShiftRight, 3);
  Key(kKeyDel);
  RunForm(0, "abcdef");
  EXPECT_EQ(gEnd.text, "aef");
  EXPECT_EQ(ClipText(), "bcd");
  for (int c = 0; c < 6; ++c)
    EXPECT_EQ(EndCell(kLeft + c, kTop).attr, FormAttr(kElBody)) << c;
}

TEST_F(EditorDialogTest, TypingReplacesTheSelectionAndPlainMovesEndIt) {
  Key(kShiftEnd);
  Type("new");
  Key(kKeyHome);
  Key(kKeyShiftRight);
  Key(kKeyRight);  // ends the selection
  Type("!");
  RunForm(0, "old text");
  EXPECT_EQ(gEnd.text, "ne!w");
}

TEST_F(EditorDialogTest, SelectionBackwardsAcrossLinesCopiesWithCrLfAndSpaces) {
  // The wrapped space comes out as a space.
  const std::string first(75, 'a');
  Key(kKeyCtrlEnd);
  Key(kKeyShiftUp);
  Key(kShiftHome);
  Key(kKeyShiftIns);
  RunForm(0, (first + " wrap\r\nlast").c_str());
  EXPECT_EQ(ClipText(), "wrap\r\nlast");
  EXPECT_EQ(gEnd.text, first + " wrap\r\nlast");

  gEnd = EndState{};
  Key(kKeyShiftDown);
  Key(kShiftEnd);
  Key(kKeyPadMinus);
  RunForm(0, (first + " wrap\r\nlast").c_str());
  EXPECT_EQ(ClipText(), first + " wrap");
  EXPECT_EQ(gEnd.text, "\r\nlast");
}

TEST_F(EditorDialogTest, PastingAMultiLineClipboardInsertsItAtTheCursor) {
  ASSERT_EQ(ClipSetText("one\r\ntwo\r\nthree", 15), 0);
  Key(kKeyRight);
  Key(kKeyIns);
  RunForm(0, "[]");
  EXPECT_EQ(gEnd.text, "[one\r\ntwo\r\nthree]");
  EXPECT_EQ(EndRow(1), "[one");
  EXPECT_EQ(EndRow(2), "two");
  EXPECT_EQ(EndRow(3), "three]");
  EXPECT_EQ(gEnd.cursorRow, kTop + 2);
  EXPECT_EQ(gEnd.cursorCol, kLeft + 5);
  EXPECT_EQ(gEnd.modified, 1);
  // The clipboard stays for the next paste.
  EXPECT_EQ(ClipText(), "one\r\ntwo\r\nthree");
}

TEST_F(EditorDialogTest, PasteKeepsBytesButMakesLoneLineEndsWhole) {
  ASSERT_EQ(ClipSetText("a\tb\nc", 5), 0);
  Key(kKeyIns);
  RunForm(0, "");
  EXPECT_EQ(gEnd.text, "a\tb\r\nc");
}

TEST_F(EditorDialogTest, EmptyClipboardMakesPasteDoNothing) {
  Key(kKeyIns);
  RunForm(0, "same");
  EXPECT_EQ(gEnd.text, "same");
  EXPECT_EQ(gEnd.modified, 0);
}

// ---- moving ---------------------------------------------------------------------

TEST_F(EditorDialogTest, UpAndDownKeepTheColumn) {
  Key(kKeyRight, 6);
  Key(kKeyDown);
  Type("1");
  Key(kKeyDown);
  Type("2");
  Key(kKeyUp, 2);
  Type("3");
  RunForm(0, "abcdefghij\r\nab\r\nabcdefghij");
  // The column is the one the cursor has now, not one remembered.
  EXPECT_EQ(gEnd.text, "abc3defghij\r\nab1\r\nabc2defghij");
}

TEST_F(EditorDialogTest, PageKeysStopAtTheEnds) {
  Key(kKeyPgUp);
  Type("<");
  Key(kKeyPgDn, 20);
  Type(">");
  RunForm(0, Lines(40).c_str());
  EXPECT_EQ(gEnd.text.substr(0, 7), "<line 1");
  // 40 lines in 14 rows: the window stops with line 40 at the bottom and
  // the cursor, still in column 2, in the first row, which shows line 27.
  EXPECT_EQ(EndRow(1), "l>ine 27");
  EXPECT_EQ(EndRow(14), "line 40");
}

TEST_F(EditorDialogTest, CtrlEndScrollsAndCtrlHomeComesBack) {
  Key(kKeyCtrlEnd);
  Type("!");
  RunForm(0, Lines(100).c_str());
  EXPECT_EQ(EndRow(14), "line 100!");
  EXPECT_EQ(EndRow(1), "line 87");
  gEnd = EndState{};
  Key(kKeyCtrlEnd);
  Key(kKeyCtrlPgUp);
  Type("^");
  RunForm(0, Lines(100).c_str());
  EXPECT_EQ(EndRow(1), "^line 1");
}

// ---- the scroll bar ------------------------------------------------------------

TEST_F(EditorDialogTest, ScrollBarArrowsTrackAndThumbForALongText) {
  RunForm(0, Lines(200).c_str());
  EXPECT_EQ(EndCell(kBarCol, kTop).ch, 0x18);
  EXPECT_EQ(EndCell(kBarCol, kTop).attr, FormAttr(kElScrollArrows));
  EXPECT_EQ(EndCell(kBarCol, kBottom).ch, 0x19);
  EXPECT_EQ(EndCell(kBarCol, kBottom).attr, FormAttr(kElScrollArrows));
  for (int r = kTop + 1; r < kBottom; ++r) {
    EXPECT_EQ(EndCell(kBarCol, r).ch, 0xB1) << r;
    EXPECT_EQ(EndCell(kBarCol, r).attr, FormAttr(r == kTop + 1 ? kElFocusMarker : kElScrollTrack))
        << r;
  }
}

TEST_F(EditorDialogTest, ThumbRowFollowsTheFirstShownLine) {
  // 200 lines, 14 rows: thumb = top + 1 + (11 * (f - 1)) / 186.
  Key(kKeyPgDn, 10);  // 13 lines a page: line 131 first
  RunForm(0, Lines(200).c_str());
  ASSERT_EQ(EndRow(1), "line 131");
  const int thumb = kTop + 1 + (11 * 130) / 186;
  for (int r = kTop + 1; r < kBottom; ++r)
    EXPECT_EQ(EndCell(kBarCol, r).attr, FormAttr(r == thumb ? kElFocusMarker : kElScrollTrack))
        << r;
}

TEST_F(EditorDialogTest, ClickOnTheArrowsScrollsByOneLine) {
  InputScriptClick(kBarCol, kBottom);
  InputScriptClick(kBarCol, kBottom);
  Type("x");
  RunForm(0, Lines(50).c_str());
  // The cursor was pushed down with the window.
  EXPECT_EQ(EndRow(1), "xline 3");
  EXPECT_EQ(gEnd.text.substr(0, 20), "line 1\r\nline 2\r\nxlin");

  gEnd = EndState{};
  Key(kKeyCtrlEnd);
  InputScriptClick(kBarCol, kTop);
  Type("y");
  RunForm(0, Lines(50).c_str());
  EXPECT_EQ(EndRow(1), "line 36");
  EXPECT_EQ(EndRow(14), "line 49y");
}

TEST_F(EditorDialogTest, ClickOnTheTrackPages) {
  InputScriptClick(kBarCol, kBottom - 1);
  RunForm(0, Lines(50).c_str());
  EXPECT_EQ(EndRow(1), "line 14");
}

// ---- the mouse on the text ------------------------------------------------------

TEST_F(EditorDialogTest, ClickPutsTheCursorThereOrAtTheEndOfAShortLine) {
  InputScriptClick(kLeft + 2, kTop + 1);
  Type("1");
  InputScriptClick(kLeft + 40, kTop);
  Type("2");
  Key(kKeyPadPlus);
  RunForm(0, "first\r\nsecond");
  EXPECT_EQ(gEnd.text, "first2\r\nse1cond");
  // A click without movement leaves no selection: the copy keeps the
  // clipboard empty.
  EXPECT_EQ(ClipText(), "<empty>");
}

TEST_F(EditorDialogTest, PressAndDragSelectsAndShowsTheSelection) {
  auto script = [] {
    InputScriptPress(kLeft + 1, kTop);
    InputScriptDrag(kLeft + 3, kTop);
    InputScriptDrag(kLeft + 2, kTop + 1);
    InputScriptRelease(kLeft + 2, kTop + 1);
  };
  script();
  RunForm(0, "abcde\r\nfghij");
  EXPECT_EQ(EndCell(kLeft, kTop).attr, FormAttr(kElBody));
  EXPECT_EQ(EndCell(kLeft + 1, kTop).attr, FormAttr(kElFieldFocused));
  EXPECT_EQ(EndCell(kLeft + 4, kTop).attr, FormAttr(kElFieldFocused));
  EXPECT_EQ(EndCell(kLeft + 5, kTop).attr, FormAttr(kElBody));
  EXPECT_EQ(EndCell(kLeft + 1, kTop + 1).attr, FormAttr(kElFieldFocused));
  EXPECT_EQ(EndCell(kLeft + 2, kTop + 1).attr, FormAttr(kElBody));

  gEnd = EndState{};
  script();
  Key(kKeyPadPlus);
  RunForm(0, "abcde\r\nfghij");
  EXPECT_EQ(ClipText(), "bcde\r\nfg");
  EXPECT_EQ(EndCell(kLeft + 1, kTop).attr, FormAttr(kElBody));
}

TEST_F(EditorDialogTest, PressBelowTheTextRowsMovesTheCursorOneLineDown) {
  Key(kKeyDown, 13);  // bottom row
  InputScriptClick(kLeft + 5, kBottom + 1);
  Type("*");
  RunForm(0, Lines(30).c_str());
  EXPECT_EQ(EndRow(14), "*line 15");
  EXPECT_EQ(EndRow(1), "line 2");
}

TEST_F(EditorDialogTest, PressOutsideGoesToTheEngineAndEndsTheSelection) {
  Key(kKeyShiftRight, 2);
  InputScriptClick(20, 3);  // on the text field: the focus moves there
  RunForm(0, "abc");
  EXPECT_EQ(gEnd.focus, kFieldId);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(EndCell(kLeft + c, kTop).attr, FormAttr(kElBody));
}

TEST_F(EditorDialogTest, DragBelowTheTextScrollsAndRepeatsWhileHeld) {
  // Press in the last row, drag one row below the editor and hold still.
  // Each idle poll of the held button advances the clock by a hundredth;
  // the button comes up after a second.
  InputScriptPress(kLeft, kBottom);
  InputScriptDrag(kLeft, kBottom + 1);
  con_.onIdle = [](unsigned) {
    if (gHoldDone) return;
    toolkit_test::AdvanceClock(1);
    if ((toolkit_test::gFrozenTime & 0xFFFF) >= 0x0100) {  // 12:00:01.00
      gHoldDone = true;
      // Keys wait behind a held button, so the copy comes after the release.
      InputScriptRelease(kLeft, kBottom + 1);
      InputScriptKey(kKeyShiftIns);
    }
  };
  RunForm(0, Lines(60).c_str());
  con_.onIdle = nullptr;
  // One line at the first drag, then after 25 hundredths and every 10:
  // at 25, 35, ..., 95 — eight repeats, nine lines in all.
  EXPECT_EQ(EndRow(1), "line 10");
  EXPECT_EQ(ClipText(), "line 14\r\nline 15\r\nline 16\r\nline 17\r\nline 18\r\nline 19\r\n"
                        "line 20\r\nline 21\r\nline 22\r\n");
}

TEST_F(EditorDialogTest, PointerHeldStillOverTheTextRepeatsNothing) {
  InputScriptPress(kLeft, kTop);
  InputScriptDrag(kLeft + 3, kTop);
  con_.onIdle = [](unsigned) {
    if (gHoldDone) return;
    toolkit_test::AdvanceClock(1);
    if ((toolkit_test::gFrozenTime & 0xFFFF) >= 0x0100) {
      gHoldDone = true;
      InputScriptRelease(kLeft + 3, kTop);
      InputScriptKey(kKeyPadPlus);
    }
  };
  RunForm(0, Lines(60).c_str());
  con_.onIdle = nullptr;
  EXPECT_EQ(ClipText(), "lin");
  EXPECT_EQ(EndRow(1), "line 1");
}

TEST_F(EditorDialogTest, FramedEditorDrawsAFrameAndKeepsItsTextInside) {
  Type("inside");
  RunForm(kEditorFramed, "");
  EXPECT_EQ(EndCell(kLeft, kTop).ch, 0xDA);
  EXPECT_EQ(EndCell(kRight, kTop).ch, 0xBF);
  EXPECT_EQ(EndCell(kLeft, kBottom).ch, 0xC0);
  EXPECT_EQ(EndCell(kRight, kBottom).ch, 0xD9);
  EXPECT_EQ(EndCell(kLeft, kTop + 1).ch, 0xB3);
  EXPECT_EQ(EndCell(kLeft, kTop).attr, FormAttr(kElFrame));
  std::string row;
  for (int c = kLeft + 1; c < kLeft + 7; ++c) row += static_cast<char>(EndCell(c, kTop + 1).ch);
  EXPECT_EQ(row, "inside");
  // The scroll bar stands one column in, over the inner rows.
  EXPECT_EQ(EndCell(kRight - 1, kTop + 1).ch, 0x18);
  EXPECT_EQ(EndCell(kRight - 1, kBottom - 1).ch, 0x19);
  EXPECT_EQ(gEnd.cursorRow, kTop + 1);
  EXPECT_EQ(gEnd.cursorCol, kLeft + 7);
}

// ---- focus and drawing --------------------------------------------------------

TEST_F(EditorDialogTest, LosingTheFocusEndsTheSelectionOnScreen) {
  Key(kKeyShiftRight, 2);
  Key(kKeyTab);
  RunForm(0, "abc");
  EXPECT_EQ(gEnd.focus, kFieldId);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(EndCell(kLeft + c, kTop).attr, FormAttr(kElBody));
}

// The idle hook takes a picture at its first call, before any idle pass
// has run, and ends the script after a while.
std::vector<plat::Cell> gFirstIdle;
int gIdleCalls = 0;
uint16_t PictureThenEnd() {
  if (gIdleCalls++ == 0) gFirstIdle = toolkit_test::ScreenNow();
  return gIdleCalls > 200 ? kEvScriptEnd : 0;
}

TEST_F(EditorDialogTest, AKeyRedrawsOnlyTheCursorRowBeforeTheNextEvent) {
  gIdleCalls = 0;
  SetIdleHook(PictureThenEnd);
  const std::string first = std::string(70, 'a') + " bbbbb";
  Type("xy");  // row 1 grows past the width: "bbbbb" wraps, "next" moves down
  RunForm(0, (first + "\r\nnext").c_str());
  ASSERT_FALSE(gFirstIdle.empty());
  // gEnd.screen was taken when the form was first shown, then replaced at
  // the end; compare the first idle picture with the end and the start.
  EXPECT_EQ(EndRow(1), "xy" + std::string(70, 'a'));
  EXPECT_EQ(EndRow(2), "bbbbb");
  EXPECT_EQ(EndRow(3), "next");
  auto rowOf = [](const std::vector<plat::Cell>& cells, int row) {
    std::string s;
    for (int c = kLeft; c < kLeft + kWidth; ++c)
      s += static_cast<char>(toolkit_test::CellOf(cells, c, kTop + row - 1).ch);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  };
  EXPECT_EQ(rowOf(gFirstIdle, 1), "xy" + std::string(70, 'a'));
  EXPECT_EQ(rowOf(gFirstIdle, 2), "next");  // not yet re-wrapped
  EXPECT_EQ(rowOf(gFirstIdle, 3), "");
}

TEST_F(EditorDialogTest, NothingButTheCursorRowChangesWhileTyping) {
  // The screen as first shown, at the first idle call of a run without keys.
  gIdleCalls = 0;
  SetIdleHook(PictureThenEnd);
  RunForm(0, Lines(30).c_str());
  const std::vector<plat::Cell> start = gFirstIdle;

  gEnd = EndState{};
  gIdleCalls = 0;
  Key(kKeyDown, 3);
  Type("typed here");
  RunForm(0, Lines(30).c_str());
  int changed = 0;
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kScreenCols; ++c) {
      if (toolkit_test::CellOf(start, c, r) == toolkit_test::CellOf(gFirstIdle, c, r)) continue;
      ++changed;
      EXPECT_EQ(r, kTop + 3) << "cell " << c << "," << r << " changed";
    }
  }
  EXPECT_GT(changed, 0);
  std::string row;
  for (int c = kLeft; c < kLeft + 16; ++c)
    row += static_cast<char>(toolkit_test::CellOf(gFirstIdle, c, kTop + 3).ch);
  EXPECT_EQ(row, "typed hereline 4");
}

}  // namespace
}  // namespace editor_test
