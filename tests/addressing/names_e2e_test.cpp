// The Names menu through the real program: address book, mailing lists,
// public lists, the file choosers and the auto-login list file.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/screens/e2e_fixture.h"

namespace screens_test {
namespace {

using e2e::Key;

// A file that cannot be opened reads as an empty string, not as an error, so a test that compares
// the whole text also fails when the file was not written.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Makes the parent directories first and replaces a file that is already there. Binary mode keeps
// the CR LF pairs exactly as the test spells them.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The program starts in its own directory, where default names files go.
class NamesE2E : public ScreensE2E {
 protected:
  // The working directory belongs to the whole process, and a client started from it inherits it.
  // It therefore has to change before the test body starts the program, and the old one is kept
  // for TearDown.
  void SetUp() override {
    start_ = root_ + "/start";
    std::filesystem::create_directories(start_);
    // getcwd returns the buffer it was given, or null on failure, so comparing the two pointers is
    // the success check.
    ASSERT_EQ(getcwd(cwd_, sizeof cwd_), cwd_);
    ASSERT_EQ(chdir(start_.c_str()), 0);
  }
  // Without this the next test in the same process would begin in this test's directory.
  void TearDown() override { ASSERT_EQ(chdir(cwd_), 0); }

  // Hides the fixture's Install so that a test gives just ALICE's extra MAIL.INI lines. BOB gets
  // none; he is the second user that the auto-login tests add.
  void Install(const std::string& aliceIni = "") {
    ScreensE2E::Install({{"ALICE", "", aliceIni}, {"BOB", "", ""}});
  }
  std::string MailIni() const { return ReadFile(root_ + "/users/ALICE/mail.ini"); }
  // The DOS form of a host path under the default drive C=/, as MAIL.INI
  // keeps it.
  static std::string Dos(const std::string& host) {
    // Expects an absolute host path: "/tmp/t/start/book.nmt" becomes "C:\TMP\T\START\BOOK.NMT".
    // The case is lost on the way, so the result serves for comparing with MAIL.INI text, not for
    // opening the file on the host.
    std::string d = "C:" + host;
    for (char& c : d) {
      if (c == '/') c = '\\';
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return d;
  }
  // `item` is the digit of the menu line and `title` the heading of the dialog it opens. The digit
  // is typed once the menu shows, or it would go to the screen behind it.
  void OpenNames(char item, const std::string& title) {
    term_.Press(Key::kF5);
    ASSERT_TRUE(WaitFor("1. Addresses")) << Screen();
    term_.Type(std::string(1, item));
    ASSERT_TRUE(WaitFor(title)) << Screen();
    Settle();
  }
  // Fills the two fields and presses Shift-Ins.
  void AddEntry(const std::string& name, const std::string& route) {
    // Does not wait for an outcome, because that differs by call: a new row, the replace question
    // or an error box. The caller waits for the one it expects.
    term_.Alt('n');
    Field(name);
    term_.Alt('r');
    Field(route);
    term_.Press(Key::kIns, e2e::kShift);
  }
  // Keypad minus cuts the whole field.
  void Field(const std::string& text) {
    // Cutting first means text left by an earlier entry is never added to, and Field("") empties
    // the field.
    term_.Press(Key::kPadMinus);
    term_.Type(text);
  }

  std::string start_;
  char cwd_[4096] = "";
};

TEST_F(NamesE2E, AddressBookAddEditReplaceDeleteAndSave) {
  Install();
  StartAs("ALICE");
  OpenNames('1', "Edit Address Book");
  AddEntry("bob", "hub : bob");
  ASSERT_TRUE(WaitFor("BOB")) << Screen();
  AddEntry("amy", "");
  ASSERT_TRUE(WaitFor("AMY")) << Screen();
  // Adding an existing name asks before replacing it.
  AddEntry("bob", "hub2:bob");
  ASSERT_TRUE(WaitFor("Name already exists. Replace ?")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Name already exists. Replace ?")) << Screen();
  // Edit: the selected AMY becomes CY with a route.
  term_.Alt('l');
  term_.Press(Key::kHome);
  Settle();
  term_.Alt('r');
  Field("x:cy");
  term_.Alt('n');
  Field("cy");
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitFor("CY")) << Screen();
  Settle();
  EXPECT_EQ(Screen().find("AMY"), std::string::npos) << Screen();
  // A name that is not there.
  term_.Alt('n');
  Field("nobody");
  term_.Press(Key::kDel, e2e::kShift);
  ASSERT_TRUE(WaitFor("Name does not exist")) << Screen();
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitGone("Name does not exist"));
  // An illegal name.
  AddEntry("a:b", "");
  ASSERT_TRUE(WaitFor("Illegal name syntax")) << Screen();
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitGone("Illegal name syntax"));
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Edit Address Book")) << Screen();
  const std::string file = start_ + "/default.nmt";
  EXPECT_EQ(ReadFile(file), "[THEIR]\r\nBOB;HUB2:BOB\r\nCY;X:CY\r\n");
  EXPECT_NE(MailIni().find("THEIRS=" + Dos(file) + "\r\n"), std::string::npos) << MailIni();
}
}  // namespace
}  // namespace screens_test
