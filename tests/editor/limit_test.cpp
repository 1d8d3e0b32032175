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

}  // namespace
}  // namespace editor_test
