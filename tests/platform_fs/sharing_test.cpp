/*
 * Checks that file opens obey DOS-style sharing modes, both inside one process and between
 * processes. One table of allowed mode pairs drives both matrix tests; in the second, a Holder
 * keeps the first open in another process. The remaining tests cover what hangs on those opens:
 * when a truncating create may empty the file, when delete and rename are refused, and what
 * happens when the holder dies. The last two race two processes for the same file to show that the
 * check and the registration of an open act as one step.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <string>

#include "platform/fs/dosfs.h"
#include "tests/platform_fs/holder.h"
#include "tests/platform_fs/race.h"
#include "tests/platform_fs/temp_tree.h"

namespace {

using fstest::DriveMap;
using fstest::Holder;
using fstest::TempTree;
namespace os2 = plat::os2;

// The fixture creates the file as "shared.dat", so each open through this name also relies on
// lookup ignoring case.
constexpr const char* kFile = "T:\\SHARED.DAT";

// Gives each test a fresh tree holding one file of known content, so a wrongly permitted
// truncation, delete or rename shows up in the bytes.
class Sharing : public ::testing::Test {
 protected:
  void SetUp() override { tree.File("shared.dat", "original bytes"); }
  int Open(unsigned mode, plat::FileHandle& h, plat::Disposition d = plat::Disposition::OpenExisting) {
    return plat::FileOpenHost(kFile, mode, d, 0, h);
  }
  TempTree tree;
  // Must stay below tree: members are initialised in declaration order, and this one needs the
  // tree's root.
  DriveMap drives{"C=/,T=" + tree.root()};
};

// The client's modes and the dispatcher's three (0x20 shared read, 0x12
// exclusive, 0x21 write with others reading).
constexpr unsigned kModes[] = {0x00, 0x12, 0x20, 0x40, 0x42, 0x21};

// Row: the open that is already there; column: the second open, in the
// order of kModes.  1 = allowed, 0 = sharing violation.
constexpr int kAllowed[6][6] = {
    /* 0x00 read, deny write       */ {1, 0, 1, 1, 0, 0},
    /* 0x12 read/write, deny all   */ {0, 0, 0, 0, 0, 0},
    /* 0x20 read, deny write       */ {1, 0, 1, 1, 0, 0},
    /* 0x40 read, deny none        */ {1, 0, 1, 1, 1, 1},
    /* 0x42 read/write, deny none  */ {0, 0, 0, 1, 1, 0},
    /* 0x21 write, deny write      */ {0, 0, 0, 1, 0, 0},
};

// An open passes only if neither side denies the access the other wants, which makes the table
// symmetric. 0x40 with 0x21 is allowed, since the reader denies nothing and the writer denies only
// writing; 0x20 with 0x42 fails because the first denies writing.
TEST_F(Sharing, ModePairsWithinOneProcess) {
  for (int first = 0; first < 6; ++first) {
    for (int second = 0; second < 6; ++second) {
      plat::FileHandle a = 0, b = 0;
      ASSERT_EQ(Open(kModes[first], a), os2::kOk);
      int rc = Open(kModes[second], b);
      EXPECT_EQ(rc, kAllowed[first][second] ? os2::kOk : os2::kSharingViolation)
          << std::hex << "first 0x" << kModes[first] << " second 0x" << kModes[second];
      if (rc == os2::kOk) {
        EXPECT_EQ(plat::FileCloseHost(b), os2::kOk);
      }
      // Both handles must be closed in each round, or the leftover open would decide the following
      // pairs.
      EXPECT_EQ(plat::FileCloseHost(a), os2::kOk);
    }
  }
}

TEST_F(Sharing, ModePairsBetweenTwoProcesses) {
  for (int first = 0; first < 6; ++first) {
    for (int second = 0; second < 6; ++second) {
      // Lives for one round only; its open has to be gone before the next Holder starts, or the
      // 0x12 rounds could not succeed.
      Holder other(kFile, kModes[first]);
      ASSERT_EQ(other.result(), os2::kOk);
      plat::FileHandle b = 0;
      int rc = Open(kModes[second], b);
      EXPECT_EQ(rc, kAllowed[first][second] ? os2::kOk : os2::kSharingViolation)
          << std::hex << "other process 0x" << kModes[first] << ", this one 0x" << kModes[second];
      if (rc == os2::kOk) plat::FileCloseHost(b);
    }
  }
}

