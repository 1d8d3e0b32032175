// List boxes: inserting (sorted and not), deleting, the current entry,
// marks and multiple selection, type-ahead, scrolling, the scroll bar and
// its auto-repeat.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/toolkit_fixture.h"
#include "ui/controls/scrollbar.h"

namespace toolkit_test {
namespace {

constexpr int kDlg = 2;
constexpr uint16_t kList = 7;
// Window (5,3)-(60,20); the list (3,2)-(30,9) is (7,4)-(34,11): inner rows
// 5..10 (six shown), the marker in column 8, text in 9..33, the scroll bar
// in column 34 (arrows on rows 5 and 10).
constexpr int kInnerTop = 5;
constexpr int kInnerBottom = 10;
constexpr int kMarkerCol = 8;
constexpr int kTextCol = 9;
constexpr int kBarCol = 34;
constexpr int kRows = 6;

// EXPECT is used instead of ASSERT because a failing ASSERT leaves with a plain return, which a
// function returning a string cannot do. The 300-byte buffer holds the longest text a list keeps,
// 254 characters plus the terminator.
std::string EntryText(int i) {
  char buffer[300];
  EXPECT_EQ(ListGetText(kList, i, buffer, sizeof buffer), 0);
  return buffer;
}

std::vector<std::string> Entries() {
  std::vector<std::string> out;
  for (int i = 0; i < ListGetCount(kList); ++i) out.push_back(EntryText(i));
  return out;
}

// Two digits with a leading zero make byte order equal number order up to 99, so a sorted and an
// unsorted list filled in sequence hold ITEM00, ITEM01 and so on at the same indexes. The names
// are six characters long, the width that Shown reads.
std::string Numbered(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "ITEM%02d", i);
  return name;
}

// Fixture for tests that look at a live list. The List calls need a running dialog, so the checks
// travel into it as callbacks, and Run returns once the queued input has been played and the
// dialog has ended.
class ListTest : public ToolkitTest {
 protected:
  // init and check are handed over through globals, while script is called directly before DlgRun.
  // A script can therefore queue input but cannot look at the list. A handler passed in place of
  // InspectingHandler has to forward to it, as AdvancingHandler does, or the callbacks are lost.
  void Run(uint16_t style, std::function<void()> init, std::function<void()> script,
           std::function<void()> check, DlgHandler handler = InspectingHandler) {
    // The text field gives the dialog a second control, so that Tab has somewhere to take the
    // focus.
    std::vector<DialogItem> items = {
        {kCtlListBox, style, kList, 3, 2, 30, 9, nullptr},
        {kCtlTextField, 0, 20, 3, 12, 20, 12, nullptr},
    };
    TestDialog d(items, kList, 5, 3, 60, 20);
    d.Install(kDlg, handler);
    // Both globals are assigned on each run, even when the argument is null, so a callback from an
    // earlier Run in the same test cannot fire again with dangling captures.
    gOnInit = std::move(init);
    gAtEnd = std::move(check);
    if (script) script();
    ASSERT_EQ(DlgRun(kDlg), 0);
  }
  // ASSERT needs a function returning void. A failure here leaves this helper but not the test
  // that called it.
  static void FillNumbered(int n) {
    for (int i = 0; i < n; ++i) ASSERT_GE(ListInsert(kList, -1, Numbered(i).c_str()), 0);
  }
  // Text shown on an inner row, without the marker column.
  std::string Shown(int row) const { return Text(kTextCol, row, 6); }
  static void Keys(std::initializer_list<KeyCode> keys) {
    for (KeyCode k : keys) InputScriptKey(k);
  }
};

// Traces the sorted order as it grows: D alone, then B at 0, C between them at 1 although 5 was
// asked for, A at 0 and E at 4. The refused second C must leave no trace, or E would land at 5.
TEST_F(ListTest, SortedInsertFindsThePlaceAndRefusesDuplicates) {
  Run(kListSorted, nullptr, nullptr, [] {
    EXPECT_EQ(ListInsert(kList, -1, "D"), 0);
    EXPECT_EQ(ListInsert(kList, 0, "B"), 0);  // the position is ignored
    EXPECT_EQ(ListInsert(kList, 5, "C"), 1);
    EXPECT_EQ(ListInsert(kList, -1, "C"), kListErrDuplicate);
    EXPECT_EQ(ListInsert(kList, -1, "A"), 0);
    EXPECT_EQ(ListInsert(kList, -1, "E"), 4);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    // Byte order: "[" sorts after the upper-case letters and digits.
    EXPECT_EQ(ListInsert(kList, -1, "[..]"), 5);
    EXPECT_EQ(ListInsert(kList, -1, "9LIVES"), 0);
  });
}

// With three entries, position 3 is the end itself, and both -1 and 9 also append, giving index 3.
// Positions 0 to 2 push the entry there, and those behind it, one further down.
TEST_F(ListTest, UnsortedInsertGoesToThePositionOrTheEnd) {
  struct Case {
    int position;
    int index;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {-1, 3, {"a", "b", "c", "X"}}, {0, 0, {"X", "a", "b", "c"}}, {2, 2, {"a", "b", "X", "c"}},
      {3, 3, {"a", "b", "c", "X"}},  {9, 3, {"a", "b", "c", "X"}},
  };
  for (const Case& c : cases) {
    Run(0, nullptr, nullptr, [&] {
      for (const char* t : {"a", "b", "c"}) ASSERT_GE(ListInsert(kList, -1, t), 0);
      EXPECT_EQ(ListInsert(kList, c.position, "X"), c.index);
      EXPECT_EQ(Entries(), c.after) << "position " << c.position;
      EXPECT_EQ(ListInsert(kList, -1, "a"), 4);  // unsorted lists take duplicates
    });
  }
}

// The first run presses the marking key on a list with no entries: it must not switch to multiple
// selection, since the answer expected is still the one for an empty list.
TEST_F(ListTest, CurrentOfAnEmptyListIs703AndMultipleSelectionAnswers700) {
  Run(kListMarkMany, nullptr, [] { Keys({kKeyShiftSpace}); }, [] {
    EXPECT_EQ(ListGetCurrent(kList), kListErrEmpty);
  });
  // Down makes entry 1 current and Shift-Space marks it, which puts the list in multiple
  // selection. From then on ListGetCurrent gives an error code instead of an index, until
  // ListSetMultiple with 0 brings the single current entry back.
  Run(kListMarkMany, [] { FillNumbered(3); }, [] { Keys({kKeyDown, kKeyShiftSpace}); }, [] {
    EXPECT_EQ(ListGetCurrent(kList), kListErrMultiple);
    EXPECT_EQ(ListGetMark(kList, 1), kListMarked);
    EXPECT_EQ(ListSetMultiple(kList, 0), 0);
    EXPECT_EQ(ListGetCurrent(kList), 1);
    // The marked bit is tested alone because entry 1 is current again and carries
    // kListCurrentMark, so the whole value is not zero.
    EXPECT_EQ(ListGetMark(kList, 1) & kListMarked, 0);
  });
  EXPECT_TRUE(Logs(kByHandler, EvCommand, kList));
}

// Five entries, one deleted, four left. The current number drops by one if the deleted entry lay
// before it, or if it was itself the last; otherwise the number stays. With 4 current and 4
// deleted, 3 is the new last entry.
TEST_F(ListTest, DeleteMovesTheCurrentEntryAsTheEntriesMove) {
  struct Case {
    int current;
    int deleted;
    int currentAfter;
  };
  const Case cases[] = {
      {4, 4, 3},  // the current last entry: the one before becomes current
      {2, 0, 1},  // an entry before the current one
      {2, 2, 2},  // the current one in the middle: its successor takes the number
      {1, 3, 1},  // behind it
      {0, 0, 0},
  };
  for (const Case& c : cases) {
    Run(0, [] { FillNumbered(5); }, nullptr, [&] {
      ASSERT_EQ(ListSetCurrent(kList, c.current), 0);
      ASSERT_EQ(ListDelete(kList, c.deleted), 0);
      EXPECT_EQ(ListGetCurrent(kList), c.currentAfter) << c.current << "/" << c.deleted;
      EXPECT_EQ(ListGetCount(kList), 4);
      // The number and the mark are checked separately: the entry that takes over must also carry
      // the current mark.
      EXPECT_EQ(ListGetMark(kList, c.currentAfter), kListCurrentMark);
    });
  }
}

// Deletes from the middle, then inserts at the front, so that texts have to move both ways. The
// list goes from alpha, beta, gamma, delta to alpha, gamma, delta, then epsilon, alpha, gamma,
// delta, and last epsilon, alpha, delta.
TEST_F(ListTest, DeleteCompactsTheTextsOfTheOtherEntries) {
  Run(0, nullptr, nullptr, [] {
    for (const char* t : {"alpha", "beta", "gamma", "delta"}) ASSERT_GE(ListInsert(kList, -1, t), 0);
    ASSERT_EQ(ListDelete(kList, 1), 0);
    ASSERT_EQ(ListInsert(kList, 0, "epsilon"), 0);
    ASSERT_EQ(ListDelete(kList, 2), 0);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"epsilon", "alpha", "delta"}));
    EXPECT_EQ(ListGetLength(kList, 0), 7);
    EXPECT_EQ(ListFind(kList, "delta"), 2);
    EXPECT_EQ(ListFind(kList, "gamma"), kListErrNotFound);
    EXPECT_EQ(ListFind(kList, "Delta"), kListErrNotFound);  // exact bytes
  });
}

