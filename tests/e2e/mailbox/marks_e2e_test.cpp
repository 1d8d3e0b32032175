// Marked lines of the mailbox list: a command that acted on them leaves
// no marks behind, so the next command acts on the line with the marker;
// deleting marked lines names how many in its question.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/e2e_fixture.h"

namespace screens_test {
namespace {

using e2e::Key;

constexpr char32_t kMarker = U'\u25BA';
constexpr char kDeleteOne[] = "Are you sure you want to delete ?";

class MarksE2E : public ScreensE2E {
 protected:
  std::string PrinterFile() const { return root_ + "/printer.out"; }
  // Listed newest first: four, three, two, one; none new, so "four" is
  // current.
  void StartAlice() {
    Install({{"ALICE", "", "WARN_DELETE=Y"}});
    Seed("ALICE", {Msg("A", "msg one"), Msg("B", "msg two"), Msg("C", "msg three"), Msg("D", "msg four")});
    // Started in a directory of the test's, where Save writes.
    const std::string work = root_ + "/work";
    std::filesystem::create_directories(work);
    ASSERT_TRUE(term_.Start({ORVELVIO_PATH},
                            {"ORVELUSER=ALICE", "ORVEL_DEVICES=LPT1=" + PrinterFile(), "ORVELSYS=" + root_,
                             "ORVEL_SOUND=none"},
                            work));
    ASSERT_TRUE(WaitFor("Mailbox: ALICE")) << Screen();
    Settle();
  }
  // End, then Shift-Up: "msg one" and "msg two" marked.
  void MarkTheOldestTwo() {
    term_.Press(Key::kEnd);
    term_.Press(Key::kUp, e2e::kShift);
    Settle();
  }
  std::vector<std::string> StoredSubjects() {
    std::vector<std::string> out;
    for (const Stored& s : StoredMessages("ALICE")) out.push_back(s.subject);
    return out;
  }
  // Home, Ctrl-D, yes: what is left in the mailbox.
  void DeleteTheTopLine() {
    term_.Press(Key::kHome);
    Settle();
    ASSERT_EQ(term_.CellChar(3, RowOf("msg four")), kMarker) << Screen();
    term_.Ctrl('d');
    ASSERT_TRUE(WaitFor(kDeleteOne)) << Screen();
    term_.Press(Key::kF10);
    ASSERT_TRUE(WaitGone("msg four")) << Screen();
  }

 public:
  // The commands that act on the marked lines.
  void PrintOneCopy() {
    term_.Ctrl('p');
    ASSERT_TRUE(WaitFor("Number of copies to print:")) << Screen();
    Settle();
    term_.Press(Key::kF10);
    ASSERT_TRUE(WaitGone("Number of copies to print:")) << Screen();
  }
  void SaveToFile() {
    term_.Press(Key::kF3);
    ASSERT_TRUE(WaitFor("4. Save to file")) << Screen();
    term_.Type("4");
    ASSERT_TRUE(WaitFor("F10-Save")) << Screen();
    Settle();
    term_.Type("marked");
    term_.Press(Key::kF10);
    ASSERT_TRUE(WaitGone("F10-Save")) << Screen();
  }
};

struct MarkedCommand {
  const char* name;
  void (MarksE2E::*act)();
};

class MarkedCommandE2E : public MarksE2E, public ::testing::WithParamInterface<MarkedCommand> {};

TEST_P(MarkedCommandE2E, AfterItTheNextDeleteTakesTheMarkersLine) {
  StartAlice();
  MarkTheOldestTwo();
  (this->*GetParam().act)();
  Settle();
  DeleteTheTopLine();
  ExitOrvel();
  EXPECT_EQ(StoredSubjects(), (std::vector<std::string>{"msg three", "msg two", "msg one"}));
}

INSTANTIATE_TEST_SUITE_P(PrintAndSave, MarkedCommandE2E,
                         ::testing::Values(MarkedCommand{"Print", &MarksE2E::PrintOneCopy},
                                           MarkedCommand{"Save", &MarksE2E::SaveToFile}),
                         [](const ::testing::TestParamInfo<MarkedCommand>& info) { return info.param.name; });

TEST_F(MarksE2E, DeletingMarkedLinesSaysHowManyAndNoKeepsThem) {
  StartAlice();
  MarkTheOldestTwo();
  term_.Ctrl('d');
  ASSERT_TRUE(WaitFor("Delete 2 marked messages ?")) << Screen();
  EXPECT_EQ(Screen().find(kDeleteOne), std::string::npos) << Screen();
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone("Delete 2 marked messages ?")) << Screen();
  Settle();
  EXPECT_GT(RowOf("msg one"), 0) << Screen();
  EXPECT_GT(RowOf("msg two"), 0) << Screen();

  term_.Ctrl('d');
  ASSERT_TRUE(WaitFor("Delete 2 marked messages ?")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("msg one")) << Screen();
  ASSERT_TRUE(WaitGone("msg two")) << Screen();
  ExitOrvel();
  EXPECT_EQ(StoredSubjects(), (std::vector<std::string>{"msg four", "msg three"}));
}

// One marked line (Shift-Space) viewed through the menu: the view acted on
// it, so afterwards the list is back to one current line, the viewed one.
TEST_F(MarksE2E, ViewingTheOneMarkedLineLeavesNoMarks) {
  StartAlice();
  term_.Press(Key::kDown);
  term_.Press(Key::kDown);
  term_.Send("\x1b[32;2u");  // Shift-Space marks "msg two"
  term_.Press(Key::kHome);   // the marker away from the mark
  Settle();
  term_.Ctrl('v');
  ASSERT_TRUE(WaitFor("Body of msg two")) << Screen();
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone("View Message")) << Screen();
  Settle();
  ASSERT_EQ(term_.CellChar(3, RowOf("msg two")), kMarker) << Screen();
  term_.Press(Key::kDown);
  Settle();
  term_.Ctrl('d');
  ASSERT_TRUE(WaitFor(kDeleteOne)) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("msg one")) << Screen();
  ExitOrvel();
  EXPECT_EQ(StoredSubjects(), (std::vector<std::string>{"msg four", "msg three", "msg two"}));
}

}  // namespace
}  // namespace screens_test
