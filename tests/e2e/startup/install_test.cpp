// cmake --install lays out the tree, and the installed client runs from it
// with no variable naming its library or data.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/installation.h"
#include "tests/harness/e2e.h"

namespace {

namespace fs = std::filesystem;

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class InstalledTree : public ::testing::Test {
 protected:
  void SetUp() override {
    prefix_ = inst_.Path("prefix");
    // Every file is in the one default component; naming it makes cmake
    // list them in install_manifest_Unspecified.txt, leaving alone the
    // install_manifest.txt of a real install from this tree (which
    // uninstalling reads).
    ASSERT_EQ(Shell("'" CMAKE_COMMAND "' --install '" ORVEL_BINARY_DIR "' --component Unspecified --prefix '" + prefix_ +
                    "' >'" + inst_.Path("install.log") + "' 2>&1"),
              0)
        << Slurp(inst_.Path("install.log"));
  }
  Installation inst_;
  std::string prefix_;
};

TEST_F(InstalledTree, LaysOutProgramsLibraryDataDocumentationAndManPages) {
  const struct {
    const char* path;
    bool executable;
  } files[] = {
      {"bin/orvelvio", true},
      {"bin/quayadm", true},
      {"lib/orvel/quaynet.so", false},
      {"share/orvel/ORVELSYS.INI", false},
      {"share/orvel/MAIL.INI", false},
      {"share/doc/orvel/README.md", false},
      {"share/doc/orvel/docs/DEVELOPING.md", false},
      {"share/doc/orvel/docs/mailroom-design.md", false},
      {"share/doc/orvel/docs/user-guide.md", false},
      {"share/doc/orvel/docs/admin-guide.md", false},
      {"share/doc/orvel/LICENSE", false},
      {"share/doc/orvel/CHANGELOG.md", false},
      {"share/man/man1/orvelvio.1", false},
      {"share/man/man8/quayadm.8", false},
  };
  for (const auto& f : files) {
    const std::string path = prefix_ + "/" + f.path;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0) << f.path;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << f.path;
    EXPECT_EQ((st.st_mode & S_IXUSR) != 0, f.executable) << f.path;
  }
  // Nothing of the tests or the build's helpers.
  for (const auto& entry : fs::recursive_directory_iterator(prefix_ + "/bin"))
    EXPECT_TRUE(entry.path().filename() == "orvelvio" || entry.path().filename() == "quayadm")
        << entry.path();
}

TEST_F(InstalledTree, ManPagesRenderWithoutWarnings) {
  if (Shell("command -v man >/dev/null 2>&1") != 0) {
    std::cout << "man-db is not installed: the pages are not rendered\n";
    return;
  }
  for (const char* page : {"share/man/man1/orvelvio.1", "share/man/man8/quayadm.8"}) {
    const std::string out = inst_.Path("man.out"), err = inst_.Path("man.err");
    ASSERT_EQ(Shell("MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l '" + prefix_ + "/" + page + "' >'" +
                    out + "' 2>'" + err + "'"),
              0)
        << page;
    EXPECT_EQ(Slurp(err), "") << page;
    EXPECT_NE(Slurp(out).find("SYNOPSIS"), std::string::npos) << page;
  }
}

// What each page must tell: its sections and the switches and variables a
// reader looks up there.
TEST_F(InstalledTree, ManPagesHaveTheirSectionsSwitchesAndVariables) {
  const struct {
    const char* page;
    std::vector<std::string> holds;
  } pages[] = {
      {"share/man/man1/orvelvio.1",
       {".SH ENVIRONMENT", ".SH FILES", ".SH EXAMPLES", ".SH USER GUIDE", ".B ORVEL_DEVICES", ".B ORVEL_SOUND",
        ".B ORVELSYS", "user\\-guide.md"}},
      {"share/man/man8/quayadm.8",
       {".SH ENVIRONMENT", ".SH FILES", ".SH EXAMPLE", ".BI \\-\\-app", ".B \\-\\-password\\-stdin",
        ".B ORVEL_MAILROOM", "adduser", "deluser", "admin\\-guide.md"}},
  };
  for (const auto& p : pages) {
    const std::string text = Slurp(prefix_ + "/" + p.page);
    for (const std::string& h : p.holds) EXPECT_NE(text.find(h), std::string::npos) << p.page << " lacks " << h;
  }
}

// The installed programs and library carry no debug information.
TEST_F(InstalledTree, ProgramsAndLibraryAreStripped) {
  if (Shell("command -v readelf >/dev/null 2>&1") != 0) GTEST_SKIP() << "readelf (binutils) is not installed";
  for (const char* f : {"bin/orvelvio", "bin/quayadm", "lib/orvel/quaynet.so"}) {
    const std::string sections = inst_.Path("sections.txt");
    ASSERT_EQ(Shell("readelf -S -W '" + prefix_ + "/" + f + "' >'" + sections + "'"), 0) << f;
    const std::string text = Slurp(sections);
    EXPECT_EQ(text.find(".debug_info"), std::string::npos) << f;
    EXPECT_EQ(text.find(".symtab"), std::string::npos) << f;
  }
}

// The installed client: no OS2_DISPATCHER, no variable for the library or
// the help file; it finds both in its own tree.
TEST_F(InstalledTree, InstalledClientShowsItsMailbox) {
  const std::string quayadm = prefix_ + "/bin/quayadm";
  ASSERT_EQ(Shell("'" + quayadm + "' init '" + inst_.Path("mailroom") + "' >/dev/null"), 0);
  ASSERT_EQ(Shell("'" + quayadm + "' -m '" + inst_.Path("mailroom") + "' add ALICE </dev/null >/dev/null"), 0);
  inst_.WriteIni("ORVELSYS.INI", "DATA=" + inst_.Path("mailroom") + "\nUSERS_DIR=" + inst_.Path("users") +
                                     "\nMAILBOXPATH=" + inst_.Path("mailboxes") + "\n");
  inst_.WriteIni("users/ALICE/NAME.TXT", "ALICE\n");
  inst_.WriteIni("users/ALICE/mail.ini", "WARN_DELETE=Y\n");
  fs::create_directories(inst_.Path("mailboxes"));
  e2e::Terminal term;
  const mode_t saved = umask(0);  // the child inherits it
  const bool started = term.Start({prefix_ + "/bin/orvelvio", "alice"}, {"ORVELSYS=" + inst_.Root(), "ORVEL_SOUND=none"});
  umask(saved);
  ASSERT_TRUE(started);
  ASSERT_TRUE(term.WaitForText("Mailbox: ALICE")) << term.ScreenText();
  if (fs::exists(prefix_ + "/share/orvel/ORVELVIO.HLP")) {
    term.Press(e2e::Key::kF1);
    EXPECT_TRUE(term.WaitForText("ON-LINE HELP")) << term.ScreenText();
    term.Press(e2e::Key::kEsc);
  } else {
    std::cout << "no help file is built yet: F1 is not tried\n";
  }
  term.Signal(SIGTERM);
  EXPECT_TRUE(term.WaitForExit(5000, nullptr));
  // The mailbox the client made is its owner's alone, whatever the umask.
  struct stat st {};
  ASSERT_EQ(::stat(inst_.Path("mailboxes/ALICE0").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  ASSERT_EQ(::stat(inst_.Path("mailboxes/ALICE0/MAILBOX.IDX").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

}  // namespace
