/*
 * Runs the file calls of dosfs.h against a real host directory. Each test gets its own temporary
 * tree, mapped as drive T, and sets up its state through the tree or through the calls themselves.
 * It then checks from both sides: the return codes and out-values the caller sees, and the bytes,
 * permission bits or times left on the host. Paths are mostly given in upper case while many host
 * names are lower case, so name lookup is exercised along the way.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <string>

#include "platform/fs/dosfs.h"
#include "tests/support/temp_tree.h"

namespace {

using fstest::DriveMap;
using fstest::TempTree;
namespace os2 = plat::os2;
using plat::Disposition;

class HostFiles : public ::testing::Test {
 protected:
  // Declared before drives because the initializer of drives calls tree.root(). Members are
  // destroyed in reverse order, so the mapping goes while the directory it names still exists.
  TempTree tree;
  DriveMap drives{"C=/,T=" + tree.root()};
};

TEST_F(HostFiles, WriteSeekReadRoundTrip) {
  plat::FileHandle h = 0;
  ASSERT_EQ(plat::FileOpenHost("T:\\DATA.BIN", 0x12, Disposition::CreateOrTruncate, 0, h), os2::kOk);
  // Handles start at 1, so the 0 that the tests use as a starting value cannot be mistaken for an
  // open file.
  EXPECT_GE(h, 1);
  std::uint32_t done = 0;
  ASSERT_EQ(plat::FileWriteHost(h, "0123456789", 10, done), os2::kOk);
  EXPECT_EQ(done, 10u);
  std::int64_t pos = -1;
  // Origin 2 counts from the end: 10 bytes minus 4 gives position 6.
  ASSERT_EQ(plat::FileSeekHost(h, -4, 2, pos), os2::kOk);
  EXPECT_EQ(pos, 6);
  char buf[16] = {};
  // The buffer has room for 16 bytes but only 4 are left. A short read is a success, and done
  // alone tells how much of buf is valid.
  ASSERT_EQ(plat::FileReadHost(h, buf, sizeof buf, done), os2::kOk);
  EXPECT_EQ(std::string(buf, done), "6789");
  // Reading at the end of the file is no error either; the caller recognises it by a count of 0.
  ASSERT_EQ(plat::FileReadHost(h, buf, sizeof buf, done), os2::kOk);
  EXPECT_EQ(done, 0u);
  ASSERT_EQ(plat::FileSeekHost(h, 2, 0, pos), os2::kOk);
  // Origin 1 counts from the current position, so 2 + 3 = 5.
  ASSERT_EQ(plat::FileSeekHost(h, 3, 1, pos), os2::kOk);
  EXPECT_EQ(pos, 5);
  // A position before the start of the file and an origin above 2 are both parameter errors.
  EXPECT_EQ(plat::FileSeekHost(h, -1, 0, pos), os2::kInvalidParameter);
  EXPECT_EQ(plat::FileSeekHost(h, 0, 3, pos), os2::kInvalidParameter);
  // The cut to 3 bytes happens while the position is 5, beyond the new end, and leaves "012".
  ASSERT_EQ(plat::FileSetSizeHost(h, 3), os2::kOk);
  std::uint64_t size = 0;
  ASSERT_EQ(plat::FileSizeHost(h, size), os2::kOk);
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(plat::FileFlushHost(h), os2::kOk);
  ASSERT_EQ(plat::FileCloseHost(h), os2::kOk);
  EXPECT_EQ(tree.Read("DATA.BIN"), "012");
  EXPECT_EQ(plat::FileCloseHost(h), os2::kInvalidHandle);
  EXPECT_EQ(plat::FileReadHost(h, buf, 1, done), os2::kInvalidHandle);
}

// Modes 0x40 and 0x41 differ only in the access bits, 0 for reading and 1 for writing. Their
// sharing part denies nothing, so both handles can be open on one file at once.
TEST_F(HostFiles, AccessIsCheckedPerHandle) {
  tree.File("f.txt", "abc");
  plat::FileHandle r = 0, w = 0;
  ASSERT_EQ(plat::FileOpenHost("T:\\F.TXT", 0x40, Disposition::OpenExisting, 0, r), os2::kOk);
  ASSERT_EQ(plat::FileOpenHost("T:\\F.TXT", 0x41, Disposition::OpenExisting, 0, w), os2::kOk);
  std::uint32_t done = 0;
  char c;
  EXPECT_EQ(plat::FileWriteHost(r, "x", 1, done), os2::kAccessDenied);
  // Changing the size counts as writing, so a read-only handle may not do it.
  EXPECT_EQ(plat::FileSetSizeHost(r, 0), os2::kAccessDenied);
  EXPECT_EQ(plat::FileReadHost(w, &c, 1, done), os2::kAccessDenied);
  EXPECT_EQ(plat::FileWriteHost(w, "X", 1, done), os2::kOk);
  plat::FileCloseHost(w);
  plat::FileCloseHost(r);
  // OpenExisting does not truncate: the single byte went over the first one and "bc" stayed.
  EXPECT_EQ(tree.Read("f.txt"), "Xbc");
}

TEST_F(HostFiles, BadModesAndDirectoriesAreRefused) {
  tree.File("f.txt", "abc");
  tree.Dir("sub");
  plat::FileHandle h = 0;
  // Access values 3 and 7 do not exist, and 0x50 and 0x72 carry the sharing values 5 and 7, which
  // do not exist either. The file itself is present, so only the mode can cause the refusal.
  for (unsigned mode : {0x03u, 0x07u, 0x50u, 0x72u})
    EXPECT_EQ(plat::FileOpenHost("T:\\F.TXT", mode, Disposition::OpenExisting, 0, h), os2::kInvalidParameter) << mode;
  EXPECT_EQ(plat::FileOpenHost("T:\\SUB", 0x40, Disposition::OpenExisting, 0, h), os2::kAccessDenied);
  // The root of a drive is refused like any other directory.
  EXPECT_EQ(plat::FileOpenHost("T:\\", 0x40, Disposition::OpenExisting, 0, h), os2::kAccessDenied);
  EXPECT_EQ(plat::FileDeleteHost("T:\\SUB"), os2::kAccessDenied);
  ASSERT_EQ(mkfifo(tree.host("pipe").c_str(), 0644), 0);
  // A FIFO would block the opener; it is not a file.
  EXPECT_EQ(plat::FileOpenHost("T:\\PIPE", 0x40, Disposition::OpenExisting, 0, h), os2::kAccessDenied);
}

TEST_F(HostFiles, OpenOrCreateKeepsExistingContent) {
  tree.File("keep.txt", "kept");
  plat::FileHandle h = 0;
  ASSERT_EQ(plat::FileOpenHost("T:\\KEEP.TXT", 0x12, Disposition::OpenOrCreate, 0, h), os2::kOk);
  plat::FileCloseHost(h);
  EXPECT_EQ(tree.Read("keep.txt"), "kept");
  ASSERT_EQ(plat::FileOpenHost("T:\\MADE.TXT", 0x12, Disposition::OpenOrCreate, 0, h), os2::kOk);
  plat::FileCloseHost(h);
  EXPECT_TRUE(tree.Exists("MADE.TXT"));
}

TEST_F(HostFiles, ReadOnlyFilesRefuseWritersReplacementAndDelete) {
  plat::FileHandle h = 0;
  ASSERT_EQ(plat::FileOpenHost("T:\\RO.TXT", 0x12, Disposition::CreateNew, plat::attr::kReadOnly, h), os2::kOk);
  std::uint32_t done = 0;
  // The creator still writes through its own handle.
  EXPECT_EQ(plat::FileWriteHost(h, "ro", 2, done), os2::kOk);
  plat::FileCloseHost(h);
  unsigned a = 0;
  ASSERT_EQ(plat::FileGetAttributes("T:\\RO.TXT", a), os2::kOk);
  EXPECT_EQ(a, plat::attr::kReadOnly);
  // The attribute is judged at each new open: asking for write access fails, whatever the sharing
  // part says.
  EXPECT_EQ(plat::FileOpenHost("T:\\RO.TXT", 0x42, Disposition::OpenExisting, 0, h), os2::kAccessDenied);
  EXPECT_EQ(plat::FileOpenHost("T:\\RO.TXT", 0x12, Disposition::CreateOrTruncate, 0, h), os2::kAccessDenied);
  EXPECT_EQ(plat::FileDeleteHost("T:\\RO.TXT"), os2::kAccessDenied);
  // The refused CreateOrTruncate must fail before it touches the contents.
  EXPECT_EQ(tree.Read("RO.TXT"), "ro");
  // Mode 0x20 asks for reading only, which the attribute allows.
  ASSERT_EQ(plat::FileOpenHost("T:\\RO.TXT", 0x20, Disposition::OpenExisting, 0, h), os2::kOk);
  plat::FileCloseHost(h);
  ASSERT_EQ(plat::FileSetAttributes("T:\\RO.TXT", plat::attr::kNormal), os2::kOk);
  ASSERT_EQ(plat::FileGetAttributes("T:\\RO.TXT", a), os2::kOk);
  EXPECT_EQ(a, plat::attr::kNormal);
  EXPECT_EQ(plat::FileDeleteHost("T:\\RO.TXT"), os2::kOk);
}

TEST_F(HostFiles, SettingNormalGivesWriteBackToWhoCanRead) {
  tree.File("g.txt", "g");
  ASSERT_EQ(chmod(tree.host("g.txt").c_str(), 0440), 0);
  // The umask belongs to the whole process, so it is changed for one call only. The result is kept
  // in rc and asserted after the umask is back, because a failing ASSERT leaves the test at once.
  mode_t old = umask(002);
  int rc = plat::FileSetAttributes("T:\\G.TXT", plat::attr::kNormal);
  umask(old);
  ASSERT_EQ(rc, os2::kOk);
  struct stat st;
  ASSERT_EQ(stat(tree.host("g.txt").c_str(), &st), 0);
  // Owner and group could read, so both get write: 0440 becomes 0660. Others could not read and
  // get nothing.
  EXPECT_EQ(st.st_mode & 0777, 0660u);
  ASSERT_EQ(plat::FileSetAttributes("T:\\G.TXT", plat::attr::kReadOnly), os2::kOk);
  ASSERT_EQ(stat(tree.host("g.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0440u);
}

TEST_F(HostFiles, AttributesOfNames) {
  tree.File(".hidden", "h");
  tree.Dir("dir");
  tree.File("plain", "p");
  struct Case {
    const char* dos;
    int rc;
    unsigned attributes;
  };
  const Case cases[] = {
      {"T:\\.HIDDEN", os2::kOk, plat::attr::kHidden},
      {"T:\\DIR", os2::kOk, plat::attr::kDirectory},
      {"T:\\", os2::kOk, plat::attr::kDirectory},
      {"T:\\PLAIN", os2::kOk, plat::attr::kNormal},
      {"T:\\MISSING", os2::kFileNotFound, 0},
      {"T:\\NODIR\\X", os2::kPathNotFound, 0},
  };
  for (const Case& c : cases) {
    // Starts as 0xFF so that a call which succeeds without setting the value is noticed.
    unsigned a = 0xFF;
    EXPECT_EQ(plat::FileGetAttributes(c.dos, a), c.rc) << c.dos;
    // In the failing rows the attributes column is only a filler and is not compared.
    if (c.rc == os2::kOk) {
      EXPECT_EQ(a, c.attributes) << c.dos;
    }
  }
}

TEST_F(HostFiles, StampIsTheModificationTimeInLocalTime) {
  // A fixed zone gives the local time conversion one known answer on every machine; tzset makes
  // the C library take it up.
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  plat::FileHandle h = 0;
  ASSERT_EQ(plat::FileOpenHost("T:\\STAMP", 0x12, Disposition::CreateNew, 0, h), os2::kOk);
  // 2021-03-04 05:06:07.08 (121 years after 1900)
  const std::uint32_t date = (121u << 24) | (3u << 16) | (4u << 8);
  // One byte each from the top for hour, minute, second and hundredths: 05:06:07.08 packs to
  // 0x05060708.
  const std::uint32_t time = (5u << 24) | (6u << 16) | (7u << 8) | 8u;
  ASSERT_EQ(plat::FileSetStampHost(h, date, time), os2::kOk);
  std::uint32_t d = 0, t = 0;
  ASSERT_EQ(plat::FileGetStampHost(h, d, t), os2::kOk);
  EXPECT_EQ(d, date);
  EXPECT_EQ(t, time);
  EXPECT_EQ(plat::FileSetStampHost(h, date, 0x18000000), os2::kInvalidParameter);  // hour 24
  // Month 13 is refused too. The stat below shows that neither refused call disturbed the stamp
  // set earlier.
  EXPECT_EQ(plat::FileSetStampHost(h, 121u << 24 | 13u << 16 | 1u << 8, time), os2::kInvalidParameter);
  plat::FileCloseHost(h);
  struct stat st;
  ASSERT_EQ(stat(tree.host("STAMP").c_str(), &st), 0);
  // 05:06:07 in Berlin in March (CET, UTC+1) is 04:06:07 UTC.
  EXPECT_EQ(st.st_mtim.tv_sec, 1614830767);
  // 8 hundredths of a second are 80,000,000 nanoseconds, so the fraction is kept and not rounded
  // to whole seconds.
  EXPECT_EQ(st.st_mtim.tv_nsec, 80000000);
  unsetenv("TZ");
  tzset();
}

TEST_F(HostFiles, HandlesAreSmallAndReused) {
  tree.File("a", "a");
  plat::FileHandle h1 = 0, h2 = 0, h3 = 0;
  ASSERT_EQ(plat::FileOpenHost("T:\\A", 0x40, Disposition::OpenExisting, 0, h1), os2::kOk);
  ASSERT_EQ(plat::FileOpenHost("T:\\A", 0x40, Disposition::OpenExisting, 0, h2), os2::kOk);
  EXPECT_NE(h1, h2);
  plat::FileCloseHost(h1);
  ASSERT_EQ(plat::FileOpenHost("T:\\A", 0x40, Disposition::OpenExisting, 0, h3), os2::kOk);
  // The number freed by h1 is handed out again although h2, opened later, is still in use.
  EXPECT_EQ(h3, h1);
  EXPECT_LT(h3, 32768);
  plat::FileCloseHost(h2);
  plat::FileCloseHost(h3);
}

}  // namespace