TEST_F(ListTest, IndexErrorsAnswer701AndUnknownIds126) {
  Run(0, [] { FillNumbered(2); }, nullptr, [] {
    char buffer[16];
    // With two entries the valid indexes are 0 and 1: -1 lies just below, 2 is the first one past
    // the end, and 300 is far outside.
    for (int bad : {-1, 2, 300}) {
      EXPECT_EQ(ListDelete(kList, bad), kListErrIndex);
      EXPECT_EQ(ListGetText(kList, bad, buffer, sizeof buffer), kListErrIndex);
      EXPECT_EQ(ListGetLength(kList, bad), kListErrIndex);
      EXPECT_EQ(ListSetCurrent(kList, bad), kListErrIndex);
      EXPECT_EQ(ListSetMark(kList, bad, 1), kListErrIndex);
      EXPECT_EQ(ListGetMark(kList, bad), kListErrIndex);
    }
    // The count is still two, so the refused deletes removed nothing.
    EXPECT_EQ(ListGetCount(kList), 2);
  });
  EXPECT_EQ(ListInsert(99, -1, "x"), kCtlErrNotRegistered);
  EXPECT_EQ(ListGetCount(99), kCtlErrNotRegistered);
  EXPECT_EQ(ListClear(99), kCtlErrNotRegistered);
}

