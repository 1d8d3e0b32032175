// The Names menu through the real program: address book, mailing lists,
// public lists, the file choosers and the auto-login list file.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/e2e_fixture.h"

namespace screens_test {
namespace {

using e2e::Key;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The file of a directory whose name matches without regard to case.
std::string HostNamed(const std::string& dir, const std::string& upperName) {
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::string n = e.path().filename().string();
    for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (n == upperName) return e.path().string();
  }
  return dir + "/" + upperName;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The program starts in its own directory, where default names files go.
class NamesE2E : public ScreensE2E {
 protected:
  void SetUp() override {
    start_ = root_ + "/start";
    std::filesystem::create_directories(start_);
    ASSERT_EQ(getcwd(cwd_, sizeof cwd_), cwd_);
    ASSERT_EQ(chdir(start_.c_str()), 0);
  }
  void TearDown() override { ASSERT_EQ(chdir(cwd_), 0); }

  void Install(const std::string& aliceIni = "") {
    ScreensE2E::Install({{"ALICE", "", aliceIni}, {"BOB", "", ""}});
  }
  std::string MailIni() const { return ReadFile(root_ + "/users/ALICE/mail.ini"); }
  // The DOS form of a host path under the default drive C=/, as MAIL.INI
  // keeps it.
  static std::string Dos(const std::string& host) {
    std::string d = "C:" + host;
    for (char& c : d) {
      if (c == '/') c = '\\';
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return d;
  }
  void OpenNames(char item, const std::string& title) {
    term_.Press(Key::kF5);
    ASSERT_TRUE(WaitFor("1. Addresses")) << Screen();
    term_.Type(std::string(1, item));
    ASSERT_TRUE(WaitFor(title)) << Screen();
    Settle();
  }
  // Fills the two fields and presses Shift-Ins.
  void AddEntry(const std::string& name, const std::string& route) {
    term_.Alt('n');
    Field(name);
    term_.Alt('r');
    Field(route);
    term_.Press(Key::kIns, e2e::kShift);
  }
  // Keypad minus cuts the whole field.
  void Field(const std::string& text) {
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
  // Deleting the names selected in the list.
  AddEntry("zed", "");
  ASSERT_TRUE(WaitFor("ZED")) << Screen();
  term_.Alt('l');
  term_.Press(Key::kEnd);
  term_.Press(Key::kDel, e2e::kShift);
  ASSERT_TRUE(WaitGone("ZED")) << Screen();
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

// Enter in a field changes no entry the user did not choose: with none
// chosen it moves on to the route, and there adds what the fields hold.
TEST_F(NamesE2E, EnterInTheAddressBookChangesOnlyTheChosenEntry) {
  const std::string book = start_ + "/book.nmt";
  WriteFile(book, "[THEIR]\r\nAMY;HUB:AMY\r\nBOB\r\n");
  Install("THEIRS=" + Dos(book));
  StartAs("ALICE");
  term_.Ctrl('a');
  ASSERT_TRUE(WaitFor("Edit Address Book")) << Screen();
  Settle();
  term_.Type("Zed");
  term_.Press(Key::kEnter);
  Settle();
  EXPECT_GT(RowOf("AMY"), 0) << Screen();
  EXPECT_EQ(RowOf("ZED"), RowOf("Name:")) << Screen();  // only in the field so far
  term_.Type("hub:zed");
  term_.Press(Key::kEnter);
  Settle();
  EXPECT_GT(RowOf("AMY"), 0) << Screen();
  // The chosen entry is the one Enter replaces.
  term_.Alt('l');
  term_.Press(Key::kEnd);  // BOB, ZED after it: the last line
  term_.Press(Key::kUp);
  Settle();
  term_.Alt('r');
  Field("h2:bob");
  term_.Press(Key::kEnter);
  Settle();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Edit Address Book")) << Screen();
  EXPECT_EQ(ReadFile(book), "[THEIR]\r\nAMY;HUB:AMY\r\nBOB;H2:BOB\r\nZED;HUB:ZED\r\n");
}

// The same in Add Users to Mailing List: Enter replaces only the member
// chosen from the member list.
TEST_F(NamesE2E, EnterInAddUsersChangesOnlyTheChosenMember) {
  const std::string lists = start_ + "/lists.nmg";
  WriteFile(lists, "[MAILLIST]\r\n>*TEAM\r\nANN\r\nBEN\r\n");
  Install("GROUP=" + Dos(lists));
  StartAs("ALICE");
  OpenNames('2', "Edit Mailing List");
  term_.Type("team");
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitFor("Add Users to Mailing List")) << Screen();
  Settle();
  term_.Alt('n');
  Field("zoe");
  term_.Press(Key::kEnter);
  Settle();
  term_.Press(Key::kEnter);  // in the route field: added
  ASSERT_TRUE(WaitFor("ZOE")) << Screen();
  EXPECT_GT(RowOf("ANN"), 0) << Screen();
  term_.Alt('l');
  term_.Press(Key::kHome);  // ANN
  Settle();
  term_.Alt('n');
  Field("amy");
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitGone("ANN")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Add Users to Mailing List")) << Screen();
  ASSERT_TRUE(WaitFor("Edit Mailing List")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Edit Mailing List")) << Screen();
  EXPECT_EQ(ReadFile(lists), "[MAILLIST]\r\n>*TEAM\r\nAMY\r\nBEN\r\nZOE\r\n");
}

TEST_F(NamesE2E, EscCancelReadsTheAddressBookAgain) {
  const std::string book = start_ + "/book.nmt";
  WriteFile(book, "[THEIR]\r\nOLD\r\n");
  Install("THEIRS=" + Dos(book));
  StartAs("ALICE");
  OpenNames('1', "Edit Address Book");
  EXPECT_NE(Screen().find("OLD"), std::string::npos) << Screen();
  AddEntry("new", "");
  ASSERT_TRUE(WaitFor("NEW")) << Screen();
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone("Edit Address Book")) << Screen();
  OpenNames('1', "Edit Address Book");
  EXPECT_NE(Screen().find("OLD"), std::string::npos) << Screen();
  EXPECT_EQ(Screen().find("NEW"), std::string::npos) << Screen();
  EXPECT_EQ(ReadFile(book), "[THEIR]\r\nOLD\r\n");
}

// An address book edited by hand in the locale's UTF-8 reads as written
// and is saved back in UTF-8; with TEXT_FILES=CP437 its bytes stay code
// page 437.
struct BookCharset {
  const char* what;
  const char* settings;
  std::string name;  // JOSE with an acute E, as the file holds it
};
void PrintTo(const BookCharset& c, std::ostream* os) { *os << c.what; }

class NamesCharsetE2E : public NamesE2E, public ::testing::WithParamInterface<BookCharset> {};

TEST_P(NamesCharsetE2E, AHandEditedBookReadsAndSavesInItsCharset) {
  const BookCharset& c = GetParam();
  const std::string book = start_ + "/book.nmt";
  WriteFile(book, "[THEIR]\r\n" + c.name + ";HQ:" + c.name + "\r\n");
  Install("THEIRS=" + Dos(book) + c.settings);
  StartAs("ALICE");
  OpenNames('1', "Edit Address Book");
  EXPECT_TRUE(WaitFor("JOS\xC3\x89")) << Screen();
  AddEntry("zed", "");
  ASSERT_TRUE(WaitFor("ZED")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Edit Address Book")) << Screen();
  EXPECT_EQ(ReadFile(book), "[THEIR]\r\n" + c.name + ";HQ:" + c.name + "\r\nZED\r\n");
}

INSTANTIATE_TEST_SUITE_P(Table, NamesCharsetE2E,
                         ::testing::Values(BookCharset{"Utf8", "", "JOS\xC3\x89"},
                                           BookCharset{"Cp437", "\nTEXT_FILES=CP437", "JOS\x90"}),
                         [](const ::testing::TestParamInfo<BookCharset>& info) { return std::string(info.param.what); });

TEST_F(NamesE2E, MailingListFromTheReceiverListRefusesACycleAndSaves) {
  const std::string book = start_ + "/book.nmt";
  WriteFile(book, "[THEIR]\r\nBOB;H:BOB\r\n");
  Install("THEIRS=" + Dos(book));
  StartAs("ALICE");
  OpenNames('2', "Edit Mailing List");
  term_.Type("other");
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitFor("Add Users to Mailing List")) << Screen();
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone("Add Users to Mailing List")) << Screen();
  term_.Alt('l');
  Field("team");
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitFor("Add Users to Mailing List")) << Screen();
  Settle();
  EXPECT_NE(Screen().find("*TEAM"), std::string::npos) << Screen();
  // Receiver list, sorted: *OTHER, *TEAM, BOB.
  term_.Alt('r');
  term_.Press(Key::kEnd);
  term_.Press(Key::kIns, e2e::kShift);
  Settle();
  term_.Alt('r');
  term_.Press(Key::kHome);
  term_.Press(Key::kDown);
  term_.Press(Key::kIns, e2e::kShift);
  ASSERT_TRUE(WaitFor("Adding name would create cycle.")) << Screen();
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitGone("Adding name would create cycle.")) << Screen();
  term_.Alt('n');
  Field("carol");
  term_.Alt('t');
  Field("");
  term_.Press(Key::kIns, e2e::kShift);
  ASSERT_TRUE(WaitFor("CAROL")) << Screen();
  // A list member cannot carry a route.
  term_.Alt('n');
  Field("*team");
  term_.Alt('t');
  Field("x:y");
  term_.Press(Key::kIns, e2e::kShift);
  ASSERT_TRUE(WaitFor("A mailing list can not have a route.")) << Screen();
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitFor("Adding name would create cycle.")) << Screen();
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitGone("Adding name would create cycle.")) << Screen();
  // Renaming the list: onto another list is refused, a new name is taken.
  term_.Alt('m');
  Field("other");
  term_.Alt('n');
  ASSERT_TRUE(WaitFor("Mailing list already exists")) << Screen();
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitGone("Mailing list already exists")) << Screen();
  term_.Alt('m');
  Field("crew");
  term_.Alt('n');
  Settle();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Add Users to Mailing List")) << Screen();
  ASSERT_TRUE(WaitFor("Edit Mailing List")) << Screen();
  Settle();
  EXPECT_NE(Screen().find("*CREW"), std::string::npos) << Screen();
  EXPECT_EQ(Screen().find("*TEAM"), std::string::npos) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Edit Mailing List")) << Screen();
  const std::string file = start_ + "/default.nmg";
  EXPECT_EQ(ReadFile(file), "[MAILLIST]\r\n>*CREW\r\nBOB;H:BOB\r\nCAROL\r\n>*OTHER\r\n");
  EXPECT_NE(MailIni().find("GROUP=" + Dos(file) + "\r\n"), std::string::npos) << MailIni();
}

