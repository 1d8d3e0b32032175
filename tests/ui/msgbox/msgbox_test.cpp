// Message boxes: the table letter for letter, geometry and colours, key and
// mouse answers, the save area and the reserve, help from a box, the file
// error hook and dispatcher errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "delivery/binding.h"
#include "delivery/dispatcher_error.h"
#include "platform/fs/dosfs.h"
#include "tests/support/toolkit_fixture.h"
#include "ui/files/files.h"
#include "ui/msgbox/msgbox.h"

// The dispatcher binding's forwarder, doubled: answers what the test set.
static int16_t gNetNumber = 0;
static std::string gNetText;
// Neither static nor inside a namespace, unlike the variables it reads, so that the code under
// test links to it under this name.
int16_t NetGetError(char* text) {
  std::strcpy(text, gNetText.c_str());
  return gNetNumber;
}

namespace toolkit_test {
namespace {

// Holds the contexts pushed and not yet popped, while gHelpPushes keeps every push since it was
// last cleared. One shows that pushes and pops balance, the other which codes were used.
std::vector<int16_t> gHelpStack;
std::vector<int16_t> gHelpPushes;
int gHelpRuns = 0;
bool gHelpUp = false;
std::function<void()> gInHelp;
void PushContext(int16_t c) {
  gHelpStack.push_back(c);
  gHelpPushes.push_back(c);
}
void PopContext() {
  // A failed ASSERT returns from this function, so an unmatched pop is reported and pop_back never
  // runs on an empty vector.
  ASSERT_FALSE(gHelpStack.empty());
  gHelpStack.pop_back();
}
void RunHelp() {
  ++gHelpRuns;
  // Stays true just while gInHelp runs, so a box opened from there finds HelpRunning answering
  // true.
  gHelpUp = true;
  if (gInHelp) gInHelp();
  gHelpUp = false;
}
bool HelpRunning() { return gHelpUp; }

// Called whenever the box waits with nothing queued; it looks at the
// screen and queues the answer.
std::vector<std::function<void()>> gWhenWaiting;
// Index of the next step and also the number of steps used, which tests compare with the number
// they queued.
size_t gWaitStep = 0;
uint16_t WaitingHook() {
  if (gWaitStep < gWhenWaiting.size()) {
    // The step runs from inside the vector, so a step must not call WhenWaiting itself: that would
    // replace the function being executed. Code in gInHelp may, because help starts after the step
    // that queued the key has returned.
    gWhenWaiting[gWaitStep++]();
    return 0;
  }
  ADD_FAILURE() << "the box waits for more input than the test gives";
  // Esc ends both kinds of box, so a script that is too short gives a failed test and not an
  // endless wait.
  InputScriptKey(kKeyEsc);
  return 0;
}

// Gives each test an empty script, cleared help records, working help hooks and a held reserve. A
// test queues its steps with WhenWaiting and then calls MsgBox, which returns only once a step has
// supplied a closing key or press.
class MsgBoxTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    SetIdleHook(WaitingHook);
    gWhenWaiting.clear();
    gWaitStep = 0;
    gHelpStack.clear();
    gHelpPushes.clear();
    gHelpRuns = 0;
    gHelpUp = false;
    gInHelp = nullptr;
    MsgSetHelpHooks({PushContext, PopContext, RunHelp, HelpRunning});
    MsgSetText("");
    ASSERT_EQ(MsgReserve(), 0);
  }
  void TearDown() override {
    // BoxWorksWithoutAReserve has already released by this point, so the call has to tolerate a
    // second release.
    MsgRelease();
    ErrHookReset();
    MsgSetHelpHooks({});
    ToolkitTest::TearDown();
  }
  // Queues what to do each time the box waits.
  static void WhenWaiting(std::vector<std::function<void()>> steps) {
    gWhenWaiting = std::move(steps);
    // Starting again from zero makes gWaitStep count from the latest WhenWaiting call and not from
    // the start of the test.
    gWaitStep = 0;
  }
  static std::function<void()> Key(KeyCode k) {
    // Only builds the step; the key is queued when the box waits, so keys arrive one per wait. The
    // key is captured by value because the step outlives this call.
    return [k] { InputScriptKey(k); };
  }
  // Text between the box's frame sides on a row, without outer blanks.
  std::string Trimmed(int row) const {
    const std::string s = Row(row);
    const size_t left = s.find('\xBA');
    const size_t right = s.rfind('\xBA');
    // A row with no frame side, or with just one (left equals right), gives a text no message
    // matches, so the comparison fails with a readable reason.
    if (left == std::string::npos || right <= left) return "<no box>";
    const std::string inside = s.substr(left + 1, right - left - 1);
    const size_t a = inside.find_first_not_of(' ');
    const size_t b = inside.find_last_not_of(' ');
    // For two blanks, SORRY! and two blanks between the sides, a is 2 and b is 7, so six letters
    // are taken. An all-blank row gives the empty string.
    return a == std::string::npos ? "" : inside.substr(a, b - a + 1);
  }
};