// Inserting from 40 down to 0 puts each new text at the front of the sorted list, which moves all
// the others. Removing the even numbers then leaves the twenty odd ones from 1 to 39.
TEST_F(ListTest, ManyInsertsAndDeletesKeepEveryText) {
  Run(kListSorted, nullptr, nullptr, [] {
    for (int i = 40; i >= 0; --i) ASSERT_GE(ListInsert(kList, -1, Numbered(i).c_str()), 0);
    // The index is looked up by text before each delete, because every earlier delete has shifted
    // the entries behind it.
    for (int i = 0; i < 41; i += 2) ASSERT_EQ(ListDelete(kList, ListFind(kList, Numbered(i).c_str())), 0);
    std::vector<std::string> expected;
    for (int i = 1; i < 41; i += 2) expected.push_back(Numbered(i));
    EXPECT_EQ(Entries(), expected);
    ASSERT_EQ(ListClear(kList), 0);
    EXPECT_EQ(ListGetCount(kList), 0);
    EXPECT_EQ(ListInsert(kList, -1, "again"), 0);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"again"}));
  });
}

// Runs the same operations on the list and on a plain vector and compares the results. About two
// steps in three insert, so the list grows while deletes keep hitting random places.
TEST_F(ListTest, RandomInsertsAndDeletesAgreeWithASimpleModel) {
  for (uint16_t style : {uint16_t{0}, kListSorted}) {
    Run(style, nullptr, nullptr, [style] {
      std::vector<std::string> model;
      // The seed is fixed, so a failing step number can be reached again. The unsigned
      // multiplication in the generator wraps by definition, and the upper bits are taken because
      // the low ones of such a generator repeat quickly.
      uint32_t seed = 12345;
      auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
      };
      for (int step = 0; step < 1500; ++step) {
        // An empty model forces an insert, which also keeps the remainder by model.size() in the
        // delete branch from dividing by zero.
        if (model.empty() || next() % 3 != 0) {
          std::string text(1 + next() % 12, 'a');
          // Six letters and short lengths make equal texts likely, so the sorted run also reaches
          // the duplicate answer.
          for (char& c : text) c = static_cast<char>('A' + next() % 6);
          // Yields -1 up to the current size: with three entries the remainder is 0 to 4 and the
          // position -1 to 3, which covers the append request and the end position.
          const int position = static_cast<int>(next() % (model.size() + 2)) - 1;
          const int16_t r = ListInsert(kList, position, text.c_str());
          if (style & kListSorted) {
            // lower_bound on std::string compares bytes as unsigned values, the same order the
            // sorted list is expected to keep, so it gives both the expected index and the
            // duplicate check.
            auto at = std::lower_bound(model.begin(), model.end(), text);
            if (at != model.end() && *at == text) {
              ASSERT_EQ(r, kListErrDuplicate);
            } else {
              ASSERT_EQ(r, at - model.begin());
              model.insert(at, text);
            }
          } else {
            const size_t at = position < 0 || position > static_cast<int>(model.size())
                                  ? model.size()
                                  : static_cast<size_t>(position);
            ASSERT_EQ(r, static_cast<int16_t>(at));
            model.insert(model.begin() + static_cast<long>(at), text);
          }
        } else {
          const size_t at = next() % model.size();
          ASSERT_EQ(ListDelete(kList, static_cast<int>(at)), 0);
          model.erase(model.begin() + static_cast<long>(at));
        }
        ASSERT_EQ(ListGetCount(kList), static_cast<int16_t>(model.size()));
        // Reading back all entries at each step would be slow, so the count is checked every time
        // and the texts on every fiftieth step, with a last full comparison after the loop.
        if (step % 50 == 0) {
          ASSERT_EQ(Entries(), model) << "step " << step;
        }
      }
      EXPECT_EQ(Entries(), model);
    });
  }
}

// Covers the empty text, runs of blanks at the start, middle and end, control and high bytes, and
// texts of exactly 254 characters, such as 100 blanks, three letters and 151 blanks. These would
// show any trimming or merging of blanks.
TEST_F(ListTest, TextsWithRunsOfBlanksComeBackByteForByte) {
  const std::string cases[] = {"",
                               " ",
                               "  ",
                               "   ",
                               "a  b   c    d",
                               "   leading",
                               "trailing   ",
                               std::string(254, ' '),
                               "x" + std::string(253, ' '),
                               std::string(100, ' ') + "mid" + std::string(151, ' '),
                               "\x01\xff \xc3\xa9   \x7f"};
  Run(0, nullptr, nullptr, [&cases] {
    for (const std::string& text : cases) ASSERT_GE(ListInsert(kList, -1, text.c_str()), 0);
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
      EXPECT_EQ(EntryText(i), cases[i]) << i;
      EXPECT_EQ(ListGetLength(kList, i), static_cast<int>(cases[i].size())) << i;
      // All the texts differ, some just in their number of blanks, so finding each at its own
      // index shows that blanks count in the comparison.
      EXPECT_EQ(ListFind(kList, cases[i].c_str()), i) << i;
    }
  });
}

// Far more entries than one pool block ever held, none of them in the
// pool; the list moves, finds and marks at both ends.
constexpr int kMany = 100000;