TEST_F(NamesE2E, EscInAddUsersGivesTheListBackAsItWas) {
  const std::string lists = start_ + "/lists.nmg";
  WriteFile(lists, "[MAILLIST]\r\n>*TEAM\r\nANN\r\n");
  Install("GROUP=" + Dos(lists));
  StartAs("ALICE");
  OpenNames('2', "Edit Mailing List");
  term_.Type("team");
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitFor("Add Users to Mailing List")) << Screen();
  Settle();
  term_.Alt('n');
  Field("zoe");
  term_.Press(Key::kIns, e2e::kShift);
  ASSERT_TRUE(WaitFor("ZOE")) << Screen();
  term_.Alt('l');
  term_.Press(Key::kHome);
  term_.Press(Key::kDel, e2e::kShift);  // ANN
  Settle();
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone("Add Users to Mailing List")) << Screen();
  term_.Alt('l');
  Field("team");
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitFor("Add Users to Mailing List")) << Screen();
  Settle();
  EXPECT_NE(Screen().find("ANN"), std::string::npos) << Screen();
  EXPECT_EQ(Screen().find("ZOE"), std::string::npos) << Screen();
}

TEST_F(NamesE2E, PublicListsOnAndOffWriteUsePublic) {
  const std::string pubBook = start_ + "/pub.nmt", pubLists = start_ + "/pub.nmg";
  WriteFile(pubBook, "[THEIR]\r\nPUBLIC ONE;HUB:P1\r\n");
  WriteFile(pubLists, "[MAILLIST]\r\n>*STAFF\r\nMEMBER A\r\n");
  Install("AUXTHEIRS=" + Dos(pubBook) + "\nAUXGROUP=" + Dos(pubLists) + "\nUSEPUBLIC=N");
  StartAs("ALICE");
  OpenNames('3', "Public Lists");
  EXPECT_NE(Row(RowOf("Use Public Lists:")).find("[N]"), std::string::npos) << Screen();
  EXPECT_EQ(Screen().find("PUBLIC ONE"), std::string::npos) << Screen();
  term_.Press(Key::kSpace);
  ASSERT_TRUE(WaitFor("PUBLIC ONE")) << Screen();
  EXPECT_NE(Screen().find("*STAFF"), std::string::npos) << Screen();
  EXPECT_NE(Screen().find("  MEMBER A"), std::string::npos) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Public Lists")) << Screen();
  EXPECT_NE(MailIni().find("USEPUBLIC=Y\r\n"), std::string::npos) << MailIni();
  OpenNames('3', "Public Lists");
  EXPECT_NE(Screen().find("PUBLIC ONE"), std::string::npos) << Screen();
  term_.Press(Key::kSpace);
  ASSERT_TRUE(WaitGone("PUBLIC ONE")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Public Lists")) << Screen();
  EXPECT_NE(MailIni().find("USEPUBLIC=N\r\n"), std::string::npos) << MailIni();
}

TEST_F(NamesE2E, AddressBookFileChooserCreatesAMissingFile) {
  WriteFile(start_ + "/other.nmt", "[THEIR]\r\nFROM OTHER\r\n");
  Install();
  StartAs("ALICE");
  OpenNames('4', "Address Books");
  EXPECT_NE(Screen().find("other.nmt"), std::string::npos) << Screen();
  term_.Type("fresh.nmt");
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitFor("File does not exist, Create it?")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Address Books")) << Screen();
  EXPECT_EQ(ReadFile(HostNamed(start_, "FRESH.NMT")), "[THEIR]\r\n");
  // Without an extension the name gets the chooser's, so it is listed.
  OpenNames('4', "Address Books");
  term_.Type("project");
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitFor("File does not exist, Create it?")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Address Books")) << Screen();
  EXPECT_EQ(ReadFile(HostNamed(start_, "PROJECT.NMT")), "[THEIR]\r\n");
  EXPECT_FALSE(std::filesystem::exists(HostNamed(start_, "PROJECT")));
  OpenNames('4', "Address Books");
  std::string listed = Screen();
  for (char& ch : listed) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_NE(listed.find("PROJECT.NMT"), std::string::npos) << Screen();
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone("Address Books")) << Screen();
  OpenNames('4', "Address Books");
  term_.Type("other.nmt");
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitGone("Address Books")) << Screen();
  OpenNames('1', "Edit Address Book");
  EXPECT_NE(Screen().find("FROM OTHER"), std::string::npos) << Screen();
}