TEST_F(MsgBoxTest, TableHoldsEveryMessageLetterForLetter) {
  std::ifstream in(std::string(ORVEL_TEST_DIR) + "/messages.txt");
  ASSERT_TRUE(in) << "fixture missing";
  std::string line;
  int count = 0;
  while (std::getline(in, line)) {
    std::stringstream fields(line);
    std::string code, kind, title, text;
    std::getline(fields, code, '|');
    std::getline(fields, kind, '|');
    std::getline(fields, title, '|');
    // Read to the end of the line and not to the next bar, so a message text may itself contain a
    // bar.
    std::getline(fields, text);
    const MsgEntry* e = MsgLookup(static_cast<int16_t>(std::stoi(code)));
    ASSERT_NE(e, nullptr) << code;
    ++count;
    // The kind is a prefix with an optional suffix: "yesno+extra" gives kMsgYesNo with the
    // kMsgExtraLine bit, and a kind not starting with "yesno" counts as an OK box.
    const uint8_t expectedKind = (kind.rfind("yesno", 0) == 0 ? kMsgYesNo : kMsgOk) |
                                 (kind.find("+extra") != std::string::npos ? kMsgExtraLine : 0);
    EXPECT_EQ(e->kind, expectedKind) << code;
    EXPECT_STREQ(e->title, title.c_str()) << code;
    // Marks an entry whose table text is null. Such a box shows what MsgSetText stored, as -11010
    // does in the test of long texts.
    if (text == "<buffer>") {
      EXPECT_EQ(e->text, nullptr) << code;
    } else {
      ASSERT_NE(e->text, nullptr) << code;
      EXPECT_STREQ(e->text, text.c_str()) << code;
    }
  }
  // Each line of the file was found in the table, so equal counts mean the table has no entry the
  // file lacks, provided the file lists no code twice.
  EXPECT_EQ(count, MsgTableSize());
  for (int16_t none : {0, -1, -126, -1280, -1290, -6050, -6060, -6080, -10204, -11029, -25001}) {
    EXPECT_EQ(MsgLookup(none), nullptr) << none;
  }
}

