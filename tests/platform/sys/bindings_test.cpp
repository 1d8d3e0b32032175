// The binding file: who owns it and who may write it decide whether it is
// read at all, since anyone who can change it could bind a name to
// themselves or unbind it.
#include "platform/sys/bindings.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "tests/harness/test_dir.h"

namespace {

namespace fs = std::filesystem;
using plat::BindingsState;
using plat::LoginVerdict;

// Reading this must drop the comment, the blank line and the carriage return. Two bindings remain:
// alice to ALICE, and nobody to FRONT DESK. The first space ends the Unix user, and later spaces
// belong to the name, which comes back in capitals.
const char kGood[] = "# a comment\nalice ALICE\n\nnobody front desk\r\n";

// The unnamed stream closes at the end of its statement, so the bytes are written before the mode
// changes. The explicit chmod is needed because the umask cuts the mode a new file gets, and 0664
// or 0646 could otherwise lose the very bit a case is about. A failed assertion returns from this
// helper alone; the caller runs on with the test marked as failed.
void WriteFile(const std::string& path, const std::string& bytes, mode_t mode) {
  std::ofstream(path, std::ios::binary) << bytes;
  ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

// Binary mode and raw buffer iterators skip no white space, so the result can be compared byte for
// byte. A file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class BindingsFileTest : public ::testing::Test {
 protected:
  // A skip returns from SetUp at once and keeps the test body from running, but TearDown still
  // runs. That is why top_ is set last and may still be empty there.
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root: only files root owns are trusted, and the cases chown to nobody";
    nobody_ = ::getpwnam("nobody");
    if (!nobody_) GTEST_SKIP() << "there is no user nobody to own the forged files";
    top_ = e2e::MakeTestDir("bindings");
  }
  void TearDown() override {
    // top_ is empty when SetUp skipped, and then there is no directory to remove.
    if (!top_.empty()) fs::remove_all(top_);
  }
  // Points into storage that belongs to the C library, so the fixture does not free it.
  const struct passwd* nobody_ = nullptr;
  std::string top_;
};

