/*
 * Checks the calls that split, join, shorten and complete DOS paths. Most are tables of pure
 * string cases that need no drive, so they run without the fixture. Only the last test uses the
 * file layer, because completing a path depends on the current drive and on each drive's current
 * directory.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/ui/files/files_fixture.h"
#include "ui/files/files.h"

namespace {

using filestest::FileLayer;

// The drive keeps its colon and the directory its surrounding backslashes, so the parts can go
// straight to PathJoin. Leading spaces are dropped, slashes become backslashes and everything is
// put in upper case.
TEST(PathSplit, Cases) {
  struct Case {
    const char* path;
    const char* drive;
    const char* dir;
    const char* name;
  };
  const Case cases[] = {
      {"C:\\MAIL\\NOTES.TXT", "C:", "\\MAIL\\", "NOTES.TXT"},
      {"   c:\\mail\\notes.txt", "C:", "\\MAIL\\", "NOTES.TXT"},
      {"NOTES.TXT", "", "", "NOTES.TXT"},
      {"\\MAIL\\", "", "\\MAIL\\", ""},
      {"c:notes", "C:", "", "NOTES"},
      {"ab:x", "AB:", "", "X"},          // ':' within the first 3 characters
      {"abc:x", "", "", "ABC:X"},        // not within them
      {"C:/home/alice/x.txt", "C:", "\\HOME\\ALICE\\", "X.TXT"},
      {"C:\\", "C:", "\\", ""},
      {"", "", "", ""},
      {"C:\\VERYLONGFILENAME.TEXT", "C:", "\\", "VERYLONGFILEN"},  // name part: 13
  };
  for (const Case& c : cases) {
    char drive[kPathDriveSize], dir[kPathDirSize], name[kPathNameSize];
    PathSplit(c.path, drive, dir, name);
    EXPECT_STREQ(drive, c.drive) << c.path;
    EXPECT_STREQ(dir, c.dir) << c.path;
    EXPECT_STREQ(name, c.name) << c.path;
  }
}

TEST(PathSplit, DirectoryPartIsCutTo71) {
  std::string path = "C:\\" + std::string(100, 'a') + "\\X";
  char drive[kPathDriveSize], dir[kPathDirSize], name[kPathNameSize];
  PathSplit(path.c_str(), drive, dir, name);
  EXPECT_EQ(std::strlen(dir), 71u);
  // The 71 characters are the leading backslash and 70 letters. The closing backslash falls to the
  // cut, yet the name is still taken from behind the whole directory.
  EXPECT_EQ(std::string(dir), "\\" + std::string(70, 'A'));
  EXPECT_STREQ(name, "X");
}

// Missing separators are filled in: "c", "mail" and "x.txt" gain the colon and both backslashes.
// An empty directory after a drive becomes the root, as in C:\X.
TEST(PathJoin, Cases) {
  struct Case {
    const char* drive;
    const char* dir;
    const char* name;
    const char* joined;
  };
  const Case cases[] = {
      {"C:", "\\MAIL\\", "X.TXT", "C:\\MAIL\\X.TXT"},
      {"c", "mail", "x.txt", "C:\\MAIL\\X.TXT"},
      {"", "\\MAIL", "X", "\\MAIL\\X"},
      {"C:", "", "X", "C:\\X"},
      {"C:", "\\", "", "C:\\"},
      {"d:", "a\\b\\", "", "D:\\A\\B\\"},
      {"C:", "/home/alice/", "f", "C:\\HOME\\ALICE\\F"},
  };
  for (const Case& c : cases) {
    char buf[kPathSize];
    PathJoin(buf, c.drive, c.dir, c.name);
    EXPECT_STREQ(buf, c.joined) << c.drive << "|" << c.dir << "|" << c.name;
  }
}

TEST(PathSplitJoin, JoinOfSplitGivesTheUpperCasePathBack) {
  for (const char* p : {"C:\\MAIL\\USERS\\NOTES.TXT", "d:\\x\\y.z", "C:\\"}) {
    char drive[kPathDriveSize], dir[kPathDirSize], name[kPathNameSize], buf[kPathSize];
    PathSplit(p, drive, dir, name);
    PathJoin(buf, drive, dir, name);
    std::string upper = p;
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(std::string(buf), upper);
  }
}

// A path no longer than the width is left alone. Otherwise directories are dropped from the left
// until the count is within the width less 4, each lowering it by the length of its name. At width
// 21 the limit is 17: 30 less MAIL is 26, less USERS 21, less PROJECTS 13. If the name alone is
// still too long it is cut, so C:\...\ALO fills exactly 10.
TEST(PathShorten, Cases) {
  struct Case {
    const char* path;
    int width;
    const char* shown;
  };
  const Case cases[] = {
      // The count goes 30, 26, 21, 13; the limit is 17.
      {"C:\\MAIL\\USERS\\PROJECTS\\REPORTS", 21, "C:\\...\\REPORTS"},
      {"C:\\MAIL\\USERS\\PROJECT", 21, "C:\\MAIL\\USERS\\PROJECT"},  // 21: as it is
      {"C:\\MAIL\\USERS\\PROJECTS\\REPORTS", 30, "C:\\MAIL\\USERS\\PROJECTS\\REPORTS"},
      {"C:\\MAIL\\USERS\\PROJECTS\\REPORTS", 29, "C:\\...\\PROJECTS\\REPORTS"},  // 30, 26, 21; limit 25
      {"C:\\A\\B\\C\\D\\E\\F\\G\\H\\I\\J\\K\\L", 12, "C:\\...\\L"},
      // Nothing to drop: never wider than asked.
      {"C:\\ALONGFILENAMEWITHOUTDIRS.TXT", 10, "C:\\...\\ALO"},
      {"C:\\X", 0, ""},
  };
  for (const Case& c : cases) {
    char buf[64];
    std::memset(buf, '#', sizeof buf);
    PathShorten(c.path, c.width, buf);
    EXPECT_STREQ(buf, c.shown) << c.path << " to " << c.width;
  }
}

// A name without a dot is cut to 8 characters before the extension is added, so longfilename
// becomes longfile.txt. In these cases a small letter in the path makes the extension lower case
// as well.
TEST(PathDefaultExt, Cases) {
  struct Case {
    const char* path;
    const char* ext;
    const char* result;
  };
  const Case cases[] = {
      {"C:\\DOCS\\LETTER", ".TXT", "C:\\DOCS\\LETTER.TXT"},
      {"C:\\DOCS\\LETTER.DOC", ".TXT", "C:\\DOCS\\LETTER.DOC"},
      {"c:\\docs\\longfilename", ".TXT", "c:\\docs\\longfile.txt"},  // case kept, the extension follows
      {"C:\\V1.0\\README", ".TXT", "C:\\V1.0\\README.TXT"},  // a dot in the directory does not count
      {"letter", ".NMT", "letter.nmt"},                      // a relative path stays relative
      {"Letter", ".TXT", "Letter.txt"},
      {"C:\\DOCS\\", ".TXT", "C:\\DOCS\\.TXT"},
  };
  for (const Case& c : cases) {
    // The call edits its argument in place, so it gets a copy with room for a full path.
    char buf[kPathSize];
    std::strcpy(buf, c.path);
    PathDefaultExt(buf, c.ext);
    EXPECT_STREQ(buf, c.result) << c.path;
  }
}

TEST_F(FileLayer, PathCurrentAndPathFull) {
  tree.Dir("Sub");
  char buf[kPathSize];
  ASSERT_EQ(PathCurrent(buf), 0);
  EXPECT_STREQ(buf, "T:\\");
  ASSERT_EQ(DirChangeQuiet("SUB"), 0);
  // Changing the directory on C: does not make C: the current drive, so PathCurrent still answers
  // for T: and its own directory.
  ASSERT_EQ(DirChangeQuiet("C:\\"), 0);
  ASSERT_EQ(PathCurrent(buf), 0);
  EXPECT_STREQ(buf, "T:\\Sub\\");
  struct Case {
    const char* in;
    int16_t rc;
    const char* out;
  };
  // A drive without a backslash takes that drive's own current directory, so C:X.TXT becomes
  // C:\X.TXT. Dots are kept rather than resolved, text from a semicolon on is dropped, and letter
  // case stays as given.
  const Case cases[] = {
      {"X.TXT", 0, "T:\\Sub\\X.TXT"},
      {"DEEP\\X.TXT", 0, "T:\\Sub\\DEEP\\X.TXT"},
      {"\\ABS\\X.TXT", 0, "T:\\ABS\\X.TXT"},
      {"C:X.TXT", 0, "C:\\X.TXT"},
      {"C:\\A\\B", 0, "C:\\A\\B"},
      {"..", 0, "T:\\Sub\\.."},
      {"X.TXT;C:\\OTHER", 0, "T:\\Sub\\X.TXT"},
      {"t:/abs/x", 0, "t:\\abs\\x"},
      {"Q:X", kDirErrDrive, "Q:X"},
      {"  X.TXT", 0, "T:\\Sub\\X.TXT"},
  };
  for (const Case& c : cases) {
    char p[kPathSize];
    std::strcpy(p, c.in);
    EXPECT_EQ(PathFull(p), c.rc) << c.in;
    EXPECT_STREQ(p, c.out) << c.in;
  }
  char longPath[kPathSize];
  std::string lp(121, 'N');  // "T:\Sub\" and 121 characters do not fit in 127
  std::strcpy(longPath, lp.c_str());
  EXPECT_EQ(PathFull(longPath), kFileErrNoPath);
  // On failure the path is left as the caller passed it, as with the unmapped drive Q: above.
  EXPECT_EQ(std::string(longPath), lp);
}

}  // namespace