TEST_F(MsgBoxTest, FileNotFoundShowsThreeLinesAndOk) {
  FillPattern();
  const auto before = Snapshot();
  std::vector<plat::Cell> shown;
  WhenWaiting({[&] {
    // Copied while the box is up, because MsgBox puts the old screen back before it returns and
    // the checks below need the box's cells.
    shown = ScreenNow();
    EXPECT_EQ(Trimmed(8), "SORRY!");
    EXPECT_EQ(Text(37, 8, 6), "SORRY!");
    EXPECT_EQ(Text(33, 10, 14), "Could not find");
    EXPECT_EQ(Text(33, 11, 13), "C:\\MAIL\\X.TXT");
    EXPECT_EQ(Text(37, 13, 6), "F10-Ok");
    // The 17 columns between the frame sides at 31 and 49: five blanks, the label in 37 to 42,
    // then six blanks.
    EXPECT_EQ(Text(32, 13, 17), "     F10-Ok      ");
    InputScriptKey(kKeyEnter);
  }});
  EXPECT_EQ(MsgBox(-1220, "C:\\MAIL\\X.TXT"), -1220);
  ASSERT_FALSE(shown.empty());
  // Longest line 14: frame from (76-14)/2 = 31 to (14+84)/2 = 49, rows 7..14.
  const uint16_t row = 0;
  // The frame characters are indexed from the bottom up: 0 and 2 are the lower corners, 3 the left
  // side, and 4 to 6 the top edge from left to right.
  EXPECT_EQ(CellOf(shown, 31, 7).ch, kFrameDouble[4]);
  EXPECT_EQ(CellOf(shown, 49, 7).ch, kFrameDouble[6]);
  EXPECT_EQ(CellOf(shown, 31, 14).ch, kFrameDouble[0]);
  EXPECT_EQ(CellOf(shown, 49, 14).ch, kFrameDouble[2]);
  EXPECT_EQ(CellOf(shown, 40, 7).ch, kFrameDouble[5]);
  EXPECT_EQ(CellOf(shown, 31, 10).ch, kFrameDouble[3]);
  EXPECT_EQ(CellOf(shown, 31, 7).attr, ElementAttr(row, kElMsgFrame));
  EXPECT_EQ(CellOf(shown, 37, 8).attr, ElementAttr(row, kElMsgTitle));
  EXPECT_EQ(CellOf(shown, 33, 10).attr, ElementAttr(row, kElMsgText));
  // A blank cell on the empty row under the title: the inside of the box carries the text colour
  // even where nothing is written.
  EXPECT_EQ(CellOf(shown, 32, 9).attr, ElementAttr(row, kElMsgText));
  // The shadow: column 30 from row 8 to 15, row 15 from 31 to 48.
  for (int r = 8; r <= 15; ++r) {
    EXPECT_EQ(CellOf(shown, 30, r).ch, kCharShadow) << r;
    EXPECT_EQ(CellOf(shown, 30, r).attr, ElementAttr(row, kElMsgShadow));
  }
  EXPECT_EQ(CellOf(shown, 31, 15).ch, kCharShadow);
  EXPECT_EQ(CellOf(shown, 48, 15).ch, kCharShadow);
  // The shadow falls to the left and down, so the cell below the right corner and the one beside
  // the top left corner keep what was there.
  EXPECT_EQ(CellOf(shown, 49, 15), CellOf(before, 49, 15));
  EXPECT_EQ(CellOf(shown, 30, 7), CellOf(before, 30, 7));
  EXPECT_EQ(Snapshot(), before);
  // The message's own code is the help context, pushed once while the box is up and popped again
  // by the time MsgBox returns.
  EXPECT_EQ(gHelpPushes, (std::vector<int16_t>{-1220}));
  EXPECT_TRUE(gHelpStack.empty());
}

TEST_F(MsgBoxTest, OkBoxWithoutExtraLineIgnoresTheExtraText) {
  WhenWaiting({[&] {
    // Row 11 is where an extra line would stand. The entry for -1210 has none, so the argument is
    // dropped and the buttons move up from row 13 to row 12.
    EXPECT_EQ(Trimmed(11).find("ignored"), std::string::npos);
    EXPECT_EQ(Text(37, 12, 6), "F10-Ok");  // buttons on row 12 in a box of two lines
    InputScriptKey(kKeyEsc);
  }});
  EXPECT_EQ(MsgBox(-1210, "ignored"), -1210);
}

TEST_F(MsgBoxTest, YesNoAnswersByKey) {
  struct Case {
    std::vector<KeyCode> keys;
    int16_t answer;
  };
  const Case cases[] = {
      {{kKeyEnter}, kMsgYes},
      {{kKeyEsc}, kMsgNo},
      {{'y'}, kMsgYes},
      {{'Y'}, kMsgYes},
      {{kKeyF10}, kMsgYes},
      {{'n'}, kMsgNo},
      {{'N'}, kMsgNo},
      {{static_cast<KeyCode>(kKeyShift | 'Y'), kKeyEsc}, kMsgNo},  // Shift-Y is ignored
      {{static_cast<KeyCode>(kKeyShift | 'N'), 'x', kKeyTab, kKeyEnter}, kMsgYes},
  };
  for (const Case& c : cases) {
    std::vector<std::function<void()>> steps;
    // An ignored key makes the box wait again, which brings the next one. Shift-Y then Esc
    // therefore takes two steps, and a box that wrongly accepted Shift-Y would stop after one.
    for (KeyCode k : c.keys) steps.push_back(Key(k));
    WhenWaiting(steps);
    EXPECT_EQ(MsgBox(-11027, nullptr), c.answer) << std::hex << c.keys[0];
    EXPECT_EQ(gWaitStep, c.keys.size());  // every key was needed
  }
}

