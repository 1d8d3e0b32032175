// Save to file through the real program: marked messages in list order,
// the viewed message appended or overwritten, word wrap, LETTER.TXT.
#include <filesystem>
#include <fstream>

#include "tests/support/files_e2e_fixture.h"
#include "tests/support/e2e_texts.h"
#include "shell/menu/menu_items.h"

namespace attach_test {
namespace {

using e2e::Key;
using screens_test::Msg;

std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

class SaveE2E : public FilesE2E {
 protected:
  void SaveAs(const std::string& name) {
    ASSERT_TRUE(WaitFor("F10-Save")) << Screen();
    term_.Type(name);
    term_.Press(Key::kF10);
  }
  // Options, Save to file: the marked messages.
  void SaveMarkedAs(const std::string& name) {
    term_.Press(Key::kF3);
    ASSERT_TRUE(WaitFor(e2e_texts::Label(kLabelSaveMailbox))) << Screen();
    term_.Type("4");
    SaveAs(name);
  }
};

TEST_F(SaveE2E, MarkedMessagesAreWrittenInListOrderAndMarkedRead) {
  Install({{"ALICE", "", ""}});
  Seed("ALICE", {Msg("BOB", "oldest", true), Msg("CAROL", "middle", true), Msg("DAVE", "newest", true)});
  const std::string newest = Rendered("ALICE", "newest");
  const std::string middle = Rendered("ALICE", "middle");
  StartIn("ALICE");
  term_.Press(Key::kHome);
  term_.Press(Key::kDown, e2e::kShift);
  Settle();
  SaveMarkedAs("letter");
  ASSERT_TRUE(WaitGone("F10-Save")) << Screen();
  Settle();
  EXPECT_NE(term_.Output().find("Saving"), std::string::npos);
  Quit();
  // The name keeps the case it was typed in.
  EXPECT_EQ(Text(ReadFile(work_ + "/letter.txt")), "\r\n" + newest + "\r\n\r\n" + middle + "\r\n");
  const auto stored = StoredMessages("ALICE");
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_FALSE(stored[0].isNew);
  EXPECT_FALSE(stored[1].isNew);
  EXPECT_TRUE(stored[2].isNew);
}

TEST_F(SaveE2E, TheViewIsAppendedThenOverwrittenAndWrappedWhenAsked) {
  Install({{"ALICE", "", ""}});
  SeedMessage m = Msg("BOB", "long line");
  m.body = std::string(80, 'x') + "\r\n";
  Seed("ALICE", {m});
  const std::string plain = Rendered("ALICE", "long line");
  std::string wrapped = plain;
  const std::size_t at = wrapped.find(std::string(80, 'x'));
  ASSERT_NE(at, std::string::npos);
  wrapped.insert(at + 76, "\r\n");
  WriteFile(work_ + "/NOTES.TXT", Bytes{'o', 'l', 'd', '\r', '\n'});
  StartIn("ALICE");
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitFor("View Message")) << Screen();

  // Append is chosen the first time.
  term_.Ctrl('s');
  SaveAs("NOTES");
  ASSERT_TRUE(WaitFor("File Already Exists")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("File Already Exists")) << Screen();
  ASSERT_TRUE(WaitGone("F10-Save")) << Screen();
  EXPECT_EQ(Text(ReadFile(work_ + "/NOTES.TXT")), "old\r\n\r\n" + plain + "\r\n");

  // Overwrite, with word wrap.
  term_.Ctrl('s');
  ASSERT_TRUE(WaitFor("F10-Save")) << Screen();
  term_.Click(36 + 30, 5 + 10);
  Settle();
  ASSERT_EQ(term_.CellChar(36 + 30, 5 + 10), U'Y') << Screen();
  term_.Alt('n');
  SaveAs("NOTES.TXT");
  ASSERT_TRUE(WaitFor("File Already Exists")) << Screen();
  term_.Alt('o');
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("F10-Save")) << Screen();
  EXPECT_EQ(Text(ReadFile(work_ + "/NOTES.TXT")), "\r\n" + wrapped + "\r\n");

  // The choice carries over; Esc there writes nothing.
  term_.Ctrl('s');
  SaveAs("NOTES");
  ASSERT_TRUE(WaitFor("File Already Exists")) << Screen();
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone("File Already Exists")) << Screen();
  EXPECT_EQ(Text(ReadFile(work_ + "/NOTES.TXT")), "\r\n" + wrapped + "\r\n");
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitFor("File Already Exists")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("F10-Save")) << Screen();
  // Overwritten again (not appended), and without wrap this time.
  EXPECT_EQ(Text(ReadFile(work_ + "/NOTES.TXT")), "\r\n" + plain + "\r\n");
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitFor("Mailbox: ALICE")) << Screen();
  Quit();
}

