// Renaming a file while holding it, in the directory whose names are looked
// up only as spelled and elsewhere: never a replace, never a missing file.
#include <gtest/gtest.h>

#include <string>

#include "platform/fs/dosfs.h"
#include "tests/support/temp_tree.h"

namespace {

using namespace plat;

class HeldRename : public ::testing::Test {
 protected:
  void SetUp() override {
    // The host spells the directory otherwise than the DOS paths do.
    tree.Dir("Room");
    tree.Dir("Room/SUB");
    for (const char* dir : {"Room/", "Room/SUB/"}) {
      tree.File(std::string(dir) + "A.DAT", "a bytes");
      tree.File(std::string(dir) + "B.DAT", "b bytes");
    }
  }
  void TearDown() override { SetExactDirectory(""); }

  fstest::TempTree tree;
  fstest::DriveMap drives{"C=/,T=" + tree.root()};
};

std::string Read(FileHandle h) {
  char buf[64] = {};
  std::uint32_t done = 0;
  std::int64_t position = 0;
  if (FileSeekHost(h, 0, 0, position) != 0 || FileReadHost(h, buf, sizeof buf, done) != 0) return "?";
  return std::string(buf, done);
}

TEST_F(HeldRename, RefusesAnExistingTargetAndAMissingSourceAndRenamesOtherwise) {
  const struct {
    const char* label;
    const char* exact;   // the exact directory, or none
    const char* dos;     // where the files are
    const char* host;
  } where[] = {
      {"in the exact directory", "T:\\ROOM", "T:\\ROOM\\", "Room/"},
      {"below the exact directory", "T:\\ROOM", "T:\\ROOM\\SUB\\", "Room/SUB/"},
      {"with no exact directory", "", "T:\\ROOM\\", "Room/"},
  };
  for (const auto& w : where) {
    SCOPED_TRACE(w.label);
    SetExactDirectory(w.exact);
    const std::string dos = w.dos, host = w.host;
    FileHandle h = 0;
    ASSERT_EQ(FileOpenHost(dos + "A.DAT", mode::kReadWrite | mode::kDenyAll, Disposition::OpenExisting, 0, h), 0);

    EXPECT_EQ(FileRenameHeldHost(h, dos + "A.DAT", dos + "B.DAT"), os2::kFileExists);
    EXPECT_EQ(tree.Read(host + "A.DAT"), "a bytes");
    EXPECT_EQ(tree.Read(host + "B.DAT"), "b bytes");

    EXPECT_EQ(FileRenameHeldHost(h, dos + "NONE.DAT", dos + "C.DAT"), os2::kFileNotFound);
    EXPECT_FALSE(tree.Exists(host + "C.DAT"));

    ASSERT_EQ(FileRenameHeldHost(h, dos + "A.DAT", dos + "C.DAT"), 0);
    EXPECT_FALSE(tree.Exists(host + "A.DAT"));
    EXPECT_EQ(tree.Read(host + "C.DAT"), "a bytes");
    EXPECT_EQ(FileHeldIsNamed(h, dos + "C.DAT"), 0);
    EXPECT_EQ(Read(h), "a bytes");
    // Still held: nobody else gets at it under its new name.
    FileHandle other = 0;
    EXPECT_EQ(FileOpenHost(dos + "C.DAT", mode::kRead | mode::kDenyNone, Disposition::OpenExisting, 0, other),
              os2::kSharingViolation);

    // The way back, as a failed count puts a message back.
    ASSERT_EQ(FileRenameHeldHost(h, dos + "C.DAT", dos + "A.DAT"), 0);
    EXPECT_EQ(tree.Read(host + "A.DAT"), "a bytes");
    EXPECT_FALSE(tree.Exists(host + "C.DAT"));
    EXPECT_EQ(FileCloseHost(h), 0);
    EXPECT_EQ(FileRenameHeldHost(h, dos + "A.DAT", dos + "C.DAT"), os2::kInvalidHandle);
    EXPECT_TRUE(tree.Exists(host + "A.DAT"));
  }
}

TEST_F(HeldRename, TheExactDirectoryKeepsTheHostsSpellingOfItself) {
  SetExactDirectory("t:\\room");
  FileHandle h = 0;
  ASSERT_EQ(FileOpenHost("T:\\ROOM\\B.DAT", mode::kReadWrite | mode::kDenyAll, Disposition::OpenExisting, 0, h), 0);
  ASSERT_EQ(FileRenameHeldHost(h, "T:\\Room\\B.DAT", "t:\\ROOM\\D.DAT"), 0);
  EXPECT_EQ(tree.Read("Room/D.DAT"), "b bytes");
  EXPECT_FALSE(tree.Exists("ROOM"));
  FileCloseHost(h);
}

// A held directory looks names up as spelled until its last release,
// whatever SetExactDirectory does meanwhile; elsewhere case does not count.
TEST_F(HeldRename, AHeldDirectoryIsExactUntilItsLastRelease) {
  tree.File("Room/lower.dat", "lower bytes");
  auto found = [](const char* dos) {
    std::string host;
    return ResolvePath(dos, host) == 0 && host.find("lower.dat") != std::string::npos;
  };
  ASSERT_TRUE(found("T:\\ROOM\\LOWER.DAT"));
  HoldExactDirectory("T:\\ROOM\\");
  HoldExactDirectory("t:\\room");
  EXPECT_FALSE(found("T:\\ROOM\\LOWER.DAT"));
  EXPECT_TRUE(found("T:\\ROOM\\lower.dat"));
  EXPECT_TRUE(found("T:\\ROOM\\SUB\\..\\lower.dat"));
  SetExactDirectory("");
  EXPECT_FALSE(found("T:\\ROOM\\LOWER.DAT"));
  ReleaseExactDirectory("T:\\ROOM");
  EXPECT_FALSE(found("T:\\ROOM\\LOWER.DAT"));  // one hold left
  // Below it, names are looked up as before.
  tree.File("Room/SUB/deep.dat", "deep");
  std::string host;
  ASSERT_EQ(ResolvePath("T:\\ROOM\\SUB\\DEEP.DAT", host), 0);
  EXPECT_NE(host.find("deep.dat"), std::string::npos);
  ReleaseExactDirectory("T:\\ROOM");
  EXPECT_TRUE(found("T:\\ROOM\\LOWER.DAT"));
  ReleaseExactDirectory("T:\\ROOM");  // one too many changes nothing
  EXPECT_TRUE(found("T:\\ROOM\\LOWER.DAT"));
  HoldExactDirectory("T:\\NOWHERE");
  ReleaseExactDirectory("T:\\NOWHERE");
}

}  // namespace
