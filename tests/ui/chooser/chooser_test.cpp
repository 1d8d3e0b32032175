// The file chooser on a small directory tree mapped as drives: the list's
// entries and order, patterns, "..", drive entries, an unreadable drive,
// names of files, and the operations on their own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/fs/dosfs.h"
#include "tests/support/toolkit_fixture.h"
#include "ui/chooser/chooser.h"
#include "ui/files/files.h"
#include "ui/msgbox/msgbox.h"

namespace toolkit_test {
namespace {

namespace fs = std::filesystem;

constexpr int kDlg = 28;
constexpr uint16_t kName = 60, kDir = 61, kList = 16, kOk = 17, kCancel = 18;

std::vector<DialogItem> ChooserItems() {
  return {
      {kCtlLabel, kName, kIdNone, 3, 2, 8, 2, "&Name:"},
      {kCtlTextField, 2, kName, 9, 2, 50, 2, nullptr},
      {kCtlLabel, 0, kIdNone, 3, 4, 6, 4, "Dir:"},
      {kCtlOutput, 0, kDir, 8, 4, 50, 4, nullptr},
      {kCtlListBox, kListSorted, kList, 3, 6, 40, 18, nullptr},
      {kCtlButton, kOk, kOk, 45, 6, 52, 6, "F10-&OK"},
      {kCtlAccelerator, kOk, kKeyF10, 0, 0, 0, 0, nullptr},
      {kCtlButton, kCancel, kCancel, 45, 8, 55, 8, "Esc-&Cancel"},
      {kCtlAccelerator, kCancel, kKeyEsc, 0, 0, 0, 0, nullptr},
  };
}

std::string gChosen;
std::string gStartDir;
std::vector<std::string> gBoxes;  // message box texts seen
std::function<void()> gAtScriptEnd;

int16_t ChooserHandler(UiEvent* ev) {
  const ChooserControls controls{kName, kDir, kList, kOk, 42, gStartDir.c_str(), "*.*"};
  char name[kPathSize];
  if (ChooserHandle(controls, ev, name) == ChooserStep::FileChosen) {
    gChosen = name;
    return 1;
  }
  if (ev->op == EvCommand && ev->w1 == kCancel) return 1;
  if (ev->op == kEvScriptEnd) {
    if (gAtScriptEnd) gAtScriptEnd();
    return 1;
  }
  return 0;
}

// Text between the frame sides of a message box row.
std::string BoxLine(int row) {
  const std::string r = gConsole->RowBytes(row - 1);
  const size_t left = r.find('\xBA');
  const size_t right = r.rfind('\xBA');
  if (left == std::string::npos || right <= left) return "";
  const std::string inside = r.substr(left + 1, right - left - 1);
  const size_t a = inside.find_first_not_of(' ');
  const size_t b = inside.find_last_not_of(' ');
  return a == std::string::npos ? "" : inside.substr(a, b - a + 1);
}

// While a message box waits, note its text lines and answer it.
uint16_t BoxAnsweringHook() {
  for (int row : {12, 13}) {
    if (gConsole->RowBytes(row - 1).substr(36, 6) == "F10-Ok") {
      gBoxes.push_back(BoxLine(10) + "|" + BoxLine(11));
      InputScriptKey(kKeyEnter);
      return 0;
    }
  }
  return ScriptEndHook();
}

std::vector<std::string> ListEntries() {
  std::vector<std::string> out;
  char buffer[300];
  for (int i = 0; i < ListGetCount(kList); ++i) {
    ListGetText(kList, i, buffer, sizeof buffer);
    out.push_back(buffer);
  }
  return out;
}

std::string Current() {
  char drive[8], dir[kPathSize];
  DriveCurrent(drive);
  DirCurrent(dir);
  return std::string(drive) + dir;
}

class ChooserTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    char base[] = "/tmp/orvel-chooser-XXXXXX";
    ASSERT_NE(mkdtemp(base), nullptr);
    base_ = base;
    fs::create_directories(base_ / "C" / "MAIL" / "SUB");
    fs::create_directories(base_ / "D" / "LISTS");
    Touch("C/README.TXT");
    for (const char* f : {"ADDR.NMT", "BOOK.NMT", "LISTS.NMG", "1NOTE.TXT", ".HIDDEN", "zed.txt"}) {
      Touch(std::string("C/MAIL/") + f);
    }
    Touch("C/MAIL/SUB/INNER.NMG");
    Touch("D/ON.D");
    const char* old = std::getenv("ORVEL_DRIVES");
    oldDrives_ = old ? old : "";
    hadDrives_ = old != nullptr;
    const std::string drives = "A=" + (base_ / "no-such-volume").string() + ",C=" +
                               (base_ / "C").string() + ",D=" + (base_ / "D").string();
    setenv("ORVEL_DRIVES", drives.c_str(), 1);
    plat::DrivesReload();
    ASSERT_EQ(DriveSelectQuiet("C:"), 0);
    ASSERT_EQ(DirChangeQuiet("C:\\MAIL"), 0);
    ErrHookReset();
    ASSERT_EQ(ErrHookPush(ReportFileError), 0);
    ASSERT_EQ(MsgReserve(), 0);
    SetIdleHook(BoxAnsweringHook);
    ChooserSetPattern("*.*");
    gChosen.clear();
    gBoxes.clear();
    gStartDir.clear();
    gAtScriptEnd = nullptr;
  }
  void TearDown() override {
    SearchClose();
    MsgRelease();
    ErrHookReset();
    FileLayerReset();
    if (hadDrives_) {
      setenv("ORVEL_DRIVES", oldDrives_.c_str(), 1);
    } else {
      unsetenv("ORVEL_DRIVES");
    }
    plat::DrivesReload();
    fs::remove_all(base_);
    ToolkitTest::TearDown();
  }
  void Touch(const std::string& rel) { std::ofstream(base_ / rel) << "x"; }
  void Type(const std::string& text) {
    for (char c : text) InputScriptKey(static_cast<KeyCode>(static_cast<unsigned char>(c)));
  }
  void Run() {
    items_ = ChooserItems();
    TestDialog d(items_, kName, 10, 3, 70, 23);
    d.def.items = items_.data();
    d.Install(kDlg, ChooserHandler);
    ASSERT_EQ(DlgRun(kDlg), 0);
  }
  fs::path base_;
  std::string oldDrives_;
  bool hadDrives_ = false;
  std::vector<DialogItem> items_;
};