TEST_F(MsgBoxTest, YesNoBoxShowsBothButtonsAndAnswersByMouse) {
  struct Case {
    int col;
    int16_t answer;
  };
  // "Are you sure you want to delete ?" (33): frame 21..58, buttons on row 12.
  const Case cases[] = {{33, kMsgYes}, {39, kMsgYes}, {40, kMsgNo}, {46, kMsgNo}, {22, kMsgYes}, {57, kMsgNo}};
  // The labels fill columns 33 to 38 and 41 to 46, but the whole row inside the frame answers:
  // columns 22 to 39 count as yes and 40 to 57 as no, split in the middle of the gap.
  for (const Case& c : cases) {
    WhenWaiting({[&] {
      EXPECT_EQ(Text(33, 12, 14), "F10-Ok  Esc-No");
      InputScriptClick(c.col, 12);
    }});
    EXPECT_EQ(MsgBox(-11027, nullptr), c.answer) << c.col;
  }
  // Presses elsewhere (another row, outside the frame) are ignored.
  WhenWaiting({[] { InputScriptClick(39, 11); }, [] { InputScriptClick(20, 12); },
               [] { InputScriptClick(59, 12); }, Key(kKeyEsc)});
  EXPECT_EQ(MsgBox(-11027, nullptr), kMsgNo);
  EXPECT_EQ(gWaitStep, 4u);
}

TEST_F(MsgBoxTest, OkBoxClosesOnAPressOverItsButton) {
  // The button answers from 37 to 43, one column past the six letters of the label; 36 and 44
  // below are just outside. Unlike the yes/no box, the rest of the row does nothing.
  for (int col : {37, 40, 43}) {
    WhenWaiting({[col] { InputScriptClick(col, 12); }});
    EXPECT_EQ(MsgBox(-11001, nullptr), -11001) << col;
  }
  WhenWaiting({[] { InputScriptClick(36, 12); }, [] { InputScriptClick(44, 12); }, Key(kKeyF10)});
  EXPECT_EQ(MsgBox(-11001, nullptr), -11001);
  EXPECT_EQ(gWaitStep, 3u);
}

TEST_F(MsgBoxTest, LongTextsAreCutTo56OrWithAnExtraLineTo49) {
  const std::string seventy(70, 'x');
  MsgSetText(seventy.c_str());
  WhenWaiting({[&] {
    EXPECT_EQ(Trimmed(10), std::string(56, 'x'));
    // With 56 letters the frame starts at (76-56)/2 = 10 and ends at (56+84)/2 = 70; a side and a
    // blank put the text at column 12.
    EXPECT_EQ(Text(12, 10, 56), std::string(56, 'x'));
    EXPECT_EQ(Ch(10, 7), kFrameDouble[4]);
    EXPECT_EQ(Ch(70, 7), kFrameDouble[6]);
    InputScriptKey(kKeyEnter);
  }});
  EXPECT_EQ(MsgBox(-11010, nullptr), -11010);

  const std::string extra(70, 'e');
  WhenWaiting({[&] {
    // The lower limit holds for both lines, so the buffer text that was cut to 56 above is cut to
    // 49 here.
    EXPECT_EQ(Trimmed(10), std::string(49, 'x'));
    EXPECT_EQ(Trimmed(11), std::string(49, 'e'));
    EXPECT_EQ(Ch(13, 7), kFrameDouble[4]);  // (76-49)/2
    EXPECT_EQ(Ch(66, 7), kFrameDouble[6]);  // (49+84)/2
    InputScriptKey(kKeyEnter);
  }});
  EXPECT_EQ(MsgBox(-10106, extra.c_str()), -10106);
}