TEST_F(ListTest, AHundredThousandEntriesStayReachableOutsideThePool) {
  auto text = [](int i) {
    char line[64];
    std::snprintf(line, sizeof line, "LINE %06d      with blanks      %d", i, i);
    return std::string(line);
  };
  Run(kListMarkMany, nullptr, nullptr, [this, &text] {
    // Taken once the dialog is running, so the blocks the list itself needs are already counted
    // and any growth would come from the entries.
    const uint32_t used = MemUsed();
    for (int i = 0; i < kMany; ++i) ASSERT_EQ(ListInsert(kList, -1, text(i).c_str()), i);
    EXPECT_EQ(MemUsed(), used);
    EXPECT_EQ(ListGetCount(kList), kMany);
    EXPECT_EQ(ListFind(kList, text(kMany - 1).c_str()), kMany - 1);
    ASSERT_EQ(ListSetCurrent(kList, kMany - 1), 0);
    EXPECT_EQ(ListGetCurrent(kList), kMany - 1);
    EXPECT_EQ(ListGetMark(kList, kMany - 1), kListCurrentMark);
    EXPECT_EQ(Shown(kInnerBottom), "LINE 0");
    ASSERT_EQ(ListSetMultiple(kList, 1), 0);
    ASSERT_EQ(ListSetMark(kList, 0, 1), 0);
    ASSERT_EQ(ListSetMark(kList, kMany - 1, 1), 0);
    EXPECT_EQ(ListGetMark(kList, kMany - 1), kListMarked);
    // The deletion moves all entries down by one: the marked last entry is now kMany - 2, the mark
    // of the deleted entry 0 goes with it, and the new entry 0 is unmarked.
    ASSERT_EQ(ListDelete(kList, 0), 0);
    EXPECT_EQ(ListGetMark(kList, kMany - 2), kListMarked);
    EXPECT_EQ(ListGetMark(kList, 0), 0);
    EXPECT_EQ(EntryText(0), text(1));
    // Leaving multiple selection clears the marks; the current entry moved
    // down with the deletion and carries the current mark.
    ASSERT_EQ(ListSetMultiple(kList, 0), 0);
    EXPECT_EQ(ListGetMark(kList, kMany - 2), kListCurrentMark);
    EXPECT_EQ(ListGetMark(kList, 0), 0);
  });
  // Keys reach the last entry too: End, then one up.
  Run(0, [&text] {
    for (int i = 0; i < kMany; ++i) ASSERT_GE(ListInsert(kList, -1, text(i).c_str()), 0);
  }, [] { Keys({kKeyEnd, kKeyUp}); }, [] { EXPECT_EQ(ListGetCurrent(kList), kMany - 2); });
}

// Deleting most of a long list drops the deleted texts' bytes while the
// others keep theirs.
TEST_F(ListTest, DeletingMostOfALongListKeepsTheRest) {
  Run(0, nullptr, nullptr, [] {
    std::vector<std::string> model;
    uint32_t seed = 777;
    auto next = [&seed] {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 16) & 0x7FFF;
    };
    for (int i = 0; i < 6000; ++i) {
      // The leading number makes each text unique, and the varying runs of blanks give the entries
      // different lengths, so a text read from a wrong place would not match.
      std::string t = std::to_string(i) + std::string(next() % 40, ' ') + "x" + std::string(next() % 5, ' ') + "y";
      ASSERT_EQ(ListInsert(kList, static_cast<int>(next() % (model.size() + 1)), t.c_str()) >= 0, true);
    }
    // The model is copied from the filled list, so this test judges the deletions alone. Of the
    // 6000 entries, 1000 remain to be compared.
    for (int i = 0; i < ListGetCount(kList); ++i) model.push_back(EntryText(i));
    for (int i = 0; i < 5000; ++i) {
      const size_t at = next() % model.size();
      ASSERT_EQ(ListDelete(kList, static_cast<int>(at)), 0);
      model.erase(model.begin() + static_cast<long>(at));
    }
    EXPECT_EQ(Entries(), model);
  });
}

// An overlong text is not refused: the insert answers the normal index 0, and both the length and
// the text that come back are those of the shortened entry.
TEST_F(ListTest, LongTextsAreCutTo254Characters) {
  Run(0, nullptr, nullptr, [] {
    const std::string longText(300, 'x');
    ASSERT_EQ(ListInsert(kList, -1, longText.c_str()), 0);
    EXPECT_EQ(ListGetLength(kList, 0), kListMaxText);
    EXPECT_EQ(EntryText(0), std::string(kListMaxText, 'x'));
  });
}

// With twenty entries and six rows the view can start at 14 at most. A page is five entries, one
// less than the rows, and moves both values: three pages down give 15 for the current entry, while
// the top stops at 14. End followed by a page up goes from 19 and 14 to 14 and 9.
TEST_F(ListTest, NavigationKeysMoveTheCurrentEntryAndTheView) {
  struct Case {
    std::vector<KeyCode> keys;
    int current;
    int top;  // entry on the first inner row
  };
  const Case cases[] = {
      {{kKeyDown}, 1, 0},
      {{kKeyUp}, 0, 0},
      {{kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown}, 6, 1},
      {{kKeyEnd}, 19, 14},
      {{kKeyEnd, kKeyDown}, 19, 14},
      {{kKeyEnd, kKeyHome}, 0, 0},
      {{kKeyPgDn}, 5, 5},
      {{kKeyPgDn, kKeyPgDn, kKeyPgDn}, 15, 14},
      {{kKeyPgDn, kKeyPgDn, kKeyPgDn, kKeyPgDn, kKeyPgDn}, 19, 14},
      {{kKeyEnd, kKeyPgUp}, 14, 9},
      {{kKeyPgUp}, 0, 0},
  };
  for (const Case& c : cases) {
    Run(0, [] { FillNumbered(20); }, [&] {
      for (KeyCode k : c.keys) InputScriptKey(k);
    },
        [&] {
          EXPECT_EQ(ListGetCurrent(kList), c.current);
          EXPECT_EQ(Shown(kInnerTop), Numbered(c.top));
          // The marker must stand on the row of the current entry. After End that is 5 + 19 - 14 =
          // 10, the bottom inner row.
          EXPECT_EQ(Ch(kMarkerCol, kInnerTop + c.current - c.top), kCharMarker);
        });
  }
  // Each move reached the handler as a command of the list.
  EXPECT_TRUE(Logs(kByHandler, EvCommand, kList));
}

