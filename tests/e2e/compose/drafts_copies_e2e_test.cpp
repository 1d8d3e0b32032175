// A reopened draft is one draft: saved again it is replaced, sent it is
// gone.  A message to oneself is stored once, and a send that reached
// nobody else says so.
#include <string>
#include <vector>

#include "tests/support/e2e_fixture.h"

namespace screens_test {
namespace {

using e2e::Key;

constexpr char kOwnOnly[] = "Saved to your mailbox only.";

class DraftsCopiesE2E : public ScreensE2E {
 protected:
  void Fill(const std::string& text) {
    term_.Type(text);
    term_.Press(Key::kEnter);
  }
  // Create with To and Subject, the body typed; the focus ends in the body.
  void Compose(const std::string& to, const std::string& subject, const std::string& body) {
    term_.Press(Key::kF2);
    ASSERT_TRUE(WaitFor("Create Message")) << Screen();
    Settle();
    Fill(to);
    Fill("");
    Fill("");
    Fill("");
    Fill(subject);
    Fill("");
    term_.Type(body);
  }
  void SaveDraft(const std::string& title) {
    term_.Press(Key::kF8);
    Settle();
    term_.Type("2");
    ASSERT_TRUE(WaitGone(title)) << Screen();
    Settle();
  }
  // Opens the draft line and puts the cursor at the end of its body.
  void Reopen(const std::string& subject) {
    term_.Press(Key::kHome);
    const int row = RowOf(subject);
    ASSERT_GT(row, 0) << Screen();
    for (int r = RowOf("Status From") + 2; r < row; ++r) term_.Press(Key::kDown);
    term_.Press(Key::kEnter);
    ASSERT_TRUE(WaitFor("Draft")) << Screen();
    Settle();
    term_.Alt('m');
    term_.Press(Key::kEnd, e2e::kCtrl);
  }
  std::vector<std::string> Subjects(const std::string& user) {
    std::vector<std::string> out;
    for (const Stored& s : StoredMessages(user)) out.push_back(s.subject);
    return out;
  }
  int LinesWith(const std::string& text) {
    int n = 0;
    for (int r = 1; r <= term_.Rows(); ++r) n += Row(r).find(text) != std::string::npos;
    return n;
  }
};

TEST_F(DraftsCopiesE2E, AReopenedDraftSavedAgainReplacesTheOldOne) {
  Install({{"ALICE", "", ""}, {"BOB", "", ""}});
  Seed("ALICE", {Msg("CAROL", "older mail")});
  StartAs("ALICE");
  Compose("BOB", "Half done", "first thoughts");
  SaveDraft("Create Message");
  ASSERT_EQ(LinesWith("Half done"), 1) << Screen();
  Reopen("Half done");
  term_.Type(" and more");
  SaveDraft("Draft");
  EXPECT_EQ(LinesWith("Half done"), 1) << Screen();
  EXPECT_EQ(LinesWith("DRAFT"), 1) << Screen();
  Reopen("Half done");
  EXPECT_TRUE(WaitFor("first thoughts and more")) << Screen();
  term_.Ctrl('x');
  ASSERT_TRUE(WaitFor("Are you sure you want to exit Create ?")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Draft")) << Screen();
  ExitOrvel();
  EXPECT_EQ(Subjects("ALICE"), (std::vector<std::string>{"Half done", "older mail"}));
}

TEST_F(DraftsCopiesE2E, AReopenedDraftThatIsSentLeavesTheList) {
  Install({{"ALICE", "", ""}, {"BOB", "", ""}});
  Seed("ALICE", {Msg("CAROL", "older mail")});
  StartAs("ALICE");
  Compose("BOB", "Ready soon", "the text");
  SaveDraft("Create Message");
  Reopen("Ready soon");
  term_.Press(Key::kF9);
  ASSERT_TRUE(WaitFor("Message sent successfully")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Draft")) << Screen();
  Settle();
  EXPECT_EQ(LinesWith("Ready soon"), 0) << Screen();
  ExitOrvel();
  EXPECT_EQ(Subjects("ALICE"), (std::vector<std::string>{"older mail"}));
  EXPECT_EQ(Subjects("BOB"), (std::vector<std::string>{}));  // still in BOB's queue
}

struct OwnOnlyCase {
  const char* name;
  const char* to;
  const char* mailIni;
  const char* marks;  // the copy's marks in the list
};

class OwnOnlyE2E : public DraftsCopiesE2E, public ::testing::WithParamInterface<OwnOnlyCase> {};

// Nothing reached anyone but the sender: one copy in the own mailbox,
// and the box says so instead of "Message sent successfully".
TEST_P(OwnOnlyE2E, StoredOnceAndSaysSo) {
  const OwnOnlyCase& c = GetParam();
  Install({{"ALICE", "", c.mailIni}, {"BOB", "", ""}});
  StartAs("ALICE");
  Compose(c.to, "Note", "remember the milk");
  term_.Press(Key::kF9);
  ASSERT_TRUE(WaitFor(kOwnOnly)) << Screen();
  EXPECT_EQ(Screen().find("Message sent successfully"), std::string::npos) << Screen();
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitGone("Create Message")) << Screen();
  Settle();
  EXPECT_EQ(LinesWith("Note"), 1) << Screen();
  EXPECT_NE(Row(RowOf("Note")).find(c.marks), std::string::npos) << Screen();
  ExitOrvel();
  EXPECT_EQ(Subjects("ALICE"), (std::vector<std::string>{"Note"}));
}

INSTANTIATE_TEST_SUITE_P(
    Sends, OwnOnlyE2E,
    ::testing::Values(OwnOnlyCase{"KeepCopyNoRecipient", "", "AUTO_SELF=Y", "1---   ALICE"},
                      OwnOnlyCase{"ToSelfWithKeepCopy", "ALICE", "AUTO_SELF=Y", "1--N   ALICE"},
                      OwnOnlyCase{"ToSelf", "ALICE", "", "1--N   ALICE"}),
    [](const ::testing::TestParamInfo<OwnOnlyCase>& info) { return info.param.name; });

}  // namespace
}  // namespace screens_test
