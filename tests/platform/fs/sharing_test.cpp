/*
 * Checks who may open, replace, delete or rename a file while somebody has it open, within one
 * process and against a second one run by Holder. The fixture creates one file, reached through
 * T:, and kAllowed gives the expected answer for each pair of modes. Later tests cover an open
 * made in two steps: FileOpenUnsharedHost gives a handle without a share, FileShareWouldWaitHost
 * looks, and FileShareTryHost takes the share, after which the handle can be used. A share left
 * open would refuse the next exclusive open, so handles are closed as each round ends.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "platform/fs/dosfs.h"
#include "tests/platform/fs/holder.h"
#include "tests/platform/fs/race.h"
#include "tests/support/temp_tree.h"

namespace {

using fstest::DriveMap;
using fstest::Holder;
using fstest::TempTree;
namespace os2 = plat::os2;

// Upper case on purpose of the lookup: the fixture creates shared.dat, so an open by this name
// succeeds only if case is ignored.
constexpr const char* kFile = "T:\\SHARED.DAT";

class Sharing : public ::testing::Test {
 protected:
  // The content is 14 bytes long, and the size, seek and write checks further down count on that.
  void SetUp() override { tree.File("shared.dat", "original bytes"); }
  int Open(unsigned mode, plat::FileHandle& h, plat::Disposition d = plat::Disposition::OpenExisting) {
    return plat::FileOpenHost(kFile, mode, d, 0, h);
  }
  TempTree tree;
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

// The first open must succeed in each of the 36 rounds, so this also shows that closing leaves no
// share behind. For example, 0x00 then 0x42 looks up kAllowed[0][4], which is 0: the first denies
// writing and the second wants to write.
TEST_F(Sharing, ModePairsWithinOneProcess) {
  for (int first = 0; first < 6; ++first) {
    for (int second = 0; second < 6; ++second) {
      plat::FileHandle a = 0, b = 0;
      ASSERT_EQ(Open(kModes[first], a), os2::kOk);
      int rc = Open(kModes[second], b);
      EXPECT_EQ(rc, kAllowed[first][second] ? os2::kOk : os2::kSharingViolation)
          << std::hex << "first 0x" << kModes[first] << " second 0x" << kModes[second];
      // A refused open leaves nothing to close; a granted one must go before the next round, or
      // that round's first open could be refused.
      if (rc == os2::kOk) {
        EXPECT_EQ(plat::FileCloseHost(b), os2::kOk);
      }
      EXPECT_EQ(plat::FileCloseHost(a), os2::kOk);
    }
  }
}

TEST_F(Sharing, ModePairsBetweenTwoProcesses) {
  for (int first = 0; first < 6; ++first) {
    for (int second = 0; second < 6; ++second) {
      // Declared inside the inner loop so that the other process gives up its share when the round
      // ends.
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
  // The next one, 0x42, is refused for the opposite reason: it wants to write and 0x21 denies
  // that.
  Holder denier(kFile, 0x20);
  EXPECT_EQ(denier.result(), os2::kSharingViolation);
  Holder writer(kFile, 0x42);
  EXPECT_EQ(writer.result(), os2::kSharingViolation);
  plat::FileCloseHost(mine);
  Holder after(kFile, 0x12);
  EXPECT_EQ(after.result(), os2::kSharingViolation);  // the deny-none reader is still there
}

TEST_F(Sharing, ClosingLetsTheNextOpenIn) {
  plat::FileHandle a = 0, b = 0;
  ASSERT_EQ(Open(0x12, a), os2::kOk);
  // Being in the same process gives no right to a second exclusive open.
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
  dying.Kill();
  // There is no retry or pause after Kill, so the dead process's share must be gone by the time
  // this open is made.
  ASSERT_EQ(Open(0x12, h), os2::kOk);
  plat::FileCloseHost(h);
}

TEST_F(Sharing, ReplacingCreateTruncatesOnlyAfterTheSharingTest) {
  plat::FileHandle reader = 0, h = 0;
  ASSERT_EQ(Open(0x20, reader), os2::kOk);
  // The mode is refused because a reader is there. Had the file been truncated before that was
  // decided, the reader would have lost its data, so the content is compared next.
  EXPECT_EQ(Open(0x12, h, plat::Disposition::CreateOrTruncate), os2::kSharingViolation);
  EXPECT_EQ(tree.Read("shared.dat"), "original bytes");
  plat::FileCloseHost(reader);
  ASSERT_EQ(Open(0x12, h, plat::Disposition::CreateOrTruncate), os2::kOk);
  // Starts at a wrong value, so the 0 expected below must have been written by the call.
  std::uint64_t size = 99;
  EXPECT_EQ(plat::FileSizeHost(h, size), os2::kOk);
  EXPECT_EQ(size, 0u);
  plat::FileCloseHost(h);
}

TEST_F(Sharing, DeleteAndRenameFailWhileAnotherProcessHoldsTheFile) {
  // Even 0x40, which denies nothing to other opens, must block both delete and rename.
  for (unsigned mode : {0x40u, 0x20u, 0x12u, 0x21u, 0x00u}) {
    Holder other(kFile, mode);
    ASSERT_EQ(other.result(), os2::kOk);
    EXPECT_EQ(plat::FileDeleteHost(kFile), os2::kSharingViolation) << std::hex << mode;
    EXPECT_EQ(plat::FileRenameHost(kFile, "T:\\MOVED.DAT"), os2::kSharingViolation) << std::hex << mode;
    EXPECT_EQ(tree.Read("shared.dat"), "original bytes");
    EXPECT_FALSE(tree.Exists("MOVED.DAT"));
  }
  // The last holder went out of scope with the loop, so the same rename that failed before now
  // succeeds.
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
  // The delete above removed the name itself, so a second attempt finds no file instead of a
  // sharing conflict.
  EXPECT_EQ(plat::FileDeleteHost(kFile), os2::kFileNotFound);
}

TEST_F(Sharing, RenameNeverReplacesAnExistingFile) {
  tree.File("other.dat", "other bytes");
  EXPECT_EQ(plat::FileRenameHost(kFile, "T:\\OTHER.DAT"), os2::kFileExists);
  EXPECT_EQ(tree.Read("shared.dat"), "original bytes");
  EXPECT_EQ(tree.Read("other.dat"), "other bytes");
  EXPECT_EQ(plat::FileRenameHost(kFile, "T:\\NODIR\\X.DAT"), os2::kPathNotFound);
  EXPECT_EQ(plat::FileRenameHost("T:\\NONE.DAT", "T:\\X.DAT"), os2::kFileNotFound);
  // A change of case only is not a collision.
  EXPECT_EQ(plat::FileRenameHost("T:\\other.dat", "T:\\OTHER.DAT"), os2::kOk);
  EXPECT_EQ(tree.Read("OTHER.DAT"), "other bytes");
  // Together with the read above, this shows that the host name really took the new case, not just
  // that the call returned kOk.
  EXPECT_FALSE(tree.Exists("other.dat"));
}

TEST_F(Sharing, RenameAcrossDrivesIsRefused) {
  // U: is mapped to a directory inside T:'s own tree, so the host could do this rename; it is
  // refused because the drive letters differ.
  tree.Dir("u");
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
  // The shell and ls are started while both handles are open. The listing shows where each
  // descriptor of ls leads, so one inherited from this process would appear as a path under
  // tree.root().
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
  fstest::RaceResult r = fstest::RaceForOpen(kFile, 10000, 0x12);
  EXPECT_TRUE(r.childOk);
  // Together with the check on neither, this means that each of the 10000 rounds had exactly one
  // winner.
  EXPECT_EQ(r.both, 0);
  // The serialising lock also means a round never ends with nobody in.
  EXPECT_EQ(r.neither, 0);
}

TEST_F(Sharing, CompatibleReadersRacingAreNeverTurnedAway) {
  constexpr int kRounds = 2000;
  fstest::RaceResult r = fstest::RaceForOpen(kFile, kRounds, 0x20);
  EXPECT_TRUE(r.childOk);
  // Shared read goes with itself (kAllowed[2][2] is 1), so a round where only one side got in
  // would be a false refusal.
  EXPECT_EQ(r.both, kRounds);
}

// ---- an open that waits for its share ---------------------------------------

// The modes a waiter asks for: exclusive, shared read, and write-only (its
// markers sit on a second descriptor).
constexpr unsigned kWaitModes[] = {0x12, 0x20, 0x21};

// Turns a mode into its row or column in kAllowed: 0x12 gives 1, 0x20 gives 2 and 0x21 gives 5. A
// mode added to kWaitModes must also be in kModes, because the result is used directly as an
// index.
int ModeIndex(unsigned mode) {
  for (int i = 0; i < 6; ++i)
    if (kModes[i] == mode) return i;
  return -1;
}

TEST_F(Sharing, AWaitingOpenIsSeenByNobody) {
  for (unsigned mode : kWaitModes) {
    plat::FileHandle waiting = 0;
    ASSERT_EQ(plat::FileOpenUnsharedHost(kFile, mode, waiting), os2::kOk) << std::hex << mode;
    EXPECT_NE(waiting, 0);
    {
      // The inner block ends this holder before this process asks for the same exclusive open;
      // otherwise the holder, not the waiting handle, would refuse it.
      Holder other(kFile, 0x12);
      EXPECT_EQ(other.result(), os2::kOk) << std::hex << mode;
    }
    plat::FileHandle mine = 0;
    EXPECT_EQ(Open(0x12, mine), os2::kOk) << std::hex << mode;
    plat::FileCloseHost(mine);
    EXPECT_EQ(plat::FileCloseHost(waiting), os2::kOk);
  }
}

// Every holder mode in another process against every waiting mode: the
// look answers what the try then does, the try gets in once the holder has
// closed, and what it took keeps others out as an ordinary open would.
TEST_F(Sharing, AWaitingOpenLooksAndTriesAsAnOpenWould) {
  for (int held = 0; held < 6; ++held) {
    for (unsigned mode : kWaitModes) {
      // For example, holder 0x40 (row 3) with waiter 0x21 (column 5) gives 1, so the try succeeds
      // at once. Holder 0x20 (row 2) with the same waiter gives 0, so the waiter has to wait for
      // the release.
      const bool allowed = kAllowed[held][ModeIndex(mode)] != 0;
      SCOPED_TRACE(testing::Message() << std::hex << "holder 0x" << kModes[held] << ", waiter 0x" << mode);
      Holder other(kFile, kModes[held]);
      ASSERT_EQ(other.result(), os2::kOk);
      plat::FileHandle waiting = 0;
      ASSERT_EQ(plat::FileOpenUnsharedHost(kFile, mode, waiting), os2::kOk);
      // Set to the opposite of the expected answer, so the check fails if the call leaves it
      // untouched.
      bool wait = allowed;
      EXPECT_EQ(plat::FileShareWouldWaitHost(waiting, wait), os2::kOk);
      EXPECT_EQ(wait, !allowed);
      EXPECT_EQ(plat::FileShareTryHost(waiting), allowed ? os2::kOk : os2::kSharingViolation);
      if (!allowed) {
        // A failed try leaves the holder's share whole.
        Holder second(kFile, 0x12);
        EXPECT_EQ(second.result(), os2::kSharingViolation);
        second.Release();
        other.Release();
        wait = true;
        EXPECT_EQ(plat::FileShareWouldWaitHost(waiting, wait), os2::kOk);
        EXPECT_FALSE(wait);
        EXPECT_EQ(plat::FileShareTryHost(waiting), os2::kOk);
      }
      // Where the holder was released above, only the waiter's new share is left, so this refusal
      // shows that the try really took it.
      Holder late(kFile, 0x12);
      EXPECT_EQ(late.result(), os2::kSharingViolation);
      EXPECT_EQ(plat::FileCloseHost(waiting), os2::kOk);
    }
  }
}

// An open that has waited long for its share goes before those that have
// waited less: an open in another process that denies reading stands back
// while the mark is there, the other modes do not, and in this process an
// open stands back unless it has waited as long.
TEST_F(Sharing, AnOpenThatWaitedLongerGoesFirst) {
  plat::FileHandle waiting = 0;
  ASSERT_EQ(plat::FileOpenUnsharedHost(kFile, 0x12, waiting), os2::kOk);
  ASSERT_EQ(plat::FileMarkWaitedHost(waiting, 1), os2::kOk);
  ASSERT_EQ(plat::FileMarkWaitedHost(waiting, 2), os2::kOk);
  // The waiting handle has a mark but no share, so the refusals here come from the mark alone.
  // 0x10 denies reading and writing and 0x30 denies reading, so they stand back like 0x12; 0x00,
  // 0x20 and 0x42 let others read and go ahead.
  const struct {
    unsigned mode;
    bool standsBack;
  } modes[] = {{0x12, true}, {0x10, true}, {0x30, true}, {0x00, false}, {0x20, false}, {0x42, false}};
  for (const auto& c : modes) {
    Holder other(kFile, c.mode);
    EXPECT_EQ(other.result(), c.standsBack ? os2::kSharingViolation : os2::kOk) << std::hex << c.mode;
  }
  // The mark stands at 2, so steps 0 and 1 are refused and 2 is let in: having waited equally long
  // is enough. The WaitedFor object is made anew in each pass, before the open it is meant to
  // affect.
  for (int step = 0; step <= plat::kWaitedLongest; ++step) {
    plat::WaitedFor waited;
    waited.Raise(step);
    plat::FileHandle mine = 0;
    EXPECT_EQ(Open(0x12, mine), step >= 2 ? os2::kOk : os2::kSharingViolation) << step;
    if (mine) plat::FileCloseHost(mine);
  }
  // The handle's own mark does not count against it, and nobody holds a share now, so it need not
  // wait.
  bool wait = true;
  EXPECT_EQ(plat::FileShareWouldWaitHost(waiting, wait), os2::kOk);
  EXPECT_FALSE(wait);
  ASSERT_EQ(plat::FileCloseHost(waiting), os2::kOk);
  // Closing the handle takes its mark away; otherwise this exclusive open would stand back as
  // above.
  Holder after(kFile, 0x12);
  EXPECT_EQ(after.result(), os2::kOk);
}

TEST_F(Sharing, AWaitingOpenGetsInWhenTheHolderDies) {
  Holder dying(kFile, 0x12);
  ASSERT_EQ(dying.result(), os2::kOk);
  plat::FileHandle waiting = 0;
  ASSERT_EQ(plat::FileOpenUnsharedHost(kFile, 0x12, waiting), os2::kOk);
  EXPECT_EQ(plat::FileShareTryHost(waiting), os2::kSharingViolation);
  dying.Kill();
  bool wait = true;
  EXPECT_EQ(plat::FileShareWouldWaitHost(waiting, wait), os2::kOk);
  EXPECT_FALSE(wait);
  ASSERT_EQ(plat::FileShareTryHost(waiting), os2::kOk);
  char buf[32] = {};
  std::uint32_t done = 0;
  EXPECT_EQ(plat::FileReadHost(waiting, buf, sizeof buf, done), os2::kOk);
  EXPECT_EQ(std::string(buf, done), "original bytes");
  plat::FileCloseHost(waiting);
}

TEST_F(Sharing, AWaitingHandleIsGoodForNothingUntilItsShareIsTaken) {
  plat::FileHandle h = 0;
  ASSERT_EQ(plat::FileOpenUnsharedHost(kFile, 0x12, h), os2::kOk);
  char buf[32] = {};
  std::uint32_t done = 0, date = 0, time = 0;
  std::int64_t position = 0;
  std::uint64_t size = 0;
  // The lambdas capture by reference, so they use the handle and buffers above as they are when
  // called. The values are chosen to leave a trace if a call took effect: a write of XX, a size of
  // 3, a seek to 4.
  const struct {
    const char* what;
    std::function<int()> call;
  } uses[] = {
      {"read", [&] { return plat::FileReadHost(h, buf, sizeof buf, done); }},
      {"write", [&] { return plat::FileWriteHost(h, "XX", 2, done); }},
      {"seek", [&] { return plat::FileSeekHost(h, 4, 0, position); }},
      {"size", [&] { return plat::FileSizeHost(h, size); }},
      {"set size", [&] { return plat::FileSetSizeHost(h, 3); }},
      {"flush", [&] { return plat::FileFlushHost(h); }},
      {"stamp", [&] { return plat::FileGetStampHost(h, date, time); }},
  };
  for (const auto& use : uses) EXPECT_EQ(use.call(), os2::kAccessDenied) << use.what;
  EXPECT_EQ(tree.Read("shared.dat"), "original bytes");
  ASSERT_EQ(plat::FileShareTryHost(h), os2::kOk);
  EXPECT_EQ(plat::FileSizeHost(h, size), os2::kOk);
  EXPECT_EQ(size, 14u);
  // Getting the whole text from its first byte also shows that the refused seek to 4 did not move
  // the position.
  EXPECT_EQ(plat::FileReadHost(h, buf, sizeof buf, done), os2::kOk);
  EXPECT_EQ(std::string(buf, done), "original bytes");
  EXPECT_EQ(plat::FileSeekHost(h, 8, 0, position), os2::kOk);
  EXPECT_EQ(position, 8);
  EXPECT_EQ(plat::FileWriteHost(h, "XX", 2, done), os2::kOk);
  EXPECT_EQ(done, 2u);
  EXPECT_EQ(plat::FileFlushHost(h), os2::kOk);
  // The write at offset 8 replaced the space and the b after "original", leaving 14 bytes. Cutting
  // the file to 8 bytes next leaves only "original".
  EXPECT_EQ(tree.Read("shared.dat"), "originalXXytes");
  EXPECT_EQ(plat::FileSetSizeHost(h, 8), os2::kOk);
  EXPECT_EQ(plat::FileGetStampHost(h, date, time), os2::kOk);
  EXPECT_NE(date, 0u);
  EXPECT_EQ(plat::FileCloseHost(h), os2::kOk);
  EXPECT_EQ(tree.Read("shared.dat"), "original");
}

TEST_F(Sharing, ClosingAWaitingHandleLeavesOthersSharesAlone) {
  // Held in this process (locks of one process are the easy ones to drop by
  // mistake), then in another.
  for (bool here : {true, false}) {
    SCOPED_TRACE(here ? "held in this process" : "held by another process");
    // Stays 0 when the other process is the holder, which is how the end of the loop knows whether
    // there is a handle to close.
    plat::FileHandle mine = 0;
    std::unique_ptr<Holder> other;
    if (here) {
      ASSERT_EQ(Open(0x12, mine), os2::kOk);
    } else {
      other = std::make_unique<Holder>(kFile, 0x12);
      ASSERT_EQ(other->result(), os2::kOk);
    }
    // One handle is closed after a refused try and the other without a try, since either kind of
    // closing could wrongly release the holder's share.
    plat::FileHandle tried = 0, untried = 0;
    ASSERT_EQ(plat::FileOpenUnsharedHost(kFile, 0x12, tried), os2::kOk);
    ASSERT_EQ(plat::FileOpenUnsharedHost(kFile, 0x20, untried), os2::kOk);
    EXPECT_EQ(plat::FileShareTryHost(tried), os2::kSharingViolation);
    EXPECT_EQ(plat::FileCloseHost(tried), os2::kOk);
    EXPECT_EQ(plat::FileCloseHost(untried), os2::kOk);
    // 0x40 only reads and denies nothing, so nothing but the surviving exclusive share can refuse
    // it.
    Holder reader(kFile, 0x40);
    EXPECT_EQ(reader.result(), os2::kSharingViolation);
    EXPECT_EQ(plat::FileDeleteHost(kFile), os2::kSharingViolation);
    if (mine) plat::FileCloseHost(mine);
  }
}

// Deleting or renaming "the held file" through a waiting handle would act
// on a file somebody else holds.
TEST_F(Sharing, AWaitingHandleNeitherDeletesNorRenamesWhatOthersHold) {
  Holder other(kFile, 0x12);
  ASSERT_EQ(other.result(), os2::kOk);
  // Renames in the exact directory take a way of their own.
  for (const char* exact : {"", "T:\\"}) {
    SCOPED_TRACE(*exact ? "exact directory" : "no exact directory");
    plat::SetExactDirectory(exact);
    const std::string path = "T:\\shared.dat";   // as the host spells it
    plat::FileHandle waiting = 0;
    ASSERT_EQ(plat::FileOpenUnsharedHost(path, 0x12, waiting), os2::kOk);
    EXPECT_EQ(plat::FileDeleteHeldHost(waiting, path), os2::kAccessDenied);
    EXPECT_EQ(plat::FileRenameHeldHost(waiting, path, "T:\\MOVED.DAT"), os2::kAccessDenied);
    EXPECT_EQ(tree.Read("shared.dat"), "original bytes");
    EXPECT_FALSE(tree.Exists("MOVED.DAT"));
    plat::FileCloseHost(waiting);
  }
  // The setting is not tied to an object's lifetime and would otherwise stay in force for later
  // tests in this process.
  plat::SetExactDirectory("");
}

TEST_F(Sharing, AWaitingOpenFailsAsAnOpenOfAnExistingFile) {
  tree.File("ro.dat", "read only");
  ASSERT_EQ(chmod(tree.host("ro.dat").c_str(), 0444), 0);
  const struct {
    const char* path;
    unsigned mode;
    int want;
  } cases[] = {
      {"T:\\NONE.DAT", 0x12, os2::kFileNotFound},
      {"T:\\NODIR\\SHARED.DAT", 0x20, os2::kPathNotFound},
      {"T:\\RO.DAT", 0x12, os2::kAccessDenied},   // read-only refuses writers, root or not
      {"T:\\RO.DAT", 0x21, os2::kAccessDenied},
      {"T:\\RO.DAT", 0x20, os2::kOk},
      {"T:\\", 0x20, os2::kAccessDenied},
      {"T:\\PRN", 0x20, os2::kAccessDenied},
      {kFile, 0x72, os2::kInvalidParameter},
  };
  for (const auto& c : cases) {
    // A value that is not 0, so the check on failed opens shows that the call itself cleared the
    // handle.
    plat::FileHandle h = 77;
    int rc = plat::FileOpenUnsharedHost(c.path, c.mode, h);
    EXPECT_EQ(rc, c.want) << c.path << std::hex << " 0x" << c.mode;
    if (rc == os2::kOk) {
      EXPECT_EQ(plat::FileShareTryHost(h), os2::kOk) << c.path;
      plat::FileCloseHost(h);
    } else {
      EXPECT_EQ(h, 0) << c.path;
    }
  }
}

}  // namespace
