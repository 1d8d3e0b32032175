// Create To: List on its own: the dialog run over a field's text with
// scripted keys on the memory console.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/term/console.h"
#include "shell/names/names_to_list.h"
#include "shell/screens.h"
#include "shell/core/settings.h"
#include "tests/support/names_fixture.h"
#include "ui/controls/controls.h"
#include "ui/input/input.h"
#include "ui/msgbox/msgbox.h"
#include "ui/table/table.h"

namespace {

// When the scripted keys run out: the screen is kept, then the closing
// keys are queued.
std::string gSeen;
std::vector<KeyCode> gClosing;
plat::MemoryConsole* gConsole = nullptr;

std::uint16_t SnapshotThenClose() {
  if (gClosing.empty()) return 0;
  gSeen.clear();
  for (int r = 0; r < 25; ++r) gSeen += gConsole->RowBytes(r) + "\n";
  for (KeyCode k : gClosing) InputScriptKey(k);
  gClosing.clear();
  return 0;
}

class CreateToListTest : public namestest::NamesFixture {
 protected:
  void SetUp() override {
    NamesFixture::SetUp();
    plat::SetConsole(&console_);
    gConsole = &console_;
    InputReset();
    SetIdleHook(SnapshotThenClose);
    gSeen.clear();
    gClosing.clear();
    ASSERT_EQ(MsgReserve(), 0);
    ASSERT_GE(ControlsRegister(), 0);
    DialogTableInstall();
    ASSERT_EQ(ScreensRegister(), 0);
    DlgSetCurrent(-1);
    SettingsReset();
    ASSERT_EQ(NamesReadText(kTableTheirs, "[THEIR]\r\nBOB;H:BOB\r\nDAVE\r\n").code, 0);
    ASSERT_EQ(NamesReadText(kTableGroup, "[MAILLIST]\r\n>*TEAM\r\nX\r\n").code, 0);
  }
  void TearDown() override {
    SetIdleHook(nullptr);
    SettingsReset();
    CtlRegistryReset();
    CtlTypesReset();
    MsgRelease();
    plat::SetConsole(nullptr);
    NamesFixture::TearDown();
  }
  int16_t Run(ToListField field, std::string& text, const std::vector<KeyCode>& keys, int* pos = nullptr) {
    for (KeyCode k : keys) InputScriptKey(k);
    int position = -1;
    const int16_t r = CreateToList(field, text, pos ? pos : &position);
    EXPECT_EQ(KbdPoll(), 0) << "keys left over";
    return r;
  }
  // Runs the keys, keeps the screen, then closes with `closing`.
  int16_t RunSeen(ToListField field, std::string& text, const std::vector<KeyCode>& keys,
                  const std::vector<KeyCode>& closing, int* pos = nullptr) {
    gClosing = closing;
    return Run(field, text, keys, pos);
  }
  static bool Seen(const std::string& text) { return gSeen.find(text) != std::string::npos; }
  static std::vector<KeyCode> Typed(const std::string& s) {
    std::vector<KeyCode> keys;
    for (char c : s) keys.push_back(static_cast<KeyCode>(static_cast<unsigned char>(c)));
    return keys;
  }
  plat::MemoryConsole console_;
};

TEST_F(CreateToListTest, LinesAreTheFieldsRoutesInEitherForm) {
  struct Case {
    bool compress;
    const char* want;
  };
  for (const Case& c : {Case{true, "C,Q,S1:(B,A)"}, Case{false, "C,Q,S1:A,S1:B"}}) {
    gSettings.compressRoutes = c.compress;
    std::string text = "S1:A, S1:B, C";
    // F10 without a change gives the field back as it was.
    EXPECT_EQ(Run(ToListField::kTo, text, {kKeyF10}), 0);
    EXPECT_EQ(text, "S1:A, S1:B, C");
    std::vector<KeyCode> keys{KeyAlt('n')};
    for (KeyCode k : Typed("Q")) keys.push_back(k);
    keys.push_back(kKeyShiftIns);
    keys.push_back(kKeyF10);
    EXPECT_EQ(Run(ToListField::kTo, text, keys), 1);
    EXPECT_EQ(text, c.want);
  }
}

// A first hop's group longer than a list line is split at its commas; a
// path that fits no line opens no list.
TEST_F(CreateToListTest, LongRoutesAreSplitBetweenNamesAndNeverCut) {
  std::string names;
  for (int i = 0; i < 40; ++i) names += std::string(names.empty() ? "" : ",") + "N" + std::string(8, 'A' + i % 26) + std::to_string(i);
  std::string text = "HUB:(" + names + "),X";
  std::vector<KeyCode> keys{KeyAlt('n'), static_cast<KeyCode>('Y'), kKeyShiftIns};
  keys.push_back(kKeyF10);
  ASSERT_EQ(Run(ToListField::kTo, text, keys), 1);
  std::vector<std::string> lines;
  for (std::size_t at = 0; at <= text.size();) {
    std::size_t end = at;
    for (int depth = 0; end < text.size() && (depth > 0 || text[end] != ','); ++end)
      depth += text[end] == '(' ? 1 : text[end] == ')' ? -1 : 0;
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_GE(lines.size(), 4u) << text;
  int found = 0;
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), 254u) << line;
    if (line.rfind("HUB:(", 0) == 0) {
      EXPECT_EQ(line.back(), ')') << line;
      for (std::size_t at = line.find(",N"); at != std::string::npos; at = line.find(",N", at + 1)) ++found;
      ++found;  // the first name of the group
    }
  }
  EXPECT_EQ(found, 40) << text;

  std::string tooLong = std::string(150, 'A') + ":" + std::string(150, 'B');
  const std::string before = tooLong;
  int position = -1;
  EXPECT_EQ(Run(ToListField::kTo, tooLong, {kKeyEnter}, &position), kMsgRouteError);
  EXPECT_EQ(tooLong, before);
}

