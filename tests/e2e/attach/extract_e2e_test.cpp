// Extract Attachments through the real program: one attachment into a
// file, several into a directory, and received names that would lead
// elsewhere.
#include <fcntl.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>

#include "tests/support/files_e2e_fixture.h"
#include "tests/harness/file_times.h"
#include "tests/support/e2e_texts.h"
#include "ui/msgbox/codes.h"

namespace attach_test {
namespace {

using e2e::Key;
using screens_test::Msg;

Bytes EveryByte() {
  Bytes b;
  for (int v = 0; v < 256; ++v) b.push_back(static_cast<std::uint8_t>(v));
  return b;
}

class ExtractE2E : public FilesE2E {
 protected:
  // Extract one attachment of the current message (DATA.BIN), with its
  // name field emptied.
  void OpenExtractOne() {
    term_.Ctrl('e');
    ASSERT_TRUE(WaitFor("Extract Attachments")) << Screen();
    term_.Press(Key::kEnter);
    ASSERT_TRUE(WaitFor("Extract DATA.BIN")) << Screen();
    term_.Alt('n');
    term_.Press(Key::kPadMinus);
  }
};

// After a refusal shown in a box over a dialog, typing goes on in the
// field the user was in.
struct RefusalCase {
  const char* name;
  const char* box;    // the refusal's text
  const char* field;  // what the field holds before the typed "9"
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RefusalFocusE2E : public ExtractE2E, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalFocusE2E, TypingAfterTheBoxGoesOnInTheField) {
  const RefusalCase& c = GetParam();
  Install({{"ALICE", "", "PROTECTED=N"}});
  const std::string source = root_ + "/DATA.BIN";
  WriteFile(source, EveryByte());
  SeedMessage m = Msg("BOB", "with data");
  m.attachment = source;
  Seed("ALICE", {m});
  StartIn("ALICE");
  const std::string which = c.name;
  if (which == "ExtractOne") {
    OpenExtractOne();
    term_.Type("NODIR\\X.BIN");
    term_.Press(Key::kF10);
  } else if (which == "MailboxPath") {
    term_.Press(Key::kF6);
    term_.Type("5");
    ASSERT_TRUE(WaitFor("Set Mailbox path")) << Screen();
    Settle();
    term_.Press(Key::kEnd);
    for (int i = 0; i < 72; ++i) term_.Press(Key::kBackspace);
    term_.Type("C:\\NOWHERE");
    term_.Press(Key::kF10);
  } else {
    term_.Ctrl('a');
    ASSERT_TRUE(WaitFor("Edit Address Book")) << Screen();
    Settle();
    term_.Type("a:b");
    term_.Press(Key::kIns, e2e::kShift);
  }
  ASSERT_TRUE(WaitFor(c.box)) << Screen();
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitGone(c.box)) << Screen();
  term_.Type("9");
  Settle();
  std::string screen = Screen();
  for (char& ch : screen) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_NE(screen.find(std::string(c.field) + "9"), std::string::npos) << Screen();
  EXPECT_TRUE(term_.CursorVisible()) << "a field shows the cursor";
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, RefusalFocusE2E,
    ::testing::Values(RefusalCase{"ExtractOne", "Path does not exist", "NODIR\\X.BIN"},
                      RefusalCase{"MailboxPath", "Directory does not exist", "C:\\NOWHERE"},
                      RefusalCase{"AddressBook", "Illegal name syntax", "A:B"}),
    [](const ::testing::TestParamInfo<RefusalCase>& i) { return std::string(i.param.name); });

// A host path typed into a file field reaches that path, through the
// drive whose directory holds it, even when the current drive is another;
// the name keeps the case it was typed in.
TEST_F(ExtractE2E, AnAbsoluteHostPathReachesThatPath) {
  Install({{"ALICE", "", ""}});
  const std::string source = root_ + "/DATA.BIN";
  WriteFile(source, EveryByte());
  SeedMessage m = Msg("BOB", "with data");
  m.attachment = source;
  Seed("ALICE", {m});
  std::filesystem::create_directories(root_ + "/elsewhere");
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(work_);
  Start({}, {"ORVELUSER=ALICE", "ORVEL_DRIVES=C=/,D=" + work_});
  std::filesystem::current_path(was);
  ASSERT_TRUE(WaitFor("Mailbox: ALICE")) << Screen();
  OpenExtractOne();
  term_.Type(root_ + "/elsewhere/Out.bin");
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Extract Attachments")) << Screen();
  Quit();
  // Reached, and named as typed: the host keeps case.
  EXPECT_EQ(ReadFile(root_ + "/elsewhere/Out.bin"), EveryByte());
  EXPECT_FALSE(std::filesystem::exists(root_ + "/elsewhere/OUT.BIN"));
}

TEST_F(ExtractE2E, OneAttachmentFromTheListAndFromTheView) {
  Install({{"ALICE", "", ""}});
  const std::string source = root_ + "/DATA.BIN";
  WriteFile(source, EveryByte());
  struct timespec times[2] = {{662643930, 0}, {662643930, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, source.c_str(), times, 0), 0);
  SeedMessage m = Msg("BOB", "with data");
  m.attachment = source;
  Seed("ALICE", {m, Msg("CAROL", "plain")});
  std::filesystem::remove(source);
  StartIn("ALICE");

  // A message without attachments says so.
  term_.Press(Key::kHome);
  term_.Ctrl('e');
  ASSERT_TRUE(WaitFor(e2e_texts::MessageText(kMsgNoAttachments))) << Screen();
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitGone(e2e_texts::MessageText(kMsgNoAttachments)));

