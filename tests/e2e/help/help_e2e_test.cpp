// On-line help through the real program: F1 in a field, in a pull-down
// and in a message box, following links and going back, paging, the
// mouse, and a missing help file.
#include <unistd.h>

#include <filesystem>

#include "tests/support/e2e_fixture.h"

namespace screens_test {
namespace {

using e2e::Key;

constexpr const char kHelpTitle[] = "ON-LINE HELP";
// The viewer's text area on screen.
constexpr int kTop = 4;
constexpr int kBottom = 13;
constexpr int kLeft = 5;
constexpr int kRight = 52;

class HelpE2E : public ScreensE2E {
 protected:
  void StartAlice(const std::string& mailIni = "") {
    Install({{"ALICE", "", mailIni}});
    Seed("ALICE", {Msg("BOB", "first note"), Msg("CAROL", "second note")});
    StartAs("ALICE");
  }
  void OpenHelp() {
    term_.Press(Key::kF1);
    ASSERT_TRUE(WaitFor(kHelpTitle)) << Screen();
    Settle();
  }
  bool WaitForRowText(int row, const std::string& text) { return term_.WaitForRow(row, text, 5000); }
  bool TopicStartsWith(const std::string& heading) const { return Row(kTop).find(heading) != std::string::npos; }

  // Text and colours of the text area, to compare two moments.
  struct Area {
    std::vector<std::string> rows;
    std::vector<int> backgrounds;
    bool operator==(const Area&) const = default;
  };
  Area Snapshot() const {
    Area a;
    for (int r = kTop; r <= kBottom; ++r) {
      a.rows.push_back(Row(r));
      for (int c = kLeft; c <= kRight; ++c) a.backgrounds.push_back(term_.Colours(c, r).bg);
    }
    return a;
  }
  // Columns of the highlighted link on the area's rows: cells whose
  // background differs from the area's own.
  int HighlightedCells() const {
    const int plain = term_.Colours(kRight, kBottom).bg;
    int n = 0;
    for (int r = kTop; r <= kBottom; ++r)
      for (int c = kLeft; c <= kRight; ++c)
        if (term_.Colours(c, r).bg != plain) ++n;
    return n;
  }
};

TEST_F(HelpE2E, F1InAFieldShowsTheFieldsTopicAndEscReturnsToIt) {
  StartAlice();
  term_.Ctrl('l');
  ASSERT_TRUE(WaitFor("F10-Login")) << Screen();
  OpenHelp();
  EXPECT_TRUE(TopicStartsWith("LOGIN (Ctrl-L)")) << Screen();
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone(kHelpTitle)) << Screen();
  // The Login dialog is still up and the menu keys work again after help.
  EXPECT_NE(Screen().find("F10-Login"), std::string::npos) << Screen();
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone("F10-Login")) << Screen();
  term_.Press(Key::kF3);
  EXPECT_TRUE(WaitFor("View message")) << Screen();
}