TEST_F(NamesE2E, CyclicListsAreReportedAtStartAndDropped) {
  const std::string lists = start_ + "/lists.nmg";
  WriteFile(lists, "[MAILLIST]\r\n>*A\r\n*B\r\n>*B\r\n*A\r\n");
  Install("GROUP=" + Dos(lists));
  Start({}, {"ORVELUSER=ALICE"});
  ASSERT_TRUE(WaitFor("Mailing lists contain cycle.")) << Screen();
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitFor("Mailbox: ALICE")) << Screen();
  Settle();
  OpenNames('2', "Edit Mailing List");
  EXPECT_EQ(Screen().find("*A"), std::string::npos) << Screen();
}

// Set Login/Password with Auto Login writes the list file (owner-only)
// before MAIL.INI names it; the next start logs the name in by itself.
TEST_F(NamesE2E, AutoLoginListIsWrittenAndUsedAtTheNextStart) {
  Install();
  StartAs("ALICE");
  term_.Press(Key::kF6);
  ASSERT_TRUE(WaitFor("1. Login options"));
  term_.Type("1");
  ASSERT_TRUE(WaitFor("Set Login/Password")) << Screen();
  Settle();
  term_.Type("bob");
  term_.Press(Key::kTab);  // Password (empty)
  term_.Press(Key::kTab);  // Change Password box: the name and password are checked
  term_.Press(Key::kTab);  // Auto Login
  term_.Press(Key::kSpace);
  Settle(300);
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Set Login/Password")) << Screen();
  const std::string file = start_ + "/default.nmy";
  EXPECT_EQ(ReadFile(file), "[YOUR]\r\nBOB\r\n");
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_NE(MailIni().find("YOURS=" + Dos(file) + "\r\n"), std::string::npos) << MailIni();
  term_.Ctrl('x');
  ASSERT_TRUE(WaitFor("Are you sure you want to exit Orvel ?")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_EQ(WaitExit(), 0);
  // No user named: the auto-login list logs BOB in, without the dialog.
  Start({}, {"ORVELUSER=ALICE"});
  ASSERT_TRUE(WaitFor("Mailbox: ALICE")) << Screen();
  Settle(300);
  EXPECT_EQ(Screen().find("Could not find file"), std::string::npos) << Screen();
  term_.Ctrl('q');
  ASSERT_TRUE(WaitFor("Users Logged In:")) << Screen();
  Settle();
  EXPECT_GT(RowOf("BOB"), 0) << Screen();
}

// A list file that cannot be written is reported, and MAIL.INI is not
// pointed at it.
TEST_F(NamesE2E, AutoLoginListThatCannotBeWrittenIsNotNamedInMailIni) {
  std::filesystem::create_directories(start_ + "/default.nmy");  // in the file's way
  Install();
  StartAs("ALICE");
  term_.Press(Key::kF6);
  ASSERT_TRUE(WaitFor("1. Login options"));
  term_.Type("1");
  ASSERT_TRUE(WaitFor("Set Login/Password")) << Screen();
  Settle();
  term_.Type("bob");
  term_.Press(Key::kTab);
  term_.Press(Key::kTab);
  term_.Press(Key::kTab);  // Auto Login
  term_.Press(Key::kSpace);
  Settle(300);
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitFor("File access violation")) << Screen();
  EXPECT_TRUE(WaitFor("default.nmy")) << Screen();  // the box may still be drawing
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitGone("Set Login/Password")) << Screen();
  EXPECT_EQ(MailIni().find("YOURS="), std::string::npos) << MailIni();
  EXPECT_TRUE(std::filesystem::is_directory(start_ + "/default.nmy"));
}

