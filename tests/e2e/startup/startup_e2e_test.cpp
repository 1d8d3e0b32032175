// The real program in a pseudo-terminal: banner, start-up failures with
// their messages and exit codes, and the user's screen given back.
#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/installation.h"
#include "tests/harness/e2e.h"

namespace {

constexpr const char kUserScreen[] = "user's own screen before orvelvio";

class StartupE2E : public ::testing::Test {
 protected:
  // Starts orvelvio with ORVELSYS pointing at the installation; the
  // terminal first shows a line of the user's own.
  void Start(const std::vector<std::string>& args = {}, std::vector<std::string> env = {},
             const std::string& program = ORVELVIO_PATH) {
    term_.Print(kUserScreen);
    term_.Print("\r\n");
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    env.push_back("ORVELSYS=" + inst_.Root());
    env.push_back("ORVEL_DRIVES=C=/,T=" + inst_.Root());
    ASSERT_TRUE(term_.Start(argv, env));
  }
  int ExitCode() {
    int code = -1;
    EXPECT_TRUE(term_.WaitForExit(5000, &code)) << term_.ScreenText();
    return code;
  }
  // Dismisses a box showing `text`, then expects exit code 1 and the
  // user's screen back.
  // stderrText: what standard error says instead, when it names a host
  // path where the box shows the DOS form.
  void ExpectBoxThenFailure(const std::string& text, const std::string& stderrText = "") {
    ASSERT_TRUE(term_.WaitForText(text)) << term_.ScreenText();
    EXPECT_TRUE(term_.WaitForText("SORRY!", 100)) << term_.ScreenText();
    EXPECT_TRUE(term_.WaitForText("F10-Ok", 100)) << term_.ScreenText();
    term_.Press(e2e::Key::kEnter);
    EXPECT_EQ(ExitCode(), 1);
    EXPECT_TRUE(term_.WaitForText(kUserScreen, 1000)) << term_.ScreenText();
    // Said again on standard error, on the restored screen.
    EXPECT_TRUE(WaitForStderr("orvelvio: " + (stderrText.empty() ? text : stderrText))) << term_.ScreenText();
  }
  // The restored screen wraps standard error's long line at 80 columns.
  bool WaitForStderr(const std::string& text) {
    return term_.WaitUntil([&] {
      std::string screen = term_.ScreenText();
      std::erase(screen, '\n');
      return screen.find(text) != std::string::npos;
    }, 1000, text);
  }
  // A library of the build is named through a link in the installation,
  // so the value fits whatever the clone's path.
  void WriteSystemIni(const std::string& dispatcher, const std::string& data,
                      const std::string& extra = "") {
    const std::string library = dispatcher.front() == '/' ? inst_.Link(dispatcher) : dispatcher;
    inst_.WriteIni("ORVELSYS.INI", "OS2_DISPATCHER=" + library + "\nDATA=" + data +
                                       "\nUSERS_DIR=" + inst_.Path("users") + "\n" + extra);
  }
  void AddUser(const std::string& name) {
    inst_.WriteIni("users/" + name + "/NAME.TXT", name + "\n");
    inst_.WriteIni("users/" + name + "/mail.ini", "WARN_DELETE=Y\n");
  }