// Both key sequences run past the edge of the view one entry at a time. The first starts at entry
// 3 and ends at 10, scrolling from entry 6 on; the second climbs from 19 to 12 and scrolls for the
// last two steps.
TEST_F(ListTest, OneStepScrollingDrawsWhatAFullRedrawDraws) {
  for (std::vector<KeyCode> keys :
       {std::vector<KeyCode>(7, kKeyDown),
        std::vector<KeyCode>{kKeyEnd, kKeyUp, kKeyUp, kKeyUp, kKeyUp, kKeyUp, kKeyUp, kKeyUp}}) {
    std::vector<plat::Cell> scrolled, redrawn;
    Run(kListMarkMany, [] {
      FillNumbered(20);
      ListSetMark(kList, 3, 1);  // not in multiple mode: only makes it current
    },
        [&] {
          for (KeyCode k : keys) InputScriptKey(k);
        },
        [&] {
          // The screen must be saved before DlgRedraw, which paints over whatever the single steps
          // left behind.
          scrolled = ScreenNow();
          DlgRedraw();
          redrawn = ScreenNow();
        });
    EXPECT_EQ(scrolled, redrawn);
  }
}

TEST_F(ListTest, CurrentEntryIsMarkedAndShownInTheMarkingColourUnlessMarksAreHidden) {
  Run(0, [] { FillNumbered(4); }, [] { Keys({kKeyDown, kKeyDown}); }, [this] {
    const uint16_t row = kRowPopup;
    EXPECT_EQ(Attr(kTextCol, kInnerTop + 2), ElementAttr(row, kElListMarked));
    // Entry 1 was current after the first Down, so it must have gone back to the ordinary colour
    // when the second one moved on.
    EXPECT_EQ(Attr(kTextCol, kInnerTop + 1), ElementAttr(row, kElListBody));
    EXPECT_EQ(Attr(kMarkerCol, kInnerTop + 2), ElementAttr(row, kElFocusMarker));
    ASSERT_EQ(ListShowMarks(kList, 0), 0);
    EXPECT_EQ(Attr(kTextCol, kInnerTop + 2), ElementAttr(row, kElListBody));
    ASSERT_EQ(ListShowMarks(kList, 1), 0);
    EXPECT_EQ(Attr(kTextCol, kInnerTop + 2), ElementAttr(row, kElListMarked));
  });
}

TEST_F(ListTest, SuspendedDrawingShowsNothingUntilResumed) {
  Run(0, nullptr, nullptr, [this] {
    const auto before = ScreenNow();
    ASSERT_EQ(ListSetRedraw(kList, 0), 0);
    FillNumbered(3);
    // Compares the whole screen, so neither entries nor the scroll bar may have been drawn by the
    // three inserts.
    EXPECT_EQ(ScreenNow(), before);
    ASSERT_EQ(ListSetRedraw(kList, 1), 0);
    // Switching drawing on has to paint the entries added meanwhile by itself, as no DlgRedraw
    // follows.
    EXPECT_EQ(Shown(kInnerTop), Numbered(0));
    EXPECT_EQ(Shown(kInnerTop + 2), Numbered(2));
    EXPECT_EQ(Shown(kInnerTop + 3), "      ");
  });
}

// The range includes the entry it started from: two Shift-Down presses from entry 0 mark 0, 1 and
// 2.
TEST_F(ListTest, ShiftArrowsMarkARangeInListsThatAllowIt) {
  Run(kListMarkMany, [] { FillNumbered(5); }, [] { Keys({kKeyShiftDown, kKeyShiftDown}); }, [] {
    EXPECT_EQ(ListGetCurrent(kList), kListErrMultiple);
    EXPECT_EQ(ListGetMark(kList, 0), kListMarked);
    EXPECT_EQ(ListGetMark(kList, 1), kListMarked);
    EXPECT_EQ(ListGetMark(kList, 2), kListMarked);
    EXPECT_EQ(ListGetMark(kList, 3), 0);
  });
  // On the first entry Shift-Up is not the list's: it reaches the handler.
  gLog.clear();
  // The log was emptied just before, so the key found in it afterwards comes from this run.
  Run(kListMarkMany, [] { FillNumbered(5); }, [] { Keys({kKeyShiftUp}); }, [] {
    EXPECT_EQ(ListGetCurrent(kList), 0);
  });
  EXPECT_TRUE(Logs(kByHandler, EvKey, static_cast<int16_t>(kKeyShiftUp)));
  // Without 0x02 the current entry moves and nothing is marked.
  Run(0, [] { FillNumbered(5); }, [] { Keys({kKeyShiftDown}); }, [] {
    EXPECT_EQ(ListGetCurrent(kList), 1);
    EXPECT_EQ(ListGetMark(kList, 0), 0);
  });
}

// Shift-Space marks entries 0 and 1 on the way down. Plain Space on entry 2 then drops both marks
// and ends multiple selection, so ListGetCurrent answers an index again.
TEST_F(ListTest, SpaceAndEnterMakeASingleSelection) {
  Run(kListMarkMany, [] { FillNumbered(5); },
      [] { Keys({kKeyShiftSpace, kKeyDown, kKeyShiftSpace, kKeyDown, kKeySpace}); }, [] {
        EXPECT_EQ(ListGetCurrent(kList), 2);
        EXPECT_EQ(ListGetMark(kList, 0), 0);
        EXPECT_EQ(ListGetMark(kList, 1), 0);
        EXPECT_EQ(ListGetMark(kList, 2), kListCurrentMark);
      });
  gLog.clear();
  Run(0, [] { FillNumbered(5); }, [] { Keys({kKeyDown, kKeyEnter}); }, nullptr);
  EXPECT_TRUE(Logs(kByHandler, EvChoose, kList));
}