// What the demo installation gives a new user in the Names menu.
TEST_F(NamesE2E, DemoInstallationHasAddressBooksAndLists) {
  Install();
  ASSERT_EQ(std::system((std::string(DEMO_NAMES_SCRIPT) + " " + root_ + " ALICE BOB").c_str()), 0);
  StartAs("ALICE");
  OpenNames('1', "Edit Address Book");
  EXPECT_NE(Screen().find("TEAM LEAD"), std::string::npos) << Screen();
  EXPECT_NE(Screen().find("BOB"), std::string::npos) << Screen();
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone("Edit Address Book"));
  OpenNames('2', "Edit Mailing List");
  EXPECT_NE(Screen().find("*FRIENDS"), std::string::npos) << Screen();
  EXPECT_NE(Screen().find("*ALL OF US"), std::string::npos) << Screen();
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone("Edit Mailing List"));
  OpenNames('3', "Public Lists");
  EXPECT_NE(Row(RowOf("Use Public Lists:")).find("[Y]"), std::string::npos) << Screen();
  EXPECT_NE(Screen().find("HELP DESK"), std::string::npos) << Screen();
  EXPECT_NE(Screen().find("*EVERYONE"), std::string::npos) << Screen();
  EXPECT_NE(Screen().find("  CAROL"), std::string::npos) << Screen();
}
// An address book of 10,000 names and 100 lists of 100 members: every
// entry of each list box is reachable, without "Not enough memory".
TEST_F(NamesE2E, TenThousandNamesAndAHundredListsAreAllReachable) {
  auto name = [](int i) {
    char text[16];
    std::snprintf(text, sizeof text, "N%05d", i);
    return std::string(text);
  };
  std::string book = "[THEIR]\r\n", lists = "[MAILLIST]\r\n";
  for (int i = 0; i < 10000; ++i) book += name(i) + ";H:" + name(i) + "\r\n";
  for (int l = 0; l < 100; ++l) {
    char list[16];
    std::snprintf(list, sizeof list, ">*L%03d\r\n", l);
    lists += list;
    for (int m = 0; m < 100; ++m) lists += name(l * 100 + m) + "\r\n";
  }
  WriteFile(start_ + "/big.nmt", book);
  WriteFile(start_ + "/big.nmg", lists);
  Install("THEIRS=" + Dos(start_ + "/big.nmt") + "\nGROUP=" + Dos(start_ + "/big.nmg"));
  StartAs("ALICE");
  OpenNames('1', "Edit Address Book");
  EXPECT_EQ(Screen().find("Not enough memory"), std::string::npos) << Screen();
  term_.Alt('l');
  term_.Press(Key::kEnd);
  ASSERT_TRUE(WaitFor(name(9999))) << Screen();
  term_.Press(Key::kHome);
  ASSERT_TRUE(WaitFor(name(0))) << Screen();
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone("Edit Address Book")) << Screen();

  OpenNames('2', "Edit Mailing List");
  EXPECT_EQ(Screen().find("Not enough memory"), std::string::npos) << Screen();
  term_.Alt('l');
  Field("*L099");
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitFor("Add Users to Mailing List")) << Screen();
  Settle();
  EXPECT_EQ(Screen().find("Not enough memory"), std::string::npos) << Screen();
  EXPECT_NE(Screen().find(name(9900)), std::string::npos) << Screen();
  // The receiver list offers every name and list: the last name at its end.
  term_.Alt('r');
  term_.Press(Key::kEnd);
  ASSERT_TRUE(WaitFor(name(9999))) << Screen();
}

}  // namespace
}  // namespace screens_test
