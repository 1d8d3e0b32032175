/*
 * Drives the status line through push, replace, pop and show, and checks the text drawn on row 25,
 * the colours and the depth of the stack behind it. Push adds an entry, replace rewrites the top
 * one and pop uncovers the one below, so the steps of a test depend on the stack its earlier steps
 * left. The fixture resets that stack before a test starts.
 */
#include "tests/ui/screen/fixture.h"

namespace {

class StatusTest : public ScreenTest {
 protected:
  std::string Shown() const {
    std::string row = Row(25);
    EXPECT_EQ(row[0], ' ');
    // The text starts in column 2. Trailing blanks are dropped, so an empty text and a blanked row
    // both give "".
    std::string text = row.substr(1);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
};

TEST_F(StatusTest, PushPopReplace) {
  ScrSetPaletteRow(0);
  StatusLine("", kStatusPush);
  EXPECT_EQ(StatusDepth(), 1);
  EXPECT_EQ(Shown(), "");
  StatusLine("Sending mail.", kStatusPush);
  EXPECT_EQ(StatusDepth(), 2);
  EXPECT_EQ(Shown(), "Sending mail.");
  StatusLine("Reading mailbox.", kStatusReplace);
  EXPECT_EQ(StatusDepth(), 2);
  EXPECT_EQ(Shown(), "Reading mailbox.");
  EXPECT_STREQ(StatusText(2), "Reading mailbox.");
  StatusLine(nullptr, kStatusPop);
  EXPECT_EQ(StatusDepth(), 1);
  EXPECT_EQ(Shown(), "");
  StatusLine(nullptr, kStatusPop);  // never below 1
  EXPECT_EQ(StatusDepth(), 1);
  ScrSetPair(0);
  // Row 25 is filled with 'x' so that an empty result can only come from the show call redrawing
  // it.
  ScrFill(1, 25, 80, 25, 'x');
  StatusLine(nullptr, kStatusShow);
  EXPECT_EQ(Shown(), "");
  // Row 25 is blanked in element 24 across all 80 columns.
  const std::uint8_t attr = ScrPairAttr(ScrElementPair(0, kElStatus));
  for (int col = 1; col <= 80; ++col) EXPECT_EQ(At(col, 25).attr, attr);
}

TEST_F(StatusTest, ReplaceWithAnEmptyStackOnlyShows) {
  StatusLine("Hello", kStatusReplace);
  EXPECT_EQ(Shown(), "Hello");
  EXPECT_EQ(StatusDepth(), 0);
  // The replace above stored nothing, so showing the empty stack blanks the row.
  StatusLine(nullptr, kStatusShow);
  EXPECT_EQ(Shown(), "");
}

TEST_F(StatusTest, TextsAreCutAt49) {
  std::string longText(60, 'a');
  // Index 48 is the 49th character, so 'Z' must be the last one kept of the 60.
  longText[48] = 'Z';
  StatusLine(longText.c_str(), kStatusPush);
  EXPECT_EQ(Shown(), std::string(48, 'a') + "Z");
  EXPECT_EQ(std::string(StatusText(1)).size(), 49u);
}

TEST_F(StatusTest, FullStackKeepsEveryText) {
  const char* texts[] = {"one", "two", "three", "four", "five"};
  for (const char* t : texts) StatusLine(t, kStatusPush);
  EXPECT_EQ(StatusDepth(), 5);
  StatusLine("six", kStatusPush);  // replaces the top
  EXPECT_EQ(Shown(), "six");
  // "six" took the place of "five", so the first pop uncovers "four". The fifth pop finds one
  // entry left and keeps it.
  const char* after[] = {"four", "three", "two", "one", "one"};
  for (const char* t : after) {
    StatusLine(nullptr, kStatusPop);
    EXPECT_EQ(Shown(), t);
  }
}

struct BlinkCase {
  std::uint16_t row;   // palette row
  std::uint8_t plain;  // attribute shown normally
  std::uint8_t blinking;
};

TEST_F(StatusTest, BlinkingLendsBitFourForOneDrawing) {
  const BlinkCase cases[] = {
      {0, 0x13, 0x93},   // pair 18, mode 0 becomes 4: blinks
      {3, 0x1E, 0x16},   // pair 23, mode 2 becomes 6: no intensity, no blink
      {9, 0x70, 0xF0},   // pair 30, mode 0 becomes 4: blinks
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    ScrSetPaletteRow(c.row);
    StatusReset();
    StatusLine("Printing...", kStatusPush);
    EXPECT_EQ(At(2, 25).attr, c.plain);
    StatusLine("Printing...", kStatusPush | kStatusBlink);
    EXPECT_EQ(At(2, 25).attr, c.blinking);
    EXPECT_EQ(At(80, 25).attr, c.blinking);
    // The pair is back as it was.
    EXPECT_EQ(ScrPairAttr(ScrElementPair(c.row, kElStatus)), c.plain);
    // Popping the blinking entry redraws the plain one pushed before it.
    StatusLine(nullptr, kStatusPop);
    EXPECT_EQ(At(2, 25).attr, c.plain);
  }
}

}  // namespace