// Each case makes `dir/bindings` (and dir) one way and says what is read.
TEST_F(BindingsFileTest, OnlyAFileRootAloneMayWriteIsTrusted) {
  const struct {
    const char* name;
    // A std::function rather than a plain function pointer, because the cases that chown capture
    // the fixture to reach nobody_.
    std::function<void(const std::string& dir, const std::string& file)> make;
    BindingsState state;
    // Looked for as a substring of the reported problem. The empty string is found in any text, so
    // the trusted and absent cases put no demand on the message.
    const char* problem;
  } cases[] = {
      {"root 0644", [](auto&, auto& f) { WriteFile(f, kGood, 0644); }, BindingsState::kTrusted, ""},
      {"root 0600", [](auto&, auto& f) { WriteFile(f, kGood, 0600); }, BindingsState::kTrusted, ""},
      {"absent", [](auto&, auto&) {}, BindingsState::kAbsent, ""},
      {"group may write", [](auto&, auto& f) { WriteFile(f, kGood, 0664); }, BindingsState::kUntrusted,
       "may be written by others than root"},
      {"others may write", [](auto&, auto& f) { WriteFile(f, kGood, 0646); }, BindingsState::kUntrusted,
       "may be written by others than root"},
      {"owned by nobody",
       [&](auto&, auto& f) {
         // Contents and mode are those of the first trusted case, so the owner is the one thing
         // left that can cause the refusal.
         WriteFile(f, kGood, 0644);
         ASSERT_EQ(::chown(f.c_str(), nobody_->pw_uid, nobody_->pw_gid), 0);
       },
       BindingsState::kUntrusted, "is not owned by root"},
      {"symbolic link to a good file",
       [](auto& d, auto& f) {
         // The target would be trusted if it were read directly, so the refusal must come from the
         // link itself.
         WriteFile(d + "/real", kGood, 0644);
         fs::create_symlink(d + "/real", f);
       },
       BindingsState::kUntrusted, "is a symbolic link"},
      {"a directory", [](auto&, auto& f) { fs::create_directory(f); }, BindingsState::kUntrusted,
       "is not a regular file"},
      {"a FIFO", [](auto&, auto& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }, BindingsState::kUntrusted,
       "is not a regular file"},
      {"folder the group may write",
       [](auto& d, auto& f) {
         // The file is good and the folder is at fault: whoever may write a folder without the
         // sticky bit can rename or replace the files in it, whatever their own modes are.
         WriteFile(f, kGood, 0644);
         ::chmod(d.c_str(), 0775);
       },
       BindingsState::kUntrusted, "may be written by others than root"},
      {"absent from a folder others may write", [](auto& d, auto&) { ::chmod(d.c_str(), 0777); },
       BindingsState::kUntrusted, "may be written by others than root"},
      {"folder owned by nobody",
       [&](auto& d, auto& f) {
         // Again a good file in a bad folder. The owner of a folder can swap its entries or change
         // its mode, so the folder has to be root's as well.
         WriteFile(f, kGood, 0644);
         ASSERT_EQ(::chown(d.c_str(), nobody_->pw_uid, nobody_->pw_gid), 0);
       },
       BindingsState::kUntrusted, "is not owned by root"},
      {"sticky folder, as /tmp",
       [](auto& d, auto& f) {
         // Mode 01777 lets others write, yet the sticky bit stops them from removing or renaming a
         // file that root owns. The 0777 case above lacks that bit and is refused even with no
         // file there.
         WriteFile(f, kGood, 0644);
         ::chmod(d.c_str(), 01777);
       },
       BindingsState::kTrusted, ""},
      {"a line without a name", [](auto&, auto& f) { WriteFile(f, "alice ALICE\nbob\n", 0644); },
       BindingsState::kUntrusted, "line 2 has no Orvel name"},
      {"a name bound twice", [](auto&, auto& f) { WriteFile(f, "alice ALICE\nbob alice\n", 0644); },
       BindingsState::kUntrusted, "line 2 binds ALICE a second time"},
      {"a Unix user that is no name", [](auto&, auto& f) { WriteFile(f, "-x ALICE\n", 0644); },
       BindingsState::kUntrusted, "line 1 has no valid Unix user name"},
      {"a name too long", [](auto&, auto& f) { WriteFile(f, "alice " + std::string(24, 'A') + "\n", 0644); },
       BindingsState::kUntrusted, "line 1 has no valid Orvel name"},
  };
  // Numbers the directories 0, 1, 2 and so on, so that no case sees the files or modes of the one
  // before.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = top_ + "/" + std::to_string(n++);
    const std::string file = dir + "/bindings";
    ASSERT_TRUE(fs::create_directory(dir));
    // Sets the starting mode whatever the umask is. It has to come before make, which may loosen
    // the mode or change the owner.
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    c.make(dir, file);
    const plat::BindingsFile f = plat::ReadBindings(file);
    EXPECT_EQ(f.state, c.state) << f.problem;
    EXPECT_NE(f.problem.find(c.problem), std::string::npos) << f.problem;
    // The trusted cases all write kGood, so one set of expected bindings serves them.
    if (c.state == BindingsState::kTrusted) {
      ASSERT_EQ(f.bindings.size(), 2u);
      EXPECT_EQ(f.bindings[0].unixUser, "alice");
      EXPECT_EQ(f.bindings[0].name, "ALICE");
      EXPECT_EQ(f.bindings[1].unixUser, "nobody");
      EXPECT_EQ(f.bindings[1].name, "FRONT DESK");
    } else {
      // One bad line discards the whole file: in "alice ALICE\nbob\n" the first line is well
      // formed, but its binding is not returned either.
      EXPECT_TRUE(f.bindings.empty());
    }
  }
}