TEST_F(ChooserTest, EntriesSortFilesFirstThenDrivesParentAndDirectories) {
  std::vector<std::string> entries;
  gAtScriptEnd = [&] { entries = ListEntries(); };
  Run();
  const std::vector<std::string> expected = {
      "1NOTE.TXT", "ADDR.NMT", "BOOK.NMT", "LISTS.NMG", "[-A-]", "[-C-]",
      "[-D-]",     "[..]",     "[SUB]",    "zed.txt",
  };
  EXPECT_EQ(entries, expected);
}

TEST_F(ChooserTest, RootHasNoParentEntryAndNoFileAsADirectory) {
  gStartDir = "C:\\";
  std::vector<std::string> entries;
  gAtScriptEnd = [&] { entries = ListEntries(); };
  Run();
  EXPECT_EQ(entries, (std::vector<std::string>{"README.TXT", "[-A-]", "[-C-]", "[-D-]", "[MAIL]"}));
}

TEST_F(ChooserTest, TypingAPatternChangesItKeepsTheDirectoryAndRefills) {
  std::vector<std::string> entries;
  std::string dirLine;
  gAtScriptEnd = [&] {
    entries = ListEntries();
    char buffer[64];
    OutputGetText(kDir, buffer, sizeof buffer);
    dirLine = buffer;
  };
  Type("*.nmg");
  InputScriptKey(kKeyEnter);
  Run();
  EXPECT_STREQ(ChooserPattern(), "*.NMG");
  EXPECT_EQ(Current(), "C:\\MAIL");
  EXPECT_EQ(entries, (std::vector<std::string>{"LISTS.NMG", "[-A-]", "[-C-]", "[-D-]", "[..]", "[SUB]"}));
  EXPECT_EQ(dirLine, "C:\\MAIL\\*.NMG");
  EXPECT_TRUE(gChosen.empty());
}

