// The ON-LINE HELP dialog's handler on the real dialog definition: the
// topic of the help context, topic 2 when the context has none, an empty
// viewer when neither exists, and the menu keys while it is up.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "shell/help/help_context.h"
#include "shell/help/help_dialog.h"
#include "helpfile/help_file.h"
#include "shell/help/help_viewer.h"
#include "shell/core/mailbox_screen_state.h"
#include "shell/menu/menu_bar.h"
#include "tests/support/toolkit_fixture.h"
#include "tools/helpc/help_compiler.h"
#include "ui/table/table.h"

namespace {

using namespace toolkit_test;

HelpViewerState gSeen{};
bool gKeysWhileUp = true;
int gViewDepthWhileUp = -1;
bool gRunningWhileUp = false;

// Looks at the viewer when Esc arrives (Esc-Done then closes the dialog)
// or when the script is used up (the dialog is ended here).
int16_t Inspect(UiEvent* ev) {
  const bool esc = ev->op == EvKey && ev->w1 == static_cast<int16_t>(kKeyEsc);
  if (!esc && ev->op != kEvScriptEnd) return 0;
  HelpViewerQuery(220, &gSeen);
  gKeysWhileUp = MenuKeysEnabled();
  gViewDepthWhileUp = gScreen.viewDepth;
  gRunningWhileUp = HelpRunning();
  return esc ? 0 : 1;
}

class HelpDialogTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    ASSERT_EQ(HelpViewerRegister(), 0);
    DlgInstall(kDlgHelp, DialogTableDef(kDlgHelp), kPalettePopup);
    DlgSetHandler(kDlgHelp, HelpDialogHandler);
    DlgSetEventHook(Inspect);
    dir_ = std::filesystem::temp_directory_path() / ("orvel-help-dialog-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    setenv("ORVELDATA", dir_.c_str(), 1);
    gSeen = HelpViewerState{};
  }
  void TearDown() override {
    unsetenv("ORVELDATA");
    std::filesystem::remove_all(dir_);
    MenuSetKeysEnabled(true);
    ToolkitTest::TearDown();
  }
  void Write(const std::string& source) {
    const helpc::Result r = helpc::Compile({{"d.help", source}}, kHelpTextWidth);
    ASSERT_TRUE(r.errors.empty()) << r.errors.front();
    std::ofstream(dir_ / kHelpFileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(r.bytes.data()), static_cast<std::streamsize>(r.bytes.size()));
  }
  std::filesystem::path dir_;
};

TEST_F(HelpDialogTest, ShowsTheContextsTopicOrTopicTwoOrNothing) {
  struct Case {
    const char* source;
    int16_t context;
    const char* title;  // "" for an empty viewer
  };
  const Case cases[] = {
      {"@topic 23 : Subject\nsubject\n@topic 2 : None\nnone\n", 23, "Subject"},
      {"@topic 23 : Subject\nsubject\n@topic 2 : None\nnone\n", 24, "None"},
      {"@topic 23 : Subject\nsubject\n", 24, ""},
      {"@topic -11027 : Delete\ndelete?\n@topic 2 : None\nnone\n", -11027, "Delete"},
  };
  for (const Case& c : cases) {
    Write(c.source);
    HelpContextReset(1);
    HelpContextPush(c.context);
    InputScriptKey(kKeyEsc);
    ASSERT_EQ(DlgRun(kDlgHelp), 0);
    EXPECT_EQ(std::string(gSeen.title), c.title) << c.context;
    EXPECT_EQ(gSeen.hasTopic, *c.title != '\0') << c.context;
    // The dialog gave its entry back.
    EXPECT_EQ(HelpContextDepth(), 2) << c.context;
    EXPECT_EQ(HelpContextTop(), c.context);
  }
}

TEST_F(HelpDialogTest, TopicsAndPreviousButtonsAndTheMenuKeys) {
  Write("@topic list 1 : List\n[go](2)\n@topic 2 : None\nnone\n@topic 9 : Nine\nnine\n");
  for (bool before : {true, false}) {
    MenuSetKeysEnabled(before);
    HelpContextReset(9);
    InputScriptKey(kKeyF1);   // F1-Topics: the list, topic 9 on the history
    InputScriptKey(kKeyEnter);  // follow its link to topic 2
    InputScriptKey(kKeyF10);  // back to the list
    ASSERT_EQ(DlgRun(kDlgHelp), 0);
    EXPECT_EQ(std::string(gSeen.title), "List");
    EXPECT_EQ(gSeen.historyDepth, 1);
    EXPECT_FALSE(gKeysWhileUp);
    // Esc-Done puts the switch back as it was.
    MenuSetKeysEnabled(before);
    InputScriptKey(kKeyEsc);
    ASSERT_EQ(DlgRun(kDlgHelp), 0);
    EXPECT_EQ(MenuKeysEnabled(), before);
  }
}

// The help command: the screen counts as a view while help is up.
TEST_F(HelpDialogTest, HelpCountsAsAViewWhileUp) {
  Write("@topic 7 : Seven\nseven\n@topic 2 : None\nnone\n");
  HelpContextReset(7);
  gScreen.viewDepth = 0;
  InputScriptKey(kKeyEsc);
  HelpRun();
  EXPECT_EQ(gViewDepthWhileUp, 1);
  EXPECT_TRUE(gRunningWhileUp);
  EXPECT_EQ(std::string(gSeen.title), "Seven");
  EXPECT_EQ(gScreen.viewDepth, 0);
  EXPECT_FALSE(HelpRunning());
}

}  // namespace