// The table also shows when a prefix ends. If B were kept after Home, typing D would search for BD
// and stop at BOB, entry 1, instead of DAVE at 4. Backspace does not move back: the current entry
// stays on BRIAN, though B alone would lead to BOB.
TEST_F(ListTest, TypeAheadFindsTheFirstEntryNotBelowTheTypedText) {
  struct Case {
    std::vector<KeyCode> keys;
    int current;
  };
  // ALICE BOB BRIAN CAROL DAVE
  const Case cases[] = {
      {{'b'}, 1},
      {{'b', 'r'}, 2},
      {{'B', 'R'}, 2},
      {{'c'}, 3},
      {{'b', 'o', 'z'}, 2},  // BOZ: BRIAN is the first not below it
      {{'z'}, 4},            // nothing is: the last entry
      {{'b', 'r', kKeyBackspace}, 2},
      {{'b', 'r', kKeyUp}, 1},  // a move ends the type-ahead
      {{'b', kKeyHome, 'd'}, 4},
      {{'b', 'r', kKeyF2, 'c'}, 3},   // a key the list leaves alone starts a new prefix
      {{'b', 'r', kKeyEsc, 'a'}, 0},
  };
  for (const Case& c : cases) {
    Run(kListSorted, [] {
      for (const char* t : {"DAVE", "ALICE", "CAROL", "BRIAN", "BOB"}) ListInsert(kList, -1, t);
    },
        [&] {
          for (KeyCode k : c.keys) InputScriptKey(k);
        },
        [&] { EXPECT_EQ(ListGetCurrent(kList), c.current) << c.keys.size() << " keys"; });
  }
}

// Case must be ignored in the comparison itself. Compared as bytes, capital CH sorts before all
// lower-case words, and the search would stop at apple, entry 0, instead of cherry.
TEST_F(ListTest, TypeAheadAlsoMatchesLowerCaseEntries) {
  Run(kListSorted, [] {
    for (const char* t : {"apple", "banana", "cherry"}) ListInsert(kList, -1, t);
  },
      [] { Keys({'c', 'h'}); }, [] { EXPECT_EQ(ListGetCurrent(kList), 2); });
}

TEST_F(ListTest, UnsortedListsLeaveLettersToTheHandler) {
  Run(0, [] { FillNumbered(3); }, [] { Keys({'x'}); }, nullptr);
  EXPECT_TRUE(Logs(kByHandler, EvKey, 'x'));
}

// Column 12 lies in the text area, and the row minus the first inner row gives the entry while the
// view is at the top. Two entries fill rows 5 and 6, so the last click, on row 9, meets an empty
// row.
TEST_F(ListTest, ClicksPickEntriesAndDoubleClicksChoose) {
  Run(0, [] { FillNumbered(5); }, [] { InputScriptClick(12, kInnerTop + 3); }, [] {
    EXPECT_EQ(ListGetCurrent(kList), 3);
  });
  EXPECT_TRUE(Logs(kByHandler, EvCommand, kList));
  gLog.clear();
  Run(0, [] { FillNumbered(5); }, [] {
    InputScriptClick(12, kInnerTop + 1);
    InputScriptClick(12, kInnerTop + 1);
  },
      [] { EXPECT_EQ(ListGetCurrent(kList), 1); });
  EXPECT_TRUE(Logs(kByHandler, EvChoose, kList));
  // A click below the last entry changes nothing.
  Run(0, [] { FillNumbered(2); }, [] { InputScriptClick(12, kInnerTop + 4); }, [] {
    EXPECT_EQ(ListGetCurrent(kList), 0);
  });
}

// The list keeps presses on its border without acting on them: the current entry stays 0 and the
// handler hears nothing. The third case shows that a press elsewhere in the window does reach the
// handler.
TEST_F(ListTest, PressesOnTheFrameStayWithTheListOthersGoToTheEngine) {
  struct Case {
    int col, row;
    bool reachesHandler;
  };
  const Case cases[] = {
      {12, kInnerTop - 1, false},     // top frame row
      {12, kInnerBottom + 1, false},  // bottom frame row
      {20, 18, true},                 // inside the window, outside the list
  };
  for (const Case& c : cases) {
    gLog.clear();
    Run(0, [] { FillNumbered(3); }, [&] { InputScriptClick(c.col, c.row); }, [] {
      EXPECT_EQ(ListGetCurrent(kList), 0);
    });
    EXPECT_EQ(Logs(kByHandler, EvPress, static_cast<int16_t>(c.col)), c.reachesHandler) << c.row;
  }
}