TEST_F(Sharing, TheOtherProcessIsRefusedToo) {
  plat::FileHandle mine = 0;
  ASSERT_EQ(Open(0x21, mine), os2::kOk);  // write-only: markers on its second descriptor
  Holder reader(kFile, 0x40);
  EXPECT_EQ(reader.result(), os2::kOk);
  // Refused because it denies writing while this process already has the file open for writing.
  Holder denier(kFile, 0x20);
  EXPECT_EQ(denier.result(), os2::kSharingViolation);
  // Wants to write, which the 0x21 open denies to others.
  Holder writer(kFile, 0x42);
  EXPECT_EQ(writer.result(), os2::kSharingViolation);
  plat::FileCloseHost(mine);
  Holder after(kFile, 0x12);
  EXPECT_EQ(after.result(), os2::kSharingViolation);  // the deny-none reader is still there
}

TEST_F(Sharing, ClosingLetsTheNextOpenIn) {
  plat::FileHandle a = 0, b = 0;
  ASSERT_EQ(Open(0x12, a), os2::kOk);
  EXPECT_EQ(Open(0x12, b), os2::kSharingViolation);
  ASSERT_EQ(plat::FileCloseHost(a), os2::kOk);
  EXPECT_EQ(Open(0x12, b), os2::kOk);
  plat::FileCloseHost(b);
}

TEST_F(Sharing, AProcessThatDiesLosesItsOpensAtOnce) {
  Holder dying(kFile, 0x12);
  ASSERT_EQ(dying.result(), os2::kOk);
  plat::FileHandle h = 0;
  EXPECT_EQ(Open(0x20, h), os2::kSharingViolation);
  // No wait or retry follows: the very next open asks for deny-all and must succeed, so no trace
  // of the dead holder may remain.
  dying.Kill();
  ASSERT_EQ(Open(0x12, h), os2::kOk);
  plat::FileCloseHost(h);
}

TEST_F(Sharing, ReplacingCreateTruncatesOnlyAfterTheSharingTest) {
  plat::FileHandle reader = 0, h = 0;
  ASSERT_EQ(Open(0x20, reader), os2::kOk);
  // The create is refused because it wants to write and the reader denies that. Truncating while
  // opening would already have destroyed the content by then.
  EXPECT_EQ(Open(0x12, h, plat::Disposition::CreateOrTruncate), os2::kSharingViolation);
  EXPECT_EQ(tree.Read("shared.dat"), "original bytes");
  plat::FileCloseHost(reader);
  ASSERT_EQ(Open(0x12, h, plat::Disposition::CreateOrTruncate), os2::kOk);
  // Starts at a value other than zero, so that the check proves the call stored the size.
  std::uint64_t size = 99;
  EXPECT_EQ(plat::FileSizeHost(h, size), os2::kOk);
  EXPECT_EQ(size, 0u);
  plat::FileCloseHost(h);
}

TEST_F(Sharing, DeleteAndRenameFailWhileAnotherProcessHoldsTheFile) {
  // Even 0x40, which denies nothing to other opens, blocks both delete and rename.
  for (unsigned mode : {0x40u, 0x20u, 0x12u, 0x21u, 0x00u}) {
    Holder other(kFile, mode);
    ASSERT_EQ(other.result(), os2::kOk);
    EXPECT_EQ(plat::FileDeleteHost(kFile), os2::kSharingViolation) << std::hex << mode;
    EXPECT_EQ(plat::FileRenameHost(kFile, "T:\\MOVED.DAT"), os2::kSharingViolation) << std::hex << mode;
    EXPECT_EQ(tree.Read("shared.dat"), "original bytes");
    EXPECT_FALSE(tree.Exists("MOVED.DAT"));
  }
  // The last Holder ended with the loop, so the same rename now goes through.
  EXPECT_EQ(plat::FileRenameHost(kFile, "T:\\MOVED.DAT"), os2::kOk);
  EXPECT_EQ(tree.Read("MOVED.DAT"), "original bytes");
  EXPECT_EQ(plat::FileDeleteHost("T:\\moved.dat"), os2::kOk);
  EXPECT_FALSE(tree.Exists("MOVED.DAT"));
}