TEST_F(CreateToListTest, EscLeavesTheFieldAndTitleNamesTheField) {
  std::string text = "A, B";
  EXPECT_EQ(RunSeen(ToListField::kCc, text, {}, {kKeyEsc}), 0);
  EXPECT_EQ(text, "A, B");
  EXPECT_TRUE(Seen("Create Cc: List")) << gSeen;
}

TEST_F(CreateToListTest, RouteErrorShowsItsMessageAndGivesThePosition) {
  std::string text = "A,,B";
  int pos = -1;
  EXPECT_EQ(RunSeen(ToListField::kBcc, text, {}, {kKeyEnter}, &pos), kMsgRouteError);
  EXPECT_EQ(pos, 2);
  EXPECT_EQ(text, "A,,B");
  EXPECT_TRUE(Seen("Route syntax error.")) << gSeen;
  EXPECT_FALSE(Seen("Create Bcc: List"));
}

TEST_F(CreateToListTest, AddTypedAndMarkedNamesDeleteAndEdit) {
  std::string text = "C";
  std::vector<KeyCode> keys{KeyAlt('n')};
  for (KeyCode k : Typed("DAVE")) keys.push_back(k);
  keys.push_back(kKeyShiftIns);        // DAVE from the field
  keys.push_back(kKeyShiftIns);        // again: refused silently
  keys.push_back(KeyAlt('l'));         // receiver list: *TEAM, BOB, DAVE
  keys.push_back(kKeyHome);
  keys.push_back(kKeyShiftDown);       // marks *TEAM and BOB
  keys.push_back(kKeyShiftIns);
  keys.push_back(KeyAlt('t'));         // To: List: *TEAM, BOB, C, DAVE
  keys.push_back(kKeyEnd);
  keys.push_back(kKeyShiftDel);        // DAVE goes
  keys.push_back(KeyAlt('t'));         // the accelerator took the focus to its button
  keys.push_back(kKeyHome);
  keys.push_back(kKeyEnter);           // *TEAM into the field, being edited
  keys.push_back(kKeyPadMinus);
  for (KeyCode k : Typed("*CREW")) keys.push_back(k);
  keys.push_back(kKeyEnter);           // replaces *TEAM
  EXPECT_EQ(RunSeen(ToListField::kTo, text, keys, {kKeyF10}), 1);
  EXPECT_TRUE(Seen("*CREW")) << gSeen;
  EXPECT_EQ(text, "*CREW,BOB,C");
}

TEST_F(CreateToListTest, EmptyListEmptiesTheField) {
  std::string text = "A";
  EXPECT_EQ(Run(ToListField::kTo, text, {KeyAlt('t'), kKeyHome, kKeyShiftDel, kKeyF10}), 1);
  EXPECT_EQ(text, "");
}

}  // namespace
