// The write guard: what a program started by the harness may not do
// outside the test's directories, and that the test is failed for it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/harness/e2e.h"

namespace {

namespace fs = std::filesystem;

class WriteGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = e2e::MakeTestDir("guard");
    inside_ = root_ + "/inside";
    outside_ = root_ + "/outside";
    fs::create_directories(inside_);
    fs::create_directories(outside_);
    std::ofstream(outside_ + "/kept") << "kept\n";
  }
  void TearDown() override { fs::remove_all(root_); }

  // Runs a shell command in the inside directory, which is all the
  // program is told of; the outside one is reached by "../outside".
  std::vector<std::string> Run(const std::string& command, int* code) {
    e2e::Terminal term;
    EXPECT_TRUE(term.Start({"/bin/sh", "-c", command}, {}, inside_));
    EXPECT_TRUE(term.WaitForExit(10000, code)) << command;
    return term.TakeRefusedWrites();
  }

  std::string root_, inside_, outside_;
};

TEST_F(WriteGuardTest, WritesOutsideAreRefusedAndNamed) {
  const struct {
    const char* command;
    const char* refused;  // relative to the outside directory
    const char* absent;   // left absent ("" for none)
  } cases[] = {
      {"echo x > ../outside/new", "new", "new"},
      {"echo x >> ../outside/kept", "kept", ""},
      {"mkdir ../outside/dir", "dir", "dir"},
      {"rm -f ../outside/kept", "kept", ""},
      {"mv ../outside/kept ../outside/moved", "kept", "moved"},
      {"ln -s kept ../outside/link", "link", "link"},
      {"cd ../outside && touch made", "made", "made"},
      {"cp /dev/null ./../outside/../outside/copy", "copy", "copy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    int code = 0;
    const std::vector<std::string> refused = Run(c.command, &code);
    EXPECT_NE(code, 0);
    ASSERT_FALSE(refused.empty());
    EXPECT_NE(refused.front().find(" " + outside_ + "/" + c.refused + " "), std::string::npos) << refused.front();
    if (*c.absent) {
      EXPECT_FALSE(fs::exists(fs::symlink_status(outside_ + "/" + c.absent)));
    }
    EXPECT_EQ(fs::file_size(outside_ + "/kept"), 5u);
  }
}

TEST_F(WriteGuardTest, ReadsAndTheTestsOwnDirectoriesAreLeftAlone) {
  const std::string named = e2e::MakeTestDir("guard-named");
  const std::string commands[] = {
      "cat ../outside/kept > copy && mkdir sub && mv copy sub/moved && rm sub/moved && rmdir sub",
      "echo x > /dev/null && ls ../outside > listing",
      // Making what is there already changes nothing.
      "mkdir -p \"$PWD/sub/dir\" && mkdir -p \"$PWD/sub/dir\"",
      // A directory named in the environment is the test's too.
      "echo x > \"$NAMED/file\" && ln -s file \"$NAMED/link\"",
  };
  for (const std::string& command : commands) {
    e2e::Terminal term;
    ASSERT_TRUE(term.Start({"/bin/sh", "-c", command}, {"NAMED=" + named}, inside_));
    int code = -1;
    ASSERT_TRUE(term.WaitForExit(10000, &code));
    EXPECT_EQ(code, 0) << command << "\n" << term.ScreenText();
    EXPECT_TRUE(term.TakeRefusedWrites().empty()) << command;
  }
  EXPECT_TRUE(fs::is_regular_file(named + "/file"));
  fs::remove_all(named);
}

TEST_F(WriteGuardTest, ARefusedWriteFailsTheTest) {
  EXPECT_NONFATAL_FAILURE(
      {
        e2e::Terminal term;
        ASSERT_TRUE(term.Start({"/bin/sh", "-c", "echo x > ../outside/new"}, {}, inside_));
        term.WaitForExit(10000, nullptr);
      },
      "wrote outside the test's directories: open " + outside_ + "/new");
}

// Programs the program starts inherit the guard.
TEST_F(WriteGuardTest, ChildrenOfTheProgramAreGuardedToo) {
  int code = 0;
  const std::vector<std::string> refused = Run("sh -c 'sh -c \"echo x > ../outside/deep\"'", &code);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_NE(refused[0].find(outside_ + "/deep"), std::string::npos) << refused[0];
}

}  // namespace