TEST_F(MsgBoxTest, GeometryOfTwoAndThreeLineBoxes) {
  struct Case {
    bool extra;
    int longest;
    int left, right, bottom, rows, cut, columns;
  };
  const Case cases[] = {
      {false, 56, 10, 70, 13, 8, 56, 62}, {false, 70, 10, 70, 13, 8, 56, 62},
      {false, 14, 31, 49, 13, 8, 56, 20}, {false, 13, 31, 48, 13, 8, 56, 19},
      {true, 49, 13, 66, 14, 9, 49, 55},  {true, 6, 35, 45, 14, 9, 49, 12},
  };
  for (const Case& c : cases) {
    const MsgGeometry g = MsgBoxGeometry(c.extra, c.longest);
    EXPECT_EQ(g.frameLeft, c.left) << c.longest;
    EXPECT_EQ(g.frameRight, c.right) << c.longest;
    EXPECT_EQ(g.frameTop, 7);
    EXPECT_EQ(g.frameBottom, c.bottom);
    EXPECT_EQ(g.savedRows, c.rows);
    EXPECT_EQ(g.cutLength, c.cut);
    EXPECT_EQ(g.savedColumns, c.columns);
    // The six extra columns are five for the frame and its padding and one for the shadow. For 14
    // letters the frame is 31 to 49, 19 columns, and the shadow at 30 makes 20.
    EXPECT_EQ(g.savedColumns, std::min(c.longest, c.cut) + 6);
    // The cut to 49 keeps the taller box small: 55 x 9 cells take 990 bytes, where 56 letters
    // would need 62 x 9 x 2 = 1116. A change to the cuts or rows has to keep this bound.
    EXPECT_LE(g.savedColumns * g.savedRows * 2, kMsgReserveSize);
  }
  // The widest box of two lines saves 62 x 8 cells: 992 bytes.
  const MsgGeometry widest = MsgBoxGeometry(false, 56);
  EXPECT_EQ(widest.savedColumns * widest.savedRows * 2, 992);
}

TEST_F(MsgBoxTest, WidestBoxTouchesOnlyItsSaveArea) {
  FillPattern();
  const auto before = Snapshot();
  MsgSetText(std::string(56, 'w').c_str());
  std::vector<plat::Cell> shown;
  WhenWaiting({[&] {
    shown = ScreenNow();
    InputScriptKey(kKeyEnter);
  }});
  MsgBox(-11010, nullptr);
  ASSERT_FALSE(shown.empty());
  int changed = 0;
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kScreenCols; ++c) {
      // The frame covers columns 10 to 70 and rows 7 to 13; the shadow adds column 9 and row 14.
      const bool inside = c >= 9 && c <= 70 && r >= 7 && r <= 14;
      if (!inside) {
        EXPECT_EQ(CellOf(shown, c, r), CellOf(before, c, r)) << c << "," << r;
      } else if (!(CellOf(shown, c, r) == CellOf(before, c, r))) {
        ++changed;
      }
    }
  }
  // Fewer than all 496 cells may differ: the shadow leaves two corners of the area untouched, and
  // a drawn cell can happen to equal the pattern under it.
  EXPECT_GT(changed, 400);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(MsgBoxTest, CodesWithoutAMessageShowNothing) {
  FillPattern();
  const auto before = Snapshot();
  for (int16_t code : {-6050, -6060, -6080, -1280, -42}) {
    EXPECT_EQ(MsgBox(code, "x"), code);
  }
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(gHelpPushes.empty());
  // A code without an entry comes straight back: no help context is pushed and the box never
  // waits. The script is empty here, so a wait would also fail in WaitingHook.
  EXPECT_EQ(gWaitStep, 0u);
}

TEST_F(MsgBoxTest, RouteErrorsShareOneCodeForHelpAndAnswer) {
  const std::pair<int16_t, const char*> cases[] = {
      {-10200, "Route syntax error."},
      {-10201, "Unmatched quote in route."},
      {-10202, "Illegal character in route."},
      {-10203, "Route element too long."},
  };
  for (const auto& [code, text] : cases) {
    gHelpPushes.clear();
    // The init capture is needed because C++17 does not let a lambda capture a structured binding
    // by name.
    WhenWaiting({[&, text = text] {
      EXPECT_EQ(Trimmed(10), text);
      EXPECT_EQ(gHelpStack, (std::vector<int16_t>{kMsgRouteError}));
      InputScriptKey(kKeyEnter);
    }});
    // The four codes differ only in their text; the help context and the answer are both
    // kMsgRouteError, so a caller cannot tell from the answer which one was shown.
    EXPECT_EQ(MsgBox(code, nullptr), kMsgRouteError);
    EXPECT_EQ(gHelpPushes, (std::vector<int16_t>{kMsgRouteError}));
    EXPECT_TRUE(gHelpStack.empty());
  }
}