TEST_F(Sharing, DeleteFailsWhileThisProcessHoldsTheFileElsewhere) {
  plat::FileHandle h = 0;
  ASSERT_EQ(Open(0x40, h), os2::kOk);
  EXPECT_EQ(plat::FileDeleteHost(kFile), os2::kSharingViolation);
  plat::FileCloseHost(h);
  EXPECT_EQ(plat::FileDeleteHost(kFile), os2::kOk);
  EXPECT_EQ(plat::FileDeleteHost(kFile), os2::kFileNotFound);
}

TEST_F(Sharing, RenameNeverReplacesAnExistingFile) {
  tree.File("other.dat", "other bytes");
  // POSIX rename() would silently replace the target, so the existing name has to be detected and
  // both files left alone.
  EXPECT_EQ(plat::FileRenameHost(kFile, "T:\\OTHER.DAT"), os2::kFileExists);
  EXPECT_EQ(tree.Read("shared.dat"), "original bytes");
  EXPECT_EQ(tree.Read("other.dat"), "other bytes");
  EXPECT_EQ(plat::FileRenameHost(kFile, "T:\\NODIR\\X.DAT"), os2::kPathNotFound);
  EXPECT_EQ(plat::FileRenameHost("T:\\NONE.DAT", "T:\\X.DAT"), os2::kFileNotFound);
  // A change of case only is not a collision.
  EXPECT_EQ(plat::FileRenameHost("T:\\other.dat", "T:\\OTHER.DAT"), os2::kOk);
  EXPECT_EQ(tree.Read("OTHER.DAT"), "other bytes");
  EXPECT_FALSE(tree.Exists("other.dat"));
}

TEST_F(Sharing, RenameAcrossDrivesIsRefused) {
  tree.Dir("u");
  // Both drives lie in the same temporary tree, where a host rename could work; the refusal must
  // come from the differing drive letters.
  DriveMap two{"C=/,T=" + tree.root() + ",U=" + tree.host("u")};
  EXPECT_EQ(plat::FileRenameHost(kFile, "U:\\SHARED.DAT"), os2::kNotSameDevice);
  EXPECT_TRUE(tree.Exists("shared.dat"));
}

TEST_F(Sharing, ExclusiveCreateRefusesAnExistingName) {
  plat::FileHandle h = 0;
  EXPECT_EQ(Open(0x12, h, plat::Disposition::CreateNew), os2::kFileExists);
  EXPECT_EQ(tree.Read("shared.dat"), "original bytes");
  ASSERT_EQ(plat::FileOpenHost("T:\\FRESH.TMP", 0x12, plat::Disposition::CreateNew, 0, h), os2::kOk);
  plat::FileCloseHost(h);
}

TEST_F(Sharing, DescriptorsAreNotInheritedByPrograms) {
  plat::FileHandle r = 0, w = 0;
  ASSERT_EQ(Open(0x40, r), os2::kOk);
  ASSERT_EQ(Open(0x01 | 0x40, w), os2::kOk);  // write-only keeps a second descriptor
  // The shell and ls inherit whatever is not closed on exec, and /proc/self/fd lists the
  // descriptors of ls itself. A leaked handle would show as a link into the temporary tree.
  FILE* p = popen("ls -l /proc/self/fd/", "r");
  ASSERT_NE(p, nullptr);
  std::string listing;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) listing.append(buf, n);
  pclose(p);
  EXPECT_NE(listing.find("->"), std::string::npos) << listing;  // the listing itself worked
  EXPECT_EQ(listing.find(tree.root()), std::string::npos) << listing;
  plat::FileCloseHost(w);
  plat::FileCloseHost(r);
}

TEST_F(Sharing, TwoProcessesRacingForDenyAllAreNeverBothLetIn) {
  // With deny-all at most one side may win a round. Both winning would mean that each tested
  // before the other had registered its open.
  fstest::RaceResult r = fstest::RaceForOpen(kFile, 10000, 0x12);
  EXPECT_TRUE(r.childOk);
  EXPECT_EQ(r.both, 0);
  // The serialising lock also means a round never ends with nobody in.
  EXPECT_EQ(r.neither, 0);
}

TEST_F(Sharing, CompatibleReadersRacingAreNeverTurnedAway) {
  constexpr int kRounds = 2000;
  fstest::RaceResult r = fstest::RaceForOpen(kFile, kRounds, 0x20);
  EXPECT_TRUE(r.childOk);
  // Two deny-write readers are compatible, so both must get in every round; one meeting the other
  // halfway through its open must not be told of a violation.
  EXPECT_EQ(r.both, kRounds);
}

}  // namespace
