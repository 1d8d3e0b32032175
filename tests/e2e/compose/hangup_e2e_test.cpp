// A hang-up (the terminal window closed) or a termination while a message
// is being written: the text is kept as a draft, the terminal is given
// back, the client ends, and the next start lists the draft.
#include <signal.h>

#include <string>
#include <vector>

#include "tests/support/e2e_fixture.h"

namespace screens_test {
namespace {

using e2e::Key;

constexpr char kLeaveAlternateScreen[] = "\x1b[?1049l";

class HangupE2E : public ScreensE2E, public ::testing::WithParamInterface<int> {
 protected:
  void Fill(const std::string& text) {
    term_.Type(text);
    term_.Press(Key::kEnter);
  }
  // Ends the client with the signal while the Create form is up; its
  // exit status and what it printed after the signal.
  void SignalWhileWriting(int sig, int* status, std::string* after) {
    const std::size_t before = term_.Output().size();
    term_.Signal(sig);
    ASSERT_TRUE(term_.WaitForExit(10000, status)) << "still running after the signal";
    *after = term_.Output().substr(before);
  }
  // The next start, in a terminal of its own.
  void StartAgain(e2e::Terminal& next) {
    ASSERT_TRUE(next.Start({ORVELVIO_PATH}, {"ORVELUSER=ALICE", "ORVELSYS=" + root_, "ORVEL_SOUND=none"}));
    ASSERT_TRUE(next.WaitForText("Mailbox: ALICE", 15000)) << next.ScreenText();
    next.WaitIdle();
  }
};

TEST_P(HangupE2E, TheFormIsKeptAsADraftAndTheNextStartListsIt) {
  const int sig = GetParam();
  Install({{"ALICE", "", ""}, {"BOB", "", ""}});
  Seed("ALICE", {Msg("CAROL", "older mail")});
  StartAs("ALICE");
  term_.Press(Key::kF2);
  ASSERT_TRUE(WaitFor("Create Message")) << Screen();
  Settle();
  Fill("BOB");
  Fill("");
  Fill("CAROL");
  Fill("");
  Fill("Unsaved plan");
  Fill("");
  term_.Type("half a thought");
  term_.Press(Key::kEnter);
  term_.Type("and the rest");
  Settle();

  int status = 0;
  std::string after;
  SignalWhileWriting(sig, &status, &after);
  EXPECT_EQ(status, -sig);
  EXPECT_NE(after.find(kLeaveAlternateScreen), std::string::npos) << "the terminal was not given back";
  EXPECT_TRUE(term_.TakeRefusedWrites().empty());

  e2e::Terminal next;
  StartAgain(next);
  int row = 0;
  for (int r = 1; r <= next.Rows() && !row; ++r)
    if (next.RowText(r).find("Unsaved plan") != std::string::npos) row = r;
  ASSERT_GT(row, 0) << next.ScreenText();
  EXPECT_NE(next.RowText(row).find("DRAFT  ALICE"), std::string::npos) << next.RowText(row);
  next.Press(Key::kHome);
  next.WaitIdle();
  next.Press(Key::kEnter);  // the draft is the newest line
  ASSERT_TRUE(next.WaitForText("Draft", 10000)) << next.ScreenText();
  next.WaitIdle();
  const std::string form = next.ScreenText();
  EXPECT_NE(form.find("half a thought"), std::string::npos) << form;
  EXPECT_NE(form.find("and the rest"), std::string::npos) << form;
  EXPECT_NE(next.RowText(3).find("BOB"), std::string::npos) << form;    // To
  EXPECT_NE(next.RowText(5).find("CAROL"), std::string::npos) << form;  // Cc
  next.Signal(SIGTERM);
  int code = 0;
  next.WaitForExit(10000, &code);
}

INSTANTIATE_TEST_SUITE_P(Signals, HangupE2E, ::testing::Values(SIGHUP, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGHUP ? "Hangup" : "Terminate");
                         });

// Nothing is being written: the client ends at once, terminal restored,
// and stores nothing.
TEST_F(HangupE2E, WithoutAFormNothingIsStored) {
  Install({{"ALICE", "", ""}});
  Seed("ALICE", {Msg("CAROL", "older mail")});
  StartAs("ALICE");
  int status = 0;
  std::string after;
  SignalWhileWriting(SIGHUP, &status, &after);
  EXPECT_EQ(status, -SIGHUP);
  EXPECT_NE(after.find(kLeaveAlternateScreen), std::string::npos);
  const auto stored = StoredMessages("ALICE");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].subject, "older mail");
}

}  // namespace
}  // namespace screens_test