  term_.Press(Key::kDown);
  term_.Ctrl('e');
  ASSERT_TRUE(WaitFor("Extract Attachments")) << Screen();
  EXPECT_TRUE(WaitFor("DATA.BIN")) << Screen();
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitFor("Extract DATA.BIN")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Extract Attachments")) << Screen();
  EXPECT_EQ(ReadFile(work_ + "/DATA.BIN"), EveryByte());
  EXPECT_EQ(e2e::FileMTime(work_ + "/DATA.BIN"), 662643930);

  // From the view: the file is there, and No keeps it.
  WriteFile(work_ + "/DATA.BIN", Bytes{'m', 'i', 'n', 'e'});
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitFor("View Message")) << Screen();
  term_.Ctrl('e');
  ASSERT_TRUE(WaitFor("Extract Attachments")) << Screen();
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitFor("Extract DATA.BIN")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitFor("File exists, overwrite it ?")) << Screen();
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone("File exists, overwrite it ?")) << Screen();
  EXPECT_NE(Screen().find("Extract DATA.BIN"), std::string::npos);
  EXPECT_EQ(ReadFile(work_ + "/DATA.BIN"), (Bytes{'m', 'i', 'n', 'e'}));
  // Typing another name there writes that file instead.
  term_.Alt('n');
  term_.Press(Key::kPadMinus);
  term_.Type("COPY.BIN");
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitGone("Extract Attachments")) << Screen();
  EXPECT_EQ(ReadFile(work_ + "/COPY.BIN"), EveryByte());
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitFor("Mailbox: ALICE")) << Screen();
  Quit();
}