// The press on the bottom row picks entry 5, and the drag below moves on to 6, which scrolls the
// top to 1. Upwards, making 10 current puts the top at 5, so the press on the first row picks 5
// and the drag above gives 4.
TEST_F(ListTest, DraggingBelowTheEntriesScrollsOneEntry) {
  Run(0, [] { FillNumbered(20); }, [] {
    InputScriptPress(12, kInnerBottom);
    InputScriptDrag(12, kInnerBottom + 3);
    InputScriptRelease(12, kInnerBottom + 3);
  },
      [this] {
        EXPECT_EQ(ListGetCurrent(kList), 6);
        EXPECT_EQ(Shown(kInnerTop), Numbered(1));
      });
  // Above: one entry up.
  Run(0, [] {
    FillNumbered(20);
    ListSetCurrent(kList, 10);
  },
      [] {
        InputScriptPress(12, kInnerTop);
        InputScriptDrag(12, kInnerTop - 3);
        InputScriptRelease(12, kInnerTop - 3);
      },
      [] { EXPECT_EQ(ListGetCurrent(kList), 4); });
  // Back onto the entry rows: the entry under the pointer, no more scrolling.
  struct Back {
    int start, outside, backRow, current, top;
  };
  // The row returned to is read against the scrolled view: with the top at 1, the third row holds
  // entry 3; with the top at 4, the fifth row holds entry 8.
  const Back backs[] = {
      {0, kInnerBottom + 3, kInnerTop + 2, 3, 1},
      {10, kInnerTop - 3, kInnerBottom - 1, 8, 4},
  };
  for (const Back& b : backs) {
    Run(0, [&] {
      FillNumbered(20);
      ListSetCurrent(kList, b.start);
    },
        [&] {
          // The press goes on the edge row next to the side the pointer will leave by, so that a
          // single step is enough to scroll the view.
          const int pressRow = b.outside > kInnerBottom ? kInnerBottom : kInnerTop;
          InputScriptPress(12, pressRow);
          InputScriptDrag(12, b.outside);
          InputScriptDrag(12, b.backRow);
          InputScriptRelease(12, b.backRow);
        },
        [&, this] {
          EXPECT_EQ(ListGetCurrent(kList), b.current) << b.start;
          EXPECT_EQ(Shown(kInnerTop), Numbered(b.top)) << b.start;
        });
  }
}

TEST_F(ListTest, ShiftDoubleClickDoesNotChoose) {
  Run(kListMarkMany, [] { FillNumbered(4); }, [this] {
    for (int i = 0; i < 2; ++i) {
      // The mouse events go straight to the console because they need the Shift state. Its
      // coordinates count from 0, hence the - 1 on both; the second push, with no button, is the
      // release.
      con_.PushMouse(12 - 1, kInnerTop + 1 - 1, plat::kMouseButton1, plat::kModShift);
      con_.PushMouse(12 - 1, kInnerTop + 1 - 1, 0, plat::kModShift);
    }
  },
      nullptr);
  EXPECT_FALSE(Logs(kByHandler, EvChoose, kList));
  EXPECT_TRUE(Logs(kByHandler, EvCommand, kList));
}

TEST_F(ListTest, ShiftClicksMarkSeveralEntries) {
  Run(kListMarkMany, [] { FillNumbered(6); }, [this] {
    con_.PushMouse(12 - 1, kInnerTop + 2 - 1, plat::kMouseButton1, plat::kModShift);
    con_.PushMouse(12 - 1, kInnerTop + 2 - 1, 0, plat::kModShift);
    con_.PushMouse(12 - 1, kInnerTop + 4 - 1, plat::kMouseButton1, plat::kModShift);
    con_.PushMouse(12 - 1, kInnerTop + 4 - 1, 0, plat::kModShift);
  },
      [] {
        EXPECT_EQ(ListGetCurrent(kList), kListErrMultiple);
        std::vector<int> marks;
        for (int i = 0; i < 6; ++i) marks.push_back(ListGetMark(kList, i) & kListMarked);
        // The entry current before the first Shift-click is marked too.
        EXPECT_EQ(marks, (std::vector<int>{1, 0, 1, 0, 1, 0}));
      });
}

// The arrows move the view by one line and leave the current entry alone while it is still
// visible. A press on the track moves view and current entry together by five: 5 and 7 become 10
// and 12, or 0 and 2.
TEST_F(ListTest, ScrollBarArrowsAndTrackScrollTheView) {
  struct Case {
    int row;  // pressed in the scroll bar column
    int current;
    int top;
  };
  // Twenty entries, the view at 5 (current 7) before the press.
  const Case cases[] = {
      {kInnerBottom, 7, 6},      // down arrow: one line, current still shown
      {kInnerTop, 7, 4},         // up arrow
      {kInnerBottom - 1, 12, 10},  // below the thumb: a page
      {kInnerTop + 1, 2, 0},       // above the thumb: a page back
  };
  for (const Case& c : cases) {
    Run(0, [] {
      FillNumbered(20);
      // Making 10 current first scrolls the view to 5, so that 10 stands on the last row. Entry 7
      // is then already visible, and choosing it leaves the view where it is.
      ListSetCurrent(kList, 10);
      ListSetCurrent(kList, 7);
    },
        [&] { InputScriptClick(kBarCol, c.row); },
        [&] {
          EXPECT_EQ(ListGetCurrent(kList), c.current) << "row " << c.row;
          EXPECT_EQ(Shown(kInnerTop), Numbered(c.top)) << "row " << c.row;
        });
  }
}

// The track is rows 6 to 9, without the arrows. The expected rows agree with 6 + first * 3 /
// (count - 6) in whole numbers: for 20 entries, first 7 gives 21 / 14 = 1 and row 7, first 13
// gives 39 / 14 = 2 and row 8. Lists that fit in the view keep the thumb on row 6.
TEST_F(ListTest, ThumbRowFormula) {
  ScrollBar bar;
  ScrollBarInit(&bar, kBarCol, kInnerTop, kInnerBottom);  // track of 4 rows
  ASSERT_EQ(bar.track, 4);
  struct Case {
    int count, first, row;
  };
  const Case cases[] = {
      {0, 0, 6},   {6, 0, 6},   {7, 0, 6},   {7, 1, 9},   {20, 0, 6},
      {20, 7, 7},  {20, 13, 8}, {20, 14, 9}, {20, 30, 9},  // never below bottom - 1
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScrollBarThumbRow(bar, c.count, c.first), c.row) << c.count << "/" << c.first;
  }
}