TEST_F(ChooserTest, DotDotGoesOneDirectoryUp) {
  gStartDir = "C:\\MAIL\\SUB";
  std::vector<std::string> entries;
  gAtScriptEnd = [&] { entries = ListEntries(); };
  Type("..");
  InputScriptKey(kKeyEnter);
  Run();
  EXPECT_EQ(Current(), "C:\\MAIL");
  EXPECT_EQ(entries.size(), 10u);
  EXPECT_TRUE(gChosen.empty());
}

TEST_F(ChooserTest, PickingTheParentEntryAndEnterGoesUpToTheRoot) {
  std::vector<std::string> entries;
  gAtScriptEnd = [&] { entries = ListEntries(); };
  // Into the list; type-ahead to "[." then Enter in the list.
  InputScriptKey(kKeyTab);
  Type("[.");
  InputScriptKey(kKeyEnter);
  Run();
  EXPECT_EQ(Current(), "C:\\");
  EXPECT_EQ(entries.front(), "README.TXT");
}

TEST_F(ChooserTest, DriveEntryGivesTheDriveNameAndEnterShowsThatDrive) {
  std::string field;
  std::vector<std::string> entries;
  gAtScriptEnd = [&] {
    char buffer[80];
    FieldGetText(kName, buffer, sizeof buffer);
    field = buffer;
    entries = ListEntries();
  };
  InputScriptKey(kKeyTab);
  Type("[-d");  // type-ahead stops on [-D-]; the name field follows the list
  InputScriptKey(KeyAlt('N'));
  Run();
  EXPECT_EQ(field, "D:");
  // Enter in the name field now changes to drive D.
  gAtScriptEnd = [&] { entries = ListEntries(); };
  InputScriptKey(kKeyTab);
  Type("[-d");
  InputScriptKey(KeyAlt('N'));
  InputScriptKey(kKeyEnter);
  Run();
  EXPECT_EQ(Current(), "D:\\");
  EXPECT_EQ(entries, (std::vector<std::string>{"ON.D", "[-A-]", "[-C-]", "[-D-]", "[LISTS]"}));
}

TEST_F(ChooserTest, UnreadableDriveIsReportedAndTheChooserStaysPut) {
  Type("A:");
  InputScriptKey(kKeyEnter);
  Run();
  ASSERT_EQ(gBoxes.size(), 1u);
  EXPECT_EQ(gBoxes[0], "Unable to access volume|A:");
  EXPECT_EQ(Current(), "C:\\MAIL");
  EXPECT_TRUE(gChosen.empty());
}

TEST_F(ChooserTest, AFileNameEndsTheChooserWithItsFullPath) {
  Type("addr.nmt");
  InputScriptKey(kKeyEnter);
  Run();
  EXPECT_EQ(gChosen, "C:\\MAIL\\addr.nmt");  // the name as typed
  EXPECT_EQ(Current(), "C:\\MAIL");
  // The same through the list and the OK button.
  gChosen.clear();
  InputScriptKey(kKeyTab);
  Type("BO");
  InputScriptKey(kKeyF10);
  Run();
  EXPECT_EQ(gChosen, "C:\\MAIL\\BOOK.NMT");
  EXPECT_TRUE(gBoxes.empty());
}

TEST_F(ChooserTest, EmptyNameDoesNothing) {
  std::vector<std::string> entries;
  gAtScriptEnd = [&] { entries = ListEntries(); };
  InputScriptKey(kKeyEnter);
  Run();
  EXPECT_TRUE(gChosen.empty());
  EXPECT_EQ(entries.size(), 10u);
}

