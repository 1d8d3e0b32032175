// Deleting a file while holding it, and telling whether a held file still
// has its name: what lets a counter go without a window for others.
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/fs/dosfs.h"
#include "tests/support/temp_tree.h"

namespace {

using namespace plat;

class HeldDelete : public ::testing::Test {
 protected:
  fstest::TempTree tree;
  fstest::DriveMap drives{"C=/,T=" + tree.root()};
};

TEST_F(HeldDelete, NameGoesAtOnceAndTheHandleReadsOn) {
  tree.File("Q.CNT", std::string("\x01\x00\x00\x00", 4));
  FileHandle h = 0;
  ASSERT_EQ(FileOpenHost("T:\\Q.CNT", mode::kReadWrite | mode::kDenyAll, Disposition::OpenExisting, 0, h), 0);
  EXPECT_EQ(FileHeldIsNamed(h, "T:\\Q.CNT"), 0);
  ASSERT_EQ(FileDeleteHeldHost(h, "t:\\q.cnt"), 0);
  EXPECT_FALSE(tree.Exists("Q.CNT"));
  EXPECT_EQ(FileHeldIsNamed(h, "T:\\Q.CNT"), os2::kFileNotFound);
  std::uint8_t bytes[4] = {};
  std::uint32_t done = 0;
  std::int64_t position = -1;
  ASSERT_EQ(FileSeekHost(h, 0, 0, position), 0);
  ASSERT_EQ(FileReadHost(h, bytes, 4, done), 0);
  EXPECT_EQ(done, 4u);
  EXPECT_EQ(bytes[0], 1);
  // The name is free for a new file at once, and a plain delete of the
  // name now concerns that file only.
  FileHandle fresh = 0;
  ASSERT_EQ(FileOpenHost("T:\\Q.CNT", mode::kReadWrite | mode::kDenyAll, Disposition::CreateNew, 0, fresh), 0);
  EXPECT_EQ(FileCloseHost(h), 0);
  EXPECT_EQ(FileCloseHost(fresh), 0);
  EXPECT_TRUE(tree.Exists("Q.CNT"));
}

TEST_F(HeldDelete, ANameThatLeadsToAnotherFileIsLeftAlone) {
  tree.File("Q.CNT", "old");
  FileHandle h = 0;
  ASSERT_EQ(FileOpenHost("T:\\Q.CNT", mode::kReadWrite | mode::kDenyAll, Disposition::OpenExisting, 0, h), 0);
  // Someone else's file now carries the name (the held one was unlinked
  // behind our back, as a process that died half-way could leave it).
  ASSERT_EQ(::unlink(tree.host("Q.CNT").c_str()), 0);
  tree.File("Q.CNT", "new");
  EXPECT_EQ(FileHeldIsNamed(h, "T:\\Q.CNT"), os2::kFileNotFound);
  EXPECT_EQ(FileDeleteHeldHost(h, "T:\\Q.CNT"), os2::kFileNotFound);
  EXPECT_EQ(tree.Read("Q.CNT"), "new");
  EXPECT_EQ(FileCloseHost(h), 0);
  EXPECT_EQ(FileDeleteHeldHost(h, "T:\\Q.CNT"), os2::kInvalidHandle);
}

// A sender whose file is queued under a second name lets others in at
// once, and still drops its own name later without anyone taking it.
TEST_F(HeldDelete, AFileLetGoKeepingIsOpenToOthersAndStillKept) {
  tree.File("TEMPNAME", "message");
  ASSERT_EQ(::link(tree.host("TEMPNAME").c_str(), tree.host("Q.001").c_str()), 0);
  const unsigned exclusive = mode::kReadWrite | mode::kDenyAll;
  FileHandle sender = 0, other = 0;
  ASSERT_EQ(FileOpenHost("T:\\TEMPNAME", exclusive, Disposition::OpenExisting, 0, sender), 0);
  ASSERT_EQ(FileOpenHost("T:\\Q.001", exclusive, Disposition::OpenExisting, 0, other), os2::kSharingViolation);
  ASSERT_EQ(FileLetGoKeepingHost(sender), 0);
  ASSERT_EQ(FileOpenHost("T:\\Q.001", exclusive, Disposition::OpenExisting, 0, other), 0);
  bool kept = false;
  ASSERT_EQ(FileKeptElsewhereHost(other, kept), 0);
  EXPECT_TRUE(kept);
  ASSERT_EQ(FileKeptElsewhereHost(sender, kept), 0);
  EXPECT_FALSE(kept) << "a handle's own mark is not someone else's";
  ASSERT_EQ(FileDeleteHeldHost(sender, "T:\\TEMPNAME"), 0);
  EXPECT_FALSE(tree.Exists("TEMPNAME"));
  EXPECT_EQ(FileCloseHost(sender), 0);
  ASSERT_EQ(FileKeptElsewhereHost(other, kept), 0);
  EXPECT_FALSE(kept) << "the mark goes with the handle";
  EXPECT_EQ(FileCloseHost(other), 0);
  EXPECT_EQ(tree.Read("Q.001"), "message");
}

}  // namespace