TEST_F(ListTest, ThumbOnScreenFollowsTheView) {
  Run(0, [] { FillNumbered(20); }, [] { Keys({kKeyEnd}); }, [this] {
    const uint16_t row = kRowPopup;
    EXPECT_EQ(Ch(kBarCol, kInnerTop), 0x18);
    EXPECT_EQ(Ch(kBarCol, kInnerBottom), 0x19);
    EXPECT_EQ(Attr(kBarCol, kInnerTop), ElementAttr(row, kElScrollArrows));
    // Thumb and track share one character and differ in colour alone. End puts the view at its
    // last position, 14, so the thumb must be on the lowest track row.
    for (int r = kInnerTop + 1; r < kInnerBottom; ++r) {
      EXPECT_EQ(Ch(kBarCol, r), kCharShadow);
      EXPECT_EQ(Attr(kBarCol, r),
                ElementAttr(row, r == kInnerBottom - 1 ? kElFocusMarker : kElScrollTrack))
          << r;
    }
  });
}

// The times are packed as hour, minute, second and hundredths, one byte each, so they cannot be
// subtracted as plain numbers: 0x0205 - 0x0150 would give 181 where 25 hundredths have passed.
// Across the minute, 59.90 to 0.16 is 10 + 16 = 26.
TEST_F(ListTest, ElapsedHundredthsAcrossTheMinute) {
  struct Case {
    uint32_t from, to;
    int elapsed;
  };
  const Case cases[] = {
      {0x0C000000, 0x0C00000A, 10},  // 0.00 -> 0.10
      {0x0C000150, 0x0C000205, 25},  // 1.80 -> 2.05
      {0x0C003B5A, 0x0C010010, 26},  // 59.90 -> 0.16 of the next minute
      {0x0C001E00, 0x0C001E00, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ScrollElapsed(c.from, c.to), c.elapsed) << std::hex << c.from;
}

// Advances the frozen clock by the next step each time the list reports a
// scroll, so auto-repeat sees known pauses.
std::vector<int> gSteps;
// Index of the next step to use; the test sets it back to 0 for each case.
size_t gStepAt = 0;
int16_t AdvancingHandler(UiEvent* ev) {
  // Once the steps are used up the clock stands still, so further drags see no time pass. The
  // event is still passed on, which keeps the logging and callbacks of InspectingHandler working.
  if (ev->op == EvCommand && gStepAt < gSteps.size()) AdvanceClock(gSteps[gStepAt++]);
  return InspectingHandler(ev);
}

// The press scrolls one line at once. With steps 25 and 9, the first drag comes after 25
// hundredths and scrolls a second line, the next after just 9 and does nothing, so the top is 2;
// with 25 and 10 it reaches 3.
TEST_F(ListTest, HeldArrowRepeatsAfterTwentyFiveHundredthsThenEveryTen) {
  struct Case {
    std::vector<int> steps;  // clock advance after each scroll step
    int drags;
    int top;  // lines scrolled in all
  };
  const Case cases[] = {
      {{24}, 3, 1},           // not yet: only the press scrolled
      {{25, 25, 25}, 3, 4},   // every drag repeats
      {{25, 9}, 2, 2},        // after the first repeat, 9 is too short
      {{25, 10}, 2, 3},       // and 10 is enough
  };
  for (const Case& c : cases) {
    gSteps = c.steps;
    gStepAt = 0;
    gFrozenTime = 0x0C003B50;  // 12:00:59.80: the steps cross the minute
    Run(0, [] { FillNumbered(20); }, [&] {
      // The button goes down on the down arrow, and the drags then alternate between rows 9 and
      // 10. The arrow goes on repeating even while the pointer is on the track row above it.
      InputScriptPress(kBarCol, kInnerBottom);
      // The pointer wobbles on the bar: a mouse that does not move reports nothing new.
      for (int i = 0; i < c.drags; ++i) InputScriptDrag(kBarCol, kInnerBottom - 1 + i % 2);
      InputScriptRelease(kBarCol, kInnerBottom);
    },
        [&] { EXPECT_EQ(Shown(kInnerTop), Numbered(c.top)) << c.steps.size() << " steps"; },
        AdvancingHandler);
  }
}

// Tab moves the focus to the text field, and the marker cell must be blanked although entry 0 is
// still current. The second run, without the Tab, shows the marker there.
TEST_F(ListTest, FocusMarkerShowsOnlyWhileTheListHasTheFocus) {
  Run(0, [] { FillNumbered(3); }, [] { Keys({kKeyTab}); }, [this] {
    EXPECT_EQ(DlgFocusedId(), 20);
    EXPECT_EQ(Ch(kMarkerCol, kInnerTop), ' ');
  });
  Run(0, [] { FillNumbered(3); }, nullptr, [this] { EXPECT_EQ(Ch(kMarkerCol, kInnerTop), kCharMarker); });
}

// The count is read before the dialog exists and again after Run has torn it down. The keys start
// and then end a type-ahead, so memory held for that would show up too.
TEST_F(ListTest, DestroyFreesEveryBlock) {
  const uint32_t before = MemUsed();
  Run(kListSorted, [] { FillNumbered(30); }, [] { Keys({'i', kKeyDown}); }, nullptr);
  EXPECT_EQ(MemUsed(), before);
}

}  // namespace
}  // namespace toolkit_test