TEST_F(SaveE2E, AnEntryPickedFromTheListKeepsItsName) {
  Install({{"ALICE", "", ""}});
  Seed("ALICE", {Msg("BOB", "kept name")});
  const std::string text = Rendered("ALICE", "kept name");
  WriteFile(work_ + "/README", Bytes{'r', '\r', '\n'});
  StartIn("ALICE");
  term_.Press(Key::kF3);
  ASSERT_TRUE(WaitFor(e2e_texts::Label(kLabelSaveMailbox))) << Screen();
  term_.Type("4");
  SaveAs("*.*");  // the pattern changes; the dialog stays
  ASSERT_TRUE(WaitFor("README")) << Screen();
  term_.Alt('f');
  term_.Press(Key::kHome);
  Settle();
  ASSERT_NE(Screen().find("Name: README"), std::string::npos) << Screen();
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitFor("File Already Exists")) << Screen();
  term_.Press(Key::kF10);  // Append
  ASSERT_TRUE(WaitGone("F10-Save")) << Screen();
  Quit();
  EXPECT_EQ(Text(ReadFile(work_ + "/README")), "r\r\n\r\n" + text + "\r\n");
  EXPECT_FALSE(std::filesystem::exists(work_ + "/README.TXT"));
}

// A list of new messages loses each line as it is read: the second marked
// message is still the one saved.
TEST_F(SaveE2E, TwoMarkedFromAListOfNewMessagesAreTheTwoSaved) {
  Install({{"ALICE", "", ""}});
  // The list reads A, B, C, D, E; B and E were read.
  Seed("ALICE", {Msg("EVE", "E", false), Msg("DAVE", "D", true), Msg("CAROL", "C", true), Msg("BOB", "B", false),
                 Msg("ANN", "A", true)});
  const std::string a = Rendered("ALICE", "A");
  const std::string c = Rendered("ALICE", "C");
  StartIn("ALICE");
  term_.Ctrl('s');
  ASSERT_TRUE(WaitFor("F10-Search")) << Screen();
  Settle();
  term_.Alt('w');
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitFor("Mailbox: ALICE (SEARCHED)")) << Screen();
  Settle();
  ASSERT_EQ(RowOf("DAVE"), RowOf("CAROL") + 1) << Screen();
  ASSERT_EQ(RowOf("CAROL"), RowOf("ANN") + 1) << Screen();
  ASSERT_EQ(RowOf("BOB"), 0) << Screen();
  term_.Press(Key::kHome);
  term_.Press(Key::kDown, e2e::kShift);  // A and C
  Settle();
  SaveMarkedAs("pair");
  ASSERT_TRUE(WaitGone("F10-Save")) << Screen();
  EXPECT_TRUE(WaitGone("CAROL")) << Screen();
  EXPECT_GT(RowOf("DAVE"), 0) << Screen();
  Quit();
  EXPECT_EQ(Text(ReadFile(work_ + "/pair.txt")), "\r\n" + a + "\r\n\r\n" + c + "\r\n");
  std::string stillNew;
  for (const auto& m : StoredMessages("ALICE"))
    if (m.isNew) stillNew += m.subject;
  EXPECT_EQ(stillNew, "D");
}

// TEXT_FILES naming a charset narrower than code page 437: what it cannot
// hold is written as '?', and the status line says so.
TEST_F(SaveE2E, ANarrowCharsetSaysWhatItCouldNotHold) {
  Install({{"ALICE", "", "TEXT_FILES=ISO-8859-15"}});
  SeedMessage m = Msg("BOB", "frames");
  m.body = "Caf\x82 \xC4\r\n";
  Seed("ALICE", {m});
  StartIn("ALICE");
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitFor("View Message")) << Screen();
  term_.Ctrl('s');
  SaveAs("NARROW");
  ASSERT_TRUE(WaitGone("F10-Save")) << Screen();
  EXPECT_TRUE(WaitFor("Characters not in the PC set were replaced.")) << Row(25);
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitFor("Mailbox: ALICE")) << Screen();
  Quit();
  EXPECT_NE(Text(ReadFile(work_ + "/NARROW.TXT")).find("Caf\xE9 ?\r\n"), std::string::npos);
}

// A directory of 10,000 text files: the chooser lists them all.
TEST_F(SaveE2E, TheChooserListsADirectoryOfTenThousandFiles) {
  Install({{"ALICE", "", ""}});
  Seed("ALICE", {Msg("BOB", "one")});
  for (int i = 0; i < 10000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "/F%05d.TXT", i);
    std::ofstream(work_ + name);
  }
  StartIn("ALICE");
  term_.Press(Key::kF3);
  ASSERT_TRUE(WaitFor("4. Save to file")) << Screen();
  term_.Type("4");
  ASSERT_TRUE(WaitFor("F10-Save")) << Screen();
  Settle();
  EXPECT_EQ(Screen().find("Not enough memory"), std::string::npos) << Screen();
  EXPECT_NE(Screen().find("F00000.TXT"), std::string::npos) << Screen();
  term_.Alt('f');
  term_.Press(Key::kEnd);
  EXPECT_TRUE(WaitFor("F09999.TXT")) << Screen();
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone("F10-Save")) << Screen();
  Quit();
}

}  // namespace
}  // namespace attach_test