TEST_F(ChooserTest, EntryToNameConversions) {
  struct Case {
    const char* entry;
    const char* name;
  };
  const Case cases[] = {
      {"[-X-]", "X:"}, {"[..]", ".."}, {"[SUB]", "SUB"}, {"FILE.TXT", "FILE.TXT"}, {"[]", ""},
  };
  gAtScriptEnd = [&] {
    char buffer[80];
    for (const Case& c : cases) {
      ListClear(kList);
      ListInsert(kList, -1, c.entry);
      ListSetCurrent(kList, 0);
      ASSERT_EQ(ChooserEntryToName(kList, kName), 0);
      FieldGetText(kName, buffer, sizeof buffer);
      EXPECT_STREQ(buffer, c.name) << c.entry;
    }
    ListClear(kList);
    FieldSetText(kName, "stale");
    ASSERT_EQ(ChooserEntryToName(kList, kName), 0);
    FieldGetText(kName, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "");
  };
  Run();
}

TEST_F(ChooserTest, ApplyResolvesParentStepsAndTellsFilesFromDirectories) {
  struct Case {
    const char* name;
    int16_t result;
    const char* after;
  };
  const Case cases[] = {
      {"C:\\MAIL\\SUB", 0, "C:\\MAIL\\SUB"},
      {"C:\\MAIL\\SUB\\..\\SUB", 0, "C:\\MAIL\\SUB"},
      {"C:\\MAIL\\SUB\\..", 0, "C:\\MAIL"},
      {"C:\\MAIL\\SUB\\..\\ADDR.NMT", kFileErrNoPath, "C:\\MAIL"},
      {"C:\\MAIL\\ADDR.NMT", kFileErrNoPath, "C:\\MAIL"},
      {"C:\\NOWHERE\\X", kFileErrNoPath, "C:\\MAIL"},
      {"C:\\", 0, "C:\\"},
      {"D:", 0, "D:\\"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(DriveSelectQuiet("C:"), 0);
    ASSERT_EQ(DirChangeQuiet("C:\\MAIL"), 0);
    EXPECT_EQ(ChooserApply(c.name), c.result) << c.name;
    EXPECT_EQ(Current(), c.after) << c.name;
  }
  EXPECT_TRUE(gBoxes.empty());
}

TEST_F(ChooserTest, SetDirRestoresWhenThePathIsNoDirectory) {
  EXPECT_EQ(ChooserSetDir("D:\\LISTS"), 0);
  EXPECT_EQ(Current(), "D:\\LISTS");
  EXPECT_EQ(ChooserSetDir("C:\\MAIL\\ADDR.NMT"), 0);  // a file's directory
  EXPECT_EQ(Current(), "C:\\MAIL");
  EXPECT_EQ(ChooserSetDir("C:\\NOWHERE\\DEEPER\\X"), -1);
  EXPECT_EQ(Current(), "C:\\MAIL");
  EXPECT_EQ(ChooserSetDir("A:\\"), -1);
  EXPECT_EQ(Current(), "C:\\MAIL");
}

TEST_F(ChooserTest, DirLineIsShortenedToItsWidth) {
  fs::create_directories(base_ / "C" / "MAIL" / "USERS" / "PROJECTS" / "REPORTS");
  ASSERT_EQ(DirChangeQuiet("C:\\MAIL\\USERS\\PROJECTS\\REPORTS"), 0);
  std::string shown;
  gAtScriptEnd = [&] {
    ChooserSetPattern("*.NMT");
    ASSERT_EQ(ChooserShowDir(kDir, 21), 0);
    char buffer[64];
    OutputGetText(kDir, buffer, sizeof buffer);
    shown = buffer;
  };
  Run();
  char expected[64];
  PathShorten("C:\\MAIL\\USERS\\PROJECTS\\REPORTS\\*.NMT", 21, expected);
  EXPECT_EQ(shown, expected);
  EXPECT_LE(shown.size(), 21u);
  EXPECT_EQ(shown.substr(0, 7), "C:\\...\\");
}

}  // namespace
}  // namespace toolkit_test