  Installation inst_;
  e2e::Terminal term_;
};

TEST_F(StartupE2E, BannerLinesComeInOrderBeforeTheFullScreen) {
  ASSERT_TRUE(inst_.MakeMailroom({"ALICE"}));
  WriteSystemIni(QUAYNET_PATH, inst_.Path("mailroom"));
  AddUser("ALICE");
  Start({}, {"ORVELUSER=alice"});
  ASSERT_TRUE(term_.WaitForText("Status")) << term_.ScreenText();
  const std::string& out = term_.Output();
  const auto product = out.find("Malvorn Orvel for OS/2 Version");
  const auto initializing = out.find("Initializing.");
  const auto fullScreen = out.find("\x1b[?1049h");
  ASSERT_NE(product, std::string::npos);
  ASSERT_NE(initializing, std::string::npos);
  ASSERT_NE(fullScreen, std::string::npos);
  EXPECT_LT(product, initializing);
  EXPECT_LT(initializing, fullScreen);
  term_.Signal(SIGTERM);
  int code = 0;
  EXPECT_TRUE(term_.WaitForExit(5000, &code));
  EXPECT_TRUE(term_.WaitForText(kUserScreen, 1000)) << term_.ScreenText();
  EXPECT_TRUE(term_.WaitForText("Initializing.", 1000)) << term_.ScreenText();
}

TEST_F(StartupE2E, NoDispatcherSetting) {
  ASSERT_TRUE(inst_.MakeMailroom({"ALICE"}));
  inst_.WriteIni("ORVELSYS.INI", "DATA=" + inst_.Path("mailroom") + "\n");
  // A copy of the program with no library beside it: nothing to fall back on.
  const std::string lonely = inst_.Path("bin/orvelvio");
  std::filesystem::create_directories(inst_.Path("bin"));
  std::filesystem::copy_file(ORVELVIO_PATH, lonely);
  Start({"alice"}, {}, lonely);
  ExpectBoxThenFailure("Unable to locate the OS/2 Dispatcher DLL");
  EXPECT_TRUE(term_.WaitForText("DLL (OS2_DISPATCHER=not set)", 100)) << term_.ScreenText();
}

TEST_F(StartupE2E, NoDispatcherSettingTakesTheLibraryOfTheProgramsTree) {
  ASSERT_TRUE(inst_.MakeMailroom({"ALICE"}));
  inst_.WriteIni("ORVELSYS.INI", "DATA=" + inst_.Path("mailroom") + "\nUSERS_DIR=" +
                                     inst_.Path("users") + "\n");
  AddUser("ALICE");
  Start({"alice"});
  ASSERT_TRUE(term_.WaitForText("Status")) << term_.ScreenText();
  EXPECT_TRUE(term_.WaitForText("ALICE", 1000)) << term_.ScreenText();
  term_.Signal(SIGTERM);
  EXPECT_TRUE(term_.WaitForExit(5000, nullptr));
}

TEST_F(StartupE2E, LibraryWithoutChangePassword) {
  ASSERT_TRUE(inst_.MakeMailroom({"ALICE"}));
  WriteSystemIni(PARTIAL_QUAYNET_PATH, inst_.Path("mailroom"));
  Start({"alice"});
  ExpectBoxThenFailure("Dispatcher is not installed.");
}

TEST_F(StartupE2E, MailroomWithoutNamesDat) {
  inst_.Write("empty/README", "no names here");
  WriteSystemIni(QUAYNET_PATH, "t:\\empty");
  Start({"alice"});
  // The box: the path as the settings reader upper-cased it, with the
  // dispatcher's trailing backslash; standard error: the host's path.
  ExpectBoxThenFailure("File NAMES.DAT not found in T:\\EMPTY\\",
                       "File NAMES.DAT not found in " + inst_.Path("empty/"));
  EXPECT_TRUE(WaitForStderr("[ORVELSYS.INI: " + inst_.Path("ORVELSYS.INI") + "]")) << term_.ScreenText();
}

TEST_F(StartupE2E, NoMailIniAndNoUser) {
  ASSERT_TRUE(inst_.MakeMailroom({"ALICE"}));
  WriteSystemIni(QUAYNET_PATH, inst_.Path("mailroom"));
  Start();
  ExpectBoxThenFailure("Unable to determine login name.");
}

TEST_F(StartupE2E, KnownUserWithoutMailIni) {
  ASSERT_TRUE(inst_.MakeMailroom({"ALICE"}));
  WriteSystemIni(QUAYNET_PATH, inst_.Path("mailroom"));
  Start({"bob"});
  ExpectBoxThenFailure("Unable to find MAIL.INI.");
}

// A setting cut to its 71 characters says so; the failure it then causes
// is the one repeated on standard error, not the warning.
TEST_F(StartupE2E, CutSettingIsReportedWithItsLine) {
  ASSERT_TRUE(inst_.MakeMailroom({"ALICE"}));
  WriteSystemIni("T:\\" + std::string(75, 'Q') + ".SO", inst_.Path("mailroom"));
  AddUser("ALICE");
  Start({"alice"});
  ASSERT_TRUE(term_.WaitForText("Illegal value in MAIL.INI on line 1")) << term_.ScreenText();
  term_.Press(e2e::Key::kEnter);
  ExpectBoxThenFailure("Unable to locate the OS/2 Dispatcher DLL");
  EXPECT_FALSE(term_.WaitForText("orvelvio: Illegal value", 100)) << term_.ScreenText();
}

// A MAIL.INI that cannot be read (here a directory, which even root
// cannot read as a file): no box, and the path named.
TEST_F(StartupE2E, UnreadableMailIniIsNamed) {
  ASSERT_TRUE(inst_.MakeMailroom({"ALICE"}));
  WriteSystemIni(QUAYNET_PATH, inst_.Path("mailroom"), "COLOR=9\n");  // a warning first
  std::filesystem::create_directories(inst_.Path("MAILDIR"));
  Start({"/IT:\\MAILDIR", "alice"});
  ASSERT_TRUE(term_.WaitForText("Illegal value in MAIL.INI on line 4")) << term_.ScreenText();
  term_.Press(e2e::Key::kEnter);
  EXPECT_EQ(ExitCode(), 1);
  EXPECT_TRUE(term_.WaitForText(kUserScreen, 1000)) << term_.ScreenText();
  EXPECT_TRUE(term_.WaitForText("orvelvio: cannot read the settings file T:\\MAILDIR", 1000))
      << term_.ScreenText();
}

// NAME.TXT as `echo ALICE > NAME.TXT` writes it.
TEST_F(StartupE2E, NameTxtEndedByALineFeedFindsTheUser) {
  ASSERT_TRUE(inst_.MakeMailroom({"ALICE"}));
  WriteSystemIni(QUAYNET_PATH, inst_.Path("mailroom"));
  inst_.Write("users/ALICE/NAME.TXT", "ALICE\n");
  inst_.WriteIni("users/ALICE/mail.ini", "WARN_DELETE=Y\n");
  Start({"alice"});
  ASSERT_TRUE(term_.WaitForText("Mailbox: ALICE")) << term_.ScreenText();
  term_.Signal(SIGTERM);
  EXPECT_TRUE(term_.WaitForExit(5000, nullptr));
}

// Without a MAILBOXPATH of its own the mailbox is made beside MAIL.INI,
// never at the root (the harness fails any write outside the test's
// directory).
TEST_F(StartupE2E, MailboxWithoutMailboxPathGoesBesideMailIni) {
  const struct {
    const char* name;
    const char* systemExtra;   // added to ORVELSYS.INI
    const char* mailIni;       // the user's MAIL.INI
    bool startInUserDir;       // started there with /IMAIL.INI
  } cases[] = {
      {"no key", "", "WARN_DELETE=Y\n", false},
      {"empty in ORVELSYS.INI", "MAILBOXPATH=\n", "WARN_DELETE=Y\n", false},
      {"empty in MAIL.INI", "", "MAILBOXPATH=\nWARN_DELETE=Y\n", false},
      {"MAIL.INI named in the start directory", "", "WARN_DELETE=Y\n", true},
  };
  ASSERT_TRUE(inst_.MakeMailroom({"ALICE"}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(inst_.Path("users"));
    WriteSystemIni(QUAYNET_PATH, inst_.Path("mailroom"), c.systemExtra);
    inst_.WriteIni("users/ALICE/NAME.TXT", "ALICE\n");
    inst_.WriteIni("users/ALICE/mail.ini", c.mailIni);
    e2e::Terminal term;
    std::vector<std::string> argv = {ORVELVIO_PATH, "alice"};
    if (c.startInUserDir) argv.insert(argv.begin() + 1, "/IMAIL.INI");
    ASSERT_TRUE(term.Start(argv, {"ORVELSYS=" + inst_.Root()}, c.startInUserDir ? inst_.Path("users/ALICE") : ""));
    ASSERT_TRUE(term.WaitForText("Mailbox: ALICE")) << term.ScreenText();
    term.Signal(SIGTERM);
    EXPECT_TRUE(term.WaitForExit(5000, nullptr));
    EXPECT_TRUE(std::filesystem::is_regular_file(inst_.Path("users/ALICE/ALICE0/MAILBOX.IDX")));
  }
}

TEST_F(StartupE2E, FailuresSayWhatTheyConcern) {
  ASSERT_TRUE(inst_.MakeMailroom({"ALICE"}));
  WriteSystemIni(QUAYNET_PATH, inst_.Path("mailroom"));
  Start({"bob"});
  ExpectBoxThenFailure("Unable to find MAIL.INI.");
  EXPECT_TRUE(term_.WaitForText("(user BOB, USERS_DIR=", 100)) << term_.ScreenText();
}

// Terminals the full screen cannot run on are named for what they are.
TEST_F(StartupE2E, TerminalTypesThatCannotRunTheScreen) {
  const struct {
    const char* term;
    const char* says;
  } cases[] = {
      {"", "orvelvio: TERM is not set"},
      {"no-such-terminal-type", "orvelvio: unknown terminal type TERM=no-such-terminal-type"},
      {"dumb", "orvelvio: the terminal TERM=dumb cannot move the cursor"},
  };
  for (const auto& c : cases) {
    e2e::Terminal term;
    ASSERT_TRUE(term.Start({ORVELVIO_PATH, "alice"}, {std::string("TERM=") + c.term, "ORVELSYS=" + inst_.Root()}));
    int code = -1;
    ASSERT_TRUE(term.WaitForExit(5000, &code)) << c.term;
    EXPECT_EQ(code, 1) << c.term;
    EXPECT_NE(term.ScreenText().find(c.says), std::string::npos) << c.term << "\n" << term.ScreenText();
    EXPECT_EQ(term.ScreenText().find("must be a terminal"), std::string::npos) << c.term;
  }
}

// 80x24: the program asks for 80x25 and goes on when the terminal obeys;
// otherwise it says what it found and what to do.
TEST_F(StartupE2E, ShortTerminalIsAskedToGrow) {
  ASSERT_TRUE(inst_.MakeMailroom({"ALICE"}));
  WriteSystemIni(QUAYNET_PATH, inst_.Path("mailroom"));
  AddUser("ALICE");
  for (const bool obeys : {true, false}) {
    e2e::Terminal term(80, 24);
    term.AcceptResizeRequests(obeys);
    ASSERT_TRUE(term.Start({ORVELVIO_PATH, "alice"},
                           {"ORVELSYS=" + inst_.Root(), "ORVEL_DRIVES=C=/,T=" + inst_.Root()}));
    if (obeys) {
      ASSERT_TRUE(term.WaitForText("Mailbox: ALICE")) << term.ScreenText();
      EXPECT_EQ(term.Rows(), 25);
      EXPECT_NE(term.Output().find("\x1b[8;25;80t"), std::string::npos);
      term.Signal(SIGTERM);
      EXPECT_TRUE(term.WaitForExit(5000, nullptr));
    } else {
      int code = -1;
      ASSERT_TRUE(term.WaitForExit(5000, &code));
      EXPECT_EQ(code, 1);
      // The line wraps at the terminal's edge: read the rows as one.
      std::string screen = term.ScreenText();
      std::erase(screen, '\n');
      EXPECT_NE(screen.find("this one has 80 columns by 24 rows."), std::string::npos) << screen;
      EXPECT_NE(screen.find("and start again."), std::string::npos) << screen;
      EXPECT_EQ(term.Output().find("\x1b[?1049h"), std::string::npos);
    }
  }
}

TEST_F(StartupE2E, PoolSwitches) {
  const struct { const char* sw; const char* text; } cases[] = {
      {"/M10", "Malvorn Orvel for OS/2 needs at least 25K of memory."},
      {"/M2000", "Your system does not have enough free memory."},
  };
  for (const auto& c : cases) {
    e2e::Terminal term;
    term.Print(kUserScreen);
    term.Print("\r\n");
    ASSERT_TRUE(term.Start({ORVELVIO_PATH, c.sw}, {"ORVELSYS=" + inst_.Root()}));
    int code = -1;
    ASSERT_TRUE(term.WaitForExit(5000, &code)) << c.sw;
    EXPECT_EQ(code, 1) << c.sw;
    EXPECT_NE(term.ScreenText().find(c.text), std::string::npos) << c.sw << "\n" << term.ScreenText();
    EXPECT_EQ(term.Output().find("Initializing."), std::string::npos) << c.sw;
    EXPECT_EQ(term.Output().find("\x1b[?1049h"), std::string::npos) << c.sw;
  }
}

}  // namespace
