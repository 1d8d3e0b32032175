// quayadm bind, unbind and add --unix-user, and how list, status and
// check show the bindings, on a binding file of the test's own.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/harness/test_dir.h"
#include "tests/support/shell_run.h"

namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary mode. A file that cannot be opened gives an empty string, so a
// missing binding file fails the comparison with the header rather than stopping the test.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The tests compare the file byte for byte against this text followed by the bindings, so a change
// to the header quayadm writes has to be made here too.
constexpr char kHeader[] =
    "# Orvel names bound to Unix accounts (quayadm bind): a bound name logs in\n"
    "# only in a client run by its account.  The Unix user, one space, the name.\n";

// Every test gets a fresh mailroom and points ORVEL_BINDINGS into its own directory, so the
// machine's real bindings are left alone. The variable is set before the first command because
// quayadm inherits it from this process.
class QuayadmBind : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root: the binding file is root's, so only root may bind";
    if (!::getpwnam("nobody")) GTEST_SKIP() << "there is no user nobody to bind a name to";
    top_ = e2e::MakeTestDir("bind");
    file_ = top_ + "/etc/bindings";
    ::setenv("ORVEL_BINDINGS", file_.c_str(), 1);
    ASSERT_EQ(Shell(std::string(QUAYADM_PATH) + " init " + top_ + "/room").code, 0);
  }
  void TearDown() override {
    ::unsetenv("ORVEL_BINDINGS");
    // TearDown also runs after a skip in SetUp, when top_ is still empty and there is nothing to
    // remove.
    if (!top_.empty()) fs::remove_all(top_);
  }
  // Standard input is /dev/null, so a command that wanted an answer could not leave the test
  // waiting at a terminal.
  ShellRun Adm(const std::string& args) {
    return Shell(std::string(QUAYADM_PATH) + " -m " + top_ + "/room " + args + " </dev/null");
  }
  std::string top_, file_;
};

// Each step: the command, its exit status, what it says, and the file after it.
TEST_F(QuayadmBind, BindUnbindAndAddWithAUnixUser) {
  // The steps share one mailroom and build on each other, so their order matters. BOB is first
  // refused for his unknown Unix user, and the plain add after that succeeds, which shows the
  // refusal registered nothing. Binding ANN again changes her line where it stands, from "nobody
  // ANN" to "root ANN", still ahead of BOB.
  const struct {
    std::string args;
    int code;
    std::string says;
    std::string file;  // the bindings after the header
  } steps[] = {
      {"add ann --unix-user nobody", 0, "ANN logs in only as the Unix user nobody\n", "nobody ANN\n"},
      {"add BOB --unix-user nosuchuser", 3, "there is no Unix user nosuchuser", "nobody ANN\n"},
      {"add BOB", 0, "added BOB", "nobody ANN\n"},
      {"bind bob root", 0, "BOB logs in only as the Unix user root\n", "nobody ANN\nroot BOB\n"},
      {"bind ANN root", 0, "ANN logs in only as the Unix user root (was nobody)", "root ANN\nroot BOB\n"},
      {"bind CAROL root", 3, "CAROL is not registered for MLNORVEL", "root ANN\nroot BOB\n"},
      {"bind ANN nosuchuser", 3, "there is no Unix user nosuchuser", "root ANN\nroot BOB\n"},
      {"bind ANN", 2, "bind needs USER UNIXUSER", "root ANN\nroot BOB\n"},
      {"unbind ann", 0, "ANN is no longer bound to a Unix user", "root BOB\n"},
      {"unbind ANN", 3, "ANN is not bound in " + file_, "root BOB\n"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.args);
    const ShellRun r = Adm(s.args);
    EXPECT_EQ(r.code, s.code) << r.out;
    EXPECT_NE(r.out.find(s.says), std::string::npos) << r.out;
    // The file is compared after refused steps as well, where it has to equal what the step before
    // left.
    EXPECT_EQ(Bytes(file_), kHeader + s.file);
  }
  const std::string list = Adm("list").out;
  EXPECT_NE(list.find("QUEUE     PASSWORD  UNIX USER\n"), std::string::npos) << list;
  EXPECT_NE(list.find("BOB00001  none      root\n"), std::string::npos) << list;
  // ANN was unbound by the steps but is still registered, so her line ends right after the
  // password column.
  EXPECT_NE(list.find("ANN00001  none\n"), std::string::npos) << list;
  const std::string status = Adm("status").out;
  EXPECT_NE(status.find("binding: BOB logs in only as the Unix user root\n"), std::string::npos) << status;
  EXPECT_EQ(status.find("binding: ANN"), std::string::npos) << status;
}

// A binding file that others may write is neither rewritten nor trusted:
// check reports it, and bind leaves it for the administrator to look at.
TEST_F(QuayadmBind, AFileOthersMayWriteIsReportedAndLeftAlone) {
  ASSERT_EQ(Adm("add ANN --unix-user nobody").code, 0);
  // A clean result before the chmod ties the later exit status 1 to the file's mode alone.
  ASSERT_EQ(Adm("check").code, 0);
  ASSERT_EQ(::chmod(file_.c_str(), 0664), 0);
  const std::string before = Bytes(file_);
  ShellRun r = Adm("check");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("problem: the binding file " + file_ +
                       " may be written by others than root: the client logs in no name until it is mended or removed\n"),
            std::string::npos)
      << r.out;
  r = Adm("bind ANN root");
  EXPECT_EQ(r.code, 3) << r.out;
  EXPECT_NE(r.out.find("mend or remove it by hand first"), std::string::npos) << r.out;
  r = Adm("add BOB --unix-user root");
  EXPECT_EQ(r.code, 3) << r.out;
  // The binding has to be found impossible before the name goes into the registry; otherwise BOB
  // would exist with no restriction on who may log in as him.
  EXPECT_EQ(Adm("list").out.find("BOB"), std::string::npos) << "registered without its binding";
  EXPECT_EQ(Bytes(file_), before);
}

}  // namespace