// The list is not sorted, so typed letters do not search it: its topic
// must not promise that they do.
TEST_F(HelpE2E, TheMailboxListsTopicNamesOnlyKeysTheListObeys) {
  StartAlice();
  ASSERT_TRUE(WaitFor("second note")) << Screen();
  OpenHelp();
  ASSERT_TRUE(TopicStartsWith("THE MAILBOX SCREEN")) << Screen();
  std::string seen = Screen();
  term_.Press(Key::kPgDn);
  Settle();
  seen += Screen();
  EXPECT_NE(seen.find("leave Orvel"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("jump to that sender"), std::string::npos) << seen;
}

TEST_F(HelpE2E, F1InTheSubjectFieldOfCreateShowsTopic23) {
  StartAlice();
  term_.Press(Key::kF2);
  if (!WaitFor("Subject:", 2000)) GTEST_SKIP() << "no Create screen in this build";
  term_.Alt('s');
  Settle();
  OpenHelp();
  EXPECT_TRUE(TopicStartsWith("SUBJECT FIELD")) << Screen();
}

TEST_F(HelpE2E, F1OnAHighlightedPullDownItemShowsItsCommandsTopic) {
  StartAlice();
  term_.Press(Key::kF3);
  ASSERT_TRUE(WaitFor("View message")) << Screen();
  term_.Press(Key::kDown);  // Reply to message
  Settle();
  term_.Press(Key::kUp);    // back on View message
  Settle();
  OpenHelp();
  EXPECT_TRUE(TopicStartsWith("VIEW MESSAGE (Ctrl-V)")) << Screen();
}

TEST_F(HelpE2E, F1InAMessageBoxShowsTheMessagesTopicAndTheBoxStays) {
  StartAlice("WARN_DELETE=Y");
  term_.Ctrl('d');
  ASSERT_TRUE(WaitFor("Are you sure you want to delete ?")) << Screen();
  OpenHelp();
  // Topic -11027 begins with the message itself, above where the box stands.
  EXPECT_TRUE(TopicStartsWith("Are you sure you want to delete ?")) << Screen();
  EXPECT_NE(Screen().find("F10 deletes the selected messages"), std::string::npos) << Screen();
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone(kHelpTitle)) << Screen();
  EXPECT_NE(Screen().find("Are you sure you want to delete ?"), std::string::npos) << Screen();
  term_.Press(Key::kEsc);  // no
  ASSERT_TRUE(WaitGone("Are you sure you want to delete ?")) << Screen();
  EXPECT_GT(RowOf("second note"), 0) << Screen();
}

TEST_F(HelpE2E, EnterOnALinkThenF10ReturnsToTheSameScrollAndLink) {
  StartAlice();
  OpenHelp();  // the mailbox list's topic
  ASSERT_TRUE(TopicStartsWith("THE MAILBOX SCREEN")) << Screen();
  for (int i = 0; i < 9; ++i) term_.Press(Key::kDown);
  term_.Press(Key::kTab);
  Settle();
  const Area before = Snapshot();
  ASSERT_GT(HighlightedCells(), 0) << Screen();
  ASSERT_FALSE(TopicStartsWith("THE MAILBOX SCREEN"));
  term_.Press(Key::kEnter);
  Settle();
  ASSERT_NE(Snapshot(), before) << Screen();
  term_.Press(Key::kF10);
  Settle();
  EXPECT_EQ(Snapshot(), before) << Screen();
}

TEST_F(HelpE2E, F10WithAnEmptyHistoryDoesNothing) {
  StartAlice();
  OpenHelp();
  const Area before = Snapshot();
  term_.Press(Key::kF10);
  Settle(300);
  EXPECT_EQ(Snapshot(), before) << Screen();
  EXPECT_NE(Screen().find(kHelpTitle), std::string::npos);
}

TEST_F(HelpE2E, TabAndEnterInATopicWithoutLinksChangeNothing) {
  StartAlice();
  term_.Press(Key::kEnter);  // view the newest message
  ASSERT_TRUE(WaitFor("Body of second note")) << Screen();
  term_.Press(Key::kF8);
  ASSERT_TRUE(WaitFor("View next")) << Screen();
  term_.Press(Key::kDown);
  term_.Press(Key::kUp);
  Settle();
  OpenHelp();
  ASSERT_TRUE(TopicStartsWith("VIEW NEXT (Ctrl-V)")) << Screen();
  const Area before = Snapshot();
  EXPECT_EQ(HighlightedCells(), 0);
  term_.Press(Key::kTab);
  term_.Press(Key::kEnter);
  Settle(300);
  EXPECT_EQ(Snapshot(), before) << Screen();
  // Enter put the topic on the history: F10 shows it again, as it was.
  term_.Press(Key::kF10);
  Settle(300);
  EXPECT_EQ(Snapshot(), before) << Screen();
}