TEST_F(MsgBoxTest, BoxTakesItsColoursFromTheCurrentPaletteRow) {
  // The box elements agree within a scheme, so the scheme tells the rows apart.
  ScrSetScheme(1);
  // If the two rows had the same title colour, the checks below would pass whichever row the box
  // used.
  ASSERT_NE(ElementAttr(5, kElMsgTitle), ElementAttr(2, kElMsgTitle));
  std::vector<DialogItem> items = {{kCtlLabel, 0, kIdNone, 2, 2, 5, 2, "x"}};
  TestDialog d(items, 0, 10, 3, 30, 6);
  d.Install(4, nullptr, kPaletteForm);
  DlgSetCurrent(4);
  WhenWaiting({[&] {
    // Row 5 is the form row of scheme 1: three rows to a scheme, so 1 * 3 + 2.
    EXPECT_EQ(Attr(37, 8), ElementAttr(5, kElMsgTitle));
    EXPECT_EQ(Attr(33, 10), ElementAttr(5, kElMsgText));
    InputScriptKey(kKeyEnter);
  }});
  MsgBox(-11026, nullptr);
  // With no current dialog the box falls back to the scheme's first row, which is 3 in scheme 1.
  DlgSetCurrent(-1);
  WhenWaiting({[&] {
    EXPECT_EQ(Attr(37, 8), ElementAttr(3, kElMsgTitle));
    InputScriptKey(kKeyEnter);
  }});
  MsgBox(-11026, nullptr);
  ScrSetScheme(0);
}

TEST_F(MsgBoxTest, F1AndTheHelpCornerOpenHelpAndTheBoxStays) {
  WhenWaiting({Key(kKeyF1), [] { InputScriptClick(5, 1); }, [] { InputScriptClick(10, 1); },
               Key(kKeyEnter)});
  EXPECT_EQ(MsgBox(-11017, nullptr), -11017);
  // F1 and the press at column 5 open help; the press at column 10 lies outside the corner and
  // does not. All four steps being used shows the box went on waiting after each.
  EXPECT_EQ(gHelpRuns, 2);
  EXPECT_EQ(gWaitStep, 4u);
}

TEST_F(MsgBoxTest, WithoutHelpHooksF1DoesNothing) {
  MsgSetHelpHooks({});
  WhenWaiting({Key(kKeyF1), Key(kKeyEsc)});
  EXPECT_EQ(MsgBox(-11017, nullptr), -11017);
  EXPECT_EQ(gHelpRuns, 0);
  EXPECT_EQ(gWaitStep, 2u);
}

TEST_F(MsgBoxTest, BoxInsideHelpGetsItsOwnReserveAndRestores) {
  FillPattern();
  const auto before = Snapshot();
  std::vector<plat::Cell> underInner, afterInner;
  // Runs within RunHelp, while the outer MsgBox call is still in progress.
  gInHelp = [&] {
    // Help shows a box of its own while the first is still on screen.
    underInner = ScreenNow();
    // Both boxes read the same script, so this replaces the outer one's. Once the inner box has
    // closed, the script has to be set again or the outer box would wait with nothing to answer
    // it.
    WhenWaiting({Key(kKeyEnter)});
    EXPECT_EQ(MsgBox(-11028, nullptr), -11028);
    afterInner = ScreenNow();
    WhenWaiting({Key(kKeyEsc)});
  };
  WhenWaiting({Key(kKeyF1)});
  EXPECT_EQ(MsgBox(-11020, nullptr), kMsgNo);
  EXPECT_EQ(gHelpRuns, 1);
  // The inner box restores the screen with the first box still on it; the outer one then restores
  // what was there before either.
  EXPECT_EQ(afterInner, underInner);
  EXPECT_EQ(Snapshot(), before);
  // F1 inside help does not open help again.
  gInHelp = [&] {
    WhenWaiting({Key(kKeyF1), Key(kKeyEnter)});
    MsgBox(-11028, nullptr);
    WhenWaiting({Key(kKeyEsc)});
  };
  WhenWaiting({Key(kKeyF1)});
  MsgBox(-11020, nullptr);
  // One run for each of the two outer boxes. The F1 pressed in the inner box adds none, because
  // HelpRunning answers true there.
  EXPECT_EQ(gHelpRuns, 2);
}

