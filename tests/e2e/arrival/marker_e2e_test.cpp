// A line put in at the top of the list (mail arriving, a kept copy of a
// sent message) leaves the marker on the message it was on, so the next
// Enter or Ctrl-D acts on the message the user chose.
#include <string>

#include "tests/support/receive_fixture.h"

namespace receive_test {
namespace {

using e2e::Key;
using screens_test::Msg;

constexpr char32_t kMarker = U'\u25BA';

enum class Above { kArrival, kKeptCopy };

class MarkerE2E : public ReceiveE2E, public ::testing::WithParamInterface<Above> {};

TEST_P(MarkerE2E, StaysOnItsMessageWhateverGoesInAbove) {
  Install({{"BOB", "", "INCOMING_ACTION=\nAUTO_SELF=Y"}, {"ALICE", "", ""}});
  // Listed newest first: five, four, three, two, one.
  Seed("BOB", {Msg("A", "msg one"), Msg("B", "msg two"), Msg("C", "msg three"), Msg("D", "msg four"),
               Msg("E", "msg five")});
  StartAs("BOB");
  term_.Press(Key::kHome);
  for (int i = 0; i < 3; ++i) term_.Press(Key::kDown);
  Settle();
  ASSERT_EQ(term_.CellChar(3, RowOf("msg two")), kMarker) << Screen();

  if (GetParam() == Above::kArrival) {
    Queue("BOB", "ALICE", "an arrival");
    ASSERT_TRUE(WaitFor("an arrival", 5000)) << Screen();
  } else {
    term_.Press(Key::kF2);
    ASSERT_TRUE(WaitFor("Create Message")) << Screen();
    Settle();
    term_.Type("ALICE");
    for (int i = 0; i < 4; ++i) term_.Press(Key::kEnter);
    term_.Type("a kept copy");
    term_.Press(Key::kF9);
    ASSERT_TRUE(WaitFor("Message sent successfully")) << Screen();
    term_.Press(Key::kF10);
    ASSERT_TRUE(WaitFor("a kept copy")) << Screen();
  }
  Settle(300);
  EXPECT_EQ(term_.CellChar(3, RowOf("msg two")), kMarker) << Screen();
  term_.Press(Key::kEnter);
  EXPECT_TRUE(WaitFor("Body of msg two")) << Screen();
}

INSTANTIATE_TEST_SUITE_P(Inserts, MarkerE2E, ::testing::Values(Above::kArrival, Above::kKeptCopy),
                         [](const ::testing::TestParamInfo<Above>& info) {
                           return std::string(info.param == Above::kArrival ? "Arrival" : "KeptCopy");
                         });

}  // namespace
}  // namespace receive_test
