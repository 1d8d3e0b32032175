// An editor instance on its own, without dialog or screen: the pool, a
// text block and a window of a given size.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/core.h"
#include "editor/gap_text.h"
#include "ui/mem/mem.h"

namespace editor_test {

class CoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    MemDone();
    ASSERT_EQ(MemInit(400 * 1024), 0);
    e_ = editor::Instance{};
  }
  void TearDown() override {
    if (e_.text.block != 0) editor::GapDestroy(&e_.text);
    MemDone();
  }

  // Text as given (no filtering), window of `width` text columns and
  // `rows` rows, not framed.
  void Make(const std::string& text, int width = 77, int rows = 14) {
    ASSERT_EQ(editor::GapCreate(&e_.text, reinterpret_cast<const uint8_t*>(text.data()),
                                static_cast<int>(text.size())),
              0);
    editor::ResetView(&e_);
    editor::SetWindow(&e_, 1, 1, width + 1, rows);
  }

  std::string Text() const {
    const int len = editor::Length(e_);
    std::string out(static_cast<size_t>(len) + 1, '\0');
    editor::CopyText(e_, 0, len, out.data());
    out.resize(static_cast<size_t>(len));
    return out;
  }

  std::string Row(int row) const {
    uint8_t buf[256];
    const int n = editor::RowText(e_, row, buf);
    return std::string(reinterpret_cast<char*>(buf), static_cast<size_t>(n));
  }

  void Idle() {
    for (int i = 0; i < 100000 && editor::BackgroundStep(&e_, editor::NoPainter()); ++i) {
    }
  }

  void Type(const std::string& s) {
    for (char c : s) {
      if (c == '\n') {
        ASSERT_EQ(editor::InsertNewline(&e_, editor::NoPainter()), 0);
      } else {
        const uint8_t b = static_cast<uint8_t>(c);
        ASSERT_EQ(editor::InsertBytes(&e_, &b, 1, editor::NoPainter()), 0);
      }
    }
  }

  int Cur() const { return editor::Cursor(e_); }

  editor::Instance e_{};
};

}  // namespace editor_test