// What quayadm writes, byte for byte, and that it reads back trusted.
TEST_F(BindingsFileTest, WrittenFileIsRootsModeSixFourFourAndReadsBack) {
  // The test does not create the etc folder before the call, so WriteBindings has to cope with a
  // path whose folder is not there yet.
  const std::string file = top_ + "/etc/bindings";
  // An empty string means success; otherwise the returned text shows up in the failure. "Alice"
  // goes in with small letters and is expected in the file as ALICE.
  ASSERT_EQ(plat::WriteBindings(file, {{"alice", "Alice"}, {"nobody", "FRONT DESK"}}), "");
  EXPECT_EQ(ReadFile(file),
            "# Orvel names bound to Unix accounts (quayadm bind): a bound name logs in\n"
            "# only in a client run by its account.  The Unix user, one space, the name.\n"
            "alice ALICE\n"
            "nobody FRONT DESK\n");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask drops the file type but keeps the set-id and sticky bits, so a stray one of those
  // would fail the comparison too.
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  EXPECT_EQ(st.st_uid, 0u);
  const plat::BindingsFile f = plat::ReadBindings(file);
  ASSERT_EQ(f.state, BindingsState::kTrusted) << f.problem;
  EXPECT_EQ(f.bindings.size(), 2u);
  // Counts the entries of the folder. One means the binding file stands there alone.
  EXPECT_EQ(std::distance(fs::directory_iterator(top_ + "/etc"), fs::directory_iterator()), 1)
      << "a temporary file was left behind";
}

// Builds the result of a reading by hand, without a file, so the verdict tests below need neither
// root nor a directory.
plat::BindingsFile Trusted(std::vector<plat::Binding> bindings) {
  return {BindingsState::kTrusted, "f", "", std::move(bindings)};
}

TEST(BindingsVerdict, ABoundNameLogsInOnlyForItsAccount) {
  const struct passwd* nobody = ::getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "there is no user nobody to bind names to";
  // The uid is handed to MayLogIn as an argument, so no process has to run under it. The second
  // one merely has to differ from nobody's.
  const uid_t them = nobody->pw_uid, other = them + 1;
  const plat::BindingsFile untrusted{BindingsState::kUntrusted, "g", "is not owned by root", {}};
  const plat::BindingsFile absent{};
  // A login is allowed when no file binds the name, or when the bindings found all lead to the
  // caller's uid. With ALICE bound to nobody in one file and to root in the other, nobody is
  // refused. A user that does not exist matches no uid, so that name is closed to all. One
  // untrusted file refuses even BOB, whom no file binds.
  const struct {
    const char* name;
    std::vector<plat::BindingsFile> files;
    std::string login;
    uid_t uid;
    LoginVerdict verdict;
  } cases[] = {
      {"no file", {absent}, "ALICE", other, LoginVerdict::kAllowed},
      {"name not bound", {Trusted({{"nobody", "BOB"}})}, "ALICE", other, LoginVerdict::kAllowed},
      {"its account", {Trusted({{"nobody", "ALICE"}})}, "ALICE", them, LoginVerdict::kAllowed},
      {"typed in lower case", {Trusted({{"nobody", "ALICE"}})}, "alice", other, LoginVerdict::kOtherAccount},
      {"another account", {Trusted({{"nobody", "ALICE"}})}, "ALICE", other, LoginVerdict::kOtherAccount},
      {"an account that is gone", {Trusted({{"nosuchuserhere", "ALICE"}})}, "ALICE", them, LoginVerdict::kOtherAccount},
      {"a second file cannot unbind", {Trusted({{"nobody", "ALICE"}}), absent}, "ALICE", other,
       LoginVerdict::kOtherAccount},
      {"both files must agree", {Trusted({{"nobody", "ALICE"}}), Trusted({{"root", "ALICE"}})}, "ALICE", them,
       LoginVerdict::kOtherAccount},
      {"an untrusted file stops every name", {Trusted({}), untrusted}, "BOB", other, LoginVerdict::kUntrustedFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(plat::MayLogIn(c.files, c.login, c.uid), c.verdict);
  }
}

}  // namespace
