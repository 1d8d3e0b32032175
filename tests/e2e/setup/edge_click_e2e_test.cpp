// A click on the last column of a button on screen presses it; one column
// further right does not.  The About box's "F10-Ok" covers columns 37-42
// of row 16.
#include "tests/support/e2e_fixture.h"

namespace screens_test {
namespace {

using e2e::Key;

class EdgeClickE2E : public ScreensE2E {};

TEST_F(EdgeClickE2E, TheButtonsLastColumnPressesIt) {
  Install({{"ALICE", "", ""}});
  StartAs("ALICE");
  term_.Press(Key::kF4);
  term_.Type("4");
  ASSERT_TRUE(WaitFor("Dynamic memory:")) << Screen();
  ASSERT_TRUE(WaitFor("F10-Ok")) << Screen();
  Settle();
  ASSERT_EQ(term_.CellChar(37, 16), U'F') << Row(16);
  ASSERT_EQ(term_.CellChar(42, 16), U'k') << Row(16);
  term_.Click(43, 16);  // beside the button, inside the box
  Settle(300);
  EXPECT_NE(Screen().find("Dynamic memory:"), std::string::npos) << Screen();
  term_.Click(42, 16);
  EXPECT_TRUE(WaitGone("Dynamic memory:")) << Screen();
}

}  // namespace
}  // namespace screens_test