TEST_F(ExtractE2E, ReceivedNamesNeverLeadOutOfTheChosenDirectory) {
  Install({{"ALICE", "", ""}});
  // Written byte for byte as a hostile sender would.
  Bytes stream = HeaderSection("hostile", "MALLORY");
  for (const auto& [name, data] : std::vector<std::pair<std::string, Bytes>>{
           {"..\\..\\EVIL.TXT", Bytes{'e'}}, {"PRN", Bytes{'p'}}, {"GOOD.TXT", Bytes{'g'}},
           {std::string("C:\x1B[2JX.TXT", 12), Bytes{'x'}}}) {
    const Bytes section = AttachmentSection(name, data);
    stream.insert(stream.end(), section.begin(), section.end());
  }
  AppendSection(stream, 'E', 0, 0);
  StoreRaw("ALICE", "hostile", stream);
  std::filesystem::create_directories(work_ + "/into");
  StartIn("ALICE");
  term_.Ctrl('e');
  ASSERT_TRUE(WaitFor("Extract Attachments")) << Screen();
  // The names are shown, control characters made visible.
  EXPECT_TRUE(WaitFor("C:?[2JX.TXT")) << Screen();
  EXPECT_GT(RowOf("..\\..\\EVIL.TXT"), 0) << Screen();

  // One of them alone: the proposed file name is the safe one.
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitFor("Unsafe name \"..\\..\\EVIL.TXT\": saved as EVIL.TXT")) << Screen();
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitFor("Extract ..\\..\\EVIL.TXT")) << Screen();
  EXPECT_NE(Screen().find("EVIL.TXT"), std::string::npos);
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone("Extract ..\\..\\EVIL.TXT")) << Screen();

  // All of them into a directory.
  term_.Alt('l');
  term_.Press(Key::kHome);
  for (int i = 0; i < 3; ++i) term_.Press(Key::kDown, e2e::kShift);
  Settle();
  EXPECT_NE(Screen().find("MULTIPLE SELECT"), std::string::npos) << Screen();
  // A name typed into the field is the one extracted, marks or not.
  term_.Alt('a');
  term_.Type("GOOD.TXT");
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitFor("Extract GOOD.TXT")) << Screen();
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone("Extract GOOD.TXT")) << Screen();
  term_.Alt('l');
  ASSERT_TRUE(WaitFor("MULTIPLE SELECT")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitFor("Extract multiple")) << Screen();
  term_.Type("into");
  term_.Press(Key::kF10);
  const char* notices[] = {"Unsafe name \"..\\..\\EVIL.TXT\": saved as EVIL.TXT",
                           "Unsafe name \"PRN\": not extracted",
                           "Unsafe name \"C:?[2JX.TXT\": saved as [2JX.TXT"};
  for (const char* notice : notices) {
    ASSERT_TRUE(WaitFor(notice)) << Screen();
    term_.Press(Key::kEnter);
    ASSERT_TRUE(WaitGone(notice)) << Screen();
  }
  ASSERT_TRUE(WaitGone("Extract Attachments")) << Screen();
  Quit();
  std::vector<std::string> made;
  for (const auto& e : std::filesystem::directory_iterator(work_ + "/into")) made.push_back(e.path().filename());
  std::sort(made.begin(), made.end());
  EXPECT_EQ(made, (std::vector<std::string>{"EVIL.TXT", "GOOD.TXT", "[2JX.TXT"}));
  EXPECT_EQ(ReadFile(work_ + "/into/EVIL.TXT"), Bytes{'e'});
  EXPECT_EQ(ReadFile(work_ + "/into/[2JX.TXT"), Bytes{'x'});
  EXPECT_FALSE(std::filesystem::exists(work_ + "/EVIL.TXT"));
  EXPECT_FALSE(std::filesystem::exists(root_ + "/EVIL.TXT"));
  EXPECT_FALSE(std::filesystem::exists(work_ + "/into/PRN"));
}

// A received name with bytes above 127 (code page 437, as the sender
// wrote it) is shown readably and written in the locale's encoding; the
// attachment's bytes are never converted.
TEST_F(ExtractE2E, ANameAbove127IsWrittenInTheLocaleEncoding) {
  Install({{"ALICE", "", ""}});
  Bytes stream = HeaderSection("accents", "BOB");
  const Bytes data{'C', 'a', 'f', 0x82, 0xE2, 0x82, 0xAC};
  const Bytes section = AttachmentSection("R\x82SUM\x82.TXT", data);
  stream.insert(stream.end(), section.begin(), section.end());
  AppendSection(stream, 'E', 0, 0);
  StoreRaw("ALICE", "accents", stream);
  StartIn("ALICE");
  term_.Ctrl('e');
  ASSERT_TRUE(WaitFor("Extract Attachments")) << Screen();
  EXPECT_TRUE(WaitFor("R\xC3\xA9SUM\xC3\xA9.TXT")) << Screen();
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitFor("Extract R\xC3\xA9SUM\xC3\xA9.TXT")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Extract Attachments")) << Screen();
  Quit();
  EXPECT_EQ(ReadFile(work_ + "/R\xC3\xA9SUM\xC3\xA9.TXT"), data);
  EXPECT_FALSE(std::filesystem::exists(work_ + "/R\x82SUM\x82.TXT"));
}

}  // namespace
}  // namespace attach_test