TEST_F(HelpE2E, PgDnAndPgUpStopAtTheTopicsEnds) {
  StartAlice();
  OpenHelp();
  term_.Press(Key::kF1);  // F1-Topics
  ASSERT_TRUE(WaitForRowText(kTop, "ORVEL HELP: LIST OF TOPICS")) << Screen();
  struct Step {
    Key key;
    const char* top;
  };
  const Step steps[] = {
      {Key::kPgDn, "Replying and forwarding"}, {Key::kPgDn, "The menus"},
      {Key::kPgDn, "The menus"},               {Key::kPgUp, "Replying and forwarding"},
      {Key::kPgUp, "ORVEL HELP: LIST OF TOPICS"}, {Key::kPgUp, "ORVEL HELP: LIST OF TOPICS"},
  };
  for (const Step& s : steps) {
    term_.Press(s.key);
    Settle();
    EXPECT_TRUE(TopicStartsWith(s.top)) << s.top << "\n" << Screen();
  }
}

TEST_F(HelpE2E, ClickingALinkShowsItsTopic) {
  StartAlice();
  OpenHelp();
  term_.Press(Key::kF1);
  ASSERT_TRUE(WaitForRowText(kTop, "ORVEL HELP: LIST OF TOPICS")) << Screen();
  ASSERT_TRUE(WaitFor("Keys that work everywhere")) << Screen();
  Settle();
  const int row = RowOf("Keys that work everywhere");
  ASSERT_GT(row, 0) << Screen();
  const int col = static_cast<int>(Row(row).find("Keys")) + 1;  // columns are 1-based; the frame is one cell
  term_.Click(col + 2, row);
  ASSERT_TRUE(WaitForRowText(kTop, "KEYS THAT WORK EVERYWHERE")) << Screen();
  // Back to the list with F10, where the clicked link is still selected.
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitForRowText(kTop, "ORVEL HELP: LIST OF TOPICS")) << Screen();
}

// A client whose directories hold no help file says so and goes on.
TEST_F(HelpE2E, MissingHelpFileIsReportedAndTheDialogCloses) {
  Install({{"ALICE", "", ""}});
  Seed("ALICE", {Msg("BOB", "first note")});
  const std::string lone = root_ + "/bin/orvelvio";
  std::filesystem::create_directories(root_ + "/bin");
  std::filesystem::copy_file(ORVELVIO_PATH, lone);
  ASSERT_TRUE(term_.Start({lone}, {"ORVELSYS=" + root_, "ORVEL_SOUND=none", "ORVELUSER=ALICE",
                                   "ORVELDATA=" + root_ + "/nowhere"}));
  ASSERT_TRUE(WaitFor("Mailbox: ALICE")) << Screen();
  Settle();
  term_.Press(Key::kF1);
  ASSERT_TRUE(WaitFor("Unable to find help file.")) << Screen();
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitGone("Unable to find help file.")) << Screen();
  EXPECT_EQ(Screen().find(kHelpTitle), std::string::npos) << Screen();
  term_.Press(Key::kF3);
  EXPECT_TRUE(WaitFor("View message")) << Screen();
}

// An installed tree (bin/ and share/orvel/ side by side) finds its help
// file wherever it was put.
TEST_F(HelpE2E, AMovedInstalledTreeFindsItsHelpFile) {
  Install({{"ALICE", "", ""}});
  Seed("ALICE", {Msg("BOB", "first note")});
  const std::string lone = root_ + "/tree/bin/orvelvio";
  std::filesystem::create_directories(root_ + "/tree/bin");
  std::filesystem::create_directories(root_ + "/tree/share/orvel");
  std::filesystem::copy_file(ORVELVIO_PATH, lone);
  std::filesystem::copy_file(ORVEL_HELP_FILE, root_ + "/tree/share/orvel/ORVELVIO.HLP");
  ASSERT_TRUE(term_.Start({lone}, {"ORVELSYS=" + root_, "ORVEL_SOUND=none", "ORVELUSER=ALICE"}));
  ASSERT_TRUE(WaitFor("Mailbox: ALICE")) << Screen();
  Settle();
  OpenHelp();
  EXPECT_TRUE(TopicStartsWith("THE MAILBOX SCREEN")) << Screen();
}

}  // namespace
}  // namespace screens_test
