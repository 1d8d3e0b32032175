// A press on the last column of a control belongs to that control, and
// one column further right does not: a button, a check box, a text field
// and a list box (its last text column, and the scroll bar beside it).
#include <gtest/gtest.h>

#include "tests/support/toolkit_fixture.h"

namespace toolkit_test {
namespace {

constexpr int kDlg = 3;
constexpr uint16_t kField = 20, kButton = 21, kCheck = 22, kList = 23;
// Window (5,3)-(60,20): an item's screen column is 5 + left - 1, its row 3 + top - 1.
//   field  (3,2)-(20,2)  -> columns 7..24, row 4
//   button (3,4)-(14,4)  -> columns 7..18, row 6
//   check  (3,6)-(5,6)   -> columns 7..9,  row 8
//   list   (3,8)-(30,14) -> frame (7,10)-(34,16): entries in columns 8..33 on rows 11..15,
//                           the scroll bar in column 34
std::vector<DialogItem> Items() {
  return {
      {kCtlTextField, 0, kField, 3, 2, 20, 2, nullptr},
      {kCtlButton, kButton, kButton, 3, 4, 14, 4, "F10-&Ok"},
      {kCtlCheckBox, 0, kCheck, 3, 6, 5, 6, nullptr},
      {kCtlListBox, 0, kList, 3, 8, 30, 14, nullptr},
  };
}

uint16_t gFocusAtEnd = 0;
int16_t gCheckAtEnd = -1;
int16_t gCurrentAtEnd = -1;

int16_t Record(UiEvent* ev) {
  if (ev->op == EvInit) {
    for (const char* text : {"ONE", "THREE", "TWO"}) ListInsert(kList, -1, text);
    ListSetCurrent(kList, 1);
  }
  if (ev->op == kEvScriptEnd) {
    gFocusAtEnd = DlgFocusedId();
    gCheckAtEnd = CheckGet(kCheck);
    gCurrentAtEnd = ListGetCurrent(kList);
    return 1;
  }
  gLog.push_back({kByHandler, ev->op, ev->w1, ev->w2});
  return 0;
}

class LastColumnTest : public ToolkitTest {};

TEST_F(LastColumnTest, ThePressBelongsToTheControlUpToItsLastColumn) {
  struct Case {
    const char* what;
    int col, row;
    uint16_t startFocus;
    uint16_t focus;      // focused at the end
    bool pressed;        // the button's command reached the handler
    int16_t check;       // check box state at the end
    int16_t current;     // list's current entry at the end
  };
  const Case cases[] = {
      {"button, last column", 18, 6, kField, kButton, true, 0, 1},
      {"button, one past", 19, 6, kField, kField, false, 0, 1},
      {"check box, last column", 9, 8, kField, kCheck, false, 1, 1},
      {"check box, one past", 10, 8, kField, kField, false, 0, 1},
      {"field, last column", 24, 4, kList, kField, false, 0, 1},
      {"field, one past", 25, 4, kList, kList, false, 0, 1},
      {"list, last text column", 33, 13, kField, kList, false, 0, 2},
      // The up arrow: the view is at the top already, so nothing moves,
      // where a press on the entry of that row would pick entry 0.
      {"list, scroll bar column", 34, 11, kList, kList, false, 0, 1},
      {"list, right of the frame", 35, 13, kField, kField, false, 0, 1},
  };
  for (const Case& c : cases) {
    gLog.clear();
    TestDialog d(Items(), c.startFocus, 5, 3, 60, 20);
    d.Install(kDlg, Record);
    InputScriptClick(c.col, c.row);
    ASSERT_EQ(DlgRun(kDlg), 0) << c.what;
    EXPECT_EQ(gFocusAtEnd, c.focus) << c.what;
    EXPECT_EQ(Logs(kByHandler, EvCommand, kButton), c.pressed) << c.what;
    EXPECT_EQ(gCheckAtEnd, c.check) << c.what;
    EXPECT_EQ(gCurrentAtEnd, c.current) << c.what;
  }
}

}  // namespace
}  // namespace toolkit_test
