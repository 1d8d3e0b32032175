// Text fields: typing, styles, the clipboard keys, what is shown of a long
// text, the operations and their result codes.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/toolkit_fixture.h"

namespace toolkit_test {
namespace {

constexpr int kDlg = 3;
constexpr uint16_t kField = 10;
// Window (10,5)-(60,12); the field (3,2)-(12,2) is columns 12..21 of row 6:
// marker at 12, text at 13..20 (8 characters), 21 kept blank.
constexpr int kLeft = 12;
constexpr int kRow = 6;
constexpr int kShown = 8;

std::string FieldText(uint16_t id = kField) {
  char buffer[1024];
  EXPECT_EQ(FieldGetText(id, buffer, sizeof buffer), 0);
  return buffer;
}

std::string ClipText() {
  const MemHandle h = ClipGet();
  if (!h) return "<empty>";
  const char* p = static_cast<const char*>(MemLock(h));
  std::string s(p);
  MemUnlock(h);
  return s;
}

class FieldTest : public ToolkitTest {
 protected:
  // Runs the dialog with a field of that style, set up by init, the keys
  // typed; `check` runs at the end of the script while the field lives.
  void Run(uint16_t style, std::function<void()> init, const std::vector<KeyCode>& keys,
           std::function<void()> check) {
    std::vector<DialogItem> items = {
        {kCtlTextField, style, kField, 3, 2, 12, 2, nullptr},
        {kCtlButton, 11, 11, 3, 4, 8, 4, "&OK"},
    };
    TestDialog d(items, kField, 10, 5, 60, 12);
    d.Install(kDlg, InspectingHandler);
    gOnInit = std::move(init);
    gAtEnd = std::move(check);
    for (KeyCode k : keys) InputScriptKey(k);
    ASSERT_EQ(DlgRun(kDlg), 0);
  }
};

TEST_F(FieldTest, PasswordOfFourTakesFourKeysShowsFourStarsAndConsumesTheFifth) {
  Run(kFieldPassword, [] { ASSERT_EQ(FieldSetMax(kField, 4), 0); }, {'a', 'b', 'c', 'd', 'e'},
      [this] {
        EXPECT_EQ(FieldText(), "abcd");
        EXPECT_EQ(Text(kLeft + 1, kRow, kShown + 1), "****     ");
      });
  for (const Logged& l : gLog) EXPECT_NE(l.op, EvKey) << "a key reached the handler";
}

TEST_F(FieldTest, KeypadMinusInAReadOnlyFieldDoesNothingAndPlusStillCopies) {
  Run(kFieldReadOnly,
      [] {
        ASSERT_EQ(FieldSetText(kField, "abc"), 0);
        ASSERT_EQ(ClipSetText("zzz", 3), 0);
      },
      {kKeyPadMinus, 'x', kKeyDel, kKeyIns, kKeyBackspace},
      [] {
        EXPECT_EQ(FieldText(), "abc");
        EXPECT_EQ(ClipText(), "zzz");
      });
  Run(kFieldReadOnly, [] { ASSERT_EQ(FieldSetText(kField, "abc"), 0); }, {kKeyPadPlus},
      [] {
        EXPECT_EQ(FieldText(), "abc");
        EXPECT_EQ(ClipText(), "abc");
      });
}

TEST_F(FieldTest, PastingCarriageReturnLineFeedGivesABlank) {
  Run(0, [] { ASSERT_EQ(ClipSetText("a\r\nb", 4), 0); }, {kKeyIns}, [] { EXPECT_EQ(FieldText(), "a b"); });
  // The cursor is at the start after a paste.
  Run(0,
      [] {
        ASSERT_EQ(FieldSetText(kField, "old text"), 0);
        ASSERT_EQ(ClipSetText("a\r\nb", 4), 0);
      },
      {kKeyIns, 'X'}, [] { EXPECT_EQ(FieldText(), "Xa b"); });
}

TEST_F(FieldTest, PasteIsCutToTheMaximumLength) {
  Run(0,
      [] {
        ASSERT_EQ(FieldSetMax(kField, 5), 0);
        ASSERT_EQ(ClipSetText("abcdefgh", 8), 0);
      },
      {kKeyIns}, [] { EXPECT_EQ(FieldText(), "abcde"); });
}

TEST_F(FieldTest, EditingKeys) {
  struct Case {
    uint16_t style;
    const char* initial;
    std::vector<KeyCode> keys;
    const char* expected;
  };
  const Case cases[] = {
      {0, "abc", {'X'}, "Xabc"},  // FieldSetText leaves the cursor at the start
      {0, "abc", {kKeyEnd, 'X'}, "abcX"},
      {0, "abc", {kKeyRight, kKeyBackspace}, "bc"},
      {0, "abc", {kKeyRight, kKeyShiftBackspace}, "bc"},
      {0, "abc", {kKeyBackspace}, "abc"},
      {0, "abc", {kKeyDel}, "bc"},
      {0, "abc", {kKeyEnd, kKeyDel}, "abc"},
      {0, "abc", {kKeyEnd, kKeyLeft, kKeyLeft, 'Y'}, "aYbc"},
      {0, "abc", {kKeyLeft, 'Y'}, "Yabc"},
      {0, "abc", {kKeyRight, kKeyRight, kKeyRight, kKeyRight, 'Z'}, "abcZ"},
      {0, "abc", {kKeyEnd, kKeyHome, 'H'}, "Habc"},
      {0, "abc", {kKeyPadMinus}, ""},
      {0, "abc", {kKeyPadMinus, kKeyIns}, "abc"},
      {0, "", {static_cast<KeyCode>(kKeyShift | 'A'), 'b'}, "Ab"},
      {0, "", {0xE9, 0x82}, "\xE9\x82"},  // code page 437 letters are printable
      {kFieldUpper, "abc", {kKeyEnd, 'x'}, "ABCX"},
      {kFieldPassword, "pw", {kKeyEnd, '!'}, "pw!"},
  };
  for (const Case& c : cases) {
    Run(c.style, [&] { ASSERT_EQ(FieldSetText(kField, c.initial), 0); }, c.keys,
        [&] { EXPECT_EQ(FieldText(), c.expected) << "from " << c.initial; });
  }
}

TEST_F(FieldTest, KeysTheFieldDoesNotUseReachTheHandler) {
  const KeyCode passed[] = {kKeyEsc, kKeyPgUp, kKeyPgDn, kKeyF2, KeyCtrl('V'), kKeyShiftIns};
  for (KeyCode k : passed) {
    gLog.clear();
    Run(0, nullptr, {k}, nullptr);
    EXPECT_TRUE(Logs(kByHandler, EvKey, static_cast<int16_t>(k))) << std::hex << k;
  }
}

TEST_F(FieldTest, EnterBecomesChooseWithTheFieldsId) {
  Run(0, nullptr, {'a', kKeyEnter}, nullptr);
  EXPECT_TRUE(Logs(kByHandler, EvChoose, kField));
  EXPECT_FALSE(Logs(kByHandler, EvKey, kKeyEnter));
}

TEST_F(FieldTest, TypingPastTheFirstBlockGrowsTheStorage) {
  std::vector<KeyCode> keys;
  std::string expected;
  for (int i = 0; i < 300; ++i) {
    keys.push_back(static_cast<KeyCode>('a' + i % 26));
    expected += static_cast<char>('a' + i % 26);
  }
  Run(0, nullptr, keys, [&] {
    EXPECT_EQ(FieldText(), expected);
    EXPECT_EQ(FieldGetLength(kField), 300);
  });
}

TEST_F(FieldTest, LongTextShowsTheWindowAroundTheCursor) {
  struct Step {
    std::function<void()> act;
    const char* shown;  // the 8 text columns and the blank column right
  };
  Run(0, nullptr, {}, [this] {
    ASSERT_EQ(FieldSetText(kField, "0123456789ABCDEF"), 0);
    const Step steps[] = {
        {[] {}, "01234567 "},
        {[] { FieldSetCursor(kField, 16); }, "89ABCDEF "},
        {[] { FieldSetCursor(kField, 10); }, "89ABCDEF "},
        {[] { FieldSetCursor(kField, 3); }, "3456789A "},
        {[] { FieldSetCursor(kField, 99); }, "89ABCDEF "},
        {[] { FieldSetCursor(kField, 0); }, "01234567 "},
    };
    for (const Step& s : steps) {
      s.act();
      EXPECT_EQ(Text(kLeft + 1, kRow, kShown + 1), s.shown);
    }
  });
  // Deleting at the end pulls the shown part back so it ends at the text's end.
  Run(0, [] { ASSERT_EQ(FieldSetText(kField, "0123456789ABCDEF"), 0); },
      {kKeyEnd, kKeyBackspace, kKeyBackspace, kKeyBackspace},
      [this] { EXPECT_EQ(Text(kLeft + 1, kRow, kShown + 1), "56789ABC "); });
}

TEST_F(FieldTest, FocusMarkerAndColoursFollowTheFocus) {
  Run(0, [] { ASSERT_EQ(FieldSetText(kField, "abc"), 0); }, {}, [this] {
    const uint16_t row = kRowPopup;
    EXPECT_EQ(Ch(kLeft, kRow), kCharMarker);
    EXPECT_EQ(Attr(kLeft, kRow), ElementAttr(row, kElFocusMarker));
    EXPECT_EQ(Attr(kLeft + 1, kRow), ElementAttr(row, kElFieldFocused));
  });
  // Alt-O moves the focus to the button: the field loses marker and colour.
  Run(0, [] { ASSERT_EQ(FieldSetText(kField, "abc"), 0); }, {KeyAlt('O')}, [this] {
    EXPECT_EQ(DlgFocusedId(), 11);
    EXPECT_EQ(Ch(kLeft, kRow), ' ');
    EXPECT_EQ(Attr(kLeft + 1, kRow), ElementAttr(kRowPopup, kElBody));
  });
  EXPECT_TRUE(Logs(kByHandler, EvCommand, 11));
}

TEST_F(FieldTest, UnfocusedFieldShowsInTheBodyColourWithoutMarker) {
  std::vector<DialogItem> items = {
      {kCtlTextField, 0, kField, 3, 2, 12, 2, nullptr},
      {kCtlTextField, 0, 20, 3, 4, 12, 4, nullptr},
  };
  TestDialog d(items, 20, 10, 5, 60, 12);
  d.Install(kDlg, InspectingHandler);
  gOnInit = [] { FieldSetText(kField, "abc"); };
  gAtEnd = [this] {
    EXPECT_EQ(Ch(kLeft, kRow), ' ');
    EXPECT_EQ(Text(kLeft + 1, kRow, 3), "abc");
    EXPECT_EQ(Attr(kLeft + 1, kRow), ElementAttr(kRowPopup, kElBody));
  };
  ASSERT_EQ(DlgRun(kDlg), 0);
}

TEST_F(FieldTest, PressAndDragPlaceTheCursorUnderThePointer) {
  struct Case {
    std::function<void()> mouse;
    const char* expected;
  };
  const Case cases[] = {
      {[] { InputScriptClick(kLeft + 3, kRow); }, "abXcdef"},
      {[] { InputScriptClick(kLeft + 8, kRow); }, "abcdefX"},  // past the end: at the end
      {[] {
         InputScriptPress(kLeft + 1, kRow);
         InputScriptDrag(kLeft + 5, kRow);
         InputScriptRelease(kLeft + 5, kRow);
       },
       "abcdXef"},
  };
  for (const Case& c : cases) {
    std::vector<DialogItem> items = {{kCtlTextField, 0, kField, 3, 2, 12, 2, nullptr}};
    TestDialog d(items, kField, 10, 5, 60, 12);
    d.Install(kDlg, InspectingHandler);
    gOnInit = [] { FieldSetText(kField, "abcdef"); };
    gAtEnd = [&] { EXPECT_EQ(FieldText(), c.expected); };
    c.mouse();
    InputScriptKey('X');
    ASSERT_EQ(DlgRun(kDlg), 0);
  }
}

TEST_F(FieldTest, SetTextLongerThanTheMaximumIsRefusedAndChangesNothing) {
  Run(kFieldUpper, [] { ASSERT_EQ(FieldSetMax(kField, 4), 0); }, {}, [] {
    EXPECT_EQ(FieldSetText(kField, "abcd"), 0);
    EXPECT_EQ(FieldText(), "ABCD");
    EXPECT_EQ(FieldSetText(kField, "abcde"), kFieldErrTooLong);
    EXPECT_EQ(FieldText(), "ABCD");
  });
}

TEST_F(FieldTest, GetTextAndLengthLeaveOutOuterBlanksAndRespectTheBuffer) {
  Run(0, nullptr, {}, [] {
    ASSERT_EQ(FieldSetText(kField, "   two words  "), 0);
    EXPECT_EQ(FieldText(), "two words");
    EXPECT_EQ(FieldGetLength(kField), 9);
    char small[4];
    EXPECT_EQ(FieldGetText(kField, small, sizeof small), 0);
    EXPECT_STREQ(small, "two");
    ASSERT_EQ(FieldSetText(kField, "    "), 0);
    EXPECT_EQ(FieldText(), "");
    EXPECT_EQ(FieldGetLength(kField), 0);
  });
}

TEST_F(FieldTest, OperationsOnAnUnknownIdAnswer126) {
  char buffer[8];
  EXPECT_EQ(FieldSetText(99, "x"), kCtlErrNotRegistered);
  EXPECT_EQ(FieldGetText(99, buffer, sizeof buffer), kCtlErrNotRegistered);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(FieldGetLength(99), kCtlErrNotRegistered);
  EXPECT_EQ(FieldSetMax(99, 4), kCtlErrNotRegistered);
  EXPECT_EQ(FieldSetCursor(99, 0), kCtlErrNotRegistered);
}

TEST_F(FieldTest, DestroyFreesEveryBlock) {
  const uint32_t before = MemUsed();
  Run(0, [] { ASSERT_EQ(FieldSetText(kField, std::string(200, 'q').c_str()), 0); }, {'a'}, nullptr);
  EXPECT_EQ(MemUsed(), before);
  EXPECT_EQ(CtlInstance(kField), 0);
}

TEST_F(FieldTest, ClipSetFreesThePreviousBlock) {
  const uint32_t before = MemUsed();
  ASSERT_EQ(ClipSetText("first", 5), 0);
  const uint32_t withOne = MemUsed();
  ASSERT_EQ(ClipSetText("other", 5), 0);
  EXPECT_EQ(MemUsed(), withOne);
  EXPECT_EQ(ClipText(), "other");
  ClipSet(0);
  EXPECT_EQ(MemUsed(), before);
  EXPECT_EQ(ClipGet(), 0);
}

}  // namespace
}  // namespace toolkit_test
