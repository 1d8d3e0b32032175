/*
 * Checks how DOS paths and drive letters are turned into host paths, and how the current drive and
 * directories behave. The fixture maps C to the host root and T to a temporary tree with lower and
 * mixed case names. Some tests lay a second DriveMap over that one to add drives that overlap or
 * whose directory is missing. Current drive and directories are state shared by the whole process,
 * so the order of SelectDrive and ChangeDir calls within a test matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/fs/dosfs.h"
#include "tests/support/temp_tree.h"

namespace {

using fstest::DriveMap;
using fstest::HostCwd;
using fstest::TempTree;
namespace os2 = plat::os2;

class Namespace : public ::testing::Test {
 protected:
  // Runs after the members are built, so T is mapped while the tree is still empty; the names made
  // here must be found without reloading the map.
  void SetUp() override {
    tree.Dir("home");
    tree.Dir("home/alice");
    tree.Dir("home/alice/mail");
    tree.File("home/alice/mail/notes.txt", "n");
    tree.Dir("Mixed");
    tree.File("Mixed/ReadMe.Txt", "r");
  }
  TempTree tree;
  DriveMap drives{"C=/,T=" + tree.root()};
};

struct LookupCase {
  const char* dos;
  const char* host;  // relative to the tree
};

TEST_F(Namespace, UpperCasePathsFindLowerCaseHostNamesWithEitherSeparator) {
  const LookupCase cases[] = {
      {"T:\\HOME\\ALICE\\MAIL\\NOTES.TXT", "home/alice/mail/notes.txt"},
      {"T:/HOME/ALICE/MAIL/NOTES.TXT", "home/alice/mail/notes.txt"},
      {"t:\\home/Alice\\MAIL/notes.TXT", "home/alice/mail/notes.txt"},
      {"T:\\MIXED\\README.TXT", "Mixed/ReadMe.Txt"},
      {"T:\\\\HOME\\\\ALICE", "home/alice"},
      {"T:\\HOME\\.\\ALICE\\..\\ALICE\\MAIL", "home/alice/mail"},
      {"T:\\", ""},
      // A missing last component keeps the spelling it was given.
      {"T:\\HOME\\ALICE\\MAIL\\NEW.TXT", "home/alice/mail/NEW.TXT"},
  };
  for (const auto& c : cases) {
    std::string host;
    // A missing last component is still a success, since a path for a new file has to resolve
    // before the file can be created.
    EXPECT_EQ(plat::ResolvePath(c.dos, host), os2::kOk) << c.dos;
    EXPECT_EQ(host, tree.host(c.host)) << c.dos;
  }
}

TEST_F(Namespace, HostPathAndDosPathNameTheSameFile) {
  std::string viaHost, viaDos;
  // C is mapped to the host root, so putting "C:" before a host path makes a valid DOS path.
  ASSERT_EQ(plat::ResolvePath("C:" + tree.host("home/alice/mail/notes.txt"), viaHost), os2::kOk);
  ASSERT_EQ(plat::ResolvePath("T:\\HOME\\ALICE\\MAIL\\NOTES.TXT", viaDos), os2::kOk);
  EXPECT_EQ(viaHost, viaDos);
  std::string dos;
  // Both C and T hold this directory. T is chosen as the closer one, and the names keep the host's
  // spelling; /usr/lib lies outside the tree and falls to C.
  ASSERT_TRUE(plat::HostToDos(tree.host("home/alice"), dos));
  EXPECT_EQ(dos, "T:\\home\\alice");
  ASSERT_TRUE(plat::HostToDos("/usr/lib", dos));
  EXPECT_EQ(dos, "C:\\usr\\lib");
}

// A leading '/' is a host path, found through the drive whose directory
// holds it whatever drive is current; a leading '\\' is the current
// drive's root.
TEST_F(Namespace, AHostPathIsFoundWhateverDriveIsCurrent) {
  DriveMap three{"C=/,T=" + tree.root() + ",U=" + tree.root() + "/home"};
  ASSERT_EQ(plat::SelectDrive('U'), os2::kOk);
  std::string host;
  ASSERT_EQ(plat::ResolvePath(tree.host("Mixed/ReadMe.Txt"), host), os2::kOk);
  EXPECT_EQ(host, tree.host("Mixed/ReadMe.Txt"));
  // U is current and stands for home, so this path leads to home/alice/mail and not to an entry at
  // the top of the tree.
  ASSERT_EQ(plat::ResolvePath("\\ALICE\\MAIL", host), os2::kOk);
  EXPECT_EQ(host, tree.host("home/alice/mail"));
  plat::SelectDrive('C');
}

TEST_F(Namespace, ExactNameWinsAndTwoCaseTwinsAreAmbiguous) {
  tree.Dir("box");
  tree.File("box/Data", "1");
  tree.File("box/DATA", "2");
  std::string host;
  ASSERT_EQ(plat::ResolvePath("T:\\BOX\\DATA", host), os2::kOk);
  EXPECT_EQ(host, tree.host("box/DATA"));
  ASSERT_EQ(plat::ResolvePath("T:\\BOX\\Data", host), os2::kOk);
  EXPECT_EQ(host, tree.host("box/Data"));
  // "data" matches both in upper case: neither is picked.
  plat::FileHandle h = 0;
  EXPECT_EQ(plat::FileOpenHost("T:\\BOX\\data", 0x40, plat::Disposition::OpenExisting, 0, h), os2::kFileNotFound);
  tree.Dir("twins");
  tree.Dir("twins/Sub");
  tree.Dir("twins/SUB");
  // Two directories that match equally well count as a missing directory when they are on the way,
  // hence path and not file not found.
  EXPECT_EQ(plat::ResolvePath("T:\\TWINS\\sub\\X", host), os2::kPathNotFound);
}

TEST_F(Namespace, MissingOrFileDirectoryOnTheWayIsPathNotFound) {
  std::string host;
  EXPECT_EQ(plat::ResolvePath("T:\\NOPE\\X.TXT", host), os2::kPathNotFound);
  // A file in the middle of a path cannot be walked through and is reported like a missing
  // directory.
  EXPECT_EQ(plat::ResolvePath("T:\\HOME\\ALICE\\MAIL\\NOTES.TXT\\X", host), os2::kPathNotFound);
  // Going up from the root of a drive is refused; it neither stays at the root nor reaches the
  // host directory above the tree.
  EXPECT_EQ(plat::ResolvePath("T:\\..", host), os2::kPathNotFound);
  plat::FileHandle h = 0;
  EXPECT_EQ(plat::FileOpenHost("T:\\NOPE\\X.TXT", 0x20, plat::Disposition::OpenExisting, 0, h), os2::kPathNotFound);
  // Here the directory exists and only the last name is missing, which gives the other error.
  EXPECT_EQ(plat::FileOpenHost("T:\\HOME\\X.TXT", 0x20, plat::Disposition::OpenExisting, 0, h), os2::kFileNotFound);
}

TEST_F(Namespace, UnmappedDriveDoesNotExist) {
  EXPECT_FALSE(plat::DriveExists('Q'));
  // Drive letters are accepted in either case.
  EXPECT_TRUE(plat::DriveExists('t'));
  EXPECT_EQ(plat::SelectDrive('Q'), os2::kInvalidDrive);
  std::string host, dir;
  EXPECT_EQ(plat::ResolvePath("Q:\\X", host), os2::kInvalidDrive);
  EXPECT_EQ(plat::CurrentDir('Q', dir), os2::kInvalidDrive);
  plat::FileHandle h = 0;
  EXPECT_EQ(plat::FileOpenHost("Q:\\X", 0x12, plat::Disposition::CreateOrTruncate, 0, h), os2::kInvalidDrive);
  EXPECT_EQ(plat::MakeDir("Q:\\D"), os2::kInvalidDrive);
  EXPECT_EQ(plat::ChangeDir("Q:\\"), os2::kInvalidDrive);
}

TEST_F(Namespace, MappedDriveWhoseDirectoryIsGoneCannotBeSelected) {
  DriveMap more{"C=/,T=" + tree.root() + ",G=" + tree.host("gone")};
  // The drive exists as soon as it is mapped; selecting it also needs its directory to be there.
  EXPECT_TRUE(plat::DriveExists('G'));
  EXPECT_EQ(plat::SelectDrive('G'), os2::kInvalidDrive);
  EXPECT_EQ(plat::SelectDrive('T'), os2::kOk);
}

TEST_F(Namespace, WithoutTheVariableOnlyCIsTheRoot) {
  // The fixture has already set up a map, so DrivesReload is needed for the missing variable to
  // take effect.
  unsetenv("ORVEL_DRIVES");
  plat::DrivesReload();
  for (char d = 'A'; d <= 'Z'; ++d) EXPECT_EQ(plat::DriveExists(d), d == 'C') << d;
  std::string host;
  ASSERT_EQ(plat::ResolvePath("C:\\", host), os2::kOk);
  EXPECT_EQ(host, "/");
}

TEST_F(Namespace, RefusedNamesCannotBeCreatedOrOpened) {
  // The literals are split because a hex escape swallows every hex digit after it: "\x01B" would
  // be one character, 0x1B, and not 0x01 followed by B.
  const char* names[] = {"A\"B", "A*B", "A:B", "A<B", "A>B", "A?B", "A|B", "A\x01" "B", "A\x1f" "B", "TAB\tNAME"};
  for (const char* n : names) {
    EXPECT_TRUE(plat::IsRefusedName(n)) << n;
    plat::FileHandle h = 0;
    std::string path = std::string("T:\\") + n;
    EXPECT_EQ(plat::FileOpenHost(path, 0x12, plat::Disposition::CreateOrTruncate, 0, h), os2::kInvalidName) << n;
    EXPECT_EQ(plat::MakeDir(path), os2::kInvalidName) << n;
    // A refused name is reported as such even as a directory on the way, ahead of the path not
    // found that a missing directory would give.
    EXPECT_EQ(plat::FileOpenHost("T:\\" + std::string(n) + "\\X", 0x20, plat::Disposition::OpenExisting, 0, h),
              os2::kInvalidName) << n;
  }
  // The last name has bytes above 0x7F. They are negative where char is signed, so a plain
  // comparison with the space character would wrongly take them for control characters.
  for (const char* ok : {"NOTES.TXT", "A B", "#1~x", "caf\xc3\xa9"}) EXPECT_FALSE(plat::IsRefusedName(ok)) << ok;
  // Nothing reached the disk.
  plat::DirSearch s;
  plat::FindEntry e;
  // Directories, hidden and system entries are all asked for, so that a stray entry of such a kind
  // would show up as well.
  int rc = s.First("T:\\*", plat::attr::kDirectory | plat::attr::kHidden | plat::attr::kSystem, e);
  std::string names2;
  while (rc == os2::kOk) {
    names2 += e.name + ";";
    rc = s.Next(e);
  }
  // Only the two directories from SetUp are left. "Mixed" comes first because the order goes by
  // byte value, where upper case precedes lower case.
  EXPECT_EQ(names2, "Mixed;home;");
}

TEST_F(Namespace, NewNamesAreCreatedAsGiven) {
  plat::FileHandle h = 0;
  ASSERT_EQ(plat::FileOpenHost("T:\\HOME\\ALICE\\MAIL\\NEW.IDX", 0x12, plat::Disposition::CreateNew, 0, h), os2::kOk);
  EXPECT_EQ(plat::FileCloseHost(h), os2::kOk);
  EXPECT_TRUE(tree.Exists("home/alice/mail/NEW.IDX"));
  ASSERT_EQ(plat::MakeDir("T:\\HOME\\ALICE\\Sent"), os2::kOk);
  EXPECT_TRUE(tree.Exists("home/alice/Sent"));
  // An existing name in another case is the same entry.
  EXPECT_EQ(plat::MakeDir("T:\\HOME\\ALICE\\SENT"), os2::kFileExists);
  // CreateNew fails on a name that differs only in case, so it cannot produce a twin that later
  // lookups would find ambiguous.
  EXPECT_EQ(plat::FileOpenHost("T:\\HOME\\ALICE\\MAIL\\new.idx", 0x12, plat::Disposition::CreateNew, 0, h),
            os2::kFileExists);
}

TEST_F(Namespace, CurrentDirectoryPerDriveSurvivesDriveChanges) {
  DriveMap two{"C=/,T=" + tree.root() + ",U=" + tree.host("Mixed")};
  ASSERT_EQ(plat::SelectDrive('T'), os2::kOk);
  // Without a drive letter the change applies to the current drive, T.
  ASSERT_EQ(plat::ChangeDir("\\HOME\\ALICE"), os2::kOk);
  // A drive in the path changes that drive's directory only.
  ASSERT_EQ(plat::ChangeDir("U:\\"), os2::kOk);
  EXPECT_EQ(plat::CurrentDrive(), 'T');
  ASSERT_EQ(plat::SelectDrive('U'), os2::kOk);
  std::string dir;
  // Drive 0 means the current one. The root is reported as an empty string, and deeper directories
  // come without a leading backslash.
  ASSERT_EQ(plat::CurrentDir(0, dir), os2::kOk);
  EXPECT_EQ(dir, "");
  ASSERT_EQ(plat::SelectDrive('T'), os2::kOk);
  ASSERT_EQ(plat::CurrentDir(0, dir), os2::kOk);
  EXPECT_EQ(dir, "home\\alice");  // as the host spells it
  ASSERT_EQ(plat::ChangeDir("MAIL"), os2::kOk);
  ASSERT_EQ(plat::CurrentDir('T', dir), os2::kOk);
  EXPECT_EQ(dir, "home\\alice\\mail");
  // Relative names resolve against the drive's own directory.
  std::string host;
  ASSERT_EQ(plat::ResolvePath("NOTES.TXT", host), os2::kOk);
  EXPECT_EQ(host, tree.host("home/alice/mail/notes.txt"));
  // A drive letter without a separator starts at that drive's own directory, here U's root,
  // although T is current.
  ASSERT_EQ(plat::ResolvePath("U:README.TXT", host), os2::kOk);
  EXPECT_EQ(host, tree.host("Mixed/ReadMe.Txt"));
  // Two steps up from home\alice\mail leave home.
  ASSERT_EQ(plat::ChangeDir("..\\.."), os2::kOk);
  ASSERT_EQ(plat::CurrentDir('T', dir), os2::kOk);
  EXPECT_EQ(dir, "home");
  EXPECT_EQ(plat::ChangeDir("NOTES.TXT"), os2::kPathNotFound);
  EXPECT_EQ(plat::ChangeDir("\\NOWHERE"), os2::kPathNotFound);
  ASSERT_EQ(plat::CurrentDir('T', dir), os2::kOk);
  // Neither failed change moved the current directory.
  EXPECT_EQ(dir, "home");
}

TEST_F(Namespace, StartsInTheHostDirectoryThroughTheLongestPrefix) {
  // Must come before the DriveMap, because the starting drive and directory are worked out from
  // the host directory when the map is set up.
  HostCwd here(tree.host("home/alice/mail"));
  DriveMap nested{"C=/,T=" + tree.root() + ",H=" + tree.host("home") + "/"};
  // C, T and H all contain the host directory; H wins with the longest path. The slash at the end
  // of its mapping makes no difference.
  EXPECT_EQ(plat::CurrentDrive(), 'H');
  std::string dir;
  ASSERT_EQ(plat::CurrentDir(0, dir), os2::kOk);
  EXPECT_EQ(dir, "alice\\mail");
  ASSERT_EQ(plat::CurrentDir('T', dir), os2::kOk);
  // A drive that was not chosen starts at its root, even though the host directory lies inside it.
  EXPECT_EQ(dir, "");
}

TEST_F(Namespace, StartsThroughADriveMappedByASymbolicLink) {
  ASSERT_EQ(symlink(tree.host("home/alice").c_str(), tree.host("link").c_str()), 0);
  HostCwd here(tree.host("home/alice/mail"));
  DriveMap linked{"C=/,L=" + tree.host("link")};
  // The host directory is known by its real path, which does not begin with the path of the link.
  // L is found only if the link is followed before comparing; otherwise C would be chosen.
  EXPECT_EQ(plat::CurrentDrive(), 'L');
  std::string dir;
  ASSERT_EQ(plat::CurrentDir(0, dir), os2::kOk);
  EXPECT_EQ(dir, "mail");
}

TEST_F(Namespace, RemovingTheCurrentDirectoryIsRefused) {
  ASSERT_EQ(plat::MakeDir("T:\\WORK"), os2::kOk);
  ASSERT_EQ(plat::ChangeDir("T:\\WORK"), os2::kOk);
  // The directory is empty, so being current is the only reason to refuse. Once T has moved to its
  // root, the same removal succeeds below.
  EXPECT_EQ(plat::RemoveDir("T:\\WORK"), os2::kCurrentDirectory);
  ASSERT_EQ(plat::ChangeDir("T:\\"), os2::kOk);
  EXPECT_EQ(plat::RemoveDir("T:\\HOME"), os2::kDirNotEmpty);
  EXPECT_EQ(plat::RemoveDir("T:\\work"), os2::kOk);
  EXPECT_FALSE(tree.Exists("WORK"));
  // A missing directory gives path not found here, not file not found.
  EXPECT_EQ(plat::RemoveDir("T:\\WORK"), os2::kPathNotFound);
}

}  // namespace