TEST_F(MsgBoxTest, HelpWithoutMemoryShowsTheMemoryBoxAndComesBack) {
  FillPattern();
  const auto before = Snapshot();
  // Filled with blocks of 256 and then of 16 until MemAlloc returns a zero handle, so the pool
  // cannot give even 16 bytes more. The reserve was taken in SetUp and is not among these blocks.
  std::vector<MemHandle> hog;
  while (MemHandle h = MemAlloc(256)) hog.push_back(h);
  while (MemHandle h = MemAlloc(16)) hog.push_back(h);
  std::string memoryText, firstAgain;
  WhenWaiting({Key(kKeyF1),
               [&] {
                 memoryText = Trimmed(10);
                 InputScriptKey(kKeyEnter);
               },
               [&] {
                 firstAgain = Trimmed(10);
                 InputScriptKey(kKeyEnter);
               }});
  EXPECT_EQ(MsgBox(-11017, nullptr), -11017);
  for (MemHandle h : hog) MemFree(h);
  // Help is never entered: F1 brings up the memory message in its place, and closing that leaves
  // the first box waiting as before.
  EXPECT_EQ(gHelpRuns, 0);
  EXPECT_NE(memoryText.find("Not enough memory for requested operation."), std::string::npos);
  EXPECT_NE(firstAgain.find("No recipients specified."), std::string::npos);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(MsgBoxTest, ReserveLetsTheMemoryBoxShowWhenThePoolIsFull) {
  FillPattern();
  const auto before = Snapshot();
  // Nothing is left for a save area in the pool, so the box can save the screen only because SetUp
  // took the reserve beforehand.
  std::vector<MemHandle> hog;
  while (MemHandle h = MemAlloc(256)) hog.push_back(h);
  while (MemHandle h = MemAlloc(8)) hog.push_back(h);
  std::string shown;
  WhenWaiting({[&] {
    shown = Trimmed(10);
    InputScriptKey(kKeyEnter);
  }});
  EXPECT_EQ(MsgBox(-500, nullptr), -500);
  EXPECT_NE(shown.find("Not enough memory for requested operation."), std::string::npos);
  EXPECT_EQ(Snapshot(), before);
  for (MemHandle h : hog) MemFree(h);
}

TEST_F(MsgBoxTest, BoxWorksWithoutAReserve) {
  MsgRelease();
  FillPattern();
  const auto before = Snapshot();
  WhenWaiting({Key(kKeyEnter)});
  EXPECT_EQ(MsgBox(-11035, nullptr), -11035);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(MsgBoxTest, PrinterNotReadyAsksToRetry) {
  WhenWaiting({Key('y')});
  // Yes turns the error into 0, which tells the caller to try again; No hands the error code back.
  EXPECT_EQ(ReportFileError(-1110, 5), 0);
  WhenWaiting({Key(kKeyEsc)});
  EXPECT_EQ(ReportFileError(-1110, 5), -1110);
}

TEST_F(MsgBoxTest, FileErrorsShowTheNameTheFileLayerRecorded) {
  char dir[] = "/tmp/orvel-msgbox-XXXXXX";
  // mkdtemp writes the final name into its argument, which is why dir is a writable array and not
  // a pointer to a literal.
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string host = std::string(dir) + "/NOTE.TXT";
  std::FILE* f = std::fopen(host.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  // Drive C: is the host root for this test.
  const char* oldDrives = std::getenv("ORVEL_DRIVES");
  // Copied before setenv, which may invalidate the pointer getenv returned. From then on oldDrives
  // serves only to tell whether the variable was set.
  const std::string saved = oldDrives ? oldDrives : "";
  setenv("ORVEL_DRIVES", "C=/", 1);
  // Each change of the variable is followed by a reload so that the drive table matches it, here
  // and at the end of the test.
  plat::DrivesReload();
  std::string dos = "C:" + host;
  for (char& c : dos)
    if (c == '/') c = '\\';
  const int16_t handle = FileOpen(dos.c_str(), kOpenReadDenyNone);
  ASSERT_GT(handle, 0) << dos;
  char name[kPathSize];
  FileNameFor(handle, name, sizeof name);
  ASSERT_NE(name[0], '\0');
  WhenWaiting({[&] {
    EXPECT_EQ(Trimmed(10), "File access violation");
    EXPECT_EQ(Trimmed(11), name);
    InputScriptKey(kKeyEnter);
  }});
  // No access violation takes place: the file is open, and the error is reported by hand to see
  // that the handle leads to its name.
  EXPECT_EQ(ReportFileError(-1240, handle), -1240);
  FileClose(handle);

  // Installed as the hook, a failed open shows the missing file's name.
  ASSERT_EQ(ErrHookPush(ReportFileError), 0);
  // Drops the eight letters of NOTE.TXT and keeps the backslash, giving a name in the same
  // directory that does not exist.
  const std::string missing = dos.substr(0, dos.size() - 8) + "GONE.TXT";
  std::string shownName;
  WhenWaiting({[&] {
    EXPECT_EQ(Trimmed(10), "Could not find");
    shownName = Trimmed(11);
    InputScriptKey(kKeyEnter);
  }});
  // The box appears inside this call, through the hook, so its answer has to be queued beforehand.
  EXPECT_EQ(FileOpen(missing.c_str(), kOpenReadDenyNone), kFileErrNotFound);
  EXPECT_NE(shownName.find("GONE.TXT"), std::string::npos);
  ErrHookPop();
  FileLayerReset();
  std::remove(host.c_str());
  rmdir(dir);
  // A variable that was not set is removed again and not left empty.
  if (oldDrives) {
    setenv("ORVEL_DRIVES", saved.c_str(), 1);
  } else {
    unsetenv("ORVEL_DRIVES");
  }
  plat::DrivesReload();
}

TEST_F(MsgBoxTest, DispatcherErrorTextForEachResult) {
  struct Case {
    int16_t number;
    const char* own;
    const char* text;
  };
  const Case cases[] = {
      {-105, "ignored", "Network service not available."},
      {-103, "ignored", "Too many applications for Dispatcher."},
      {-102, "ignored", "A valid Username and Password is required."},
      {-8, "Mailroom directory M:\\MAIL not found", "Mailroom directory M:\\MAIL not found"},
      {17, "queue QX1 is damaged", "queue QX1 is damaged"},
  };
  for (const Case& c : cases) {
    gNetNumber = c.number;
    gNetText = c.own;
    // The first three numbers have fixed texts and must not show the forwarder's, hence "ignored";
    // the last two pass the forwarder's text through.
    EXPECT_STREQ(DispatcherErrorText(), c.text) << c.number;
    EXPECT_STREQ(gMsgText, c.text);
  }
}

TEST_F(MsgBoxTest, ReportDispatcherErrorShowsOnlyForNoSlotAndDetail) {
  FillPattern();
  const auto before = Snapshot();
  // Results of zero or more come back as 0, and other negative ones such as -5 come back
  // unchanged; neither shows a box.
  EXPECT_EQ(ReportDispatcherError(3), 0);
  EXPECT_EQ(ReportDispatcherError(0), 0);
  EXPECT_EQ(ReportDispatcherError(-5), -5);
  EXPECT_EQ(ReportDispatcherError(-29), -29);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(gHelpPushes.empty());

  WhenWaiting({[&] {
    EXPECT_EQ(Trimmed(8), "SORRY!");
    EXPECT_EQ(Text(21, 10, 37), "Too many applications for Dispatcher.");
    EXPECT_EQ(Ch(19, 7), kFrameDouble[4]);
    InputScriptKey(kKeyEnter);
  }});
  EXPECT_EQ(ReportDispatcherError(-103), -103);
  EXPECT_EQ(gHelpPushes, (std::vector<int16_t>{-103}));

  gNetNumber = -1042;
  gNetText = "Unable to open NAMES.DAT in M:\\MAIL";
  gHelpPushes.clear();
  WhenWaiting({[&] {
    EXPECT_EQ(Text(37, 8, 6), "SORRY!");
    EXPECT_NE(Row(10).find("Unable to open NAMES.DAT in M:\\MAIL"), std::string::npos);
    // For -8 the help context is the number the forwarder gave, -1042, while the call still
    // answers -8.
    EXPECT_EQ(gHelpStack, (std::vector<int16_t>{-1042}));
    InputScriptKey(kKeyEnter);
  }});
  EXPECT_EQ(ReportDispatcherError(-8), -8);
  EXPECT_TRUE(gHelpStack.empty());
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace
}  // namespace toolkit_test
