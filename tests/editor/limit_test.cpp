// The growth path from an empty editor up to the largest text it holds:
// exactly that much is taken, by paste or by insert; one byte more is
// refused and the editor keeps what it had.
#include <gtest/gtest.h>

#include <string>

#include "editor/editor.h"
#include "tests/editor/editor_fixture.h"
#include "ui/controls/controls.h"

namespace editor_test {
namespace {

class EditorLimitTest : public EditorDialogTest, public ::testing::WithParamInterface<int> {};

enum Way { kPaste, kInsert };

TEST_P(EditorLimitTest, AnEmptyEditorTakesExactlyTheLimit) {
  const Way way = static_cast<Way>(GetParam());
  struct Case {
    int length;
    bool fits;
  };
  for (const Case c : {Case{kEditorMaxText, true}, Case{kEditorMaxText + 1, false}}) {
    const std::string text(static_cast<size_t>(c.length), 'g');
    struct Seen {
      int16_t inserted = 1, length = -1, modified = -1;
      std::string text;
    } seen;
    auto look = [&] {
      seen.length = EditorGetLength(kEditorId);
      seen.modified = EditorIsModified(kEditorId);
      seen.text.assign(static_cast<size_t>(seen.length) + 1, '\0');
      EditorGetText(kEditorId, seen.text.data(), seen.length + 1);
      seen.text.resize(static_cast<size_t>(seen.length));
    };
    if (way == kPaste) {
      ASSERT_EQ(ClipSetText(text.c_str(), static_cast<int>(text.size())), 0);
      Key(kKeyIns);
      gAtEnd = look;
    } else {
      gAtEnd = [&] {
        seen.inserted = EditorInsertText(kEditorId, text.c_str());
        look();
      };
    }
    RunForm(0, "");
    if (way == kInsert) {
      EXPECT_EQ(seen.inserted, c.fits ? 0 : kEditorErrTooLong) << c.length;
    }
    EXPECT_EQ(seen.length, c.fits ? c.length : 0) << c.length;
    EXPECT_TRUE(seen.text == (c.fits ? text : "")) << c.length;
    EXPECT_EQ(seen.modified, c.fits ? 1 : 0) << c.length;
    ClipSet(0);
  }
}

INSTANTIATE_TEST_SUITE_P(PasteAndInsert, EditorLimitTest, ::testing::Values(kPaste, kInsert));

// Lines of 70 characters and CR LF up to exactly `length` bytes, the last
// one "THE END" (padded to fill).
std::string LinesOf(int length) {
  std::string text;
  for (int n = 0; static_cast<int>(text.size()) + 72 <= length - 9; ++n) {
    std::string line = "line " + std::to_string(n);
    line.resize(70, '.');
    text += line + "\r\n";
  }
  text += "THE END";
  text.resize(static_cast<size_t>(length), '!');
  return text;
}

class EditorKindLimitTest : public EditorDialogTest {};

// A viewer takes twice what the form's editor does, so that the largest
// body with its header lines can be shown; its far end is reached.
TEST_F(EditorKindLimitTest, EachKindTakesExactlyItsLimitAndKeepsItsTextOnARefusal) {
  struct Case {
    uint16_t style;
    int limit;
  };
  for (const Case c : {Case{0, kEditorMaxText}, Case{kEditorViewOnly, kEditorMaxViewText}}) {
    SCOPED_TRACE(c.limit);
    const std::string fits = LinesOf(c.limit);
    const std::string over = LinesOf(c.limit + 1);
    int16_t tooLong = 0, exact = -1, again = 0;
    gAtInit = [&] {
      exact = EditorSetText(kEditorId, fits.c_str());
      tooLong = EditorSetText(kEditorId, over.c_str());
    };
    gAtEnd = [&] { again = EditorSetText(kEditorId, over.c_str()); };
    Key(kKeyCtrlEnd);
    RunForm(c.style);
    EXPECT_EQ(exact, 0);
    EXPECT_EQ(tooLong, kEditorErrTooLong);
    EXPECT_EQ(again, kEditorErrTooLong);
    EXPECT_EQ(gEnd.length, c.limit);
    EXPECT_TRUE(gEnd.text == fits);
    bool endShown = false;
    for (int row = 1; row <= kRows; ++row) endShown = endShown || EndRow(row).rfind("THE END", 0) == 0;
    EXPECT_TRUE(endShown) << EndRow(kRows);
    TearDown();  // a fresh pool and dialog for the next kind
    SetUp();
  }
}

}  // namespace
}  // namespace editor_test
