#include <gtest/gtest.h>

#include <string>

#include "tests/ui/files/files_fixture.h"
#include "ui/files/files.h"

namespace {

using filestest::FileLayer;

TEST_F(FileLayer, DrivesCurrentSelectAndEnumerate) {
  char d[kPathDriveSize];
  ASSERT_EQ(DriveCurrent(d), 0);
  EXPECT_STREQ(d, "T:");
  // A lower-case letter is accepted and the rest of the path plays no part in the choice of drive.
  EXPECT_EQ(DriveSelectQuiet("c:\\whatever"), 0);
  ASSERT_EQ(DriveCurrent(d), 0);
  EXPECT_STREQ(d, "C:");
  // A refused selection must leave the current drive alone, so C: is read back after these
  // failures.
  EXPECT_EQ(DriveSelectQuiet("Q:"), kDirErrDrive);
  EXPECT_EQ(DriveSelectQuiet("1"), kDirErrDrive);
  EXPECT_EQ(DriveSelectQuiet(""), kDirErrDrive);
  ASSERT_EQ(DriveCurrent(d), 0);
  EXPECT_STREQ(d, "C:");
  Hook();
  std::string seen;
  // DriveFirst and DriveNext answer 0 for as long as they deliver a drive. Only the two mapped
  // drives appear, in letter order.
  for (int16_t rc = DriveFirst(d); rc == 0; rc = DriveNext(d)) seen += std::string(d) + ";";
  EXPECT_EQ(seen, "C:;T:;");
  EXPECT_EQ(DriveNext(d), kDirErrNoMoreDrives);
  EXPECT_TRUE(calls().empty());  // the end is not reported
  ASSERT_EQ(DriveFirstQuiet(d), 0);
  EXPECT_STREQ(d, "C:");
}

TEST_F(FileLayer, CurrentAndParentDirectory) {
  tree.Dir("Sub");
  tree.Dir("Sub/Deep");
  char dir[kPathDirSize];
  ASSERT_EQ(DirCurrent(dir), 0);
  EXPECT_STREQ(dir, "\\");
  // At the root the two calls differ: DirParent has its own code for having no parent, while DirUp
  // gives the general failure.
  EXPECT_EQ(DirParentQuiet(dir), kDirErrAtRoot);
  EXPECT_EQ(DirUpQuiet(), kDirErrFailed);
  // The relative path is matched without regard to case, and the current directory then shows the
  // names as they are spelled on disk.
  ASSERT_EQ(DirChangeQuiet("SUB\\DEEP"), 0);
  ASSERT_EQ(DirCurrent(dir), 0);
  EXPECT_STREQ(dir, "\\Sub\\Deep");
  // DirParent only works out the parent in the buffer. The current directory is still \Sub\Deep,
  // which is why the DirUp below lands in \Sub and not in the root.
  ASSERT_EQ(DirParent(dir), 0);
  EXPECT_STREQ(dir, "\\Sub");
  ASSERT_EQ(DirUp(), 0);
  ASSERT_EQ(DirCurrent(dir), 0);
  EXPECT_STREQ(dir, "\\Sub");
  ASSERT_EQ(DirParent(dir), 0);
  EXPECT_STREQ(dir, "\\");
  EXPECT_EQ(DirChangeQuiet("\\NOWHERE"), kDirErrChange);
  ASSERT_EQ(DirCurrent(dir), 0);
  EXPECT_STREQ(dir, "\\Sub");
}

TEST_F(FileLayer, UnnamedReportsOfDirectoryQueries) {
  Hook();
  EXPECT_EQ(DirUp(), kDirErrFailed);
  char dir[kPathDirSize];
  EXPECT_EQ(DirParent(dir), kDirErrAtRoot);
  ASSERT_EQ(calls().size(), 2u);
  EXPECT_EQ(calls()[0].code, kDirErrFailed);
  // With no file handle involved, the code itself is passed in the handle argument.
  EXPECT_EQ(calls()[0].handle, kDirErrFailed);
  EXPECT_EQ(calls()[0].name, "");
  EXPECT_EQ(calls()[1].code, kDirErrAtRoot);
}

TEST_F(FileLayer, ADirectoryTooLongForItsBufferIsAFailureNotATruncation) {
  std::string rel, dos = "T:";
  char dir[kPathSize], full[kPathSize];
  for (int i = 0; i < 13; ++i) {
    // Each pass adds a backslash and ten characters, so the directory is 11 * (i + 1) long: 121 at
    // i = 10, 132 at i = 11. Changing into the longer ones still works; only reading them back
    // fails.
    rel += (i ? "/" : "") + std::string("directory") + std::to_string(i % 10);
    tree.Dir(rel);
    dos += "\\DIRECTORY" + std::to_string(i % 10);
    ASSERT_EQ(DirChangeQuiet(dos.c_str()), 0);
    std::string expected = "\\" + rel;
    for (char& c : expected)
      if (c == '/') c = '\\';
    if (i < 11) {  // up to 121 characters
      ASSERT_EQ(DirCurrentQuiet(dir), 0) << i;
      EXPECT_EQ(std::string(dir), expected);
    } else {       // 132 and 143
      EXPECT_EQ(DirCurrentQuiet(dir), kDirErrFailed) << i;
      EXPECT_EQ(PathCurrent(full), kDirErrFailed) << i;
    }
  }
}

TEST_F(FileLayer, MakeAndRemoveDirectories) {
  EXPECT_EQ(DirMakeQuiet("T:\\NEWDIR"), 0);
  EXPECT_TRUE(tree.Exists("NEWDIR"));
  EXPECT_EQ(DirMakeQuiet("T:\\newdir"), kDirErrCreate);
  tree.File("NEWDIR/f", "f");
  // A directory that still holds a file is refused with the same code as one that is missing.
  EXPECT_EQ(DirRemoveQuiet("T:\\NEWDIR"), kDirErrRemove);
  tree.File("NEWDIR/f", "");
  ASSERT_EQ(FileDeleteQuiet("T:\\NEWDIR\\F"), 0);
  EXPECT_EQ(DirRemoveQuiet("T:\\NEWDIR"), 0);
  EXPECT_FALSE(tree.Exists("NEWDIR"));
  EXPECT_EQ(DirRemoveQuiet("T:\\NEWDIR"), kDirErrRemove);
}

// Adds names the searches must leave out, namely those starting with a dot and those too long for
// 8.3, next to ordinary ones in mixed case.
class Searches : public FileLayer {
 protected:
  void SetUp() override {
    FileLayer::SetUp();
    tree.Dir("Alpha");
    tree.Dir("beta");
    tree.Dir(".hiddendir");
    tree.Dir("averyveryverylongdirname");
    tree.File("one.txt", "1");
    tree.File("TWO.TXT", "2");
    tree.File("three.nmg", "3");
    tree.File(".profile", "p");
    tree.File("averyveryverylongname.txt", "l");
  }
  // Joins the names found, each followed by a semicolon, and checks that the search stopped with
  // the given end code and not with some other failure.
  template <class First, class Next>
  std::string Collect(const char* pattern, First first, Next next, int16_t end) {
    char name[kPathNameSize];
    std::string out;
    int16_t rc = first(pattern, name);
    for (; rc == 0; rc = next(pattern, name)) out += std::string(name) + ";";
    EXPECT_EQ(rc, end);
    return out;
  }
};

TEST_F(Searches, SubdirectoriesOnly) {
  Hook();
  EXPECT_EQ(Collect("T:\\*.*", DirFirst, DirNext, kDirErrNoMoreDirs), "Alpha;beta;");
  EXPECT_EQ(Collect("*.*", DirFirstQuiet, DirNextQuiet, kDirErrNoMoreDirs), "Alpha;beta;");
  EXPECT_EQ(Collect("T:\\B*", DirFirstQuiet, DirNextQuiet, kDirErrNoMoreDirs), "beta;");
  char name[kPathNameSize];
  EXPECT_EQ(DirNext("*.*", name), kDirErrNoMoreDirs);
  EXPECT_TRUE(calls().empty());
}

TEST_F(Searches, FilesOnlyMatchingThePattern) {
  Hook();
  // Names come in byte order, where capitals sort before small letters, so TWO.TXT precedes
  // one.txt.
  EXPECT_EQ(Collect("T:\\*.*", FileFirst, FileNext, kDirErrNoMoreFiles), "TWO.TXT;one.txt;three.nmg;");
  EXPECT_EQ(Collect("T:\\*.TXT", FileFirst, FileNext, kDirErrNoMoreFiles), "TWO.TXT;one.txt;");
  EXPECT_EQ(Collect("*.NMG", FileFirstQuiet, FileNextQuiet, kDirErrNoMoreFiles), "three.nmg;");
  // A missing directory is treated as a search without matches, so the reporting forms stay silent
  // here too.
  EXPECT_EQ(Collect("T:\\NODIR\\*.*", FileFirst, FileNext, kDirErrNoMoreFiles), "");
  EXPECT_TRUE(calls().empty());
}

TEST_F(Searches, TheTwoSearchesRunSideBySideAndCloseTogether) {
  char d[kPathNameSize], f[kPathNameSize];
  ASSERT_EQ(DirFirstQuiet("T:\\*.*", d), 0);
  ASSERT_EQ(FileFirstQuiet("T:\\*.*", f), 0);
  EXPECT_STREQ(d, "Alpha");
  EXPECT_STREQ(f, "TWO.TXT");
  // Each search keeps its own place: one step on either side moves to beta and one.txt without
  // disturbing the other.
  ASSERT_EQ(DirNextQuiet("", d), 0);
  ASSERT_EQ(FileNextQuiet("", f), 0);
  EXPECT_STREQ(d, "beta");
  EXPECT_STREQ(f, "one.txt");
  SearchClose();
  EXPECT_EQ(DirNextQuiet("", d), kDirErrNoMoreDirs);
  EXPECT_EQ(FileNextQuiet("", f), kDirErrNoMoreFiles);
  // Starting again begins at the top.
  ASSERT_EQ(FileFirstQuiet("T:\\*.*", f), 0);
  EXPECT_STREQ(f, "TWO.TXT");
}

}  // namespace
